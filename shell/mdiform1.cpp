#include "mdiform1.h"

#include "core/app_state.h"
#include "core/art.h"
#include "core/menu_bar.h"
#include "core/platform.h"
#include "core/twips.h"
#include "dialog/form1.h"
#include "dialog/threed.h"
#include "logic/memory_room.h"
#include "view/fractalform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>
#include <utility>

MDIForm1::MDIForm1(QWidget *parent)
    : QMainWindow(parent), m_workspace(new QMdiArea(this)), m_nextViewWindowTimer(new QTimer(this))
{
    m_nextViewWindowTimer->setSingleShot(true);
    connect(m_nextViewWindowTimer, &QTimer::timeout, this, &MDIForm1::makeNextViewWindow);
    setWindowTitle(QString(31, u' ') + QStringLiteral("Fractal"));
    setWindowIcon(programIcon());
    m_workspace->setBackground(palette().brush(QPalette::Dark));   // the workspace colour
    // Scroll bars as needed, so every part of every view window can be brought into view.
    m_workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_workspace);

    setMenuBar(new KeyboardMenuBar(this));
    SaveCmd = menuBar()->addAction(QStringLiteral("Save"));
    ParamCmd = menuBar()->addAction(QStringLiteral("Parameters"));
    ExitCmd = menuBar()->addAction(QStringLiteral("Exit"));
    connect(SaveCmd, &QAction::triggered, this, &MDIForm1::SaveCmd_Click);
    connect(ParamCmd, &QAction::triggered, this, &MDIForm1::ParamCmd_Click);
    connect(ExitCmd, &QAction::triggered, this, &MDIForm1::ExitCmd_Click);

    // The client area (the workspace below the menu bar) is 9480 x 9885 twips, its top-left
    // corner 60 twips from the left and 885 from the top of the screen.
    // The client area is placed, not the frame, so a window manager's title bar goes above it.
    const int menuHeight = menuBar()->sizeHint().height();
    setGeometry(twipsX(60), qMax(0, twipsY(885) - menuHeight), twipsX(9480), twipsY(9885) + menuHeight);
}

MDIForm1::~MDIForm1()
{
    if (App.host == this)
        App.host = nullptr;
}

void MDIForm1::MDIForm_Load()
{
    App.mainWindow = this;
    App.host = this;
    show();
    setStartValues(App);
    auto *dialog = new Form1(this);
    App.dialog = dialog;
    connect(dialog, &Form1::unloaded, this, &QWidget::close);
    dialog->Form_Load();
    dialog->show();
    makeNextViewWindowWhenIdle();
}

FractalForm *MDIForm1::viewWindow(int32_t n)
{
    if (FractalForm *window = App.ViewWindows[n])
        return window;
    FractalForm *window = std::exchange(m_nextViewWindow, nullptr);
    if (!window)
        window = new FractalForm;
    m_workspace->addSubWindow(window);
    window->hide();
    App.ViewWindows[n] = window;
    makeNextViewWindowWhenIdle();
    return window;
}

void MDIForm1::makeNextViewWindowWhenIdle()
{
    // When the events waiting have been handled; a drawing keeps its yields for itself, so
    // the window is made after it.
    m_nextViewWindowTimer->start(0);
}

void MDIForm1::makeNextViewWindow()
{
    if (m_unloading || App.WindowCount >= kvistra::MaxWindows)
        return;
    if (App.Drawing == kvistra::True) {
        m_nextViewWindowTimer->start(kNextViewWindowRetryMs);
        return;
    }
    if (!m_nextViewWindow) {
        m_nextViewWindow = new FractalForm(this);
        m_nextViewWindow->hide();
    }
    // Then the image of the size chosen, a piece at a time between the user's events, so that
    // the drawing need not make its memory ready. Only where the room is ample: the image held
    // ahead must never be what keeps a drawing, or anything else, from fitting.
    const int32_t side = App.ImageSize;
    if (side <= 0)
        return;
    if (m_nextViewWindow->readyImageBytes(side) == 0
        && !fitsInMemory(2 * drawingBytes(side, 0), platform::memoryRoom()))
        return;   // asked once an image, not for every piece
    if (!m_nextViewWindow->prepareImage(side, kImagePieceBytes))
        m_nextViewWindowTimer->start(0);
}

void MDIForm1::imageSizeChosen() { makeNextViewWindowWhenIdle(); }

void MDIForm1::setDrawButtonCaption(const QString &caption)
{
    if (App.dialog)
        App.dialog->Command3D1->setCaption(caption);
}

void MDIForm1::ExitCmd_Click()
{
    if (App.dialog)
        App.dialog->close();
    close();
    // Ends at once: a drawing interrupted here is not resumed, and no further handler runs.
    App.StopRequested = kvistra::True;
    platform::endProgram();
}

void MDIForm1::MDIForm_Unload()
{
    // A drawing still running stops after its row; then the program ends.
    App.StopRequested = kvistra::True;
    if (App.dialog)
        App.dialog->close();
    platform::endProgram();
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    m_unloading = true;
    // Every open view window is closed first, each through its own unload.
    for (int n = 1; n <= kvistra::MaxWindows; ++n) {
        FractalForm *window = App.ViewWindows[n];
        if (window && !window->isClosed())
            window->close();
    }
    MDIForm_Unload();
    event->accept();
}

void MDIForm1::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+F4 closes the active view window, as Ctrl+W does. Both are the close command of a view
    // window's own menu; on X11 Ctrl+F4 does not reach it as a shortcut and arrives here instead.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        m_workspace->closeActiveSubWindow();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
