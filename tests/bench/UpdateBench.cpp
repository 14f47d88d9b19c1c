// The update page against an HTTPS server on this machine (offscreen): how long a version check
// takes from the request to the filled labels, and how long a 50 MB installer takes to arrive and
// be checked, with the longest time the window's event loop stood still meanwhile. Prints
// figures; it passes or fails nothing.
#include "controls/MyImgButton.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "shell/PanelUpdate.h"
#include "shell/UnitMain.h"
#include "tests/support/FreshUserFolders.h"
#include "tests/support/LocalUpdateServer.h"
#include "update/Updater.h"
#include "update/UpdateSource.h"
#include "update/UpdateTransfer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace horalux;

namespace {

template <typename Done>
bool RunUntil(Done done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// Request to labels filled, in milliseconds.
double TimeOneCheck(TPanelUpdate* page)
{
    page->ShowChecking();
    QElapsedTimer clock;
    clock.start();
    page->CheckVersion();
    if (!RunUntil([&] { return page->RzLabelUpdateVersionInfo->isVisibleTo(page); }, 10000))
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before the application, which looks for the runtime folder as it starts.
    FreshUserFolders home;
    QApplication app(argc, argv);
    LocalUpdateServer server;
    QString error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "no update server: %s\n", qPrintable(error));
        return 2;
    }
    qputenv(UpdateSource::ServerVariable, server.BaseAddress().toUtf8());
    {
        RegistryStore store;
        store.OpenKey(keys::Root, true);
        store.WriteBool(AppSettings::CheckUpdate, false);
        store.CloseKey();
    }
    TFormMain form(false, home.Path("XDG_RUNTIME_DIR"));
    TPanelUpdate* page = form.RzPanelUpdate;
    form.Updater->SetTrust(server.PublicKey(), server.TrustedAuthorityFile());
    form.FormCreate("");
    form.VersionText = "1.300";
    form.show();

    server.Serve("update.ini", "[data]\nVersion=1.3.0.1\nSize=51200\n");
    const double first = TimeOneCheck(page);
    std::vector<double> checks;
    for (int i = 0; i < 20; ++i)
        checks.push_back(TimeOneCheck(page));
    std::sort(checks.begin(), checks.end());
    std::printf("version check, request to labels filled: first %.1f ms (TLS set up), then median %.1f ms, "
                "slowest %.1f ms of %zu\n",
                first, checks[checks.size() / 2], checks.back(), checks.size());

    const int size = 50 * 1024 * 1024;
    server.ServeSigned("horalux-setup.run", LocalUpdateServer::StandInInstaller(home.Path("arguments"), size));
    // The longest pause between two turns of the event loop while the download runs.
    QElapsedTimer sinceLastTurn;
    qint64 longestStill = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        longestStill = std::max(longestStill, sinceLastTurn.nsecsElapsed());
        sinceLastTurn.restart();
    });
    bool arrived = false;
    qint64 arrivedNs = 0;
    QElapsedTimer clock;
    QObject::connect(form.Updater->HTTPGetUpdate, &TUpdateTransfer::Verified, [&] {
        arrived = true;
        arrivedNs = clock.nsecsElapsed();
    });
    clock.start();
    sinceLastTurn.start();
    turn.start();
    page->MyImgButtonUpdateClick();
    if (!RunUntil([&] { return form.IsEnding(); }, 60000)) {
        std::fprintf(stderr, "the 50 MB installer was not started: %s\n",
                     qPrintable(page->RzLabelUpdateVersionInfo->text()));
        return 1;
    }
    const double total = clock.nsecsElapsed() / 1e6;
    std::printf("50 MB installer: arrived and its signature checked after %.0f ms, started after %.0f ms; the event loop "
                "stood still for at most %.1f ms\n",
                arrived ? arrivedNs / 1e6 : -1.0, total, longestStill / 1e6);
    return 0;
}
