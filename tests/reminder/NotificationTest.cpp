/*
 * Tests the desktop notification of a reminder against a fake freedesktop notification service on
 * a dbus-daemon of the test's own. PrivateBus starts the daemon, RunningService exports a
 * FakeNotificationService on its own connection and thread, and the test class makes a fresh bus
 * and a "client" connection in init and drops both in cleanup. The tests check what Notify
 * receives depending on the service's capabilities, that only the owning service's signals about
 * its own id are acted on, that Withdraw takes back a notification whose answer is still pending,
 * and that the reminder window answers the notification's snooze and close. QApplication is used
 * because TFormRemind is a widget.
 */
#include "controls/MyCheckBox.h"
#include "core/RegistryStore.h"
#include "core/StoreKeys.h"
#include "lang/SMLLangRes.h"
#include "platform/Folders.h"
#include "platform/MessageChannel.h"
#include "platform/WindowMessages.h"
#include "reminder/DesktopNotification.h"
#include "reminder/UnitRemind.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshUserFolders.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using namespace horalux;
using horalux::test::SpinUntil;

namespace {

// The name and path under which the freedesktop notification service is expected on the bus.
const QString ServiceName = "org.freedesktop.Notifications";
const QString ObjectPath = "/org/freedesktop/Notifications";

// A session bus of the test's own that starts no service on demand.
class PrivateBus {
public:
    PrivateBus()
    {
        // The config lives in the temporary folder, and "unix:dir" places the daemon's socket
        // there as well.
        const QString config = folder_.path() + "/bus.conf";
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        // The policy lets any connection own any name and receive any message, so the fake service
        // can claim the notification name.
        file.write(("<busconfig><type>session</type><listen>unix:dir=" + folder_.path() +
                    "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                    "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                    "<allow own=\"*\"/></policy></busconfig>")
                       .toUtf8());
        file.close();
        // --print-address=1 writes the bus address to standard output, read below as the first
        // line.
        daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        // If the daemon fails to start or prints nothing within ten seconds, address_ stays empty
        // and Up is false, which fails init.
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(10'000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Terminated and waited for so no daemon outlives the test.
        daemon_.terminate();
        daemon_.waitForFinished();
    }

    // A connection of its own, as another program has: its own unique name.
    QDBusConnection Connect(const QString& name) const { return QDBusConnection::connectToBus(address_, name); }
    bool Up() const { return !address_.isEmpty(); }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

// What a notification service is told: the freedesktop interface, answering from a thread of its
// own, as another process would, so that a caller waiting for an answer gets it.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Fields follow the arguments of Notify, except replacesId, which is not kept.
    struct TNotify {
        QString appName, icon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int expire = -1;
    };

    FakeNotificationService(QStringList capabilities, int notifyDelayMs = 0)
        : capabilities_(std::move(capabilities)), notifyDelayMs_(notifyDelayMs)
    {
    }

    // Returns a copy under the mutex because Notify records on the service thread while the test
    // reads on the main thread.
    std::vector<TNotify> Notified() const
    {
        QMutexLocker lock(&mutex_);
        return notified_;
    }
    std::vector<uint> Closed() const
    {
        QMutexLocker lock(&mutex_);
        return closed_;
    }

public slots:
    QStringList GetCapabilities() { return capabilities_; }
    uint Notify(const QString& appName, uint /*replacesId*/, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expire)
    {
        {
            QMutexLocker lock(&mutex_);
            notified_.push_back({appName, icon, summary, body, actions, hints, expire});
        }
        // The sleep comes after recording and outside the lock, so the test can see the call
        // arrive while its answer is still held back.
        QThread::msleep(notifyDelayMs_);
        // Every notification gets the same id.
        return Id;
    }
    void CloseNotification(uint id)
    {
        QMutexLocker lock(&mutex_);
        closed_.push_back(id);
    }

public:
    static constexpr uint Id = 7;

private:
    const QStringList capabilities_;
    const int notifyDelayMs_;
    // Mutable so the const accessors can lock it.
    mutable QMutex mutex_;
    std::vector<TNotify> notified_;
    std::vector<uint> closed_;
};

// The service on its bus connection, answering from its own thread.
class RunningService {
public:
    // The connection is named "service"; the destructor disconnects by that name, so only one
    // RunningService can exist at a time.
    RunningService(const PrivateBus& bus, QStringList capabilities, int notifyDelayMs = 0)
        : service(std::move(capabilities), notifyDelayMs), connection(bus.Connect("service"))
    {
        // The thread is started and the object moved to it, so calls to its slots are answered
        // from that thread.
        thread_.start();
        service.moveToThread(&thread_);
        // The object is exported before the well-known name is claimed.
        connection.registerObject(ObjectPath, &service, QDBusConnection::ExportAllSlots);
        connection.registerService(ServiceName);
    }
    ~RunningService()
    {
        // Torn down in reverse order of setup, and the thread is stopped only after the connection
        // is gone.
        connection.unregisterService(ServiceName);
        connection.unregisterObject(ObjectPath);
        QDBusConnection::disconnectFromBus("service");
        thread_.quit();
        thread_.wait();
    }

