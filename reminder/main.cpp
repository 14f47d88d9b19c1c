#include "CrashHandler.h"
#include "Folders.h"
#include "ProgramVersion.h"

#include <QApplication>

using namespace horalux;

// The reminder window arrives later; for now the program starts and ends cleanly, so the main
// program can already launch it.
int main(int argc, char* argv[])
{
    CrashHandler::Install("reminder", ProgramVersion::Text(), Folders::AppDataFolder() + "crash/");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Horalux");
    return 0;
}
