// Throughput of the engine's jobs on a large file held in the page cache,
// beside OpenSSL's raw rates measured in the same run, and the peak memory
// of the command-line tool. Not run by the tests.
//
//   bench_engine [--size MIB] [--dir FOLDER] [--rounds N] [--high-priority]
//                [--no-format5] [--no-cli]
//
// The folder defaults to /dev/shm (so that the jobs' final flush to disk
// does not measure the disk), else $TMPDIR or /tmp.
//
// What is measured:
// - Raw rates, one core, 64 KiB calls: AES-256-CBC encryption (the limit of
//   both formats' encryption: the CBC chain is serial), SHA-1 (what legacy
//   decryption digests) and HMAC-SHA-256 (format 5's MAC). Each raw rate is
//   taken right before and right after the engine figure it is compared
//   with, and the two are averaged, so that a change in the machine's load
//   during the run touches both sides alike.
// - Engine rates: one file through EncryptFiles / DecryptFiles, timed from
//   the start of the file's data (the job reads its tick source there, after
//   the header, the key derivation and the password check) to the file's
//   completion (the output renamed into place): the fixed costs, set-up and
//   scrypt, are left out.
// - Goal: encryption >= 0.8 x raw AES encryption; decryption >= 0.8 x the raw
//   rate of its digest; the upgrade of a legacy container (legacy reading,
//   SHA-1 on the side lane, the current format sealed on the job's thread)
//   >= 0.8 x raw SHA-1.
// - Memory for the output: on a virtual machine that hands freed memory back
//   to its host (free page reporting), the first touch of such a page costs
//   a fault in the host, and writing a gigabyte of new page cache can take
//   several times as long as the job's work. Right before each job the
//   benchmark touches as much memory as the job will write and frees it, so
//   that the job finds its pages backed, as on a machine of its own.
// - --high-priority (root): the benchmark runs in a session of its own whose
//   scheduling group has the highest weight, so that other sessions' work
//   on a shared machine does not take its cores while it measures.
// - Peak memory: the sealbrook program (maximum resident set of the child)
//   encrypting and decrypting a 16 MiB and the big file in both formats;
//   format 5 also shown less scrypt's own buffer.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/crypto/Kdf.h"
#include "engine/format/ContainerFormat.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/UpgradeFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/StagedOutput.h"
#include "engine/progress/TickSource.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char PASSWORD[] = "benchmark password";

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}
double MiBPerSecond(std::uint64_t bytes, double seconds) { return seconds > 0 ? bytes / 1048576.0 / seconds : 0; }

// A window that shows nothing, answers Yes, and notes when the one file's
// data starts and when the file is complete.
class TimingWindow final : public engine::JobWindow {
public:
    void SetRowProgress(int, std::uint32_t) override {}
    void UpdateTrayTip(const std::string&) override {}
    void ReportFileStarted(int) override { inFile_ = true; }
    void ReportProgress(const engine::ProgressReport&) override {}
    void ReportFileSkipped(const engine::SkipReport&) override {}
    void ReportFileCompleted(int) override {
        completedAt_ = Clock::now();
        ++completed_;
    }
    void ReportFileFailed(int, const engine::PERROR_TYPES_T& e) override {
        std::fprintf(stderr, "failed: %u %s\n", e.code, e.path.c_str());
    }
    void RefreshCounters(int, int, int) override {}
    void ReportJobFinished(messages::MessageId) override {}
    void SetBackgroundBitmap(int) override {}
    bool AskOverwrite(const std::string&) override { return true; }

    // The job's tick source: the first reading inside the file is the start
    // of its data.
    engine::TickSource Ticks() {
        return [this, base = engine::SystemTicks()] {
            if (inFile_ && !dataSeen_) {
                dataSeen_ = true;
                dataAt_ = Clock::now();
            }
            return base();
        };
    }
    bool Ok() const { return completed_ == 1 && dataSeen_; }
    double DataSeconds() const { return Seconds(dataAt_, completedAt_); }

private:
    bool inFile_ = false;
    bool dataSeen_ = false;
    int completed_ = 0;
    Clock::time_point dataAt_ {}, completedAt_ {};
};

