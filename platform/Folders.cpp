#include "Folders.h"

#include "StoreLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
    const QString folder = !base.isEmpty() && QDir::isAbsolutePath(base)
                               ? QDir::cleanPath(base) + "/horalux"
                               : QString("/tmp/horalux-%1").arg(getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return Failure(error, folder, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (lstat(path.constData(), &info) != 0)
        return Failure(error, folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return Failure(error, folder, "is not a folder of this user");
    if ((info.st_mode & 077) != 0 && chmod(path.constData(), 0700) != 0)
        return Failure(error, folder, QString::fromLocal8Bit(std::strerror(errno)));
    return folder;
}

}  // namespace horalux::Folders
