#pragma once

#include "lang/SMLLangRes.h"

#include <QStringList>

namespace horalux {

// The translation component of a window. A pass translates, in the section named after the
// window's object name:
//
// 1. the window's own properties named in StringProperties (but Caption while IgnoreFormCaption
//    is on) and StringsProperties;
// 2. every component of the window: each descendant object with an object name, depth first in
//    the order of the object tree (the order of creation, unless code raised or lowered a widget),
//    so the pages' controls share the window's section. Skipped are translation components,
//    timers, menus and their actions (code sets the tray menu), Qt's own inner parts (names that
//    start with "qt_") and the names in IgnoreControls (exact comparison).
//    A tree widget translates its item texts when IncludeTreeViewItems is on, else its plain
//    properties like any other component; the task list, a QTreeWidget, is the latter case and
//    its column captions are set by code. No widget of ours is a list view, header or grid of the
//    kinds that have passes of their own, so IncludeListViewItems is kept but has nothing to do.
//
// Keys are component name, "_", property, and "[i]" for line i of a list property.
class TsmlFormLangRes : public TsmlLangRes {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QStringList StringProperties READ StringProperties WRITE SetStringProperties)
    Q_PROPERTY(QStringList StringsProperties READ StringsProperties WRITE SetStringsProperties)
    Q_PROPERTY(QStringList IgnoreControls READ IgnoreControls WRITE SetIgnoreControls)
    Q_PROPERTY(bool IgnoreFormCaption READ IgnoreFormCaption WRITE SetIgnoreFormCaption)
    Q_PROPERTY(bool IncludeListViewItems READ IncludeListViewItems WRITE SetIncludeListViewItems)
    Q_PROPERTY(bool IncludeTreeViewItems READ IncludeTreeViewItems WRITE SetIncludeTreeViewItems)
public:
    explicit TsmlFormLangRes(QObject* owner);

    // The lists are values: a change is a new list set here, which translates again at once.
    QStringList StringProperties() const { return m_Properties; }
    void SetStringProperties(const QStringList& properties);
    QStringList StringsProperties() const { return m_StrsProperties; }
    void SetStringsProperties(const QStringList& properties);
    QStringList IgnoreControls() const { return m_IgnoreControls; }
    void SetIgnoreControls(const QStringList& names);

    bool IgnoreFormCaption() const { return m_IgnoreFormCaption; }
    void SetIgnoreFormCaption(bool ignore);
    bool IncludeListViewItems() const { return m_IncludeListViewItems; }
    void SetIncludeListViewItems(bool include);
    bool IncludeTreeViewItems() const { return m_IncludeTreeViewItems; }
    void SetIncludeTreeViewItems(bool include);

    void TranslateOwner() override;

private:
    void TranslateComponent(QObject* component);

    QStringList m_Properties{QStringLiteral("Caption")};
    QStringList m_StrsProperties{QStringLiteral("Tabs"), QStringLiteral("Items")};
    QStringList m_IgnoreControls;
    bool m_IgnoreFormCaption = false;
    bool m_IncludeListViewItems = false;
    bool m_IncludeTreeViewItems = false;
};

}  // namespace horalux
