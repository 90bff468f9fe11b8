// The parameter dialog: its design, control by control, and what each control does.
#include "harness.h"
#include "logic/number_text.h"
#include "core/program_dir.h"
#include "core/twips.h"
#include "dialog/form1_design.h"
#include "test_main.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <iterator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace {

// Converts twips to pixels at 15 twips per pixel, rounded to the nearest, so 4050 twips give 270
// pixels and 9885 give 659; every geometry check below depends on it.
int px(int twips) { return int(std::lround(twips / 15.0)); }   // 96 dots per inch offscreen

// Types text into a box as a user does: focus, select all, erase, the keys, and Return if asked.
void typeInto(QWidget *box, const QString &text, bool withReturn)
{
    // Giving the box focus first sends the keys to it as typed keys, so its focus and editing
    // handlers run as they would for a user.
    box->setFocus();
    // Select all, then erase, so the typed text replaces what the box held rather than being added
    // to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    if (withReturn)
        QTest::keyClick(box, Qt::Key_Return);
}

}   // namespace

// Each test slot builds its own Harness, which resets the global App state when built and again
// when destroyed, so no case sees choices made by another.
class TestDialog : public QObject {
    Q_OBJECT

private slots:
    // Every expected size below is converted with px(), which assumes 96 dots per inch; on another
    // resolution every geometry comparison would fail, so the run stops here first.
    void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchX(), 96.0); }

    // Checks each dialog control against its design-table entry, found by object name: its kind,
    // parent, position, size, caption, font size, start-up visibility, enabled state and, for
    // options, whether it starts chosen.
    void everyControlAsDesigned()
    {
        Harness h;
        Form1 *f = h.dialog();
        // What the design table does not say: the kind of each control, its container, and
        // whether it shows, takes input and is chosen at start.
        struct Row {
            QWidget *control;
            const char *type;
            QWidget *container;
            bool visible;
            bool enabled;
            int chosen;   // -1: not an option
        };
        // Returns what the design table calls a caption for each kind of control: the caption of
        // an option, command or frame, the current text of a combo box, and a label's text. Any
        // other widget gives an empty string, so its design caption must be empty for the
        // comparison to pass.
        const auto cap = [](QWidget *w) -> QString {
            if (auto *o = qobject_cast<SSOption *>(w))
                return o->caption();
            if (auto *c = qobject_cast<SSCommand *>(w))
                return c->caption();
            if (auto *fr = qobject_cast<SSFrame *>(w))
                return fr->caption();
            if (auto *cb = qobject_cast<QComboBox *>(w))
                return cb->currentText();
            if (auto *l = qobject_cast<QLabel *>(w))
                return l->text();
            return {};
        };
        // Visible is compared with isVisibleTo(f), so false means hidden at start: the help text,
        // both Julia boxes and Shape2. Chosen 1 marks the options checked at start: Option3D1,
        // Option3D7 and Option3D4.
        const Row rows[] = {
            {f->Panel3D1, "SSPanel", f, true, true, -1},
            {f->Text1, "QPlainTextEdit", f->Panel3D1, false, true, -1},
            {f->SSFrame2, "SSFrame", f->Panel3D1, true, true, -1},
            {f->Combo1, "QComboBox", f->SSFrame2, true, false, -1},
            {f->Option3D1, "SSOption", f->SSFrame2, true, true, 1},
            {f->Option3D3, "SSOption", f->SSFrame2, true, true, 0},
            {f->Option3D2, "SSOption", f->SSFrame2, true, true, 0},
            {f->Option3D11, "SSOption", f->SSFrame2, true, true, 0},
            {f->SSFrame1, "SSFrame", f->Panel3D1, true, true, -1},
            {f->Option3D7, "SSOption", f->SSFrame1, true, true, 1},
            {f->Option3D8, "SSOption", f->SSFrame1, true, true, 0},
            {f->Option3D10, "SSOption", f->SSFrame1, true, true, 0},
            {f->Combo3, "QComboBox", f->Panel3D1, false, true, -1},
            {f->Combo2, "QComboBox", f->Panel3D1, false, true, -1},
            {f->Command3D1, "SSCommand", f->Panel3D1, true, true, -1},
            {f->Frame3D2, "SSFrame", f->Panel3D1, true, true, -1},
            {f->Option3D6, "SSOption", f->Frame3D2, true, true, 0},
            {f->Option3D5, "SSOption", f->Frame3D2, true, true, 0},
            {f->Option3D4, "SSOption", f->Frame3D2, true, true, 1},
            {f->Label2, "QLabel", f->Panel3D1, true, true, -1},
            {f->Label1, "QLabel", f->Panel3D1, true, true, -1},
            {f->Image2, "QLabel", f->Panel3D1, true, true, -1},
            {f->Image1, "QLabel", f->Panel3D1, true, true, -1},
            {f->Shape2, "QWidget", f->Panel3D1, false, true, -1},
            {f->Shape1, "QWidget", f->Panel3D1, true, true, -1},
        };
        // Equal counts, together with each row finding its own entry, mean a design entry added
        // without a row here makes this case fail.
        QCOMPARE(std::size(rows), std::size(kForm1Design));
        for (const Row &row : rows) {
            const QString name = row.control->objectName();
            const auto design = std::find_if(std::begin(kForm1Design), std::end(kForm1Design),
                                             [&](const ControlDesign &d) { return name == QLatin1String(d.name); });
            QVERIFY2(design != std::end(kForm1Design), qPrintable(name));
            QVERIFY2(row.control->inherits(row.type), qPrintable(name));
            QCOMPARE(row.control->parentWidget(), row.container);
            // A negative top in the design table stands for the menu bar's height, not a twip
            // value.
            const int top = design->top < 0 ? f->menu->height() : px(design->top);
            // The geometry is relative to the parent container, which is where the design table
            // measures from.
            QCOMPARE(row.control->geometry(), QRect(px(design->left), top, px(design->width), px(design->height)));
            QCOMPARE(cap(row.control), QString::fromUtf8(design->caption));
            // An entry with zero or fewer points leaves the inherited font, so its size is not
            // compared.
            if (design->points > 0)
                QCOMPARE(row.control->font().pointSizeF(), design->points);
            // The dialog is not shown in this case, so visibility is judged relative to the
            // dialog, not on screen.
            QCOMPARE(row.control->isVisibleTo(f), row.visible);
            QCOMPARE(row.control->isEnabled(), row.enabled);
            if (row.chosen >= 0)
                QCOMPARE(qobject_cast<SSOption *>(row.control)->isChecked(), row.chosen == 1);
        }
        // Navy text, the combo boxes' backgrounds, the large option fonts.
        QCOMPARE(f->Option3D2->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(f->Combo1->palette().color(QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(f->Combo2->palette().color(QPalette::Base), QColor(255, 255, 224));
        QCOMPARE(f->Option3D2->font().pointSizeF(), 29.25);
        QCOMPARE(f->Option3D3->font().pointSizeF(), 24.0);
        QCOMPARE(f->Option3D6->font().pointSizeF(), 18.0);
        QVERIFY(f->Option3D6->font().bold());
        QCOMPARE(f->font().pointSizeF(), 8.25);
        // The thumbnails: 40 x 40, 256 colours; the Zodirebrot one is stretched.
        QCOMPARE(f->Image1->pixmap().size(), QSize(40, 40));
        QCOMPARE(f->Image2->pixmap().size(), QSize(40, 40));
        QVERIFY(f->Image1->hasScaledContents());
        QVERIFY(!f->Image2->hasScaledContents());
    }

    // Checks the dialog's title, its one-item menu, its fixed size and its position to the right
    // of the main window, and checks the main window's client area.
    void windowDesign()
    {
        Harness h;
        Form1 *f = h.dialog();
        QCOMPARE(f->windowTitle(), QStringLiteral("Zodirebrot Parametrar"));
        QCOMPARE(f->menu->actions().size(), 1);
        QCOMPARE(f->menu->actions()[0]->text(), QStringLiteral("Info"));
        // 4050 by 5550 twips is 270 by 370 pixels for the client area; the menu bar's height is
        // added on top because the design measures below it.
        QCOMPARE(f->size(), QSize(px(4050), px(5550) + f->menu->height()));
        QCOMPARE(f->minimumSize(), f->maximumSize());   // not resizable
        QVERIFY(!f->windowIcon().isNull());
        QVERIFY(f->geometry().left() > h.main->geometry().right());   // to the right of the main window
        // 9480 by 9885 twips gives a 632 by 659 pixel client area for the main window.
        QCOMPARE(h.main->centralWidget()->geometry().size(), QSize(px(9480), px(9885)));
        QCOMPARE(h.main->windowIcon().pixmap(32).size(), QSize(32, 32));
    }

    // Follows the focus chain from each control and checks that the next control a Tab reaches is
    // the next one in the expected list, 15 controls in all.
    void tabOrder()
    {
        Harness h;
        Form1 *f = h.dialog();
        const QList<QWidget *> expected = {f->Option3D4, f->Option3D5, f->Option3D6,  f->Command3D1, f->Combo2,
                                           f->Combo3,    f->Option3D7, f->Option3D8,  f->Option3D10, f->Option3D1,
                                           f->Option3D3, f->Option3D2, f->Option3D11, f->Combo1,     f->Text1};
        for (int i = 0; i + 1 < expected.size(); ++i) {
            QWidget *next = expected[i]->nextInFocusChain();
            // Skips widgets that take no focus and widgets that hand focus to a proxy, so each
            // step lands on the control Tab would actually focus.
            while (next->focusPolicy() == Qt::NoFocus || next->focusProxy())
                next = next->nextInFocusChain();
            QCOMPARE(next, expected[i + 1]);
        }
    }

    void helpText()
    {
        // The text is 344 characters long. Splitting on CR LF gives ten pieces with an empty last
        // one, so the text is nine lines, each ending in CR LF.
        QCOMPARE(Form1::kHelpText.size(), 344);
        const QStringList lines = Form1::kHelpText.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 10);
        QVERIFY(lines.last().isEmpty());
        QCOMPARE(lines[0], QStringLiteral("Du kan markera ett område på den ritade "));
        // The sixth line is padded with 36 spaces after its words; the test pins the padding
        // exactly.
        QCOMPARE(lines[5], QStringLiteral("in i Fractalen.") + QString(36, u' '));
        QCOMPARE(lines[7], QStringLiteral("  "));
        QCOMPARE(lines[8], QString(21, u' ') + QStringLiteral("Tryck Esc "));
        // Nine LF and nine CR together with the ten-way split mean no LF or CR appears on its own.
        QCOMPARE(Form1::kHelpText.count(u'\n'), 9);
        QCOMPARE(Form1::kHelpText.count(u'\r'), 9);
    }

    // Every option shows enough of its caption to be told from its neighbours, measured with the
    // font the program really gets (the design's point sizes, wider than some controls): the
    // characters named here lie inside the control, whole or at least by the given share.
    void captionsReadable_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("shown");      // the caption's first characters that must show
        QTest::addColumn<double>("lastShare");   // how much of the last of them must show
        QTest::newRow("Svart / Vit") << "Option3D1"
                                     << "Svart / Vit" << 1.0;
        QTest::newRow("256") << "Option3D3"
                             << "25" << 1.0;
        QTest::newRow("16") << "Option3D2"
                            << "1" << 0.75;
        QTest::newRow("Palette 256") << "Option3D11"
                                     << "Palet" << 1.0;
        QTest::newRow("200") << "Option3D7"
                             << "200" << 1.0;
        QTest::newRow("300") << "Option3D8"
                             << "300" << 1.0;
        QTest::newRow("user size") << "Option3D10"
                                   << "Användare" << 1.0;
        QTest::newRow("X2") << "Option3D4"
                            << "X2" << 0.6;
        QTest::newRow("X4") << "Option3D5"
                            << "X4" << 0.6;
        QTest::newRow("X8") << "Option3D6"
                            << "X8" << 0.45;
    }
    // Finds where the last required character starts and ends, as kCaptionLeft plus the width of
    // the caption before and through it, then takes the share of that character inside the
    // control's width. For example, with a start of 24, an end of 34 and a width of 28.5, the
    // share is 0.45, just enough for the X8 row.
    void captionsReadable()
    {
        QFETCH(QString, option);
        QFETCH(QString, shown);
        QFETCH(double, lastShare);
        Harness h;
        auto *control = h.dialog()->findChild<SSOption *>(option);
        QVERIFY(control);
        // The widths are only meaningful with this font; if another family were substituted, the
        // measured advances and the pass or fail outcome would change.
        QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Liberation Sans"));
        const QString caption = control->caption();
        const qsizetype first = caption.indexOf(shown);
        QVERIFY(first >= 0);
        const QFontMetricsF metrics(control->font());
        const qsizetype last = first + shown.size() - 1;
        const double lastStart = SSOption::kCaptionLeft + metrics.horizontalAdvance(caption.left(last));
        const double lastEnd = SSOption::kCaptionLeft + metrics.horizontalAdvance(caption.left(last + 1));
        // Clamping keeps a character wholly outside at 0 and one wholly inside at 1, whatever the
        // raw ratio.
        const double share = std::clamp((control->width() - lastStart) / (lastEnd - lastStart), 0.0, 1.0);
        QVERIFY2(share >= lastShare,
                 qPrintable(QStringLiteral("%1 of \"%2\" shows in %3 pixels")
                                .arg(share, 0, 'f', 2)
                                .arg(caption.at(last))
                                .arg(control->width())));
    }

    // Each of the help text's nine lines fits the box's width, so the box shows them all.
    void helpTextLinesFit()
    {
        // Shows the help text through the menu action, then checks that none of its lines wraps
        // and that the ninth line is visible without scrolling.
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        f->Info->trigger();
        QTextDocument *document = f->Text1->document();
        // Ten blocks: the nine lines plus the empty block after the final line break.
        QCOMPARE(document->blockCount(), 10);
        QCoreApplication::processEvents();   // lays the text out at the box's width
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.layout()->lineCount() == 1, qPrintable(QStringLiteral("\"%1\" wraps").arg(block.text())));
        // The ninth line, which says how to close the text, is in view.
        const QTextCursor ninth(document->findBlockByNumber(8));
        QCOMPARE(ninth.block().text().trimmed(), QStringLiteral("Tryck Esc"));
        // The cursor rectangle is in viewport coordinates, so a bottom within the viewport height
        // means the line is in view at the top scroll position.
        QVERIFY(f->Text1->cursorRect(ninth).bottom() <= f->Text1->viewport()->height());
    }

    // The Info action toggles the help text on and off. While it is shown, ordinary keys edit it,
    // and Escape or a mouse click in it hides it.
    void helpTextShowsAndHides()
    {
        Harness h;
        Form1 *f = h.dialog();
        // The help text is stored with CR LF, but the box holds it with LF only.
        QCOMPARE(f->Text1->toPlainText(), QString(Form1::kHelpText).replace("\r\n", "\n"));
        f->Info->trigger();
        QVERIFY(f->Text1->isVisibleTo(f));
        f->Info->trigger();
        QVERIFY(!f->Text1->isVisibleTo(f));
        f->Info->trigger();
        QTest::keyClick(f->Text1, Qt::Key_A);   // any other key edits
        QVERIFY(f->Text1->isVisibleTo(f));
        QVERIFY(f->Text1->toPlainText().contains(u'a'));
        QTest::keyClick(f->Text1, Qt::Key_Escape);
        QVERIFY(!f->Text1->isVisibleTo(f));
        f->Info->trigger();
        QTest::mouseClick(f->Text1->viewport(), Qt::LeftButton);
        QVERIFY(!f->Text1->isVisibleTo(f));
    }

    // Checks what the dialog holds after loading: the nine palette names, the fifteen Julia
    // entries in each box, the starting constant, and the default palette file in the program
    // directory.
    void dialogLoad()
    {
        Harness h;
        Form1 *f = h.dialog();
        const QStringList palettes
            = {"Smooth", "Earth", "Seasky", "Gradients", "Sun", "Blues", "Tamsel", "Palcos", "Gray"};
        QCOMPARE(f->Combo1->count(), 9);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(f->Combo1->itemText(i), palettes[i]);
        QCOMPARE(f->Combo2->count(), 15);
        QCOMPARE(f->Combo3->count(), 15);
        QCOMPARE(f->Combo2->itemText(14), QStringLiteral("-1.8"));
        QCOMPARE(f->Combo3->itemText(6), QStringLiteral("0.096990"));
        QCOMPARE(f->Combo2->currentText(), QStringLiteral("-.74543"));
        QCOMPARE(f->Combo3->currentText(), QStringLiteral(".11301"));
        QCOMPARE(App.PaletteFile, programDirectory() + "SMOOTH.DIB");
        // Joining the directory and the file name must not double the separator.
        QVERIFY(!App.PaletteFile.contains("//"));
    }

    void programDirectoryHasOneSeparator()
    {
        // A separator is appended only when the path lacks one, so the root stays a single slash
        // and a trailing slash is not doubled.
        QCOMPARE(programDirectoryOf("/"), QStringLiteral("/"));
        QCOMPARE(programDirectoryOf("/opt/kvistra"), QStringLiteral("/opt/kvistra/"));
        QCOMPARE(programDirectoryOf("/opt/kvistra/"), QStringLiteral("/opt/kvistra/"));
    }

    // The kind is chosen by a click on a thumbnail, or from the keyboard with Alt+Z and Alt+J
    // wherever the focus is in the dialog: both act the same.
    void kindSwitch_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("mouse") << false;
        QTest::newRow("keyboard") << true;
    }
    // Whether the kind is chosen by keyboard or by mouse, choosing Julia shows the constant boxes,
    // switches the title and the mark, and choosing the kind already active changes nothing.
    void kindSwitch()
    {
        QFETCH(bool, byKeyboard);
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        QApplication::setActiveWindow(f);   // the dialog's key combinations act in the active window
        QVERIFY(QTest::qWaitForWindowActive(f));
        const auto choose = [&](int kind) {
            if (byKeyboard)
                QTest::keyClick(QApplication::focusWidget(), kind == 1 ? Qt::Key_Z : Qt::Key_J, Qt::AltModifier);
            else
                QTest::mouseClick(kind == 1 ? f->Image1 : f->Image2, Qt::LeftButton);
        };
        // Edited before the switches, so the check at the end shows that switching the kind back
        // and forth keeps the typed text.
        f->Combo2->setEditText("-.9");
        choose(2);
        QCOMPARE(App.FractalKind, 2);
        QVERIFY(f->Combo2->isVisibleTo(f) && f->Combo3->isVisibleTo(f));
        QCOMPARE(f->windowTitle(), QStringLiteral("Julia Parametrar"));
        QVERIFY(f->Shape2->isVisibleTo(f) && !f->Shape1->isVisibleTo(f));
        // The kind already chosen: nothing, not even an elapsed-time title is replaced.
        f->setWindowTitle("     3  sek");
        f->Combo2->setFocus();   // the combination acts from inside a box too, and types nothing
        choose(2);
        QCOMPARE(f->windowTitle(), QStringLiteral("     3  sek"));
        choose(1);
        QCOMPARE(App.FractalKind, 1);
        QCOMPARE(f->windowTitle(), QStringLiteral("Zodirebrot Parametrar"));
        QVERIFY(!f->Combo2->isVisibleTo(f) && !f->Combo3->isVisibleTo(f));
        QVERIFY(f->Shape1->isVisibleTo(f) && !f->Shape2->isVisibleTo(f));
        QCOMPARE(f->Combo2->currentText(), QStringLiteral("-.9"));   // texts kept
    }

    // Alt with a letter types nothing into the help text or a box; the menu keeps its caption.
    void altLettersTypeNothing()
    {
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        // Switching to Julia makes the two constant boxes visible, so they can take focus and
        // keys.
        f->Image2_Click();
        f->Info->trigger();
        const QString help = f->Text1->toPlainText();
        QTest::keyClick(f->Text1, Qt::Key_I, Qt::AltModifier);
        QCOMPARE(f->Text1->toPlainText(), help);
        for (ChoiceBox *box : {f->Combo2, f->Combo3}) {
            const QString text = box->currentText();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_I, Qt::AltModifier);
            // An editable combo box passes typing to its line edit, so Alt with a letter is sent
            // there directly as well.
            QTest::keyClick(box->lineEdit(), Qt::Key_Q, Qt::AltModifier);
            QCOMPARE(box->currentText(), text);
        }
        QCOMPARE(f->Info->text(), QStringLiteral("Info"));
    }

    // Clicks each option in turn and checks the state field it sets, the palette list's enabled
    // state for colour options, and that it is the only checked option in its container.
    void optionGroups()
    {
        Harness h;
        Form1 *f = h.dialog();
        struct Case {
            SSOption *option;
            // A pointer to the AppState member the option sets, read back through App after the
            // click.
            int32_t AppState::*field;
            int value;
            int paletteListEnabled;   // -1: not a colour option
        };
        // Both 256 options set ColorMode to 256, but only Option3D11 enables the palette list,
        // which tells the two apart.
        const Case cases[] = {
            {f->Option3D2, &AppState::ColorMode, 16, 0},   {f->Option3D11, &AppState::ColorMode, 256, 1},
            {f->Option3D3, &AppState::ColorMode, 256, 0},  {f->Option3D1, &AppState::ColorMode, 1, 0},
            {f->Option3D8, &AppState::ImageSize, 300, -1}, {f->Option3D7, &AppState::ImageSize, 200, -1},
            {f->Option3D5, &AppState::ZoomFactor, 4, -1},  {f->Option3D6, &AppState::ZoomFactor, 8, -1},
            {f->Option3D4, &AppState::ZoomFactor, 2, -1},
        };
        for (const Case &c : cases) {
            // A click anywhere in the option's rectangle chooses it, not only on its mark.
            QTest::mouseClick(c.option, Qt::LeftButton, {}, QPoint(c.option->width() - 3, c.option->height() / 2));
            QCOMPARE(App.*c.field, c.value);
            QVERIFY(c.option->isChecked());
            if (c.paletteListEnabled >= 0)
                QCOMPARE(f->Combo1->isEnabled(), c.paletteListEnabled == 1);
            // Exclusivity is checked per parent, so each container forms its own group of options.
            for (QObject *sibling : c.option->parent()->children())
                if (auto *o = qobject_cast<SSOption *>(sibling); o && o != c.option)
                    QVERIFY(!o->isChecked());
        }
        QVERIFY(App.PaletteFile.endsWith("SMOOTH.DIB"));   // no colour option changes the palette
    }

    // The palette file follows the list position, not the item text: position 6 (Tamsel) gives
    // TAMS.DIB and position 8 (Gray) gives GraaSkal.DIB.
    void paletteChoiceByPosition()
    {
        Harness h;
        Form1 *f = h.dialog();
        f->Option3D11->click();
        f->Combo1->setCurrentIndex(6);
        // The click handler is called directly, as a click would call it; changing the index alone
        // is not what this case tests.
        f->Combo1_Click();
        QCOMPARE(App.PaletteFile, programDirectory() + "TAMS.DIB");
        f->Combo1->setCurrentIndex(8);
        f->Combo1_Click();
        QCOMPARE(App.PaletteFile, programDirectory() + "GraaSkal.DIB");
        f->Option3D3->click();   // the other 256 option keeps the palette chosen
        QCOMPARE(App.PaletteFile, programDirectory() + "GraaSkal.DIB");
        f->Combo1->setEditText("Own.DIB");   // typing runs nothing
        QCOMPARE(App.PaletteFile, programDirectory() + "GraaSkal.DIB");
        // With no entry selected, the handler takes the edit text as the file name inside the
        // program directory.
        f->Combo1->setCurrentIndex(-1);
        f->Combo1->setEditText("Own.DIB");
        f->Combo1_Click();   // with no entry selected the text names the file
        QCOMPARE(App.PaletteFile, programDirectory() + "Own.DIB");
    }

    void juliaPairingByPosition_data()
    {
        QTest::addColumn<bool>("fromReal");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("other");
        QTest::newRow("real 13") << true << 13 << "1.32";
        QTest::newRow("real 0") << true << 0 << ".11301";
        QTest::newRow("imaginary 2") << false << 2 << "-.744";
        QTest::newRow("imaginary 3") << false << 3 << "-.736";
        QTest::newRow("imaginary 4") << false << 4 << "-.756";
        QTest::newRow("imaginary 5") << false << 5 << "-.743";
    }
    // Choosing an entry in one Julia box sets the other box's text to the entry at the same
    // position, while the other box's current index stays where it was.
    void juliaPairingByPosition()
    {
        QFETCH(bool, fromReal);
        QFETCH(int, position);
        QFETCH(QString, other);
        Harness h;
        Form1 *f = h.dialog();
        QComboBox *chosen = fromReal ? f->Combo2 : f->Combo3;
        QComboBox *paired = fromReal ? f->Combo3 : f->Combo2;
        const int pairedIndex = paired->currentIndex();
        chosen->setCurrentIndex(position);
        // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the
        // signal is emitted here as a choice from the list would emit it.
        emit chosen->activated(position);
        QCOMPARE(paired->currentText(), other);
        QCOMPARE(paired->currentIndex(), pairedIndex);   // only the text changes
    }

    // Typing into the boxes keeps what was typed: no completion, no new entry, no pairing and no
    // palette choice, whether the typing ends with Return or by leaving the box. Keys are typed
    // as a user types them; the drawing shows what was read.
    void typedTextIsKept_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("withReturn");
        QTest::newRow("0.1 into the imaginary part, Return") << "Combo3"
                                                             << "0.1" << true;
        QTest::newRow("0.1 into the imaginary part, leaving") << "Combo3"
                                                              << "0.1" << false;
        QTest::newRow("-.9 (an entry) into the real part, Return") << "Combo2"
                                                                   << "-.9" << true;
        QTest::newRow("-.9 (an entry) into the real part, leaving") << "Combo2"
                                                                    << "-.9" << false;
        QTest::newRow("-0.8 into the real part, Return") << "Combo2"
                                                         << "-0.8" << true;
    }
    // Typed text stays as typed after Return or after leaving the box: the other box, both entry
    // counts and the constant read at drawing time all show that nothing else happened.
    void typedTextIsKept()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, withReturn);
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        QApplication::setActiveWindow(f);   // focus moves, and leaves a box, only in the active window
        QVERIFY(QTest::qWaitForWindowActive(f));
        // Switches to Julia so both constant boxes show and can be typed into.
        f->Image2_Click();
        ChoiceBox *edited = f->findChild<ChoiceBox *>(box);
        ChoiceBox *other = edited == f->Combo2 ? f->Combo3 : f->Combo2;
        const QString otherText = other->currentText();
        typeInto(edited, typed, withReturn);
        QVERIFY(edited->hasFocus());
        f->Command3D1->setFocus();   // leaving the box
        QVERIFY(!edited->hasFocus());
        QCOMPARE(edited->currentText(), typed);
        QCOMPARE(other->currentText(), otherText);
        // Fifteen entries after typing means Return did not insert the typed text as a new entry.
        QCOMPARE(edited->count(), 15);
        QCOMPARE(other->count(), 15);
        // ColorMode is set directly before drawing so the drawing does not depend on the colour
        // option the dialog starts with.
        App.ColorMode = kvistra::ColoursBlackWhite;
        h.draw(100);
        // The drawing stores the constant it read from the boxes, so these values show what the
        // typed text was read as.
        QCOMPARE(App.JuliaRe, readNumber(f->Combo2->currentText()));
        QCOMPARE(App.JuliaIm, readNumber(f->Combo3->currentText()));
        QCOMPARE(edited == f->Combo2 ? App.JuliaRe : App.JuliaIm, readNumber(typed));
    }

    // "-1" and "0" typed into the two boxes draw c = -1 + 0i.
    void typedConstantIsDrawn()
    {
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        f->Image2_Click();
        typeInto(f->Combo2, QStringLiteral("-1"), true);
        typeInto(f->Combo3, QStringLiteral("0"), true);
        f->Command3D1->setFocus();
        App.ColorMode = kvistra::ColoursBlackWhite;
        h.draw(100);
        QCOMPARE(App.JuliaRe, -1.0);
        QCOMPARE(App.JuliaIm, 0.0);
        QCOMPARE(App.XMin, -0.5);   // the start-up view moved to the square around -c
    }

    // An entry chosen from the list pairs: the arrow keys on the closed box choose.
    void arrowKeysChooseAndPair()
    {
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        f->Image2_Click();
        f->Combo2->setFocus();
        QTest::keyClick(f->Combo2, Qt::Key_Down);
        QCOMPARE(f->Combo2->currentText(), QStringLiteral("-.754"));
        QCOMPARE(f->Combo3->currentText(), QStringLiteral("0.049"));
    }

    // Text typed into the palette list and Return: no new entry, no palette chosen.
    void paletteListKeepsItsEntries()
    {
        // Text typed into the palette list, followed by Return, adds no entry and changes no file.
        // A keyboard step to the next entry does choose its palette.
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        f->Option3D11->click();
        const QString chosen = App.PaletteFile;
        typeInto(f->Combo1, QStringLiteral("Foo"), true);
        f->Command3D1->setFocus();
        QCOMPARE(f->Combo1->count(), 9);
        QCOMPARE(App.PaletteFile, chosen);
        QTest::keyClick(f->Combo1, Qt::Key_Down);   // nothing focused there: the list is unchanged
        f->Combo1->setFocus();
        // From position 0, Down moves to position 1, Earth, whose file is EARTH.DIB.
        f->Combo1->setCurrentIndex(0);
        QTest::keyClick(f->Combo1, Qt::Key_Down);
        QCOMPARE(App.PaletteFile, programDirectory() + "EARTH.DIB");
    }

    // The palette list shows navy on light grey, and greyed text while it is disabled.
    void paletteListLooksDisabled()
    {
        // At start the palette list is disabled because Palette 256 is not the chosen colour
        // option; its disabled text colour is grey.
        Harness h;
        Form1 *f = h.dialog();
        const QPalette palette = f->Combo1->palette();
        QCOMPARE(palette.color(QPalette::Active, QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(palette.color(QPalette::Active, QPalette::Base), QColor(192, 192, 192));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
        QVERIFY(!f->Combo1->isEnabled());
    }

    // Return and keypad Enter press the focused draw button, as Space does.
    void returnPressesTheDrawButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    // One window after the key shows the press started a drawing. The draw button reads RITA
    // FRACTAL again once the key has been handled.
    void returnPressesTheDrawButton()
    {
        QFETCH(int, key);
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        App.ImageSize = 100;
        f->Command3D1->setFocus();
        QTest::keyClick(f->Command3D1, Qt::Key(key));
        QCOMPARE(App.WindowCount, 1);
        QCOMPARE(f->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
    }

    // Tab in the shown help text moves the focus on; Esc still hides the text.
    void tabLeavesTheHelpText()
    {
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        f->activateWindow();
        f->Info->trigger();
        // Any of the three focus reports is accepted: the widget's own, the application's, or the
        // dialog's remembered focus widget.
        QVERIFY(f->Text1->hasFocus() || QApplication::focusWidget() == f->Text1 || f->focusWidget() == f->Text1);
        const QString text = f->Text1->toPlainText();
        QTest::keyClick(f->Text1, Qt::Key_Tab);
        // Unchanged text shows that the Tab was not typed into the help text.
        QCOMPARE(f->Text1->toPlainText(), text);
        QVERIFY(f->focusWidget() != f->Text1);
    }

    // Input queued behind Exit runs no handler: a draw press starts nothing, a click on the user
    // size asks nothing.
    void inputAfterExitRunsNothing()
    {
        Harness h;
        Form1 *f = h.dialog();
        h.main->ExitCmd->trigger();
        h.press();
        f->Option3D10->click();
        QCOMPARE(App.WindowCount, 0);
        QVERIFY(h.inputTitles.isEmpty());
    }

    // The dialog, which cannot be resized, carries no maximise button; assistive tools read the
    // frames, the thumbnails and the marks by name.
    void desktopWindowAndNames()
    {
        Harness h;
        Form1 *f = h.dialog();
        QVERIFY(!(f->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(f->SSFrame1->accessibleName(), QStringLiteral("Storlek för Ny Fractal"));
        QCOMPARE(f->SSFrame2->accessibleName(), QStringLiteral("Välj Färg för Fractal"));
        QCOMPARE(f->Frame3D2->accessibleName(), QStringLiteral("ZOOM  faktor vid mus zoom    Klick"));
        QCOMPARE(f->Image1->accessibleName(), QStringLiteral("Zodirebrot"));
        QCOMPARE(f->Image2->accessibleName(), QStringLiteral("Julia"));
        QVERIFY(!f->Shape1->accessibleName().isEmpty() && f->Shape1->accessibleName() != f->Shape2->accessibleName());
    }

    // Rows give the user-size rule. A cancel, an empty answer, a non-number, anything below 100 or
    // a negative number gives 100. Anything above 9999 gives 9999. Halves round to even: 250.5
    // gives 250 and 251.5 gives 252. 9999.5 rounds to 10000 and is then capped at 9999.
    void userSize_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("size");
        QTest::newRow("cancel") << false << "" << 100;
        QTest::newRow("empty") << true << "" << 100;
        QTest::newRow("abc") << true << "abc" << 100;
        QTest::newRow("50") << true << "50" << 100;
        QTest::newRow("250") << true << "250" << 250;
        QTest::newRow("250.5 to even") << true << "250.5" << 250;
        QTest::newRow("251.5 to even") << true << "251.5" << 252;
        QTest::newRow("99.5") << true << "99.5" << 100;
        QTest::newRow("9999.5") << true << "9999.5" << 9999;
        QTest::newRow("10001") << true << "10001" << 9999;
        QTest::newRow("-7") << true << "-7" << 100;
        QTest::newRow("eleven digits") << true << "12345678901" << 9999;
        QTest::newRow("minus eleven digits") << true << "-12345678901" << 100;
        QTest::newRow("400 digits") << true << QString(400, u'7') << 9999;
        QTest::newRow("10 000 characters") << true << QString(10000, u'x') << 100;
    }
    // The one queued answer feeds the single input box; the size must land in App and in the
    // option's caption.
    void userSize()
    {
        QFETCH(bool, accepted);
        QFETCH(QString, answer);
        QFETCH(int, size);
        Harness h;
        h.answers.push_back({accepted, answer});
        h.dialog()->Option3D10->click();
        QCOMPARE(h.inputTitles, QStringList{"Kvistra"});
        QCOMPARE(App.ImageSize, size);
        // The caption has two spaces before the colon and ends with the size in force.
        QCOMPARE(h.dialog()->Option3D10->caption(), QStringLiteral("Användare storlek (Kvadrat  : %1)").arg(size));
    }

    // Clicking the chosen user-size option again asks again. The fixed sizes ask nothing, even
    // when clicked twice, and the user option's caption keeps the last size entered.
    void userSizeAskedAgainAndFixedSizesAfterIt()
    {
        Harness h;
        Form1 *f = h.dialog();
        h.answers.push_back({true, "400"});
        h.answers.push_back({true, "500"});
        f->Option3D10->click();
        f->Option3D10->click();   // already chosen: asks again
        QCOMPARE(h.inputTitles.size(), 2);
        QCOMPARE(App.ImageSize, 500);
        f->Option3D8->click();
        QCOMPARE(App.ImageSize, 300);
        QCOMPARE(f->Option3D10->caption(), QStringLiteral("Användare storlek (Kvadrat  : 500)"));
        f->Option3D7->click();
        f->Option3D7->click();   // the fixed sizes ask nothing
        QCOMPARE(App.ImageSize, 200);
        QCOMPARE(h.inputTitles.size(), 2);
    }

    // What an assistive tool reads: one dialog, with a pane and named groups inside, and a name
    // for every control that says what it is or holds.
    void accessibleRolesAndNames()
    {
        Harness h;
        Form1 *f = h.dialog();
        struct Row {
            QObject *control;
            QAccessible::Role role;   // NoRole: not compared
            QString name;
        };
        const Row rows[] = {
            {f, QAccessible::Dialog, "Zodirebrot Parametrar"},
            {f->Panel3D1, QAccessible::Pane, ""},
            {f->SSFrame2, QAccessible::Grouping, "Välj Färg för Fractal"},
            {f->Frame3D2, QAccessible::Grouping, "ZOOM  faktor vid mus zoom    Klick"},
            {f->Option3D2, QAccessible::RadioButton, "16"},
            {f->Option3D11, QAccessible::RadioButton, "Palette 256"},
            {f->Option3D10, QAccessible::RadioButton, "Användare storlek (Kvadrat : 400)"},
            {f->Option3D6, QAccessible::RadioButton, "X8"},
            {f->Image1, QAccessible::RadioButton, "Zodirebrot"},
            {f->Command3D1, QAccessible::Button, "RITA FRACTAL"},
            {f->Text1, QAccessible::NoRole, "Hjälptext"},
        };
        for (const Row &row : rows) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(row.control);
            QVERIFY2(iface, qPrintable(row.name));
            if (row.role != QAccessible::NoRole)
                QCOMPARE(iface->role(), row.role);
            QCOMPARE(iface->text(QAccessible::Name), row.name);
        }
        // Nothing inside the dialog claims to be a window.
        std::function<void(QAccessibleInterface *)> noWindowBelow = [&](QAccessibleInterface *iface) {
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface *child = iface->child(i);
                QVERIFY2(child->role() != QAccessible::Window && child->role() != QAccessible::Dialog,
                         qPrintable(child->text(QAccessible::Name)));
                noWindowBelow(child);
            }
        };
        noWindowBelow(QAccessible::queryAccessibleInterface(f));
        // A combo box is named by its label, as assistive tools look it up.
        const std::pair<QComboBox *, QString> boxes[] = {
            {f->Combo1, "Palett"}, {f->Combo2, "Julia-konstant, realdel"}, {f->Combo3, "Julia-konstant, imaginärdel"}};
        for (const auto &[box, name] : boxes) {
            // Each combo box must have exactly one label relation, and its name is what a tool
            // reads for the box.
            const auto labels = QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first().first->text(QAccessible::Name), name);
        }
        // The draw button is read as words whatever its caption.
        f->Command3D1->setCaption(QStringLiteral("STOP"));
        QCOMPARE(QAccessible::queryAccessibleInterface(f->Command3D1)->text(QAccessible::Name), QStringLiteral("STOP"));
        // Letters spaced out one by one are read as joined words; a caption already in words
        // passes through unchanged.
        QCOMPARE(spokenCaption(QStringLiteral("R I T A   F R A C T A L")), QStringLiteral("RITA FRACTAL"));
        QCOMPARE(spokenCaption(QStringLiteral("RITA FRACTAL")), QStringLiteral("RITA FRACTAL"));
    }

    // Switch access and voice control choose through actions: each does what a click does.
    void accessibleActionsChooseAsClicks()
    {
        Harness h;
        Form1 *f = h.dialog();
        const auto act = [](QObject *control, const QString &action) {
            QAccessible::queryAccessibleInterface(control)->actionInterface()->doAction(action);
        };
        const auto checked
            = [](QObject *control) { return QAccessible::queryAccessibleInterface(control)->state().checked; };
        act(f->Option3D11, QAccessibleActionInterface::toggleAction());
        QCOMPARE(App.ColorMode, 256);
        QVERIFY(f->Combo1->isEnabled());
        QVERIFY(checked(f->Option3D11));
        act(f->Option3D2, QAccessibleActionInterface::pressAction());
        QCOMPARE(App.ColorMode, 16);
        QVERIFY(!f->Combo1->isEnabled());
        act(f->Option3D8, QAccessibleActionInterface::toggleAction());
        QCOMPARE(App.ImageSize, 300);
        act(f->Option3D6, QAccessibleActionInterface::toggleAction());
        QCOMPARE(App.ZoomFactor, 8);
        // Queued before the action so the input box the user-size option opens receives it.
        h.answers.push_back({true, QStringLiteral("555")});
        act(f->Option3D10, QAccessibleActionInterface::toggleAction());
        QCOMPARE(h.inputTitles.size(), 1);
        QCOMPARE(App.ImageSize, 555);

        // A press on the Julia thumbnail chooses that kind and makes it the checked one of the
        // pair.
        act(f->Image2, QAccessibleActionInterface::pressAction());
        QCOMPARE(App.FractalKind, 2);
        QVERIFY(f->Combo2->isVisibleTo(f));
        QVERIFY(checked(f->Image2));
        QVERIFY(!checked(f->Image1));
        act(f->Image1, QAccessibleActionInterface::toggleAction());
        QCOMPARE(App.FractalKind, 1);
        QVERIFY(checked(f->Image1));
    }

    // The arrow keys step through an option group in its keyboard order, wrap at the ends, and
    // choose as they go.
    void arrowKeysStepThroughTheGroup()
    {
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        struct Step {
            SSOption *from;
            Qt::Key key;
            SSOption *to;
        };
        // The colour group's keyboard order is Option3D1, Option3D3, Option3D2, Option3D11, and
        // the size group's order starts at Option3D7 before Option3D8.
        const Step steps[] = {
            {f->Option3D4, Qt::Key_Right, f->Option3D5}, {f->Option3D5, Qt::Key_Down, f->Option3D6},
            {f->Option3D6, Qt::Key_Right, f->Option3D4}, {f->Option3D4, Qt::Key_Up, f->Option3D6},
            {f->Option3D1, Qt::Key_Right, f->Option3D3}, {f->Option3D3, Qt::Key_Down, f->Option3D2},
            {f->Option3D11, Qt::Key_Left, f->Option3D2}, {f->Option3D11, Qt::Key_Right, f->Option3D1},
            {f->Option3D1, Qt::Key_Left, f->Option3D11}, {f->Option3D8, Qt::Key_Left, f->Option3D7},
        };
        for (const Step &step : steps) {
            step.from->setFocus();
            step.from->click();
            QTest::keyClick(step.from, step.key);
            QCOMPARE(QApplication::focusWidget(), step.to);
            QVERIFY(step.to->isChecked());
        }
        // The last colour step lands on Option3D11, giving 256 colours with the palette list
        // enabled, and the last size step lands on Option3D7, giving 200.
        QCOMPARE(App.ColorMode, 256);
        QVERIFY(f->Combo1->isEnabled());   // chosen by the arrow as by a click
        QCOMPARE(App.ImageSize, 200);
    }
};

// The test cases create widgets, so the macro is given QApplication rather than a core-only
// application class.
KVISTRA_TEST_MAIN_WITH(TestDialog, QApplication)
#include "test_dialog.moc"
