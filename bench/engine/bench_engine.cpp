// Throughput of the engine's jobs on a large file held in the page cache,
// beside OpenSSL's raw AES-256-CBC and SHA-1 rates on the same machine, and
// the process's peak memory. Not run by the tests.
//
//   bench_engine [--size MIB] [--dir FOLDER] [--no-format5]
//
// The folder defaults to /dev/shm (so that the jobs' final flush to disk
// does not measure the disk), else $TMPDIR or /tmp.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/StagedOutput.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window that shows nothing and keeps whatever exists.
class SilentWindow final : public engine::JobWindow {
public:
    void SetRowProgress(int, std::uint32_t) override {}
    void UpdateTrayTip(const std::string&) override {}
    void ReportFileStarted(int) override {}
    void ReportProgress(const engine::ProgressReport&) override { ++refreshes; }
    void ReportFileSkipped(const engine::SkipReport&) override {}
    void ReportFileCompleted(int) override { ++completed; }
    void ReportFileFailed(int, const engine::PERROR_TYPES_T& e) override {
        std::fprintf(stderr, "failed: %u %s\n", e.code, e.path.c_str());
    }
    void RefreshCounters(int, int, int) override {}
    void ReportJobFinished(app::MessageId) override {}
    void SetBackgroundBitmap(int) override {}
    bool AskOverwrite(const std::string&) override { return true; }
    int refreshes = 0;
    int completed = 0;
};

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double MiBPerSecond(std::uint64_t bytes, double seconds) { return bytes / 1048576.0 / seconds; }

long PeakKiB() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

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

// Reads the file once so that it sits in the page cache.
void Warm(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return;
    std::vector<char> block(1 << 20);
    while (std::fread(block.data(), 1, block.size(), f) > 0) {
    }
    std::fclose(f);
}

// OpenSSL's AES-256-CBC over `total` bytes, `callSize` bytes per call.
double RawAes(std::uint64_t total, std::size_t callSize) {
    std::vector<unsigned char> buffer(callSize + 16);
    RAND_bytes(buffer.data(), static_cast<int>(callSize));
    unsigned char key[32], iv[16];
    RAND_bytes(key, sizeof key);
    RAND_bytes(iv, sizeof iv);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv);
    const auto start = Clock::now();
    for (std::uint64_t done = 0; done < total; done += callSize) {
        int out = 0;
        EVP_EncryptUpdate(ctx.get(), buffer.data(), &out, buffer.data(), static_cast<int>(callSize));
    }
    return MiBPerSecond(total, Seconds(start));
}

double RawAesDecrypt(std::uint64_t total, std::size_t callSize) {
    std::vector<unsigned char> buffer(callSize + 16);
    RAND_bytes(buffer.data(), static_cast<int>(callSize));
    unsigned char key[32], iv[16];
    RAND_bytes(key, sizeof key);
    RAND_bytes(iv, sizeof iv);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    const auto start = Clock::now();
    for (std::uint64_t done = 0; done < total; done += callSize) {
        int out = 0;
        EVP_DecryptUpdate(ctx.get(), buffer.data(), &out, buffer.data(), static_cast<int>(callSize));
    }
    return MiBPerSecond(total, Seconds(start));
}

double RawSha1(std::uint64_t total, std::size_t callSize) {
    std::vector<unsigned char> buffer(callSize);
    RAND_bytes(buffer.data(), static_cast<int>(callSize));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr);
    const auto start = Clock::now();
    for (std::uint64_t done = 0; done < total; done += callSize) EVP_DigestUpdate(ctx.get(), buffer.data(), callSize);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    return MiBPerSecond(total, Seconds(start));
}

struct JobFigures {
    double encrypt = 0;
    double decrypt = 0;
    bool ok = false;
};

