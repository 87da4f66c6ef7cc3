// What checking the password against every container before the first file
// costs a decryption job. Not run by the tests.
//
//   bench_passwordcheck [--dir FOLDER] [--rounds N] [--cost LOG2N]
//
// Two sets of containers, made once:
// - 1,000 small legacy containers of one encryption job (the check is one
//   SHA-512 per container);
// - 100 small containers of 10 encryption jobs, formats 5 and 6 in turn
//   (the check is one scrypt per job's salt, at --cost, default the cost
//   new containers are written with).
// Each set is decrypted whole, `rounds` times, with the right password and
// with a wrong one; the median wall time of a job is printed, with the
// scrypt derivations the job ran where the engine reports them. Built on a
// tree without the check, the same program gives the figures to compare
// with (it reports no derivation count there).
//
// The folder defaults to /dev/shm, else $TMPDIR or /tmp.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/format/ContainerFormat.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "messages/ErrorBox.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char PASSWORD[] = "benchmark password";
constexpr char WRONG_PASSWORD[] = "benchmark passwore";

// A window that shows nothing and counts what a user would have seen.
class QuietWindow final : public engine::JobWindow {
public:
    void SetRowProgress(int, std::uint32_t) override {}
    void UpdateTrayTip(const std::string&) override {}
    void ReportFileStarted(int) override {}
    void ReportProgress(const engine::ProgressReport&) override {}
    void ReportFileSkipped(const engine::SkipReport&) override {}
    void ReportFileCompleted(int) override {}
    void ReportFileFailed(int, const engine::PERROR_TYPES_T&) override { ++boxes; }
    void RefreshCounters(int, int, int) override {}
    void ReportJobFinished(messages::MessageId) override {}
    void SetBackgroundBitmap(int) override {}
    bool AskOverwrite(const std::string&) override { return true; }

    int boxes = 0;
};

class QuietBoxes final : public messages::ErrorBoxPresenter {
public:
    void ShowErrorBox(const std::string&, const std::string&) override { ++boxes; }
    int boxes = 0;
};

// The derivation count, where the engine reports it.
template <class Options>
bool CountDerivations(Options& options, unsigned& count) {
    if constexpr (requires { options.derivationsRun; }) {
        options.derivationsRun = [&count](unsigned n) { count = n; };
        return true;
    } else {
        (void)options;
        (void)count;
        return false;
    }
}

bool WriteSmallFile(const std::string& path, unsigned seed) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    char bytes[200];
    for (std::size_t k = 0; k < sizeof bytes; ++k) bytes[k] = char((k * 31 + seed * 7) & 0xff);
    const bool ok = std::fwrite(bytes, 1, 100 + seed % 100, f) == 100 + seed % 100;
    return std::fclose(f) == 0 && ok;
}

// One encryption job over `count` new plain files; the containers' paths.
std::vector<std::string> EncryptJob(const std::string& folder, const std::string& prefix, int count,
                                    engine::FormatVersion format, std::uint8_t cost) {
    std::vector<std::string> plain, containers;
    for (int k = 0; k < count; ++k) {
        plain.push_back(folder + "/" + prefix + std::to_string(k));
        if (!WriteSmallFile(plain.back(), unsigned(k))) return {};
        containers.push_back(plain.back() + ".sbk");
    }
    QuietWindow window;
    window.password.Assign(PASSWORD);
    window.outputFolder = folder + "/";
    engine::JobOptions options;
    options.writeFormat = format;
    options.kdfCost = cost;
    const engine::JobResult r = engine::EncryptFiles(window, plain, options);
    for (const std::string& p : plain) std::remove(p.c_str());
    if (r.completed != count) return {};
    return containers;
}

struct Run {
    double seconds = 0;
    int completed = 0;
    int boxes = 0;
    unsigned derivations = 0;
    bool counted = false;
};

Run Decrypt(const std::vector<std::string>& inputs, const std::string& out, const char* password) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    QuietWindow window;
    QuietBoxes boxes;
    messages::SetErrorBoxPresenter(&boxes);
    window.password.Assign(password);
    window.outputFolder = out + "/";
    engine::JobOptions options;
    Run run;
    run.counted = CountDerivations(options, run.derivations);
    const auto start = Clock::now();
    const engine::JobResult r = engine::DecryptFiles(window, inputs, options);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    messages::SetErrorBoxPresenter(nullptr);
    run.completed = r.completed;
    run.boxes = window.boxes + boxes.boxes;
    std::filesystem::remove_all(out);
    return run;
}

void Measure(const char* name, const std::vector<std::string>& inputs, const std::string& out, int rounds) {
    for (const char* password : {PASSWORD, WRONG_PASSWORD}) {
        std::vector<double> times;
        Run last;
        for (int k = 0; k < rounds; ++k) {
            last = Decrypt(inputs, out, password);
            times.push_back(last.seconds);
        }
        std::sort(times.begin(), times.end());
        std::printf("%-34s %-15s median %8.3f s (min %8.3f)  completed %4d  boxes %4d  derivations %s\n", name,
                    password == PASSWORD ? "right password" : "wrong password", times[times.size() / 2], times.front(),
                    last.completed, last.boxes, last.counted ? std::to_string(last.derivations).c_str() : "-");
    }
}

std::string DefaultFolder() {
    struct stat info {};
    if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

}  // namespace

int main(int argc, char** argv) {
    std::string base = DefaultFolder();
    int rounds = 5;
    int cost = engine::KDF_COST_WRITTEN;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--dir" && k + 1 < argc) base = argv[++k];
        else if (arg == "--rounds" && k + 1 < argc) rounds = std::max(1, std::atoi(argv[++k]));
        else if (arg == "--cost" && k + 1 < argc) cost = std::atoi(argv[++k]);
        else {
            std::fprintf(stderr, "usage: bench_passwordcheck [--dir FOLDER] [--rounds N] [--cost LOG2N]\n");
            return 2;
        }
    }
    if (cost < engine::KDF_COST_MIN || cost > engine::KDF_COST_MAX) {
        std::fprintf(stderr, "the cost must be %d..%d\n", engine::KDF_COST_MIN, engine::KDF_COST_MAX);
        return 2;
    }
    char pattern[4096];
    std::snprintf(pattern, sizeof pattern, "%s/bench-passwordcheck-XXXXXX", base.c_str());
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = pattern;
    const std::string legacyFolder = folder + "/legacy", newFolder = folder + "/new", out = folder + "/out";
    std::filesystem::create_directories(legacyFolder);
    std::filesystem::create_directories(newFolder);

    const std::vector<std::string> legacy = EncryptJob(legacyFolder, "l", 1000, engine::FormatVersion::Legacy, 0);
    std::vector<std::string> mixed;
    for (int job = 0; job < 10; ++job) {
        const auto format = job % 2 == 0 ? engine::FormatVersion::V5 : engine::FormatVersion::V6;
        const auto made = EncryptJob(newFolder, "j" + std::to_string(job) + "-", 10, format, std::uint8_t(cost));
        mixed.insert(mixed.end(), made.begin(), made.end());
    }
    if (legacy.size() != 1000 || mixed.size() != 100) {
        std::fprintf(stderr, "could not make the containers in %s\n", folder.c_str());
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::printf("rounds %d, scrypt cost 2^%d, folder %s\n", rounds, cost, folder.c_str());
    Measure("1,000 legacy containers, 1 job", legacy, out, rounds);
    Measure("100 format 5/6 containers, 10 jobs", mixed, out, rounds);
    std::filesystem::remove_all(folder);
    return 0;
}
