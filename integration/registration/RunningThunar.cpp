#include "integration/registration/RunningThunar.h"

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace integration {
namespace {

constexpr int QUIT_COMMAND_MS = 10000;
constexpr int QUIT_WAIT_MS = 5000;

// The process's command name and real user, from /proc.
bool IsThunarOfThisUser(const QString& pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return false;
    const QByteArray name = comm.readAll().trimmed();
    if (name != "thunar" && name != "Thunar") return false;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A process that has ended but not been reaped yet runs no more.
        if (line.startsWith("State:") && line.contains("zombie")) return false;
        if (!line.startsWith("Uid:")) continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        return !ids.isEmpty() && ids.first().toUInt() == ::getuid();
    }
    return false;
}

}  // namespace

bool ThunarIsRunning() {
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        entry.toUInt(&number);
        if (number && IsThunarOfThisUser(entry)) return true;
    }
    return false;
}

bool QuitThunar() {
    const QString thunar = QStandardPaths::findExecutable(QStringLiteral("thunar"));
    if (thunar.isEmpty()) return false;
    QProcess quit;
    quit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quit.setStandardOutputFile(QProcess::nullDevice());
    quit.start(thunar, {QStringLiteral("-q")});
    if (!quit.waitForFinished(QUIT_COMMAND_MS)) {
        quit.kill();
        quit.waitForFinished();
        return false;
    }
    if (quit.exitStatus() != QProcess::NormalExit || quit.exitCode() != 0) return false;
    QElapsedTimer clock;
    clock.start();
    while (ThunarIsRunning()) {
        if (clock.elapsed() > QUIT_WAIT_MS) return false;
        QThread::msleep(50);
    }
    return true;
}

}  // namespace integration
