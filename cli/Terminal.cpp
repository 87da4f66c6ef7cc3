#include "cli/Terminal.h"

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <langinfo.h>
#include <locale.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <openssl/crypto.h>

namespace cli {
namespace {

constexpr std::size_t LINE_CAPACITY = PASSWORD_LINE_LIMIT;
constexpr int STOP_CHECK_MS = 100;

bool (*gStopped)() = nullptr;

// Waits until `fd` has something to read. Interrupted when a stop signal
// came, also one that came before the wait began.
ReadResult WaitReadable(int fd) {
    for (;;) {
        if (gStopped != nullptr && gStopped()) return ReadResult::Interrupted;
        pollfd p {fd, POLLIN, 0};
        const int r = ::poll(&p, 1, STOP_CHECK_MS);
        if (r > 0) return ReadResult::Ok;
        if (r < 0 && errno == EINTR) return ReadResult::Interrupted;
        if (r < 0) return ReadResult::Failed;
    }
}

// Reads bytes up to a line end; the line end is not stored. One byte per
// call: a terminal delivers a line at a time anyway, and a password file
// must not be read beyond its first line when it is standard input.
ReadResult ReadLineFrom(int fd, char* buffer, std::size_t capacity, std::size_t& length) {
    length = 0;
    bool any = false;
    bool tooLong = false;
    bool crAtLimit = false;
    for (;;) {
        char c = 0;
        if (const ReadResult w = WaitReadable(fd); w != ReadResult::Ok) return w;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0) {
            if (errno == EINTR) return ReadResult::Interrupted;
            return ReadResult::Failed;
        }
        if (n == 0) {
            if (!any) return ReadResult::EndOfInput;
            break;
        }
        any = true;
        if (c == '\n') break;
        if (length < capacity) buffer[length++] = c;
        else if (c == '\r' && !crAtLimit)
            crAtLimit = true;  // the line end of a line of exactly `capacity` bytes, if "\n" follows
        else tooLong = true;   // read on to the line end: nothing of the line is left for a later read
    }
    if (tooLong) return ReadResult::TooLong;
    if (crAtLimit) return ReadResult::Ok;  // a carriage return past the limit was the line end
    if (length > 0 && buffer[length - 1] == '\r') --length;
    return ReadResult::Ok;
}

}  // namespace

void SetStopCheck(bool (*stopped)()) { gStopped = stopped; }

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

ReadResult ReadPasswordFile(const std::string& path, engine::SecretString& password) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadResult::Failed;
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
    return r;
}

bool PasswordToUtf8(engine::SecretString& password) {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    const std::string codeset = locale != static_cast<locale_t>(nullptr) ? ::nl_langinfo_l(CODESET, locale) : "";
    if (locale != static_cast<locale_t>(nullptr)) ::freelocale(locale);
    // UTF-8 needs nothing; so does the C locale's ASCII, whose terminals
    // pass UTF-8 through untouched.
    if (codeset.empty() || codeset == "UTF-8" || codeset == "ANSI_X3.4-1968" || codeset == "ASCII") return true;
    const iconv_t converter = ::iconv_open("UTF-8", codeset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> in(password.View().begin(), password.View().end());
    std::vector<char> out(in.size() * 4 + 4);
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    char* outPointer = out.data();
    std::size_t outLeft = out.size();
    const bool ok =
        ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    ::iconv_close(converter);
    if (ok) password.Assign(std::string_view(out.data(), out.size() - outLeft));
    OPENSSL_cleanse(in.data(), in.size());
    OPENSSL_cleanse(out.data(), out.size());
    return ok;
}

}  // namespace cli
