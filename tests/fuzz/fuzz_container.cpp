// Containers through the real decryption job, with a recording window and
// files in a memory-backed folder. Input: one byte that picks the password
// (and the job's code page) and whether the plain files exist already (the
// window then answers Yes to overwriting them), then up to three containers
// separated by kNextContainer, all decrypted by one job in that order, so
// that what one container leaves behind (the kept format 5 keys, the
// pipeline, the counters) meets the next.
//
// Promises checked for every container of every input, against
// ContainerReference, a reading of the format that shares no code with the
// engine:
//  - the job reports exactly the code the reference finds, or success;
//  - a failure leaves no output file and no temporary file: the folder
//    holds the containers and the plain files of the successes, nothing else;
//    a file that was there already is untouched;
//  - a success that replaces a file gives the new file only the permission
//    bits both the old file and the container have;
//  - a success leaves a plain file that encrypts back, with the password, to
//    exactly the container it came from (check value and digest block or tag
//    included), so only authentic input can succeed;
//  - each legacy container whose password check passed is named once to
//    the legacy notice, no other container is;
//  - containers are never changed, no error box is shown, the window's
//    password is emptied, rows and counters end in the state the outcomes
//    call for, and no progress report goes past 100 %.
//
// Formats 5 and 6 name their scrypt cost. Costs 11 to 20 are accepted by
// the reader and would make every run take up to a second, so the harness
// lowers them to the smallest accepted cost, 10, before writing the file:
// the reader sees an ordinary container of cost 10, and its rules for the
// cost byte are untouched (costs outside 10..20 still reach it).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContainerReference.h"
#include "FuzzCheck.h"
#include "FuzzSandbox.h"
#include "RecordingWindow.h"
#include "messages/Catalogue.h"
#include "engine/jobs/DecryptFiles.h"

#include <sys/stat.h>

namespace {

using fuzzsupport::ReferenceOutcome;
using fuzzsupport::ReferencePassword;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kNextContainer = "#SBK-NEXT#";
constexpr std::size_t kMostContainers = 3;

Bytes Ascii(const std::string& text) { return {text.begin(), text.end()}; }

// The passwords of the known-answer containers and a few edges. The legacy
// bytes are what the code page makes of the text: written out here, not
// computed by the engine.
std::vector<ReferencePassword> Passwords() {
    const std::string korean = "\xEB\xB9\x84\xEB\xB0\x80\xEB\xB2\x88\xED\x98\xB8";  // "비밀번호"
    return {
        {"correct horse battery staple", 1252, Ascii("correct horse battery staple")},
        // Code page 949 bytes of the Korean text.
        {korean, 949, Bytes {0xBA, 0xF1, 0xB9, 0xD0, 0xB9, 0xF8, 0xC8, 0xA3}},
        // Code page 1252 lacks the Korean letters: one "?" for each.
        {korean + " password", 1252, Ascii("???? password")},
        {"", 1252, Ascii("")},
        // Too long for the legacy buffer (259 bytes): format 5 only.
        {std::string(300, 'x'), 1252, std::nullopt},
    };
}

constexpr mode_t kExistingMode = 0640;
constexpr mode_t kContainerMode = 0604;
constexpr mode_t kReplacedMode = kExistingMode & kContainerMode;

std::string ExistingText(std::size_t i) { return "plain file " + std::to_string(i) + " before the job\n"; }

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    FUZZ_CHECK(::stat(path.c_str(), &st) == 0);
    return st.st_mode & 07777;
}

constexpr std::uint8_t kSmallestCost = 10;
constexpr std::uint8_t kLargestCost = 20;

void LowerKdfCost(Bytes& container) {
    if (container.size() > 5 && container[0] == 'S' && container[1] == 'B' && container[2] == 'K' &&
        (container[3] == 0x05 || container[3] == 0x06) && container[4] == 0x01 && container[5] > kSmallestCost &&
        container[5] <= kLargestCost)
        container[5] = kSmallestCost;
}

std::vector<Bytes> SplitContainers(std::span<const std::uint8_t> bytes) {
    std::vector<Bytes> containers;
    auto start = bytes.begin();
    while (containers.size() + 1 < kMostContainers) {
        const auto next = std::search(start, bytes.end(), kNextContainer.begin(), kNextContainer.end());
        if (next == bytes.end()) break;
        containers.emplace_back(start, next);
        start = next + static_cast<std::ptrdiff_t>(kNextContainer.size());
    }
    containers.emplace_back(start, bytes.end());
    for (Bytes& c : containers) LowerKdfCost(c);
    return containers;
}

