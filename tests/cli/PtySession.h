#pragma once
// Runs a program on a pseudo-terminal of its own, as if a user started it in
// a terminal: it is the controlling terminal and standard input, output and
// error. The test reads what the program shows and types answers.
#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

class PtySession {
public:
    PtySession() = default;
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;
    ~PtySession();

    // `environment` entries "K=V" replace the inherited ones of that name.
    bool Start(const QString& program, const QStringList& args, const QStringList& environment = {});
    // Reads until `text` has appeared in the output (true), or the program
    // closed the terminal or the hang guard ran out (false).
    bool WaitFor(const QByteArray& text, int guardMs = 60000);
    // The same for the `count`th time `text` appears.
    bool WaitForCount(const QByteArray& text, qsizetype count, int guardMs = 60000);
    void Type(const QByteArray& text);
    void Signal(int signal);
    // Whether the terminal echoes what is typed (its settings as the
    // program left them).
    bool EchoOn() const;
    // Reads the rest of the output and returns the exit status (-1 when it
    // did not exit normally).
    int Finish(int guardMs = 120000);

    const QByteArray& Output() const { return output_; }

private:
    bool ReadSome(int timeoutMs);

    int master_ = -1;
    pid_t pid_ = -1;
    QByteArray output_;
};
