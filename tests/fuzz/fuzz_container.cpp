// Containers through the real decryption job, with a recording window and
// files on a memory-backed folder. Input: one byte that picks the password
// (and the job's code page), then the container.
//
// Promises checked for every input, against ContainerReference, a reading
// of the format that shares no code with the engine:
//  - the job reports exactly the code the reference finds (0: success);
//  - a failure leaves nothing but the container in the folder: no output
//    file, no temporary file;
//  - a success leaves the plain file under its final name and nothing else,
//    and that file encrypts back, with the password, to exactly the
//    container it came from (check value and digest block or tag
//    included), so only authentic input can succeed;
//  - the container is never changed, no error box is shown, the window's
//    password is emptied, the row and the counters end in the state the
//    outcome calls for, and no progress report goes past 100 %.
//
// Format 5 containers name their scrypt cost. Costs 11 to 20 are accepted by
// the reader and would make every run take up to a second, so the harness
// lowers them to the smallest accepted cost, 10, before writing the file:
// the reader sees an ordinary container of cost 10, and its rules for the
// cost byte are untouched (costs outside 10..20 still reach it).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "ContainerReference.h"
#include "FuzzCheck.h"
#include "FuzzSandbox.h"
#include "RecordingWindow.h"
#include "app/Catalogue.h"
#include "engine/jobs/DecryptFiles.h"

namespace {

using fuzzsupport::ReferencePassword;

std::vector<std::uint8_t> Ascii(const std::string& text) { return {text.begin(), text.end()}; }

// The passwords of the known-answer containers and a few edges. The legacy
// bytes are what the code page makes of the text: written out here, not
// computed by the engine.
std::vector<ReferencePassword> Passwords() {
    const std::string korean = "\xEB\xB9\x84\xEB\xB0\x80\xEB\xB2\x88\xED\x98\xB8";  // "비밀번호"
    return {
        {"correct horse battery staple", 1252, Ascii("correct horse battery staple")},
        // Code page 949 bytes of the Korean text.
        {korean, 949, std::vector<std::uint8_t> {0xBA, 0xF1, 0xB9, 0xD0, 0xB9, 0xF8, 0xC8, 0xA3}},
        // Code page 1252 lacks the Korean letters: one "?" for each.
        {korean + " password", 1252, Ascii("???? password")},
        {"", 1252, Ascii("")},
        // Too long for the legacy buffer (259 bytes): format 5 only.
        {std::string(300, 'x'), 1252, std::nullopt},
    };
}

constexpr std::uint8_t kSmallestCost = 10;
constexpr std::uint8_t kLargestCost = 20;

void LowerKdfCost(std::vector<std::uint8_t>& container) {
    if (container.size() > 5 && container[0] == 'S' && container[1] == 'B' && container[2] == 'K' &&
        container[3] == 0x05 && container[4] == 0x01 && container[5] > kSmallestCost && container[5] <= kLargestCost)
        container[5] = kSmallestCost;
}

std::string Codes(const std::vector<unsigned>& codes) {
    std::string text;
    for (unsigned c : codes) text += std::to_string(c) + " ";
    return text.empty() ? "none" : text;
}

std::string Names(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += "'" + n + "' ";
    return text;
}

class Harness {
public:
    Harness() : sandbox_("container"), passwords_(Passwords()) {}

    void Run(std::uint8_t selector, std::vector<std::uint8_t> container) {
        const ReferencePassword& password = passwords_[selector % passwords_.size()];
        LowerKdfCost(container);

        const std::string input = sandbox_.PathOf("c.sbk");
        const std::string output = sandbox_.PathOf("c");
        FUZZ_CHECK(fuzzsupport::WriteWholeFile(input, container));
        FUZZ_CHECK(::setenv("SEALBROOK_ANSI_CODEPAGE", std::to_string(password.codePage).c_str(), 1) == 0);

        testsupport::RecordingWindow window;
        window.password.Assign(password.utf8);
        window.outputFolder = sandbox_.Path() + "/";
        const engine::JobResult result = engine::DecryptFiles(window, {input});
        const fuzzsupport::ReferenceOutcome expected = reference_.Read(container, password);

        FUZZ_CHECK_MSG(boxes_.texts.empty(), boxes_.texts.front());
        FUZZ_CHECK(result.fileCount == 1 && !result.setupFailed && !result.cancelled);
        FUZZ_CHECK(window.password.empty());
        FUZZ_CHECK(window.questions.empty());
        FUZZ_CHECK(window.jobEnds == std::vector<app::MessageId> {app::msg::END_DECRYPTION});
        for (const engine::ProgressReport& report : window.progress)
            FUZZ_CHECK(report.row == 0 && report.filePercent <= 100 && report.overallPercent <= 100 &&
                       report.fileIndex == 1 && report.fileCount == 1);

        const std::vector<unsigned> codes = window.FailureCodes();
        const std::vector<std::string> entries = sandbox_.Entries();
        if (expected.code == 0) {
            FUZZ_CHECK_MSG(codes.empty() && result.completed == 1 && result.failed == 0,
                           "expected success, job reported " + Codes(codes));
            FUZZ_CHECK_MSG((entries == std::vector<std::string> {"c", "c.sbk"}), Names(entries));
            const auto plain = fuzzsupport::ReadWholeFile(output);
            FUZZ_CHECK(plain.has_value());
            FUZZ_CHECK(*plain == expected.plain);
            FUZZ_CHECK(reference_.Reencrypts(container, *plain, password));
            FUZZ_CHECK(window.rowState[0] == app::LoadMessage(app::msg::STATE_COMPLETE));
            FUZZ_CHECK((window.counters.back() == testsupport::RecordingWindow::Counters {1, 0, 0}));
        } else {
            FUZZ_CHECK_MSG(codes == std::vector<unsigned> {expected.code} && result.completed == 0 && result.failed == 1,
                           "expected " + std::to_string(expected.code) + ", job reported " + Codes(codes));
            FUZZ_CHECK(window.failures.front().second.path == input);
            FUZZ_CHECK_MSG((entries == std::vector<std::string> {"c.sbk"}), Names(entries));
            FUZZ_CHECK(window.rowState[0] == app::LoadMessage(app::msg::STATE_FAILURE));
            FUZZ_CHECK((window.counters.back() == testsupport::RecordingWindow::Counters {0, 0, 1}));
        }
        FUZZ_CHECK(fuzzsupport::ReadWholeFile(input) == container);

        for (const auto& name : entries) FUZZ_CHECK(std::remove(sandbox_.PathOf(name).c_str()) == 0);
    }

private:
    fuzzsupport::Sandbox sandbox_;
    testsupport::RecordingErrorBoxes boxes_;
    std::vector<ReferencePassword> passwords_;
    fuzzsupport::ContainerReference reference_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Harness harness;
    harness.Run(data[0], std::vector<std::uint8_t>(data + 1, data + size));
    return 0;
}
