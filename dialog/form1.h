// Form1: the parameter dialog. Every choice is written into App at once; the draw button
// Command3D1 starts and stops drawings.
#pragma once
#include <QWidget>

class ChoiceBox;
struct ColourOption;
class QLabel;
class QMenuBar;
class QAction;
class QPlainTextEdit;
class SSCommand;
class SSFrame;
class SSOption;
class SSPanel;
class Thumbnail;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    static const QString kHelpText;   // nine lines, CR LF after each
    static const QString kUserSizePrompt;

    QMenuBar *menu;
    QAction *Info;
    SSPanel *Panel3D1;
    QPlainTextEdit *Text1;
    SSFrame *SSFrame2;
    ChoiceBox *Combo1;
    SSOption *Option3D1, *Option3D3, *Option3D2, *Option3D11;
    SSFrame *SSFrame1;
    SSOption *Option3D7, *Option3D8, *Option3D10;
    ChoiceBox *Combo3, *Combo2;
    SSCommand *Command3D1;
    SSFrame *Frame3D2;
    SSOption *Option3D6, *Option3D5, *Option3D4;
    QLabel *Label2, *Label1;
    Thumbnail *Image2, *Image1;
    QWidget *Shape2, *Shape1;

    // Event handlers.
    void Form_Load();
    void Command3D1_Click();
    void Image1_Click();
    void Image2_Click();
    void Option3D7_Click();
    void Option3D8_Click();
    void Option3D10_Click();
    void Option3D4_Click();
    void Option3D5_Click();
    void Option3D6_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Info_Click();
    void Text1_Click();
    void Text1_KeyPress(int keyAscii);

    bool isUnloaded() const { return m_unloaded; }

signals:
    // The dialog was closed: the main window closes too.
    void unloaded();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDesign();
    void Form_Unload();
    void chooseColours(const ColourOption &choice);
    // A size option's click or the user size's answer: the next image's side.
    void chooseImageSize(int32_t size);
    void switchKind(int32_t kind);

    bool m_unloaded = false;
};
