#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QObject;

namespace horalux {

// How the translation reads and writes a text of a component by the property names of the
// language files. A class's own Q_PROPERTY of that name always comes first (the control kit's
// Caption and Hint, the run-time texts' Items, a dialog holder's Filter and Title); where a class
// has none, this table maps the name to what Qt calls it:
//
//   Caption         windowTitle of a window (a top-level widget: the form, a dialog)
//                   text of a QLabel or a QAbstractButton
//                   title of a QGroupBox
//   Hint            toolTip of any widget
//   AccessibleName  accessibleName of any widget, for a window that wants its names read by
//                   screen readers to follow the language
//   Title           windowTitle of a QFileDialog
//   Filter          a QFileDialog's name filters, joined by ";;"
//   Items           a QComboBox's entries, line by line
//   Tabs            the tab texts of a QTabWidget or a QTabBar, line by line
//
// Deliberately not mapped: a QLineEdit's or a memo's text, which is what the user typed (a task's
// title, a reminder's text), and the value of spin boxes and date editors.
struct TTextProperty {
    enum TKind {
        Missing,  // the class offers no property of that name
        Other,    // a property of another type: reads as empty, ignores writes
        Text,     // one string
        Lines,    // a list of strings
    };
    enum TVia { Meta, ComboItems, TabTexts, FileFilter };

    TKind kind = Missing;
    TVia via = Meta;
    QByteArray qtName;  // the Qt property, for Meta

    static TTextProperty Resolve(const QObject* component, const QString& name);

    QString Read(const QObject* component) const;
    void Write(QObject* component, const QString& text) const;
    QStringList ReadLines(const QObject* component) const;
    // Writes the lines that differ from `before`: a combo box's entry in place, a list property
    // as a whole list once.
    void WriteLines(QObject* component, const QStringList& before, const QStringList& after) const;
};

}  // namespace horalux
