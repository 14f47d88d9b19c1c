#include "lang/LanguageFiles.h"

#include "core/RegistryStore.h"
#include "core/StoreError.h"
#include "core/StoreKeys.h"
#include "platform/SystemLanguage.h"

#include <QDir>
#include <QDirIterator>

namespace horalux {

namespace {

const QString Extension = QStringLiteral(".ini");

// Every regular file (or link to one) whose name ends in ".ini" in any letter case. The name
// filter of QDir would do the same only on file systems that ignore case. A named pipe or a
// device under such a name is no language: reading it would wait or never end.
template <typename Visit>
void ForEachLanguageFile(const QString& folder, Visit visit)
{
    if (folder.isEmpty())  // not the working folder, which QDir would take it for
        return;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (files.hasNext()) {
        files.next();
        const QString name = files.fileName();
        if (name.size() > Extension.size() && name.endsWith(Extension, Qt::CaseInsensitive) &&
            files.fileInfo().isFile())
            if (!visit(name))
                return;
    }
}

// A language is named by the base name of its file: a name with a folder part would lead out of
// the program's folder, to a file no one installed as a language.
bool IsLanguageName(const QString& language)
{
    return !language.isEmpty() && !language.contains(u'/') && !language.contains(u'\\') &&
           !language.contains(QChar(0));
}

}  // namespace

QString FindLanguageFile(const QString& folder, const QString& language)
{
    if (!IsLanguageName(language) || folder.isEmpty())
        return {};
    const QString wanted = language + Extension;
    // The exact name first: it is what the programs write, and it wins over a twin in other case.
    if (QFileInfo(QDir(folder), wanted).isFile())
        return wanted;
    QString found;
    ForEachLanguageFile(folder, [&](const QString& name) {
        if (name.compare(wanted, Qt::CaseInsensitive) != 0)
            return true;
        found = name;
        return false;
    });
    return found;
}

QStringList ListLanguages(const QString& folder)
{
    QStringList languages;
    ForEachLanguageFile(folder, [&](const QString& name) {
        languages << name.chopped(Extension.size());
        return true;
    });
    return languages;
}

QString ChosenLanguageFile(const QString& folder)
{
    QString language = DefaultLanguageName();
    try {
        RegistryStore store;
        if (store.OpenKeyReadOnly(keys::Root) && store.ValueExists(AppSettings::Language))
            language = QString::fromStdString(store.ReadString(AppSettings::Language)).toLower();
    } catch (const StoreError&) {
        // The system's language, then.
    }
    QString file = FindLanguageFile(folder, language);
    if (file.isEmpty())
        file = FindLanguageFile(folder, "deutsch");
    return file.isEmpty() ? QString() : QDir(folder).filePath(file);
}

}  // namespace horalux