template <typename T>
std::string List(const std::vector<T>& items) {
    std::string text;
    for (const auto& item : items) {
        if constexpr (std::is_arithmetic_v<T>) text += std::to_string(item) + " ";
        else text += "'" + item + "' ";
    }
    return text.empty() ? "none" : text;
}

// What the job's password check before the first file makes of a container
// with the reference's outcome `code`: opened (it failed later, or not at
// all), refused (the check value did not match), or unknown (its header or
// check could not be read, left to the job).
enum class Verdict { Opens, Refused, Unknown };

Verdict PrecheckVerdict(unsigned code, const Bytes& container) {
    switch (code) {
    case 0: return Verdict::Opens;
    case 1017: return Verdict::Refused;
    case 1004:
    case 1005:
    case 1006:
    case 1007:
    case 1008:
    case 1015:
    case 3004:
    case 3005:
    case 3006:
    case 3020:
    case 3021:
    case 3022:
    case 3023:
    case 3024: return Verdict::Unknown;
    // Format 6 checks its size with the header; the others after the check.
    case 3025: return container.size() > 3 && container[3] == 0x06 ? Verdict::Unknown : Verdict::Opens;
    default: return Verdict::Opens;
    }
}

class Harness {
public:
    Harness() : sandbox_("container"), passwords_(Passwords()) {}

    void Run(std::uint8_t selector, std::span<const std::uint8_t> bytes) {
        const ReferencePassword& password = passwords_[selector % passwords_.size()];
        const bool replace = selector / passwords_.size() % 2 == 1;
        const std::vector<Bytes> containers = SplitContainers(bytes);
        const std::size_t count = containers.size();

        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
        std::vector<ReferenceOutcome> expected;
        for (std::size_t i = 0; i < count; ++i) {
            inputs.push_back(sandbox_.PathOf("c" + std::to_string(i) + ".sbk"));
            outputs.push_back(sandbox_.PathOf("c" + std::to_string(i)));
            FUZZ_CHECK(fuzzsupport::WriteWholeFile(inputs.back(), containers[i]));
            FUZZ_CHECK(::chmod(inputs.back().c_str(), kContainerMode) == 0);
            if (replace) {
                FUZZ_CHECK(fuzzsupport::WriteWholeFile(outputs.back(), Ascii(ExistingText(i))));
                FUZZ_CHECK(::chmod(outputs.back().c_str(), kExistingMode) == 0);
            }
            expected.push_back(reference_.Read(containers[i], password));
        }
        FUZZ_CHECK(::setenv("SEALBROOK_ANSI_CODEPAGE", std::to_string(password.codePage).c_str(), 1) == 0);

        testsupport::RecordingWindow window;
        window.password.Assign(password.utf8);
        window.outputFolder = sandbox_.Path() + "/";
        window.overwriteAnswer = [](const std::string&) { return true; };
        engine::JobOptions options;
        std::vector<std::string> noticed;
        options.legacyContainerOpened = [&noticed](const std::string& path) { noticed.push_back(path); };
        const engine::JobResult result = engine::DecryptFiles(window, inputs, options);

        // A password that opens none of the containers it can be checked
        // against, and is refused by one at least: one box for the job, and
        // those rows fail without being opened.
        bool anyOpens = false, anyRefused = false;
        for (std::size_t i = 0; i < count; ++i) {
            const Verdict v = PrecheckVerdict(expected[i].code, containers[i]);
            anyOpens = anyOpens || v == Verdict::Opens;
            anyRefused = anyRefused || v == Verdict::Refused;
        }
        const bool refusedJob = anyRefused && !anyOpens;
        auto refused = [&](std::size_t i) { return refusedJob && expected[i].code == 1017; };
        if (refusedJob) {
            FUZZ_CHECK_MSG(boxes_.texts.size() == 1 && boxes_.texts[0] == "Error(1017): Passwords do not match\r\n",
                           boxes_.texts.empty() ? "no box" : boxes_.texts.front());
        } else {
            FUZZ_CHECK_MSG(boxes_.texts.empty(), boxes_.texts.front());
        }
        boxes_.texts.clear();
        int refusedRows = 0;
        for (std::size_t i = 0; i < count; ++i) refusedRows += refused(i) ? 1 : 0;
        FUZZ_CHECK(window.Count("refused") == refusedRows);
        FUZZ_CHECK(result.fileCount == static_cast<int>(count) && !result.setupFailed && !result.cancelled);
        FUZZ_CHECK(window.password.empty());
        std::vector<std::string> expectedQuestions;
        for (std::size_t i = 0; i < count && replace; ++i)
            if (!refused(i)) expectedQuestions.push_back("c" + std::to_string(i));
        FUZZ_CHECK_MSG(window.questions == expectedQuestions, "asked about " + List(window.questions));
        FUZZ_CHECK(window.jobEnds == std::vector<messages::MessageId> {messages::msg::END_DECRYPTION});
        for (const engine::ProgressReport& report : window.progress)
            FUZZ_CHECK(report.filePercent <= 100 && report.overallPercent <= 100 &&
                       report.fileCount == static_cast<int>(count) && report.fileIndex == report.row + 1 &&
                       report.row >= 0 && report.row < static_cast<int>(count));

        std::vector<unsigned> expectedCodes;
        std::vector<std::string> expectedEntries;
        std::vector<std::string> expectedNotices;
        int successes = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = "c" + std::to_string(i);
            expectedEntries.push_back(name + ".sbk");
            if (expected[i].legacyOpened) expectedNotices.push_back(inputs[i]);
            if (expected[i].code != 0) {
                if (!refused(i)) expectedCodes.push_back(expected[i].code);
                if (replace) expectedEntries.push_back(name);
                continue;
            }
            ++successes;
            expectedEntries.push_back(name);
        }
        std::sort(expectedEntries.begin(), expectedEntries.end());
        const int failures = static_cast<int>(count) - successes;

