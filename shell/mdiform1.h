// MDIForm1: the main window, the program's start-up object. Its workspace holds the view windows;
// its menu bar has "Save", "Parameters" and "Exit".
#pragma once
#include "render/window_host.h"

#include <QMainWindow>

class QAction;
class QMdiArea;
class QTimer;
class FractalForm;

class MDIForm1 : public QMainWindow, public WindowHost {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;

    QAction *SaveCmd;
    QAction *ParamCmd;
    QAction *ExitCmd;

    // The start-up sequence: show this window, set the start values, show the dialog.
    void MDIForm_Load();
    // What the renderers and the draw command ask of the windows.
    FractalForm *viewWindow(int32_t n) override;
    void setDrawButtonCaption(const QString &caption) override;
    void imageSizeChosen() override;

    void SaveCmd_Click() { }
    void ParamCmd_Click() { }
    void ExitCmd_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void MDIForm_Unload();
    // Makes the next view window soon, when no drawing runs, and its image of the size chosen.
    void makeNextViewWindowWhenIdle();
    void makeNextViewWindow();

    QMdiArea *m_workspace;
    // A view window is made before it is needed: making one takes longer than a small drawing's
    // first rows, and the drawing would wait for it. Hidden, not yet in the workspace.
    FractalForm *m_nextViewWindow = nullptr;
    QTimer *m_nextViewWindowTimer;
    static constexpr int kNextViewWindowRetryMs = 100;
    // The next window's image is made ready this much at a time, about a millisecond each, so
    // that the user's events (and the title a drawing has just set) never wait on it.
    static constexpr qsizetype kImagePieceBytes = qsizetype(4) << 20;
    bool m_unloading = false;
};