JobFigures RunJobs(const std::string& folder, const std::string& input, std::uint64_t size,
                   engine::FormatVersion format) {
    JobFigures figures;
    const std::string back = folder + "/back/";
    ::mkdir(back.c_str(), 0700);

    SilentWindow encrypting;
    encrypting.password.Assign("benchmark password");
    encrypting.outputFolder = folder + "/";
    engine::JobOptions options;
    options.writeFormat = format;
    auto start = Clock::now();
    engine::EncryptFiles(encrypting, {input}, options);
    figures.encrypt = MiBPerSecond(size, Seconds(start));

    const std::string container = input + ".sbk";
    SilentWindow decrypting;
    decrypting.password.Assign("benchmark password");
    decrypting.outputFolder = back;
    start = Clock::now();
    engine::DecryptFiles(decrypting, {container}, options);
    figures.decrypt = MiBPerSecond(size, Seconds(start));

    figures.ok = encrypting.completed == 1 && decrypting.completed == 1;
    const std::string restored = back + "data.bin";
    ::unlink(restored.c_str());
    ::unlink(container.c_str());
    ::rmdir(back.c_str());
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t mib = 1024;
    std::string folder;
    bool format5 = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) mib = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) folder = argv[++i];
        else if (std::strcmp(argv[i], "--no-format5") == 0) format5 = false;
        else {
            std::fprintf(stderr, "usage: %s [--size MIB] [--dir FOLDER] [--no-format5]\n", argv[0]);
            return 2;
        }
    }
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
    const std::string input = folder + "/data.bin";

    std::printf("folder: %s\nfile:   %llu MiB\n\n", folder.c_str(), static_cast<unsigned long long>(mib));
    if (!MakeFile(input, size)) {
        std::fprintf(stderr, "cannot write %s\n", input.c_str());
        return 1;
    }
    Warm(input);
    const long baseKiB = PeakKiB();

    const double aes64k = RawAes(size, 64 * 1024);
    const double aes512 = RawAes(size, 512);
    const double aesDecrypt512 = RawAesDecrypt(size, 512);
    const double sha64k = RawSha1(size, 64 * 1024);
    const double sha512 = RawSha1(size, 512);
    // Each job runs the cipher and the digest in turn over the same bytes:
    // the best it can do.
    const double bound = 1.0 / (1.0 / aes512 + 1.0 / sha512);
    const double decryptBound = 1.0 / (1.0 / aesDecrypt512 + 1.0 / sha512);

    // A small run first: the peak memory must not grow with the file size.
    const std::string small = folder + "/small.bin";
    MakeFile(small, 16 << 20);
    {
        SilentWindow w;
        w.password.Assign("x");
        w.outputFolder = folder + "/";
        engine::EncryptFiles(w, {small});
        ::unlink((small + ".sbk").c_str());
        ::unlink(small.c_str());
    }
    const long smallKiB = PeakKiB();

    const JobFigures legacy = RunJobs(folder, input, size, engine::FormatVersion::Legacy);
    const long legacyKiB = PeakKiB();
    JobFigures v5;
    v5.ok = true;
    if (format5) v5 = RunJobs(folder, input, size, engine::FormatVersion::V5);
    const long v5KiB = PeakKiB();
    ::unlink(input.c_str());
    ::rmdir(folder.c_str());

    std::printf("OpenSSL AES-256-CBC encrypt, 64 KiB calls   %8.1f MiB/s\n", aes64k);
    std::printf("OpenSSL AES-256-CBC encrypt, 512 B calls    %8.1f MiB/s\n", aes512);
    std::printf("OpenSSL AES-256-CBC decrypt, 512 B calls    %8.1f MiB/s\n", aesDecrypt512);
    std::printf("OpenSSL SHA-1, 64 KiB calls                 %8.1f MiB/s\n", sha64k);
    std::printf("OpenSSL SHA-1, 512 B calls                  %8.1f MiB/s\n", sha512);
    std::printf("AES encrypt + SHA-1 in turn, 512 B (bound)  %8.1f MiB/s\n", bound);
    std::printf("AES decrypt + SHA-1 in turn, 512 B (bound)  %8.1f MiB/s\n\n", decryptBound);
    std::printf("engine encrypt, legacy                      %8.1f MiB/s   engine/raw AES %.2f   engine/bound %.2f%s\n",
                legacy.encrypt, legacy.encrypt / aes64k, legacy.encrypt / bound, legacy.ok ? "" : "   (FAILED)");
    std::printf("engine decrypt, legacy                      %8.1f MiB/s   engine/raw AES %.2f   engine/bound %.2f\n",
                legacy.decrypt, legacy.decrypt / aesDecrypt512, legacy.decrypt / decryptBound);
    if (format5) {
        std::printf("engine encrypt, format 5 (incl. one scrypt) %8.1f MiB/s   engine/raw AES %.2f%s\n", v5.encrypt,
                    v5.encrypt / aes64k, v5.ok ? "" : "   (FAILED)");
        std::printf("engine decrypt, format 5 (incl. one scrypt) %8.1f MiB/s   engine/raw AES %.2f\n", v5.decrypt,
                    v5.decrypt / aesDecrypt512);
    }
    std::printf("\n");
    std::printf("peak memory: after set-up %ld KiB, after a 16 MiB job %ld KiB, after the %llu MiB legacy jobs %ld KiB,\n"
                "             after the format 5 jobs %ld KiB (scrypt's own memory)\n",
                baseKiB, smallKiB, static_cast<unsigned long long>(mib), legacyKiB, v5KiB);
    return legacy.ok && v5.ok ? 0 : 1;
}
