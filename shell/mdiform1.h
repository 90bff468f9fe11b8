// MDIForm1: the main window, the program's start-up object. Its workspace holds the view windows;
// its menu bar has "Save", "Parameters" and "Exit".
#pragma once
#include <QMainWindow>

class QAction;
class QMdiArea;
class FractalForm;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);

    QMdiArea *workspace() const { return m_workspace; }
    QAction *SaveCmd;
    QAction *ParamCmd;
    QAction *ExitCmd;

    // The start-up sequence: show this window, set the start values, show the dialog.
    void MDIForm_Load();
    // Creates the view window of slot n (not yet shown) in the workspace.
    FractalForm *createViewWindow(int n);

    void SaveCmd_Click() {}
    void ParamCmd_Click() {}
    void ExitCmd_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void MDIForm_Unload();

    QMdiArea *m_workspace;
    bool m_unloading = false;
};