        const std::vector<unsigned> codes = window.FailureCodes();
        if (trace_) {
            for (std::size_t i = 0; i < count; ++i)
                std::fprintf(stderr, "trace: container %zu/%zu, %zu bytes, version byte %d, code %u\n", i + 1, count,
                             containers[i].size(), containers[i].size() > 3 ? containers[i][3] : -1, expected[i].code);
        }
        FUZZ_CHECK_MSG(codes == expectedCodes, "expected " + List(expectedCodes) + ", job reported " + List(codes));
        FUZZ_CHECK(result.completed == successes && result.failed == failures);
        FUZZ_CHECK((window.counters.back() == testsupport::RecordingWindow::Counters {successes, 0, failures}));
        FUZZ_CHECK_MSG(noticed == expectedNotices, "noticed " + List(noticed));
        const std::vector<std::string> entries = sandbox_.Entries();
        FUZZ_CHECK_MSG(entries == expectedEntries, "folder holds " + List(entries));

        std::size_t failure = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const int row = static_cast<int>(i);
            if (expected[i].code == 0) {
                const auto plain = fuzzsupport::ReadWholeFile(outputs[i]);
                FUZZ_CHECK(plain.has_value() && *plain == expected[i].plain);
                FUZZ_CHECK(reference_.Reencrypts(containers[i], *plain, password));
                FUZZ_CHECK(window.rowState[row] == messages::LoadMessage(messages::msg::STATE_COMPLETE));
            } else if (refused(i)) {
                FUZZ_CHECK(window.rowState[row] == messages::LoadMessage(messages::msg::STATE_FAILURE));
                if (replace) FUZZ_CHECK(fuzzsupport::ReadWholeFile(outputs[i]) == Ascii(ExistingText(i)));
            } else {
                const auto& [failedRow, error] = window.failures[failure++];
                FUZZ_CHECK(failedRow == row && error.path == inputs[i]);
                FUZZ_CHECK(window.rowState[row] == messages::LoadMessage(messages::msg::STATE_FAILURE));
                if (replace) FUZZ_CHECK(fuzzsupport::ReadWholeFile(outputs[i]) == Ascii(ExistingText(i)));
            }
            if (replace) FUZZ_CHECK(ModeOf(outputs[i]) == (expected[i].code == 0 ? kReplacedMode : kExistingMode));
            FUZZ_CHECK(fuzzsupport::ReadWholeFile(inputs[i]) == containers[i]);
        }

        for (const auto& name : entries) FUZZ_CHECK(std::remove(sandbox_.PathOf(name).c_str()) == 0);
    }

private:
    fuzzsupport::Sandbox sandbox_;
    testsupport::RecordingErrorBoxes boxes_;
    std::vector<ReferencePassword> passwords_;
    fuzzsupport::ContainerReference reference_;
    // SEALBROOK_FUZZ_TRACE set: one line per container with its outcome,
    // to see which paths a corpus reaches.
    const bool trace_ = std::getenv("SEALBROOK_FUZZ_TRACE") != nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Harness harness;
    harness.Run(data[0], std::span<const std::uint8_t>(data + 1, size - 1));
    return 0;
}
