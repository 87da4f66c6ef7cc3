#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/window/SecretString.h"

namespace cli {

enum class ReadResult { Ok, EndOfInput, Interrupted, Failed, TooLong };

// The longest line a password may be; a longer one is refused (TooLong),
// never cut: two passwords that differ after the cut would open the same
// container.
inline constexpr std::size_t PASSWORD_LINE_LIMIT = 4096;

// The controlling terminal (/dev/tty), for the password prompt and the
// overwrite question: they reach the user even when standard input or
// output are redirected.
class Terminal {
public:
    // Null when the process has no controlling terminal.
    static std::unique_ptr<Terminal> Open();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Shows the prompt and reads one line without echo into `secret`. Echo
    // is restored on every path, also when a signal interrupts the read.
    ReadResult ReadSecret(const std::string& prompt, engine::SecretString& secret);
    // Shows the prompt and reads one line with echo.
    ReadResult ReadLine(const std::string& prompt, std::string& line);

private:
    explicit Terminal(int fd) : fd_(fd) {}
    void Write(const std::string& text);
    // Reads up to the end of the line into a buffer of `capacity`; a longer
    // line is read to its end and refused (TooLong).
    ReadResult ReadRaw(char* buffer, std::size_t capacity, std::size_t& length);

    int fd_;
};

// What the reads below ask, about every tenth of a second while they wait,
// whether a stop signal has come: a signal that arrives just before a read
// begins does not interrupt it, and the read must end all the same.
void SetStopCheck(bool (*stopped)());

// Reads the first line of a password file ("-": standard input) without its
// line end. Failed when the file cannot be read, TooLong for a line over
// the limit; an empty file gives an empty password (Ok).
ReadResult ReadPasswordFile(const std::string& path, engine::SecretString& password);

// The password, typed or read in the locale's character set, as UTF-8 (what
// both programs hash). False when its bytes are not text in that set.
bool PasswordToUtf8(engine::SecretString& password);

}  // namespace cli