    // Sends a signal of the interface from `from`.
    static void Emit(QDBusConnection from, const QString& name, const QVariantList& arguments)
    {
        // The signal carries the service's path and the interface name, which equals the service
        // name, as a real service's signals do.
        QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, ServiceName, name);
        signal.setArguments(arguments);
        from.send(signal);
    }

    FakeNotificationService service;
    QDBusConnection connection;

private:
    QThread thread_;
};

// Summary, body with markup characters, then the labels of the default, snooze and close actions.
const TDesktopNotification::TContent Content{"Zahnarzt", "Karte <b>&</b> Brief", "Erinnerung anzeigen",
                                             "Nochmals erinnern in 5 Minuten", "Schließen"};

}  // namespace

// The notification against a service of the test's own on a bus of the test's own.
class NotificationTest : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh daemon, so nothing left on the bus by one test reaches the next.
    void init()
    {
        bus = std::make_unique<PrivateBus>();
        QVERIFY(bus->Up());
        client = bus->Connect("client");
        QVERIFY(client.isConnected());
    }

    void cleanup()
    {
        // The client is disconnected by name before the daemon is stopped.
        QDBusConnection::disconnectFromBus("client");
        bus.reset();
    }

    void WhatIsSentFollowsWhatTheServiceCanDo_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("body");
        // Action keys alternate with their labels, as the freedesktop protocol lists them.
        const QStringList all{"default", "Erinnerung anzeigen", "snooze", "Nochmals erinnern in 5 Minuten",
                              "close", "Schließen"};
        // With body-markup, the body's markup characters must arrive escaped as entities; without
        // actions, no actions are sent.
        QTest::newRow("actions and markup") << QStringList{"actions", "body", "body-markup"} << all
                                            << "Karte &lt;b&gt;&amp;&lt;/b&gt; Brief";
        QTest::newRow("neither") << QStringList{"body"} << QStringList{} << "Karte <b>&</b> Brief";
    }

    void WhatIsSentFollowsWhatTheServiceCanDo()
    {
        QFETCH(QStringList, capabilities);
        RunningService running(*bus, capabilities);
        TDesktopNotification notification;
        notification.Show(client, Content);
        // Id turns to 7 only once the service's answer has come back; SpinUntil keeps the event
        // loop running meanwhile.
        QVERIFY(SpinUntil([&] { return notification.Id() == FakeNotificationService::Id; }));
        const std::vector<FakeNotificationService::TNotify> sent = running.service.Notified();
        QCOMPARE(sent.size(), 1u);
        QCOMPARE(sent[0].appName, "Horalux");
        QCOMPARE(sent[0].icon, "horalux");
        QCOMPARE(sent[0].summary, "Zahnarzt");
        QTEST(sent[0].body, "body");
        QTEST(sent[0].actions, "actions");
        // Urgency 2 is critical in the freedesktop protocol, and the hint must be sent as a byte,
        // not an int.
        QCOMPARE(sent[0].hints.value("urgency").toInt(), 2);
        QCOMPARE(sent[0].hints.value("urgency").metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(sent[0].hints.value("desktop-entry").toString(), "horalux");
        QCOMPARE(sent[0].hints.value("suppress-sound").toBool(), true);
        // An expiry of 0 asks the service never to expire the notification.
        QCOMPARE(sent[0].expire, 0);
    }

    // Another program on the bus may send the same signals: only the service that took the
    // notification, and only about its id, is heard. Once the service closed it, nothing is
    // taken back.
    void OnlyTheServiceAboutItsOwnNotificationIsHeard()
    {
        RunningService running(*bus, {"actions"});
        QDBusConnection impostor = bus->Connect("impostor");
        TDesktopNotification notification;
        QSignalSpy snoozes(&notification, &TDesktopNotification::SnoozeChosen);
        QSignalSpy closes(&notification, &TDesktopNotification::CloseChosen);
        QSignalSpy shows(&notification, &TDesktopNotification::ShowChosen);
        notification.Show(client, Content);
        QVERIFY(SpinUntil([&] { return notification.Id() == FakeNotificationService::Id; }));

        const uint id = FakeNotificationService::Id;
        // Ignored in turn: the right id from the wrong sender, the right sender with the wrong id;
        // only the third reaches ShowChosen.
        RunningService::Emit(impostor, "ActionInvoked", {id, QString("snooze")});
        RunningService::Emit(running.connection, "ActionInvoked", {id + 1, QString("close")});
        RunningService::Emit(running.connection, "ActionInvoked", {id, QString("default")});
        QVERIFY(SpinUntil([&] { return shows.size() == 1; }));
        RunningService::Emit(running.connection, "ActionInvoked", {id, QString("snooze")});
        QVERIFY(SpinUntil([&] { return snoozes.size() == 1; }));
        // Confirms that the close for id + 1 was not taken.
        QCOMPARE(closes.size(), 0);

        // The impostor's close must be ignored; the real one clears the id to 0.
        RunningService::Emit(impostor, "NotificationClosed", {id, 2u});
        RunningService::Emit(running.connection, "NotificationClosed", {id, 2u});
        QVERIFY(SpinUntil([&] { return notification.Id() == 0; }));
        // With the id already cleared, Withdraw must send no CloseNotification.
        notification.Withdraw();
        QVERIFY(running.service.Closed().empty());
        QDBusConnection::disconnectFromBus("impostor");
    }

    // The window may close while the service is still taking the notification: it is waited for
    // and taken back, not left on screen after the program has gone.
    void WithdrawTakesBackANotificationStillOnItsWay()
    {
        // Each Notify answer is held back by 300 ms.
        RunningService running(*bus, {"actions"}, 300);
        TDesktopNotification notification;
        notification.Show(client, Content);
        QVERIFY(SpinUntil([&] { return running.service.Notified().size() == 1; }));
        // The call has reached the service but its answer has not arrived, so no id is known yet.
        QCOMPARE(notification.Id(), 0u);
        notification.Withdraw();
        // Checked right after Withdraw returns, without spinning the event loop: Withdraw must
        // wait for the pending answer and close its id itself.
        QCOMPARE(running.service.Closed(), std::vector<uint>{FakeNotificationService::Id});
        // Withdrawn for good: a later Show sends nothing.
        notification.Show(client, Content);
        // Leaves time in which a wrongly sent second notification would have arrived.
        QTest::qWait(100);
        QCOMPARE(running.service.Notified().size(), 1u);
    }

    // The window's side: snooze and close from the notification answer the reminder exactly as
    // the window's box and close do, and the notification goes with the window.
    void TheNotificationsActionsAnswerTheReminder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("message");
        // The message the main program is expected to receive for each action.
        QTest::newRow("snooze") << "snooze" << int(WindowMessages::GetMultiExec);
        QTest::newRow("close") << "close" << int(WindowMessages::UpdateTaskView);
    }

    void TheNotificationsActionsAnswerTheReminder()
    {
        QFETCH(QString, action);
        QFETCH(int, message);
        FreshUserFolders folders;
        const QString runtime = Folders::RuntimeFolder();
        // Listens under 4242, the same handle written into the store below, so the form's message
        // reaches this mailbox.
        MessageReceiver mailbox(runtime, 4242);
        std::vector<int> received;
        connect(&mailbox, &MessageReceiver::MessageReceived, &mailbox, [&](int n) { received.push_back(n); });
        QVERIFY(mailbox.Listen());
        {
            RegistryStore store;
            store.OpenKey(keys::Root, true);
            store.WriteInteger(AppSettings::Handle, 4242);
            store.WriteString(AppSettings::Language, "deutsch");
            // A finished one-time task: closed unticked it goes, snoozed it stays.
            store.OpenKey(keys::TaskKey("Einmal"), true);
            store.WriteInteger(TaskRecord::Type, 0);
            store.WriteBool(TaskRecord::SingleDelete, true);
            store.WriteDateTime(TaskRecord::NextExec, 0);
        }
        RunningService running(*bus, {"actions"});
        auto form = std::make_unique<TFormRemind>(runtime);
        form->Bus = [this] { return client; };
        form->FormCreate({"/task=\"Einmal\""});
        QVERIFY(!form->IsEnding());
        // Set before the window shows, so the snooze label in the notification says 12.
        form->RzSpinnerRepeat->setValue(12);
        form->ShowCentred();
        QVERIFY(SpinUntil([&] { return form->Notification->Id() == FakeNotificationService::Id; }));
        // Index 3 is the snooze label: default, its label, snooze, its label.
        QCOMPARE(running.service.Notified().at(0).actions.at(3), "Nochmals erinnern in 12 Minuten");
        // Changed in the window meanwhile: the notification's choice is what it said.
        form->RzSpinnerRepeat->setValue(30);
        if (action == "close")
            form->MyCheckBoxRepeat->SetChecked(true);

        RunningService::Emit(running.connection, "ActionInvoked", {FakeNotificationService::Id, action});
        QVERIFY(SpinUntil([&] { return !form->isVisible(); }));
        QVERIFY(form->ClosingDone());
        QCOMPARE(running.service.Closed(), std::vector<uint>{FakeNotificationService::Id});
        QVERIFY(SpinUntil([&] { return !received.empty(); }));
        QCOMPARE(received, std::vector<int>{message});
        RegistryStore store;
        if (action == "snooze") {
            QVERIFY(store.OpenKeyReadOnly(keys::TaskKey("Einmal")));
            // Days converted to minutes; the expected time is now plus the 12 minutes offered,
            // within 0.1 minute.
            const double minutes = store.ReadDateTime(TaskRecord::NextExec) * 24 * 60;
            const double expected = form->Now().local * 24 * 60 + 12;
            QVERIFY2(std::abs(minutes - expected) < 0.1, qPrintable(QString::number(minutes - expected)));
        } else {
            QVERIFY(!store.KeyExists(keys::TaskKey("Einmal")));
        }
        // The form goes before cleanup disconnects the client and stops the bus.
        form.reset();
    }

private:
    std::unique_ptr<PrivateBus> bus;
    // Holds a disconnected connection until init replaces it.
    QDBusConnection client{QString()};
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    NotificationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "NotificationTest.moc"
