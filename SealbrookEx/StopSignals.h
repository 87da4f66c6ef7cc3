#pragma once
#include <QObject>

class QSocketNotifier;
class QTimer;

// SIGTERM (logout, `kill`), SIGHUP and SIGQUIT end the program as a
// confirmed Cancel and Exit would: the job is cancelled (an open message box
// is dismissed so the worker can see it), the output being written is
// removed, and once the worker has finished the program ends with 128 + the
// signal's number. The handler only writes the signal's number to a pipe;
// the rest happens on the event loop.
class StopSignals final : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // The first stop signal received, 0 while none was.
    int Received() const { return received_; }

Q_SIGNALS:
    // Emitted once, on the event loop, for the first stop signal.
    void stopRequested(int signal);

private:
    void OnReadable();

    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};
