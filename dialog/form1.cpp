#include "form1.h"

#include "accessible.h"
#include "choice_box.h"
#include "draw_command.h"
#include "form1_design.h"
#include "threed.h"
#include "thumbnail.h"
#include "core/app_state.h"
#include "core/art.h"
#include "core/menu_bar.h"
#include "core/platform.h"
#include "core/program_dir.h"
#include "core/twips.h"
#include "logic/number_text.h"
#include "logic/palette_list.h"
#include "render/window_host.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <vector>

const QString Form1::kHelpText = QString::fromUtf16(u"Du kan markera ett område på den ritade \r\n"
                                                    u"bilden med musen i olika Zoom läge.    \r\n"
                                                    u"När du sedan begär Rita Fractal igen \r\n"
                                                    u"komme denna lilla del att beräknas och \r\n"
                                                    u"ritas upp. Du tränger djupare och djupare \r\n"
                                                    u"in i Fractalen.                                    \r\n"
                                                    u"Välj Zodire eller Julia    Klicka på bilden  \r\n"
                                                    u"  \r\n"
                                                    u"                     Tryck Esc \r\n");

const QString Form1::kUserSizePrompt = QStringLiteral("Skriv in storleken på Fractalen (ett nummer bara sida x sida)");

namespace {

const QColor kNavy(0, 0, 128);
const QColor kLightGrey(192, 192, 192);
const QColor kPaleYellow(255, 255, 224);

// The Julia presets: the entries at one position form one constant.
constexpr const char *kJuliaRe[] = {"-.74543",  "-.754", "-.744", "-.736", "-.756", "-.743", "-.766227", "-.9",
                                    "-.745429", "-1.03", ".32",   ".308",  "-1.33", "-.16",  "-1.8"};
constexpr const char *kJuliaIm[] = {".11301",   "0.049",  "0.097", "0.097", "0.097", "0.097", "0.096990", "0.12",
                                    "0.113008", "0.9200", "0.043", "0.46",  "0.043", "1.32",  "1.67"};

// Bold "MS Sans Serif" where the machine has it, otherwise a sans-serif of the same narrow
// widths the design was laid out for (Arial's, which Liberation Sans and Nimbus Sans share): with
// the wide default sans-serif, captions laid out with leading blanks slide out of their controls.
QFont designFont(double points)
{
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                    QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

// Positions a control inside its container; the design is in twips.
void place(QWidget *control, const ControlDesign &design)
{
    control->setGeometry(twipsX(design.left), twipsY(design.top), twipsX(design.width), twipsY(design.height));
}

void setColours(QWidget *control, const QColor &text, const QColor *background = nullptr)
{
    QPalette palette = control->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    if (background) {
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, *background);
    }
    control->setPalette(palette);
}

// A small round mark over the chosen thumbnail.
class ShapeMark : public QWidget {
public:
    explicit ShapeMark(QWidget *parent) : QWidget(parent) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kNavy, 1));
        painter.setBrush(QColor(255, 0, 0));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

}   // namespace

// A dialog that cannot be resized carries no maximise button.
Form1::Form1(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    installDialogAccessibility();
    buildDesign();
}

