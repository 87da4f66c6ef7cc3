#include "PtySession.h"

#include <termios.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

#include <cerrno>
#include <vector>

PtySession::~PtySession() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
}

bool PtySession::Start(const QString& program, const QStringList& args, const QStringList& environment) {
    // Everything the child needs is built before the fork.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : environment) env.insert(e.section('=', 0, 0), e.section('=', 1));
    QList<QByteArray> argStore {QFile::encodeName(program)};
    for (const auto& a : args) argStore.append(QFile::encodeName(a));
    QList<QByteArray> envStore;
    for (const auto& e : env.toStringList()) envStore.append(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    winsize size {};
    size.ws_col = 200;
    size.ws_row = 40;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return true;
}

bool PtySession::ReadSome(int timeoutMs) {
    pollfd p {master_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r <= 0) return r == 0 || errno == EINTR;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO: the child closed the terminal
    output_.append(buffer, n);
    return true;
}

bool PtySession::WaitFor(const QByteArray& text, int guardMs) {
    QElapsedTimer timer;
    timer.start();
    while (!output_.contains(text)) {
        if (timer.elapsed() > guardMs) return false;
        if (!ReadSome(100)) return output_.contains(text);
    }
    return true;
}

bool PtySession::WaitForCount(const QByteArray& text, qsizetype count, int guardMs) {
    QElapsedTimer timer;
    timer.start();
    while (output_.count(text) < count) {
        if (timer.elapsed() > guardMs) return false;
        if (!ReadSome(100)) return output_.count(text) >= count;
    }
    return true;
}

void PtySession::Type(const QByteArray& text) {
    const ssize_t n = ::write(master_, text.constData(), text.size());
    (void)n;
}

void PtySession::Signal(int signal) { ::kill(pid_, signal); }

bool PtySession::EchoOn() const {
    termios settings {};
    return ::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

int PtySession::Finish(int guardMs) {
    QElapsedTimer timer;
    timer.start();
    // The master reads EIO once the child and everything it started have
    // closed the terminal.
    while (timer.elapsed() < guardMs && ReadSome(100)) {
    }
    if (timer.elapsed() >= guardMs) ::kill(pid_, SIGKILL);
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (r < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
