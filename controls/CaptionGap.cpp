#include "controls/CaptionGap.h"

#include "controls/ControlScale.h"
#include "controls/ImageList.h"
#include "controls/MyGlyphControl.h"

#include <QAccessible>
#include <QVariant>

namespace horalux {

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

}  // namespace horalux
