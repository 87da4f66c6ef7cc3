#pragma once
#include <memory>
#include <string>

#include "engine/window/SecretString.h"

namespace cli {

enum class ReadResult { Ok, EndOfInput, Interrupted, Failed };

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
    // Reads up to the end of the line into a buffer of `capacity`; longer
    // lines are cut there (the rest is read and dropped).
    ReadResult ReadRaw(char* buffer, std::size_t capacity, std::size_t& length);

    int fd_;
};

// Reads the first line of a password file ("-": standard input) without its
// line end. False when the file cannot be read.
bool ReadPasswordFile(const std::string& path, engine::SecretString& password);

}  // namespace cli
