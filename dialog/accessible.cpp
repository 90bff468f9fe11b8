#include "accessible.h"

#include "form1.h"
#include "threed.h"
#include "thumbnail.h"

#include <QAccessibleWidget>

namespace {

// A control chosen by a click (an option, a thumbnail): a radio button that says whether it is
// chosen, whose actions are that click, so the control's own click event runs with everything it
// does (the palette list enabled, the input box of the user size, the Julia boxes shown). Qt's
// own toggle action only ticks the mark.
template <typename Control> class ChoiceInterface : public QAccessibleWidget {
public:
    explicit ChoiceInterface(Control *control) : QAccessibleWidget(control, QAccessible::RadioButton) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return spokenCaption(control()->text());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = chosen();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction() || action == toggleAction()) {
            if (widget()->isEnabled())
                control()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    Control *control() const { return static_cast<Control *>(widget()); }
    bool chosen() const;
};

template <> bool ChoiceInterface<SSOption>::chosen() const { return control()->isChecked(); }
template <> bool ChoiceInterface<Thumbnail>::chosen() const { return control()->isChosen(); }

QAccessibleInterface *dialogInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("Form1"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    if (className == QLatin1String("SSPanel"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Pane);
    if (className == QLatin1String("SSFrame"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    if (className == QLatin1String("SSOption"))
        return new ChoiceInterface<SSOption>(static_cast<SSOption *>(object));
    if (className == QLatin1String("Thumbnail"))
        return new ChoiceInterface<Thumbnail>(static_cast<Thumbnail *>(object));
    return nullptr;
}

}   // namespace

void installDialogAccessibility()
{
    QAccessible::removeFactory(dialogInterface);
    QAccessible::installFactory(dialogInterface);
}
