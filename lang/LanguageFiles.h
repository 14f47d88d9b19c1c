#pragma once

#include <QString>
#include <QStringList>

namespace horalux {

// The language files beside the programs: "<language>.ini", one per language. Users copy these
// files in by hand, so a name on disk may carry capitals ("English.ini") that the stored language
// name ("english") does not; both programs look a language up through here.

// The name of the file on disk in `folder` that serves `language` ("Probe.ini" for "probe"),
// compared without regard to letter case; empty when there is none or no folder is given. Only
// the base name of a regular file in `folder` (or of a link to one) serves: a name with a folder
// part serves nothing, nor do folders, named pipes and devices named like a language file.
QString FindLanguageFile(const QString& folder, const QString& language);

// The languages offered in `folder`: each "*.ini" regular file (any letter case, hidden ones
// included) without its extension, written as on disk, in the order the folder lists them.
QStringList ListLanguages(const QString& folder);

// The full path of the file in `folder` of the language the user chose, else of the system's,
// else of German; empty when there is none. For what a program says before its window has a
// language: the store is only read, and a store that cannot be read leaves the system's language.
QString ChosenLanguageFile(const QString& folder);

}  // namespace horalux
