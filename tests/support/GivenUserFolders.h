#pragma once

#include <QtGlobal>

#include <cstdio>

// For the drivers that a test script starts: whether the script gave them user folders of its
// own. They store into those, so without them they would work on the user's real store.
inline bool HasTestsOwnUserFolders()
{
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        if (qEnvironmentVariableIsEmpty(name)) {
            std::fprintf(stderr, "%s must name a folder of the test's own\n", name);
            return false;
        }
    return true;
}
