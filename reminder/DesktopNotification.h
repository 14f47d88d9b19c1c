#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace horalux {

// A reminder as a desktop notification of the session's notification service
// (org.freedesktop.Notifications): critical, so it stays until the user acts, and with the
// window's own choices as actions where the service offers actions. Nothing here waits for the
// service: each call is answered later, and a service that does not answer within a second is
// given up, as is a bus without one. Only the service that took the notification, and only about
// this notification, is listened to.
class TDesktopNotification : public QObject {
    Q_OBJECT
public:
    struct TContent {
        QString summary;
        QString body;  // plain text; escaped here for a service that reads markup
        QString showLabel;
        QString snoozeLabel;
        QString closeLabel;
    };

    // How long the service has for each answer.
    static constexpr int AnswerMs = 1000;

    explicit TDesktopNotification(QObject* parent = nullptr);

    // Asks the service on `bus` what it can do, then shows `content` there. Once only, and not
    // after Withdraw.
    void Show(const QDBusConnection& bus, const TContent& content);
    // Takes the notification off the screen, if the service shows it; from then on it stays off.
    // Waits at most a second, for a notification on its way or the service's answer, so that none
    // is left behind when the program ends right after.
    void Withdraw();
    // The service's id of the notification on screen; 0 while none is.
    uint Id() const { return id_; }

signals:
    // The notification itself was clicked: the window is wanted.
    void ShowChosen();
    void SnoozeChosen();
    void CloseChosen();

private slots:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    void SendNotify(const QDBusMessage& capabilitiesAnswer);
    void TakeId(const QDBusMessage& notifyAnswer);
    // Calls `method` of the service without waiting; `answered` gets the reply, never an error.
    template <typename Answered>
    QDBusPendingCallWatcher* CallService(const QDBusMessage& message, Answered answered);
    void Listen(bool on);

    QDBusConnection bus_;
    TContent content_;
    QString service_;  // the unique bus name of the service that answered
    uint id_ = 0;
    bool started_ = false;
    bool withdrawn_ = false;
    QPointer<QDBusPendingCallWatcher> notifying_;
};

}  // namespace horalux
