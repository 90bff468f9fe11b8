// The four three-dimensional controls the parameter dialog is built from: a panel, a captioned
// frame that groups option buttons, an option button and a push button, each with a bevelled
// look of our own. Captions read back exactly as they were set.
#pragma once
#include <QAbstractButton>
#include <QFrame>

// A caption as it is spoken: blanks laid out for the eye collapse to one, and a word spelled
// with a blank between its letters ("R I T A") is read as the word.
QString spokenCaption(const QString &caption);

class SSPanel : public QFrame {
    Q_OBJECT
public:
    explicit SSPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class SSFrame : public QFrame {
    Q_OBJECT
public:
    explicit SSFrame(const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};

// An option button; the options with the same parent frame form one group. The whole rectangle
// answers a click, not only the mark.
class SSOption : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMarkSize = 13;      // the round mark, at the left edge
    static constexpr int kCaptionLeft = 16;   // where the caption starts, just past the mark

    explicit SSOption(const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

signals:
    // Raised when the user chooses the option, also when it already was the chosen one.
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void nextCheckState() override;
    // The arrow keys step through the group in its keyboard order and wrap at its ends.
    void keyPressEvent(QKeyEvent *event) override;
};

// The push button. Its click is raised also while its own handler is still running inside a
// yield: a second press during a drawing is how the drawing is stopped.
class SSCommand : public QAbstractButton {
    Q_OBJECT
public:
    explicit SSCommand(const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return text(); }
    void setCaption(const QString &caption);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Return and Enter press the focused button, as Space does.
    void keyPressEvent(QKeyEvent *event) override;
};