void Form1::buildDesign()
{
    setWindowTitle(QStringLiteral("Zodirebrot Parametrar"));
    setWindowIcon(programIcon());
    setFont(designFont(8.25));

    menu = new KeyboardMenuBar(this);
    Info = menu->addAction(QStringLiteral("Info"));
    connect(Info, &QAction::triggered, this, &Form1::Info_Click);
    const int menuHeight = menu->sizeHint().height();
    menu->setGeometry(0, 0, twipsX(4050), menuHeight);

    // The client area (below the menu bar) is 4050 x 5550 twips and cannot be resized.
    setFixedSize(twipsX(4050), twipsY(5550) + menuHeight);

    Panel3D1 = new SSPanel(this);
    constexpr const ControlDesign &panel = designOf("Panel3D1");   // right below the menu bar
    Panel3D1->setGeometry(twipsX(panel.left), menuHeight, twipsX(panel.width), twipsY(panel.height));
    setColours(Panel3D1, palette().color(QPalette::WindowText));
    Panel3D1->setFont(designFont(8.25));

    // Created in the design's containment order, so the later ones lie on top.
    Text1 = new QPlainTextEdit(Panel3D1);
    place(Text1, designOf("Text1"));
    const QColor tooltip = palette().color(QPalette::ToolTipBase);
    setColours(Text1, kNavy, &tooltip);
    Text1->setPlainText(kHelpText);
    Text1->setTabChangesFocus(true);   // Tab moves on, as in any multi-line text box of the design
    Text1->hide();

    // Every frame and option: its place, its bold font of the given size, navy text.
    const auto designed = [](auto *control, const ControlDesign &design) {
        place(control, design);
        control->setFont(designFont(design.points));
        setColours(control, kNavy);
        return control;
    };
    const auto frame = [&](const ControlDesign &design) {
        return designed(new SSFrame(QString::fromUtf8(design.caption), Panel3D1), design);
    };
    SSFrame2 = frame(designOf("SSFrame2"));

    Combo1 = new ChoiceBox(SSFrame2);
    place(Combo1, designOf("Combo1"));
    Combo1->setFont(designFont(designOf("Combo1").points));
    setColours(Combo1, kNavy, &kLightGrey);
    {
        // Disabled, the list looks disabled: grey text.
        QPalette palette = Combo1->palette();
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
        Combo1->setPalette(palette);
    }
    Combo1->setEditText(QString::fromUtf8(designOf("Combo1").caption));
    Combo1->setEnabled(false);

    const auto option = [&](QWidget *container, const ControlDesign &design) {
        return designed(new SSOption(QString::fromUtf8(design.caption), container), design);
    };
    // The colour options, from their table: each click chooses its row.
    std::vector<QWidget *> colourOptions;   // in keyboard order
    for (const ColourOption &choice : kColourOptions) {
        SSOption *control = option(SSFrame2, kForm1Design[designIndex(choice.name)]);
        control->setObjectName(QLatin1String(choice.name));
        connect(control, &SSOption::Click, this, [this, &choice] { chooseColours(choice); });
        colourOptions.push_back(control);
    }
    const auto colourOption = [this](const char *name) {
        return SSFrame2->findChild<SSOption *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    Option3D1 = colourOption("Option3D1");
    Option3D3 = colourOption("Option3D3");
    Option3D2 = colourOption("Option3D2");
    Option3D11 = colourOption("Option3D11");
    Option3D1->setChecked(true);

    SSFrame1 = frame(designOf("SSFrame1"));
    Option3D7 = option(SSFrame1, designOf("Option3D7"));
    Option3D8 = option(SSFrame1, designOf("Option3D8"));
    Option3D10 = option(SSFrame1, designOf("Option3D10"));
    Option3D7->setChecked(true);

    const auto juliaBox = [this](const ControlDesign &design) {
        auto *box = new ChoiceBox(Panel3D1);
        place(box, design);
        setColours(box, kNavy, &kPaleYellow);
        box->setEditText(QString::fromUtf8(design.caption));
        box->hide();
        return box;
    };
    Combo3 = juliaBox(designOf("Combo3"));
    Combo2 = juliaBox(designOf("Combo2"));

    Command3D1 = new SSCommand(QString::fromUtf8(designOf("Command3D1").caption), Panel3D1);
    place(Command3D1, designOf("Command3D1"));
    Command3D1->setFont(designFont(designOf("Command3D1").points));
    setColours(Command3D1, kNavy);

    Frame3D2 = frame(designOf("Frame3D2"));
    Option3D6 = option(Frame3D2, designOf("Option3D6"));
    Option3D5 = option(Frame3D2, designOf("Option3D5"));
    Option3D4 = option(Frame3D2, designOf("Option3D4"));
    Option3D4->setChecked(true);

    const QColor windowBackground = palette().color(QPalette::Base);
    const auto label = [&](const ControlDesign &design) {
        auto *control = new QLabel(QString::fromUtf8(design.caption), Panel3D1);
        place(control, design);
        control->setAutoFillBackground(true);
        setColours(control, kNavy, &windowBackground);
        return control;
    };
    Label2 = label(designOf("Label2"));
    Label1 = label(designOf("Label1"));

    const auto image = [this](const QImage &picture, bool stretch, const ControlDesign &design) {
        auto *control = new Thumbnail(Panel3D1);   // single-line border
        place(control, design);
        control->setScaledContents(stretch);
        control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        control->setPixmap(QPixmap::fromImage(picture));
        control->setCursor(Qt::PointingHandCursor);
        return control;
    };
    Image2 = image(juliaThumbnail(), false, designOf("Image2"));
    Image1 = image(zodirebrotThumbnail(), true, designOf("Image1"));

    Shape2 = new ShapeMark(Panel3D1);
    place(Shape2, designOf("Shape2"));
    Shape2->hide();
    Shape1 = new ShapeMark(Panel3D1);
    place(Shape1, designOf("Shape1"));

    // Every control carries its design name.
    const std::pair<QObject *, const char *> names[]
        = {{Panel3D1, "Panel3D1"},   {Text1, "Text1"},         {SSFrame2, "SSFrame2"},     {Combo1, "Combo1"},
           {SSFrame1, "SSFrame1"},   {Option3D7, "Option3D7"}, {Option3D8, "Option3D8"},   {Option3D10, "Option3D10"},
           {Combo3, "Combo3"},       {Combo2, "Combo2"},       {Command3D1, "Command3D1"}, {Frame3D2, "Frame3D2"},
           {Option3D6, "Option3D6"}, {Option3D5, "Option3D5"}, {Option3D4, "Option3D4"},   {Label2, "Label2"},
           {Label1, "Label1"},       {Image2, "Image2"},       {Image1, "Image1"},         {Shape2, "Shape2"},
           {Shape1, "Shape1"}};
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));

    // What assistive tools read: the frames by their captions, the boxes by what they hold, the
    // thumbnails by the fractal they choose (and whether it is chosen), and the marks by which
    // fractal is chosen.
    for (SSFrame *group : {SSFrame1, SSFrame2, Frame3D2})
        group->setAccessibleName(group->caption());
    // A combo box is named by the label it is the buddy of (its own name is the text it holds):
    // each box gets a label that is never shown.
    const auto nameBox = [](ChoiceBox *box, const QString &name) {
        auto *hidden = new QLabel(name, box->parentWidget());
        hidden->setObjectName(box->objectName() + QStringLiteral("Name"));
        hidden->hide();
        hidden->setBuddy(box);
        box->setAccessibleName(name);
        box->lineEdit()->setAccessibleName(name);
    };
    nameBox(Combo1, QStringLiteral("Palett"));
    nameBox(Combo2, QStringLiteral("Julia-konstant, realdel"));
    nameBox(Combo3, QStringLiteral("Julia-konstant, imaginärdel"));
    Text1->setAccessibleName(QStringLiteral("Hjälptext"));
    Image1->setChosen(true);
    Image1->setAccessibleName(QStringLiteral("Zodirebrot"));
    Image2->setAccessibleName(QStringLiteral("Julia"));
    Image1->setAccessibleDescription(QStringLiteral("Väljer Zodirebrot. Tangentbord: Alt+Z."));
    Image2->setAccessibleDescription(QStringLiteral("Väljer Julia. Tangentbord: Alt+J."));

    // The thumbnails take no focus (the design's keyboard order leaves them out); a key
    // combination anywhere in the dialog acts as a click on each.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Z), this), &QShortcut::activated, this, &Form1::Image1_Click);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_J), this), &QShortcut::activated, this, &Form1::Image2_Click);
    Shape1->setAccessibleName(QStringLiteral("Zodirebrot vald"));
    Shape2->setAccessibleName(QStringLiteral("Julia vald"));

    Text1->raise();   // the help text, when shown, lies over the frames it shares space with
    Text1->installEventFilter(this);
    Text1->viewport()->installEventFilter(this);
    for (QComboBox *box : {Combo1, Combo2, Combo3}) {
        box->installEventFilter(this);
        if (box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }

    // Keyboard order as designed; panel, frames and labels take no focus.
    std::vector<QWidget *> order
        = {Option3D4, Option3D5, Option3D6, Command3D1, Combo2, Combo3, Option3D7, Option3D8, Option3D10};
    order.insert(order.end(), colourOptions.begin(), colourOptions.end());
    order.insert(order.end(), {Combo1, Text1});
    for (size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    connect(Command3D1, &SSCommand::Click, this, &Form1::Command3D1_Click);
    connect(Option3D7, &SSOption::Click, this, &Form1::Option3D7_Click);
    connect(Option3D8, &SSOption::Click, this, &Form1::Option3D8_Click);
    connect(Option3D10, &SSOption::Click, this, &Form1::Option3D10_Click);
    connect(Option3D4, &SSOption::Click, this, &Form1::Option3D4_Click);
    connect(Option3D5, &SSOption::Click, this, &Form1::Option3D5_Click);
    connect(Option3D6, &SSOption::Click, this, &Form1::Option3D6_Click);
    connect(Image1, &Thumbnail::Click, this, &Form1::Image1_Click);
    connect(Image2, &Thumbnail::Click, this, &Form1::Image2_Click);
    connect(Combo1, &ChoiceBox::chosen, this, &Form1::Combo1_Click);
    connect(Combo2, &ChoiceBox::chosen, this, &Form1::Combo2_Click);
    connect(Combo3, &ChoiceBox::chosen, this, &Form1::Combo3_Click);

    // To the right of the main window: the client area's top-left corner at (10545, 2475) twips.
    // The client area is placed, not the frame, so a window manager's title bar goes above it.
    setGeometry(twipsX(10545), qMax(0, twipsY(2475) - menuHeight), width(), height());
}

void Form1::Form_Load()
{
    for (const PaletteListEntry &entry : kPaletteList)
        Combo1->addItem(QString::fromLatin1(entry.text));
    Combo1->setCurrentIndex(0);
    Combo1_Click();
    for (const char *text : kJuliaRe)
        Combo2->addItem(QString::fromLatin1(text));
    Combo2->setCurrentIndex(0);
    Combo3->setEditText(QString());   // the pairing runs while Combo3 is still empty
    Combo2_Click();
    for (const char *text : kJuliaIm)
        Combo3->addItem(QString::fromLatin1(text));
    Combo3->setCurrentIndex(0);
    Combo3_Click();
}

void Form1::Command3D1_Click() { runDrawCommand(*this); }

// The kind switch: a thumbnail acts only when the other kind is chosen. The Julia boxes, the
// caption and the mark follow the kind; the texts of the Julia boxes stay as they are.
void Form1::switchKind(int32_t kind)
{
    if (App.FractalKind == kind)
        return;
    const bool julia = kind == kvistra::KindJulia;
    App.FractalKind = kind;
    Combo2->setVisible(julia);
    Combo3->setVisible(julia);
    setWindowTitle(julia ? QStringLiteral("Julia Parametrar") : QStringLiteral("Zodirebrot Parametrar"));
    QWidget *chosen = julia ? Shape2 : Shape1;
    QWidget *other = julia ? Shape1 : Shape2;
    chosen->show();
    other->hide();
    Image1->setChosen(!julia);
    Image2->setChosen(julia);
}

void Form1::Image1_Click()
{
    if (isJulia(App))
        switchKind(kvistra::KindZodirebrot);
}

void Form1::Image2_Click()
{
    if (!isJulia(App))
        switchKind(kvistra::KindJulia);
}

// A colour option's click: Option3D1_Click .. Option3D11_Click, by the option's row.
void Form1::chooseColours(const ColourOption &choice)
{
    App.ColorMode = choice.colourMode;
    Combo1->setEnabled(choice.paletteList);
}

void Form1::Option3D7_Click() { chooseImageSize(200); }
void Form1::Option3D8_Click() { chooseImageSize(300); }

void Form1::chooseImageSize(int32_t size)
{
    App.ImageSize = size;
    if (App.host)
        App.host->imageSizeChosen();
}

void Form1::Option3D4_Click() { App.ZoomFactor = 2; }
void Form1::Option3D5_Click() { App.ZoomFactor = 4; }
void Form1::Option3D6_Click() { App.ZoomFactor = 8; }

void Form1::Option3D10_Click()
{
    if (m_unloaded)
        return;   // a click queued behind Exit opens nothing
    // Asked again on every click, also when the option is already chosen.
    const platform::InputAnswer answer = platform::inputBox(kUserSizePrompt, QStringLiteral("Kvistra"));
    const int32_t size = userImageSize(answer.accepted ? answer.text : QString());
    chooseImageSize(size);
    Option3D10->setCaption(QStringLiteral("Användare storlek (Kvadrat  : ") + QString::number(size)
                           + QStringLiteral(")"));
}

void Form1::Combo1_Click()
{
    const QString directory = programDirectory();
    App.PaletteFile = directory + Combo1->currentText();
    const int position = Combo1->currentIndex();
    if (position >= 0 && position < int(std::size(kPaletteList)))
        App.PaletteFile = directory + QString::fromLatin1(kPaletteList[position].file);
}

void Form1::Combo2_Click()
{
    const int position = Combo2->currentIndex();
    Combo3->setEditText(position >= 0 && position < Combo3->count() ? Combo3->itemText(position) : QString());
}

void Form1::Combo3_Click()
{
    const int position = Combo3->currentIndex();
    Combo2->setEditText(position >= 0 && position < Combo2->count() ? Combo2->itemText(position) : QString());
}

void Form1::Info_Click()
{
    if (Text1->isVisibleTo(this)) {
        Text1->hide();
    } else {
        Text1->show();
        Text1->setFocus();
    }
}

void Form1::Text1_Click() { Text1->hide(); }

void Form1::Text1_KeyPress(int keyAscii)
{
    if (keyAscii == 27)
        Text1->hide();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Text1->viewport())
            Text1_Click();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt with a letter is a command, never text: it types nothing into the help text or the
        // boxes. (AltGr, which types characters on many keyboards, is not Alt.)
        if ((key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier) && !key->text().isEmpty())
            return true;
        // Esc hides the help text; every other key edits it as usual.
        if (watched == Text1 && key->key() == Qt::Key_Escape) {
            Text1_KeyPress(27);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::changeEvent(QEvent *event)
{
    // The title shows the seconds a drawing took: a screen reader hears it change.
    if (event->type() == QEvent::WindowTitleChange) {
        QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    }
    QWidget::changeEvent(event);
}

void Form1::Form_Unload()
{
    m_unloaded = true;
    emit unloaded();
}

void Form1::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_unloaded)
        Form_Unload();
}
