#pragma once

#include "core/RegistryStore.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Fresh XDG folders for one test, as a new user has them, with the store of this process in
// them: no test reads or writes a user's data, and no update server but a local one is asked.
// They go when the object goes.
class FreshUserFolders {
public:
    FreshUserFolders()
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            qputenv(name, Path(name).toUtf8());
        QDir().mkpath(Path("XDG_RUNTIME_DIR"));
        // As a session makes it: private to the user, or Qt will not use it.
        QFile::setPermissions(Path("XDG_RUNTIME_DIR"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A version check asks here, where nothing listens, and never beyond this machine.
        qputenv("HORALUX_UPDATE_SERVER", "https://127.0.0.1:9");
        horalux::RegistryStore::UseDatabase(horalux::Folders::StoreFile());
    }

    // A path inside the fresh folders' root.
    QString Path(const QString& name) const { return root_.path() + "/" + name; }

private:
    QTemporaryDir root_;
};