bool MakeFile(const std::string& path, std::uint64_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::vector<unsigned char> block(1 << 20);
    for (std::uint64_t done = 0; done < size; done += block.size()) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - done));
        if (RAND_bytes(block.data(), static_cast<int>(n)) != 1 || std::fwrite(block.data(), 1, n, f) != n) {
            std::fclose(f);
            return false;
        }
    }
    return std::fclose(f) == 0;
}

// The raw rates: about `total` bytes through one context, 64 KiB per call.
constexpr std::size_t RAW_CALL = 64 * 1024;

double RawAesEncrypt(std::uint64_t total) {
    std::vector<unsigned char> buffer(RAW_CALL);
    RAND_bytes(buffer.data(), static_cast<int>(buffer.size()));
    unsigned char key[32], iv[16];
    RAND_bytes(key, sizeof key);
    RAND_bytes(iv, sizeof iv);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    const auto start = Clock::now();
    for (std::uint64_t done = 0; done < total; done += RAW_CALL) {
        int out = 0;
        EVP_EncryptUpdate(ctx.get(), buffer.data(), &out, buffer.data(), static_cast<int>(RAW_CALL));
    }
    return MiBPerSecond(total, Seconds(start, Clock::now()));
}

double RawDigest(std::uint64_t total, const EVP_MD* md) {
    std::vector<unsigned char> buffer(RAW_CALL);
    RAND_bytes(buffer.data(), static_cast<int>(buffer.size()));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), md, nullptr);
    const auto start = Clock::now();
    for (std::uint64_t done = 0; done < total; done += RAW_CALL) EVP_DigestUpdate(ctx.get(), buffer.data(), RAW_CALL);
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), value, &length);
    return MiBPerSecond(total, Seconds(start, Clock::now()));
}

double RawHmacSha256(std::uint64_t total) {
    std::vector<unsigned char> buffer(RAW_CALL);
    RAND_bytes(buffer.data(), static_cast<int>(buffer.size()));
    unsigned char key[32];
    RAND_bytes(key, sizeof key);
    std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr), EVP_MAC_free);
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(EVP_MAC_CTX_new(mac.get()), EVP_MAC_CTX_free);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    EVP_MAC_init(ctx.get(), key, sizeof key, params);
    const auto start = Clock::now();
    for (std::uint64_t done = 0; done < total; done += RAW_CALL) EVP_MAC_update(ctx.get(), buffer.data(), RAW_CALL);
    unsigned char tag[32];
    std::size_t length = 0;
    EVP_MAC_final(ctx.get(), tag, &length, sizeof tag);
    return MiBPerSecond(total, Seconds(start, Clock::now()));
}

struct Pair {
    double engine = 0;
    double raw = 0;
    bool ok = false;
    double Ratio() const { return raw > 0 ? engine / raw : 0; }
};

// Touches `bytes` of fresh memory and frees it (see the top of the file).
void WarmMemory(std::uint64_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    for (std::uint64_t at = 0; at < bytes; at += 4096) static_cast<volatile char*>(p)[at] = 1;
    ::munmap(p, bytes);
}

