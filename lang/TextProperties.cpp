/*
 * Resolves a language-file property name on a component into a TTextProperty, then reads and
 * writes that text through it. Resolve comes first: Read, Write, ReadLines and WriteLines act on
 * the kind and via it chose, and cast the component to match. So they must be given the component
 * that was resolved, or one of the same class. A Q_PROPERTY of the given name wins; only without
 * one does the widget table map Caption, Hint and the other names.
 */
#include "lang/TextProperties.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMetaProperty>
#include <QTabBar>
#include <QTabWidget>

namespace horalux {

namespace {

// qtName stays empty for FileFilter, ComboItems and TabTexts, which go through class methods
// instead of a property.
TTextProperty Mapped(TTextProperty::TKind kind, TTextProperty::TVia via, const char* qtName = "")
{
    TTextProperty property;
    property.kind = kind;
    property.via = via;
    property.qtName = qtName;
    return property;
}

TTextProperty MappedText(const char* qtName)
{
    return Mapped(TTextProperty::Text, TTextProperty::Meta, qtName);
}

}  // namespace

TTextProperty TTextProperty::Resolve(const QObject* component, const QString& name)
{
    // A null component or an empty name resolves to Missing.
    if (!component || name.isEmpty())
        return {};
    // The name is looked up as Latin-1 bytes, and the same bytes become qtName, so later reads use
    // the exact name that was found.
    const QByteArray latin = name.toLatin1();
    const QMetaObject* meta = component->metaObject();
    if (const int index = meta->indexOfProperty(latin.constData()); index >= 0) {
        const QMetaProperty own = meta->property(index);
        TTextProperty property;
        property.qtName = latin;
        // Only QString and QStringList properties count as text. For example, a bool property of
        // that name becomes Other, which reads as empty and ignores writes.
        switch (own.metaType().id()) {
        case QMetaType::QString: property.kind = Text; break;
        case QMetaType::QStringList: property.kind = Lines; break;
        default: property.kind = Other; break;
        }
        return property;
    }

    const auto* widget = qobject_cast<const QWidget*>(component);
    if (!widget)
        return {};
    // The window test comes first, so a top-level QLabel maps to windowTitle and not to text.
    if (name == u"Caption") {
        if (widget->isWindow())
            return MappedText("windowTitle");
        if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget))
            return MappedText("text");
        if (qobject_cast<const QGroupBox*>(widget))
            return MappedText("title");
        return {};
    }
    if (name == u"Hint")
        return MappedText("toolTip");
    if (name == u"AccessibleName")
        return MappedText("accessibleName");
    if (name == u"Title" && qobject_cast<const QFileDialog*>(widget))
        return MappedText("windowTitle");
    if (name == u"Filter" && qobject_cast<const QFileDialog*>(widget))
        return Mapped(Text, FileFilter);
    if (name == u"Items" && qobject_cast<const QComboBox*>(widget))
        return Mapped(Lines, ComboItems);
    if (name == u"Tabs" && (qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QTabBar*>(widget)))
        return Mapped(Lines, TabTexts);
    return {};
}

QString TTextProperty::Read(const QObject* component) const
{
    if (kind != Text)
        return {};
    // Qt keeps the filters as a list, and they travel as one string joined by ";;". For example,
    // two filters read as "Text (*.txt);;All (*)".
    if (via == FileFilter)
        return static_cast<const QFileDialog*>(component)->nameFilters().join(QStringLiteral(";;"));
    return component->property(qtName.constData()).toString();
}

void TTextProperty::Write(QObject* component, const QString& text) const
{
    if (kind != Text)
        return;
    // Splitting on ";;" undoes Read's join, so reading and then writing back keeps the same
    // filters.
    if (via == FileFilter)
        static_cast<QFileDialog*>(component)->setNameFilters(text.split(QStringLiteral(";;")));
    else
        component->setProperty(qtName.constData(), text);
}

QStringList TTextProperty::ReadLines(const QObject* component) const
{
    if (kind != Lines)
        return {};
    QStringList lines;
    switch (via) {
    case ComboItems: {
        const auto* combo = static_cast<const QComboBox*>(component);
        for (int i = 0; i < combo->count(); ++i)
            lines << combo->itemText(i);
        return lines;
    }
    case TabTexts:
        // QTabWidget is tried first, because Resolve accepted either a QTabWidget or a QTabBar for
        // Tabs.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(component)) {
            for (int i = 0; i < tabs->count(); ++i)
                lines << tabs->tabText(i);
        } else {
            const auto* bar = static_cast<const QTabBar*>(component);
            for (int i = 0; i < bar->count(); ++i)
                lines << bar->tabText(i);
        }
        return lines;
    case Meta:
    case FileFilter:
        break;
    }
    // Meta lists are read from the Qt property itself.
    return component->property(qtName.constData()).toStringList();
}

void TTextProperty::WriteLines(QObject* component, const QStringList& before, const QStringList& after) const
{
    // Equal lists return before the component is touched.
    if (kind != Lines || before == after)
        return;
    if (via == Meta) {
        component->setProperty(qtName.constData(), after);
        return;
    }
    // Only indices present in both lists are compared. With a `before` of 3 items and an `after`
    // of 2, items 0 and 1 may change and item 2 keeps its text; no entry is added or removed.
    for (int i = 0; i < after.size() && i < before.size(); ++i) {
        if (after[i] == before[i])
            continue;
        if (via == ComboItems)
            static_cast<QComboBox*>(component)->setItemText(i, after[i]);
        else if (auto* tabs = qobject_cast<QTabWidget*>(component))
            tabs->setTabText(i, after[i]);
        else
            static_cast<QTabBar*>(component)->setTabText(i, after[i]);
    }
}

}  // namespace horalux
