/*
 * Translates a window in one pass: first the window's own listed properties, then each named
 * descendant that is not filtered out. The whole pass runs inside one file session, so the
 * language file is read once and auto-created entries are written once. Every setter stores its
 * value and calls UpdateLangRes, so a change translates again at once while the component is
 * active.
 */
#include "lang/SMLFormLangRes.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

namespace horalux {

namespace {

bool IsSkippedKind(const QObject* component)
{
    // TMyTimer32 is matched by its class name through the meta-object rather than by a cast. The
    // first test also matches this component itself, which is a child of the window.
    return qobject_cast<const TsmlLangRes*>(component) || qobject_cast<const QTimer*>(component) ||
           component->inherits("horalux::TMyTimer32") || qobject_cast<const QAction*>(component) ||
           qobject_cast<const QMenu*>(component);
}

}  // namespace

TsmlFormLangRes::TsmlFormLangRes(QObject* owner) : TsmlLangRes(owner) {}

void TsmlFormLangRes::SetStringProperties(const QStringList& properties)
{
    m_Properties = properties;
    UpdateLangRes();
}

void TsmlFormLangRes::SetStringsProperties(const QStringList& properties)
{
    m_StrsProperties = properties;
    UpdateLangRes();
}

void TsmlFormLangRes::SetIgnoreControls(const QStringList& names)
{
    m_IgnoreControls = names;
    UpdateLangRes();
}

void TsmlFormLangRes::SetIgnoreFormCaption(bool ignore)
{
    m_IgnoreFormCaption = ignore;
    UpdateLangRes();
}

void TsmlFormLangRes::SetIncludeListViewItems(bool include)
{
    m_IncludeListViewItems = include;
    UpdateLangRes();
}

void TsmlFormLangRes::SetIncludeTreeViewItems(bool include)
{
    m_IncludeTreeViewItems = include;
    UpdateLangRes();
}

void TsmlFormLangRes::TranslateOwner()
{
    // A data-module owner has no form, and a destroyed window leaves the pointer null; either way
    // there is nothing to translate.
    QWidget* form = m_Form;
    if (!form)
        return;
    // One read of the file for the whole window, and one write of what it auto-creates.
    TFileSession session(*this);

    for (const QString& property : std::as_const(m_Properties)) {
        if (m_IgnoreFormCaption && property == u"Caption")
            continue;
        if (PropertyExists(form, property))
            TranslateStringProp(form, property);
    }
    for (const QString& property : std::as_const(m_StrsProperties))
        if (PropertyExists(form, property))
            TranslateStringsProp(form, property);

    // A text set may make a control replace objects of its own (a text document its frames), so
    // the components are gathered first and each is looked at only while it still exists.
    QList<QPointer<QObject>> components;
    for (QObject* component : form->findChildren<QObject*>()) {
        const QString name = component->objectName();
        // An unnamed object would give keys that start with "_", so it is passed over.
        if (!name.isEmpty() && !name.startsWith(u"qt_") && !IsSkippedKind(component) &&
            !m_IgnoreControls.contains(name, Qt::CaseSensitive))
            components << component;
    }
    for (const QPointer<QObject>& component : std::as_const(components))
        if (component)
            TranslateComponent(component);
}

void TsmlFormLangRes::TranslateComponent(QObject* component)
{
    // With IncludeTreeViewItems on, a tree widget gets only its item texts: the early return skips
    // both property lists for it.
    if (auto* tree = qobject_cast<QTreeWidget*>(component); tree && m_IncludeTreeViewItems) {
        TranslateTreeViewItems(tree);
        return;
    }
    for (const QString& property : std::as_const(m_Properties))
        if (PropertyExists(component, property))
            TranslateStringProp(component, property);
    for (const QString& property : std::as_const(m_StrsProperties))
        if (PropertyExists(component, property))
            TranslateStringsProp(component, property);
}

}  // namespace horalux
