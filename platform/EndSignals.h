#pragma once

#include <QObject>

class QSocketNotifier;

namespace horalux {

// Turns SIGTERM and SIGHUP (the end of the session, a shutdown, `kill`) into a signal on the
// thread that made this object, so the program can end in order instead of being cut off. One
// object per process.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

signals:
    void EndRequested(int signalNumber);

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace horalux
