#include "WidgetKit.h"

#include "ControlScale.h"
#include "ImageList.h"
#include "MyCheckBox.h"
#include "MyImgButton.h"
#include "MyRadioButton.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTime>

namespace horalux {

const char* const FieldStyleSheet =
    "QAbstractSpinBox, QAbstractScrollArea, QLineEdit {"
    "  background: #f1fee7; color: #323232; border: 1px solid #4fa705; }"
    "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {"
    "  subcontrol-origin: padding; width: 15px; border: none; background: #4fa705; }"
    "QAbstractSpinBox::up-button { subcontrol-position: top right; border-bottom: 1px solid #f1fee7; }"
    "QAbstractSpinBox::down-button { subcontrol-position: bottom right; }"
    "QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background: #64bf14; }"
    "QAbstractSpinBox::up-button:pressed, QAbstractSpinBox::down-button:pressed { background: #3d8204; }"
    // At the end of the range a button cannot step: it keeps the plain green and fades its arrow.
    "QAbstractSpinBox::up-button:off, QAbstractSpinBox::down-button:off { background: #4fa705; }"
    "QAbstractSpinBox::up-button:disabled, QAbstractSpinBox::down-button:disabled { background: #8c8c8c; }"
    "QAbstractSpinBox::up-arrow { image: url(:/pictures/Pfeil_Auf.svg); width: 9px; height: 5px; }"
    "QAbstractSpinBox::down-arrow { image: url(:/pictures/Pfeil_Ab.svg); width: 9px; height: 5px; }"
    "QAbstractSpinBox::up-arrow:off, QAbstractSpinBox::up-arrow:disabled {"
    "  image: url(:/pictures/Pfeil_Auf_disabled.svg); }"
    "QAbstractSpinBox::down-arrow:off, QAbstractSpinBox::down-arrow:disabled {"
    "  image: url(:/pictures/Pfeil_Ab_disabled.svg); }";

namespace {

QStringList Numbered(const QString& prefix)
{
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names << QString("%1_%2").arg(prefix).arg(i, 2, 10, QChar('0'));
    return names;
}

void UseAllGlyphs(TMyGlyphControl* control, TImageList* glyphs)
{
    control->SetImages(glyphs);
    for (int slot = 0; slot < TMyGlyphControl::GlyphSlotCount; ++slot)
        control->SetImageIndexAt(static_cast<TMyGlyphControl::TGlyphSlot>(slot), slot);
}

template <typename Control>
Control* GlyphControl(QWidget* parent, const char* name, const QString& caption, const QRect& geometry,
                      TImageList* glyphs)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    control->SetCaption(caption);
    UseAllGlyphs(control, glyphs);
    QPalette light = control->palette();
    light.setColor(QPalette::WindowText, QColor(241, 254, 231));
    control->setPalette(light);
    return control;
}

}  // namespace

TWidgetKit::TWidgetKit(QWidget* owner)
    : CheckGlyphs(new TImageList(QSize(20, 17), Numbered("Check"), ":/pictures/", owner)),
      RadioGlyphs(new TImageList(QSize(15, 15), Numbered("Radio"), ":/pictures/", owner)),
      ActionButtons(new TImageList(QSize(99, 29),
                                   {"Button_normal", "Button_hot", "Button_pressed", "Button_disabled"},
                                   ":/pictures/", owner)),
      ListenButtons(new TImageList(QSize(22, 22),
                                   {"Abspielen_normal", "Abspielen_hot", "Abspielen_pressed", "Abspielen_disabled",
                                    "Anhalten_normal", "Anhalten_hot", "Anhalten_pressed", "Anhalten_disabled"},
                                   ":/pictures/", owner))
{
}

TMyCheckBox* TWidgetKit::CheckBox(QWidget* parent, const char* name, const QString& caption,
                                  const QRect& geometry) const
{
    return GlyphControl<TMyCheckBox>(parent, name, caption, geometry, CheckGlyphs);
}

TMyRadioButton* TWidgetKit::RadioButton(QWidget* parent, const char* name, const QString& caption,
                                        const QRect& geometry) const
{
    return GlyphControl<TMyRadioButton>(parent, name, caption, geometry, RadioGlyphs);
}

TMyImgButton* TWidgetKit::ActionButton(QWidget* parent, const char* name, const QString& caption, QPoint at) const
{
    auto* button = new TMyImgButton(parent);
    button->setObjectName(name);
    button->setGeometry(QRect(at, QSize(99, 29)));
    button->SetImages(ActionButtons);
    button->SetImageIndex(0);
    button->SetHotImageIndex(1);
    button->SetPressedImageIndex(2);
    button->SetSelectedImageIndex(2);
    button->SetDisabledImageIndex(3);
    button->SetCaption(caption);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    QPalette white = button->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(white);
    return button;
}

TMyImgButton* TWidgetKit::ListenButton(QWidget* parent, const char* name, TListen action, const QString& hint,
                                       QPoint at) const
{
    const QString picture = action == TListen::Play ? "Abspielen_" : "Anhalten_";
    auto* button = new TMyImgButton(parent);
    button->setObjectName(name);
    button->setGeometry(QRect(at, ListenButtons->Size()));
    button->SetImages(ListenButtons);
    button->SetImageName(picture + "normal");
    button->SetHotImageName(picture + "hot");
    button->SetPressedImageName(picture + "pressed");
    button->SetDisabledImageName(picture + "disabled");
    button->SetHint(hint);
    return button;
}

