#include "platform/Folders.h"

#include "core/StoreLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace horalux::Folders {

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the default below HOME.
QString XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + "/" + fallbackBelowHome;
}

QString Failure(QString* error, const QString& folder, const QString& reason)
{
    if (error)
        *error = folder + ": " + reason;
    return {};
}

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Removes each entry of the folder `fd` that another user owns: a folder that was open to others
// may hold their lock file, a socket of theirs named like ours, or a link to somewhere else.
// Closes `fd`. Returns why an entry could not be removed, or an empty string.
QString RemoveEntriesOfOthers(int fd)
{
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const QString reason = ErrnoText();
        close(fd);
        return reason;
    }
    // Gathered first, removed after: what readdir returns once entries go under it is unspecified.
    std::vector<std::pair<std::string, bool>> foreign;  // name, is a folder
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info {};
        if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid != getuid())
            foreign.emplace_back(name, S_ISDIR(info.st_mode));
    }
    QString failure;
    for (const auto& [name, isFolder] : foreign) {
        // A folder of theirs goes only when empty: emptying it would mean walking through what
        // they may still be changing.
        if (unlinkat(fd, name.c_str(), isFolder ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT)
            continue;
        failure = QString("holds \"%1\" of another user, which cannot be removed: %2")
                      .arg(QFile::decodeName(name.c_str()), ErrnoText());
        break;
    }
    closedir(dir);
    return failure;
}

}  // namespace

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + "/";
}

std::filesystem::path StoreFile()
{
    // homePath() is never empty (it falls back to "/"), so there is always a file.
    const QByteArray home = QFile::encodeName(QDir::homePath());
    return *UserDatabaseFile(std::getenv("XDG_CONFIG_HOME"), home.constData());
}

QString AppDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share") + "/Brenvik Software/Horalux/";
}

QString RuntimeFolder(QString* error)
{
    const QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder;
    if (!base.isEmpty() && QDir::isAbsolutePath(base)) {
        folder = QDir::cleanPath(base) + "/horalux";
    } else {
        // Not a guessable name in /tmp, which another user could take first and so keep Horalux
        // from starting: a folder below the user's own home, where no one else can make it. Per
        // machine, as a home may be shared by several.
        const QString parent = XdgFolder("XDG_CACHE_HOME", ".cache") + "/horalux";
        QDir().mkpath(parent);
        folder = parent + "/runtime-" + QSysInfo::machineHostName();
    }
    const QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return Failure(error, folder, ErrnoText());
    // Through one descriptor from here on, so that what is checked is what is changed.
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const bool notAFolder = errno == ENOTDIR || errno == ELOOP;
        return Failure(error, folder, notAFolder ? QString("is not a folder of this user") : ErrnoText());
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const QString reason = ErrnoText();
        close(fd);
        return Failure(error, folder, reason);
    }
    if (info.st_uid != getuid()) {
        close(fd);
        return Failure(error, folder, "is not a folder of this user");
    }
    // First shut others out (no one can add an entry after this), then clear what they left.
    if ((info.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0) {
        const QString reason = ErrnoText();
        close(fd);
        return Failure(error, folder, reason);
    }
    const QString reason = RemoveEntriesOfOthers(fd);  // takes the descriptor
    if (!reason.isEmpty())
        return Failure(error, folder, reason);
    return folder;
}

}  // namespace horalux::Folders
