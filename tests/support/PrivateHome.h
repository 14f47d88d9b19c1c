#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Points HOME and the XDG folders into `home`: the media stack keeps a plug-in cache and a
// sound-server cookie in the user's folders, and a test run must leave those as they were.
// The program's version check stays on this machine too.
inline bool UsePrivateHome(const QTemporaryDir& home)
{
    if (!home.isValid())
        return false;
    for (const char* name : {"config", "cache", "data", "runtime"})
        if (!QDir(home.path()).mkdir(name))
            return false;
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("runtime")));
    // A version check asks here, where nothing listens, and never beyond this machine.
    qputenv("HORALUX_UPDATE_SERVER", "https://127.0.0.1:9");
    return true;
}
