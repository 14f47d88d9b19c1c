// Switching the program language over and over in the real main window (offscreen): how long one
// switch takes, and whether memory grows with the switches. Prints figures; it passes or fails
// nothing.
#include "core/RegistryStore.h"
#include "platform/Folders.h"
#include "shell/UnitMain.h"
#include "tests/support/PrivateHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace horalux;

namespace {

// The resident set in KiB, as the kernel counts it now.
long ResidentKiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

void Switch(TFormMain& form, int times)
{
    for (int i = 0; i < times; ++i) {
        form.ApplyLanguage(i % 2 == 0 ? "english" : "deutsch");
        QCoreApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    if (!UsePrivateHome(home))
        return 2;
    RegistryStore::UseDatabase(Folders::StoreFile());
    const int switches = argc > 1 ? std::atoi(argv[1]) : 1000;

    TFormMain form(false, home.filePath("runtime"));
    form.FormCreate("");
    form.show();
    // The first switches fill the caches a window keeps anyway (fonts, text layouts).
    Switch(form, 50);
    const long before = ResidentKiB();
    QElapsedTimer clock;
    clock.start();
    Switch(form, switches);
    const double ms = clock.nsecsElapsed() / 1e6;
    const long after = ResidentKiB();
    std::printf("%d switches: %.3f ms per switch; resident %ld KiB before, %ld KiB after (%+ld KiB)\n", switches,
                ms / switches, before, after, after - before);
    // A second round of the same size: a leak grows again by about as much, a settled cache does not.
    Switch(form, switches);
    const long again = ResidentKiB();
    std::printf("another %d switches: resident %ld KiB (%+ld KiB)\n", switches, again, again - after);
    return 0;
}
