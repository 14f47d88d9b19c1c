#include "controls/AccessibleControls.h"

#include "controls/ClickLabel.h"
#include "controls/ClockFace.h"
#include "controls/MyCheckBox.h"
#include "controls/MyImgButton.h"
#include "controls/MyRadioButton.h"

#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QRegularExpression>

#include <utility>

namespace horalux {

namespace {

// The accessible name chosen for a widget and, when it came from the tool tip, a note that the
// tool tip should not be read a second time as the description.
struct TSpokenName {
    QString Text;
    bool FromHint = false;
};

// A name set on the widget for assistive tools comes first, then the caption, then the hint
// for a control that shows only a picture.
TSpokenName SpokenName(const QWidget& widget, const QString& caption)
{
    if (!widget.accessibleName().isEmpty())
        return {widget.accessibleName()};
    const QString spoken = SpokenCaption(caption);
    if (!spoken.isEmpty())
        return {spoken};
    return {widget.toolTip(), true};
}

QString Description(const QWidget& widget, const TSpokenName& name)
{
    if (!widget.accessibleDescription().isEmpty())
        return widget.accessibleDescription();
    return name.FromHint ? QString() : widget.toolTip();
}

// A control of the kit that one action works, exactly as a click does (its Activate), and that
// offers the action only while it is enabled.
template <typename Control>
class TAccessibleClickable : public QAccessibleWidget {
public:
    TAccessibleClickable(Control* control, QAccessible::Role role, QString action)
        : QAccessibleWidget(control, role), action_(std::move(action))
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (Widget().isEnabled())
            names << action_;
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == action_)
            Widget().Activate();
        else
            QAccessibleWidget::doAction(action);
    }

protected:
    Control& Widget() const { return *static_cast<Control*>(widget()); }
    const QString& Action() const { return action_; }

private:
    QString action_;
};

class TAccessibleImgButton : public TAccessibleClickable<TMyImgButton> {
public:
    explicit TAccessibleImgButton(TMyImgButton* button)
        : TAccessibleClickable(button, QAccessible::Button, pressAction())
    {
    }

    QAccessible::Role role() const override
    {
        return Button().Tab() ? QAccessible::PageTab : QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override
    {
        const TSpokenName name = SpokenName(Button(), Button().Caption());
        switch (kind) {
        case QAccessible::Name:
            return name.Text;
        case QAccessible::Description:
            return Description(Button(), name);
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(Button().Caption()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Only a group button stays down; a plain button springs back after each click.
        if (Button().GroupIndex() != 0) {
            state.checkable = true;
            state.checked = Button().Down();
            state.pressed = Button().Down();
        }
        if (Button().Tab()) {
            state.selectable = true;
            state.selected = Button().Down();
        }
        return state;
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action != pressAction())
            return QAccessibleWidget::keyBindingsForAction(action);
        const QKeySequence accelerator = QKeySequence::mnemonic(Button().Caption());
        if (accelerator.isEmpty())
            return {};
        return {accelerator.toString(QKeySequence::NativeText)};
    }

private:
    TMyImgButton& Button() const { return Widget(); }
};

// The check box and the radio button differ only in their role and in what their action is
// called: a check box is toggled, a radio button pressed.
class TAccessibleGlyphControl : public TAccessibleClickable<TMyGlyphControl> {
public:
    using TAccessibleClickable::TAccessibleClickable;

    QString text(QAccessible::Text kind) const override
    {
        const TSpokenName name = SpokenName(Control(), Control().Caption());
        switch (kind) {
        case QAccessible::Name:
            return name.Text;
        case QAccessible::Description:
            return Description(Control(), name);
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Control().Checked();
        return state;
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == Action())
            return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    TMyGlyphControl& Control() const { return Widget(); }
};

// A click label is a link: to the update panel, to the web.
class TAccessibleClickLabel : public TAccessibleClickable<TClickLabel> {
public:
    explicit TAccessibleClickLabel(TClickLabel* label)
        : TAccessibleClickable(label, QAccessible::Link, pressAction())
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return Label().accessibleName().isEmpty() ? Label().text() : Label().accessibleName();
        return QAccessibleWidget::text(kind);
    }

private:
    TClickLabel& Label() const { return Widget(); }
};

// A drop-down list read by its name, with the entry it shows as its value. Qt's own description
// reads such a list by its entry alone on this platform, so three weekday lists sound the same
// ("Montag", "Montag", "Freitag") whatever they stand for. Its one child is the list it drops
// down, and its action opens that list or closes it, as Qt's does.
class TAccessibleComboBox : public QAccessibleWidget {
public:
    explicit TAccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            // A list nobody named is known only by what it shows.
            return Box().accessibleName().isEmpty() ? Box().currentText() : Box().accessibleName();
        case QAccessible::Value:
            return Box().currentText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(Box().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == Box().view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (Box().isEnabled())
            names << QAccessibleActionInterface::showMenuAction() << QAccessibleActionInterface::pressAction();
        return names;
    }
    void doAction(const QString& action) override
    {
        if (action != QAccessibleActionInterface::showMenuAction() && action != QAccessibleActionInterface::pressAction())
            return;
        if (Box().view()->isVisible())
            Box().hidePopup();
        else
            Box().showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox& Box() const { return *static_cast<QComboBox*>(widget()); }
};

// Qt asks once for each class of the object's class chain, the most derived first, so a
// control derived from one of the kit's gets the kit's description.
QAccessibleInterface* DescribeControl(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Both programs draw their borderless windows on a plain widget, which Qt would describe as
    // a nameless filler: it is the window.
    if (className == QLatin1String("QWidget") && static_cast<QWidget*>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == QLatin1String(TMyImgButton::staticMetaObject.className()))
        return new TAccessibleImgButton(static_cast<TMyImgButton*>(object));
    if (className == QLatin1String(TMyCheckBox::staticMetaObject.className())) {
        return new TAccessibleGlyphControl(static_cast<TMyGlyphControl*>(object),
                                           QAccessible::CheckBox,
                                           QAccessibleActionInterface::toggleAction());
    }
    if (className == QLatin1String(QComboBox::staticMetaObject.className()))
        return new TAccessibleComboBox(static_cast<QComboBox*>(object));
    // A clock face is a dial that the arrow keys turn; its name tells the time it shows.
    if (className == QLatin1String(TClockFace::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dial);
    if (className == QLatin1String(TClickLabel::staticMetaObject.className()))
        return new TAccessibleClickLabel(static_cast<TClickLabel*>(object));
    if (className == QLatin1String(TMyRadioButton::staticMetaObject.className())) {
        return new TAccessibleGlyphControl(static_cast<TMyGlyphControl*>(object),
                                           QAccessible::RadioButton,
                                           QAccessibleActionInterface::pressAction());
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(DescribeControl);
        return true;
    }();
    Q_UNUSED(installed);
}

QString SpokenCaption(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c == u'&' && i + 1 < caption.size()) {
            const QChar next = caption[i + 1];
            // "&&" is an ampersand of the text, "&X" marks X as the accelerator; an ampersand
            // between words stays, it reads as "and".
            if (next == u'&') {
                text += c;
                ++i;
                continue;
            }
            if (next.isLetterOrNumber())
                continue;
        }
        text += c;
    }
    // Two blanks or more are room left for an editor; a screen reader reads the editor on its
    // own, so the caption only pauses there.
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    return text.trimmed().replace(gap, QStringLiteral(" \u2026 "));
}

void AnnounceStateChange(QObject* control, QAccessible::State changed)
{
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

void AnnounceNameChange(QObject* control)
{
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

}  // namespace horalux
