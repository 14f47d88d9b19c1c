#include "reminder/DesktopNotification.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

namespace horalux {

namespace {

const QString ServiceName = "org.freedesktop.Notifications";
const QString ObjectPath = "/org/freedesktop/Notifications";
const QString Interface = "org.freedesktop.Notifications";

// Critical: the service keeps it on screen until the user acts, as the window stays.
constexpr uchar UrgencyCritical = 2;

QDBusMessage ServiceCall(const QString& service, const QString& method)
{
    return QDBusMessage::createMethodCall(service, ObjectPath, Interface, method);
}

// A service that reads markup in the body reads the three characters markup is made of; the
// user's text must still read as typed.
QString EscapedForMarkup(QString text)
{
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

}  // namespace

TDesktopNotification::TDesktopNotification(QObject* parent) : QObject(parent), bus_(QString()) {}

void TDesktopNotification::Show(const QDBusConnection& bus, const TContent& content)
{
    if (started_ || withdrawn_ || !bus.isConnected())
        return;
    started_ = true;
    bus_ = bus;
    content_ = content;
    CallService(ServiceCall(ServiceName, "GetCapabilities"),
                [this](const QDBusMessage& answer) { SendNotify(answer); });
}

template <typename Answered>
QDBusPendingCallWatcher* TDesktopNotification::CallService(const QDBusMessage& message, Answered answered)
{
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, AnswerMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [answered](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // No service, a service that failed or did not answer in time: the window is reminder
        // enough, and nobody need hear of it.
        if (!call->isError())
            answered(call->reply());
    });
    return watcher;
}

void TDesktopNotification::SendNotify(const QDBusMessage& capabilitiesAnswer)
{
    if (withdrawn_)
        return;
    // From here on everything goes to, and is taken only from, the service that answered: another
    // program may take the well-known name meanwhile.
    service_ = capabilitiesAnswer.service();
    const QStringList capabilities = capabilitiesAnswer.arguments().value(0).toStringList();
    QStringList actions;
    if (capabilities.contains("actions"))
        actions = {"default", content_.showLabel, "snooze", content_.snoozeLabel, "close", content_.closeLabel};
    const QVariantMap hints{{"urgency", QVariant::fromValue(UrgencyCritical)},
                            {"desktop-entry", QString("horalux")},
                            // The main program plays the alarm already.
                            {"suppress-sound", true}};
    QDBusMessage notify = ServiceCall(service_, "Notify");
    notify << QString("Horalux") << 0u << QString("horalux") << content_.summary
           << (capabilities.contains("body-markup") ? EscapedForMarkup(content_.body) : content_.body) << actions
           << hints << 0;
    Listen(true);
    notifying_ = CallService(notify, [this](const QDBusMessage& answer) { TakeId(answer); });
}

void TDesktopNotification::TakeId(const QDBusMessage& notifyAnswer)
{
    id_ = notifyAnswer.arguments().value(0).toUInt();
}

void TDesktopNotification::Listen(bool on)
{
    if (service_.isEmpty())
        return;
    if (on) {
        bus_.connect(service_, ObjectPath, Interface, "ActionInvoked", this, SLOT(ActionInvoked(uint, QString)));
        bus_.connect(service_, ObjectPath, Interface, "NotificationClosed", this,
                     SLOT(NotificationClosed(uint, uint)));
    } else {
        bus_.disconnect(service_, ObjectPath, Interface, "ActionInvoked", this, SLOT(ActionInvoked(uint, QString)));
        bus_.disconnect(service_, ObjectPath, Interface, "NotificationClosed", this,
                        SLOT(NotificationClosed(uint, uint)));
    }
}

void TDesktopNotification::Withdraw()
{
    if (withdrawn_)
        return;
    withdrawn_ = true;
    // A notification on its way would otherwise arrive after the program that could take it back.
    if (notifying_ && id_ == 0) {
        notifying_->waitForFinished();
        if (!notifying_->isError())
            TakeId(notifying_->reply());
        delete notifying_;
    }
    Listen(false);
    if (id_ == 0)
        return;
    QDBusMessage close = ServiceCall(service_, "CloseNotification");
    close << id_;
    id_ = 0;
    // Waited for: the program may end right after, and the call must have left by then.
    bus_.call(close, QDBus::Block, AnswerMs);
}

void TDesktopNotification::ActionInvoked(uint id, const QString& action)
{
    if (id == 0 || id != id_)
        return;
    if (action == "default")
        emit ShowChosen();
    else if (action == "snooze")
        emit SnoozeChosen();
    else if (action == "close")
        emit CloseChosen();
}

void TDesktopNotification::NotificationClosed(uint id, uint /*reason*/)
{
    // Expired, swiped away or closed after an action: whatever the reason, the window still
    // holds the reminder, and there is nothing left to take back.
    if (id != 0 && id == id_)
        id_ = 0;
}

}  // namespace horalux
