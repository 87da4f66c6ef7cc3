#include "cli/Terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include <openssl/crypto.h>

namespace cli {
namespace {

constexpr std::size_t LINE_CAPACITY = 4096;

// Reads bytes up to a line end; the line end is not stored. One byte per
// call: a terminal delivers a line at a time anyway, and a password file
// must not be read beyond its first line when it is standard input.
ReadResult ReadLineFrom(int fd, char* buffer, std::size_t capacity, std::size_t& length) {
    length = 0;
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0) {
            if (errno == EINTR) return ReadResult::Interrupted;
            return ReadResult::Failed;
        }
        if (n == 0) return any ? ReadResult::Ok : ReadResult::EndOfInput;
        any = true;
        if (c == '\n') break;
        if (length < capacity) buffer[length++] = c;
    }
    if (length > 0 && buffer[length - 1] == '\r') --length;
    return ReadResult::Ok;
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::unique_ptr<Terminal>(new Terminal(fd));
}

Terminal::~Terminal() { ::close(fd_); }

void Terminal::Write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

ReadResult Terminal::ReadRaw(char* buffer, std::size_t capacity, std::size_t& length) {
    return ReadLineFrom(fd_, buffer, capacity, length);
}

ReadResult Terminal::ReadSecret(const std::string& prompt, engine::SecretString& secret) {
    termios saved {};
    const bool haveSettings = ::tcgetattr(fd_, &saved) == 0;
    if (haveSettings) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;  // the user still sees the line end
        ::tcsetattr(fd_, TCSAFLUSH, &quiet);
    }
    Write(prompt);
    std::array<char, LINE_CAPACITY> buffer {};
    std::size_t length = 0;
    const ReadResult r = ReadRaw(buffer.data(), buffer.size(), length);
    if (haveSettings) ::tcsetattr(fd_, TCSAFLUSH, &saved);
    if (r != ReadResult::Ok) Write("\n");
    if (r == ReadResult::Ok) secret.Assign(std::string_view(buffer.data(), length));
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return r;
}

ReadResult Terminal::ReadLine(const std::string& prompt, std::string& line) {
    Write(prompt);
    std::array<char, LINE_CAPACITY> buffer {};
    std::size_t length = 0;
    const ReadResult r = ReadRaw(buffer.data(), buffer.size(), length);
    if (r == ReadResult::Interrupted) Write("\n");
    if (r == ReadResult::Ok) line.assign(buffer.data(), length);
    return r;
}

bool ReadPasswordFile(const std::string& path, engine::SecretString& password) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::array<char, LINE_CAPACITY> buffer {};
    std::size_t length = 0;
    ReadResult r = ReadLineFrom(fd, buffer.data(), buffer.size(), length);
    if (!standardInput) ::close(fd);
    if (r == ReadResult::EndOfInput) {
        length = 0;  // an empty file: an empty password, refused later
        r = ReadResult::Ok;
    }
    if (r == ReadResult::Ok) password.Assign(std::string_view(buffer.data(), length));
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return r == ReadResult::Ok;
}

}  // namespace cli