// Own session, highest weight for its scheduling group; false when refused.
bool RaisePriority() {
    ::setsid();
    std::FILE* f = std::fopen("/proc/self/autogroup", "w");
    if (f == nullptr) return false;
    const bool ok = std::fputs("-20", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// One job over one file; the engine's data rate, with the raw rate taken
// before and after it.
template <class Raw, class Job>
Pair Measure(std::uint64_t size, Raw raw, Job job) {
    const std::uint64_t rawBytes = std::max<std::uint64_t>(size / 4, 64 << 20);
    Pair p;
    const double before = raw(rawBytes);
    WarmMemory(size + (size / 4));
    TimingWindow window;
    job(window);
    const double after = raw(rawBytes);
    p.raw = (before + after) / 2;
    p.ok = window.Ok();
    p.engine = p.ok ? MiBPerSecond(size, window.DataSeconds()) : 0;
    return p;
}

double LoadAverage() {
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Peak resident memory (KiB) of the sealbrook program running `args`, or -1.
long ProgramPeakKiB(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = SEALBROOK_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Quiet: decrypting legacy containers warns about each.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t mib = 1024;
    std::string folder;
    int rounds = 1;
    bool format5 = true, cli = true, priority = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) mib = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) folder = argv[++i];
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-format5") == 0) format5 = false;
        else if (std::strcmp(argv[i], "--no-cli") == 0) cli = false;
        else if (std::strcmp(argv[i], "--high-priority") == 0) priority = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--size MIB] [--dir FOLDER] [--rounds N] [--high-priority] [--no-format5] "
                         "[--no-cli]\n",
                         argv[0]);
            return 2;
        }
    }
    if (priority && !RaisePriority()) std::fprintf(stderr, "--high-priority: not allowed, measuring as is\n");
    if (folder.empty()) {
        if (engine::IsFolder("/dev/shm")) folder = "/dev/shm";
        else if (const char* t = std::getenv("TMPDIR")) folder = t;
        else folder = "/tmp";
    }
    folder += "/sealbrook-bench-" + std::to_string(::getpid());
    if (::mkdir(folder.c_str(), 0700) != 0) {
        std::perror(folder.c_str());
        return 1;
    }
    const std::uint64_t size = mib << 20;
    const std::string input = folder + "/data.bin", container = input + ".sbk", back = folder + "/back/";
    ::mkdir(back.c_str(), 0700);
    std::printf("folder: %s\nfile:   %llu MiB, %d round(s)\n", folder.c_str(), static_cast<unsigned long long>(mib),
                rounds);
    if (!MakeFile(input, size)) {
        std::fprintf(stderr, "cannot write %s\n", input.c_str());
        return 1;
    }

    auto aes = [](std::uint64_t n) { return RawAesEncrypt(n); };
    auto sha1 = [](std::uint64_t n) { return RawDigest(n, EVP_sha1()); };
    auto hmac = [](std::uint64_t n) { return RawHmacSha256(n); };
    auto encrypt = [&](engine::FormatVersion format) {
        return [&, format](TimingWindow& w) {
            w.password.Assign(PASSWORD);
            w.outputFolder = folder + "/";
            engine::JobOptions options;
            options.writeFormat = format;
            options.ticks = w.Ticks();
            engine::EncryptFiles(w, {input}, options);
        };
    };
    auto decrypt = [&](TimingWindow& w) {
        w.password.Assign(PASSWORD);
        w.outputFolder = back;
        engine::JobOptions options;
        options.ticks = w.Ticks();
        engine::DecryptFiles(w, {container}, options);
        ::unlink((back + "data.bin").c_str());
    };

    // Replaces the legacy container in place; the next encryption writes it
    // anew.
    auto upgrade = [&](TimingWindow& w) {
        w.password.Assign(PASSWORD);
        engine::JobOptions options;
        options.ticks = w.Ticks();
        engine::UpgradeFiles(w, {container}, options);
    };

    struct Row {
        const char* name;
        const char* rawName;
        std::vector<Pair> pairs;
    };
    std::vector<Row> rows = {{"legacy encrypt", "AES-256-CBC encrypt", {}},
                             {"legacy decrypt", "SHA-1", {}},
                             {"legacy upgrade", "SHA-1", {}},
                             {"format 5 encrypt", "AES-256-CBC encrypt", {}},
                             {"format 5 decrypt", "HMAC-SHA-256", {}}};
    bool ok = true;
    for (int round = 1; round <= rounds; ++round) {
        std::printf("\nround %d (load average %.2f)\n", round, LoadAverage());
        rows[0].pairs.push_back(Measure(size, aes, encrypt(engine::FormatVersion::Legacy)));
        rows[1].pairs.push_back(Measure(size, sha1, decrypt));
        rows[2].pairs.push_back(Measure(size, sha1, upgrade));
        if (format5) {
            rows[3].pairs.push_back(Measure(size, aes, encrypt(engine::FormatVersion::V5)));
            rows[4].pairs.push_back(Measure(size, hmac, decrypt));
        }
        for (const Row& row : rows) {
            if (row.pairs.empty()) continue;
            const Pair& p = row.pairs.back();
            ok = ok && p.ok;
            std::printf("  %-17s %8.1f MiB/s   raw %-20s %8.1f MiB/s   ratio %.2f%s\n", row.name, p.engine, row.rawName,
                        p.raw, p.Ratio(), p.ok ? "" : "   (FAILED)");
        }
        std::fflush(stdout);
    }
    ::unlink(container.c_str());

    if (rounds > 1) {
        std::printf("\nmedian ratio over %d rounds (best):\n", rounds);
        for (Row& row : rows) {
            if (row.pairs.empty()) continue;
            std::vector<double> ratios;
            for (const Pair& p : row.pairs) ratios.push_back(p.Ratio());
            std::sort(ratios.begin(), ratios.end());
            std::printf("  %-17s %.2f (%.2f)\n", row.name, ratios[ratios.size() / 2], ratios.back());
        }
    }

    if (cli) {
        // The program's peak memory: the same small and big file, both formats.
        const std::string pw = folder + "/pw", small = folder + "/small.bin";
        std::FILE* f = std::fopen(pw.c_str(), "w");
        if (f != nullptr) {
            std::fprintf(f, "%s\n", PASSWORD);
            std::fclose(f);
        }
        MakeFile(small, 16 << 20);
        const long scryptKiB = static_cast<long>(
            engine::ScryptMemory({engine::KDF_COST_WRITTEN, engine::SCRYPT_R, engine::SCRYPT_P}) / 1024);
        std::printf("\npeak memory of sealbrook (maximum resident set), KiB:\n");
        std::printf("  %-9s %-8s %12s %12s   %s\n", "format", "job", "16 MiB", (std::to_string(mib) + " MiB").c_str(),
                    "(format 5: less scrypt's buffer)");
        for (const bool legacy : {true, false}) {
            if (!legacy && !format5) continue;
            long figures[2][2] = {};
            const std::string files[2] = {small, input};
            for (int i = 0; i < 2; ++i) {
                std::vector<std::string> enc = {"encrypt", "-q", "-y", "--password-file", pw, files[i]};
                if (legacy) enc.insert(enc.begin() + 1, "--legacy-format");
                figures[0][i] = ProgramPeakKiB(enc);
                figures[1][i] =
                    ProgramPeakKiB({"decrypt", "-q", "-y", "--password-file", pw, "-o", back, files[i] + ".sbk"});
                ::unlink((files[i] + ".sbk").c_str());
                ::unlink((back + (i == 0 ? "small.bin" : "data.bin")).c_str());
            }
            for (int j = 0; j < 2; ++j) {
                std::printf("  %-9s %-8s %12ld %12ld", legacy ? "legacy" : "format 5", j == 0 ? "encrypt" : "decrypt",
                            figures[j][0], figures[j][1]);
                if (!legacy) std::printf("   (%ld, %ld)", figures[j][0] - scryptKiB, figures[j][1] - scryptKiB);
                std::printf("\n");
                ok = ok && figures[j][0] > 0 && figures[j][1] > 0;
            }
        }
        ::unlink(small.c_str());
        ::unlink(pw.c_str());
    }
    ::unlink(input.c_str());
    ::rmdir(back.c_str());
    ::rmdir(folder.c_str());
    return ok ? 0 : 1;
}