QLabel* PanelLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry, bool heading)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    // A palette and a font rather than a style sheet: a page holds many labels, and a style
    // sheet each would be parsed and kept once per label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, heading ? QColor(0x4f, 0xa7, 0x05) : QColor(0xf1, 0xfe, 0xe7));
    label->setPalette(palette);
    if (heading) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    return label;
}

QLabel* PageTitle(QWidget* page, const char* name, const QString& text)
{
    QLabel* title = PanelLabel(page, name, text, QRect(12, 8, 380, 22));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(12);
    title->setFont(font);
    return title;
}

namespace {

// Where the run of blanks number `gap` (from 0) of a caption starts, and how many blanks it has;
// the end of the caption when there is no such run.
std::pair<qsizetype, qsizetype> CaptionGap(const QString& caption, int gap)
{
    qsizetype start = caption.indexOf("  ");
    qsizetype end = start;
    for (;;) {
        if (start < 0)
            return {caption.size(), 0};
        end = start;
        while (end < caption.size() && caption[end] == ' ')
            ++end;
        if (gap-- == 0)
            return {start, end - start};
        start = caption.indexOf("  ", end);
    }
}

}  // namespace

namespace {

// What an editor remembers of the caption it sits in, so that it can follow a new text.
enum class TGapUse { Name, Place, Fill };
constexpr const char* GapControlProperty = "horaluxCaptionControl";
constexpr const char* GapIndexProperty = "horaluxCaptionGap";
constexpr const char* GapUseProperty = "horaluxCaptionUse";

void Remember(const TMyGlyphControl* control, QWidget* editor, int gap, TGapUse use)
{
    // The strongest use wins: an editor that is placed is named too.
    const QVariant before = editor->property(GapUseProperty);
    if (before.isValid() && before.toInt() > static_cast<int>(use))
        return;
    editor->setProperty(GapControlProperty, QVariant::fromValue(const_cast<QObject*>(static_cast<const QObject*>(control))));
    editor->setProperty(GapIndexProperty, gap);
    editor->setProperty(GapUseProperty, static_cast<int>(use));
}

}  // namespace

void PlaceInCaptionGap(const TMyGlyphControl* control, QWidget* editor, int gap)
{
    Remember(control, editor, gap, TGapUse::Place);
    const QString caption = control->Caption();
    const qsizetype start = CaptionGap(caption, gap).first;
    const int glyphWidth = control->Images() ? control->Images()->Size().width() : 0;
    const int spacing = Scaled(control->GlyphSpacing(), ScaleFactor(*control));
    const int x = control->x() + glyphWidth + spacing + control->fontMetrics().horizontalAdvance(caption.left(start + 1));
    editor->move(x, control->y() + (control->height() - editor->height()) / 2);
    editor->raise();
    NameAfterCaption(control, editor, gap);
}

void FillCaptionGap(const TMyGlyphControl* control, QWidget* editor, int gap)
{
    Remember(control, editor, gap, TGapUse::Fill);
    const qsizetype blanks = CaptionGap(control->Caption(), gap).second;
    if (blanks > 2) {
        // Half a blank is room enough before the next word.
        const QFontMetrics metrics = control->fontMetrics();
        const int width = metrics.horizontalAdvance(QString(blanks - 1, ' ')) - metrics.horizontalAdvance(' ') / 2;
        editor->resize(width, editor->height());
    }
    PlaceInCaptionGap(control, editor, gap);
}

void NameAfterCaption(const TMyGlyphControl* control, QWidget* editor, int gap)
{
    Remember(control, editor, gap, TGapUse::Name);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(const_cast<TMyGlyphControl*>(control));
    if (!accessible)
        return;
    QString name = accessible->text(QAccessible::Name);
    // Two editors in one caption must not sound alike: each is named by the words around its
    // own gap, "Von … bis" and "bis … ausführen".
    const QStringList parts = name.split(QChar(0x2026));
    if (parts.size() > 2 && gap + 1 < parts.size())
        name = (parts[gap].trimmed() + " " + QChar(0x2026) + " " + parts[gap + 1].trimmed()).trimmed();
    editor->setAccessibleName(name);
    // A list box is read by the entry it shows on this platform, whatever its name: the caption
    // then comes as its description.
    if (qobject_cast<QComboBox*>(editor))
        editor->setAccessibleDescription(name);
}

void FollowCaptions(QWidget* window)
{
    for (QWidget* editor : window->findChildren<QWidget*>()) {
        const QVariant use = editor->property(GapUseProperty);
        if (!use.isValid())
            continue;
        const auto* control = qobject_cast<const TMyGlyphControl*>(editor->property(GapControlProperty).value<QObject*>());
        if (!control)
            continue;
        const int gap = editor->property(GapIndexProperty).toInt();
        switch (static_cast<TGapUse>(use.toInt())) {
        case TGapUse::Fill: FillCaptionGap(control, editor, gap); break;
        case TGapUse::Place: PlaceInCaptionGap(control, editor, gap); break;
        case TGapUse::Name: NameAfterCaption(control, editor, gap); break;
        }
    }
}

void LimitLength(QPlainTextEdit* memo, int maximum)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maximum] {
        const QString text = memo->toPlainText();
        if (text.size() <= maximum)
            return;
        memo->setPlainText(text.left(maximum));
        memo->moveCursor(QTextCursor::End);
    });
}

QString ShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains("yyyy"))
        format.replace("yy", "yyyy");
    return format;
}

TimeOfDay ToTimeOfDay(const QTime& time)
{
    return {time.hour(), time.minute(), 0, 0};
}

QTime ToQTime(TDateTime value)
{
    const TimeOfDay t = DecodeTime(value);
    return QTime(t.hour, t.minute);
}

}  // namespace horalux
