#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/stream/BufferedFile.h"

using namespace engine;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::size_t SIZE = STREAM_BUFFER_SIZE;

Bytes Pattern(std::size_t n) {
    Bytes b(n);
    std::mt19937 random(42);
    for (auto& x : b) x = static_cast<std::uint8_t>(random());
    return b;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

long long DiskSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

}  // namespace

class TestBufferedFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::string Path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void readAtEndOfFile_data() {
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<int>("count");
        QTest::addColumn<uint>("result");
        QTest::addColumn<int>("delivered");
        QTest::newRow("7 from empty") << 0 << 7 << 38u << 0;
        QTest::newRow("7 from 3") << 3 << 7 << 38u << 3;
        QTest::newRow("7 from 7") << 7 << 7 << 0u << 7;
        QTest::newRow("0 from empty") << 0 << 0 << 0u << 0;
        QTest::newRow("across a refill") << int(SIZE) + 10 << int(SIZE) + 20 << 38u << int(SIZE) + 10;
    }
    void readAtEndOfFile() {
        QFETCH(int, fileSize);
        QFETCH(int, count);
        QFETCH(uint, result);
        QFETCH(int, delivered);
        const Bytes content = Pattern(std::size_t(fileSize));
        WriteFile(Path("r"), content);
        BufferedFile f;
        QVERIFY(f.OpenRead(Path("r")));
        Bytes out(std::size_t(count) + 1);
        std::size_t got = 99;
        QCOMPARE(f.Read(out.data(), std::size_t(count), got), result);
        QCOMPARE(got, std::size_t(delivered));
        QVERIFY(std::equal(content.begin(), content.begin() + delivered, out.begin()));
        QCOMPARE(f.Close(), 0u);
    }
    void exactBufferSizedFile() {
        const Bytes content = Pattern(SIZE);
        WriteFile(Path("exact"), content);
        BufferedFile f;
        QVERIFY(f.OpenRead(Path("exact")));
        Bytes out(SIZE);
        std::size_t got = 0;
        for (std::size_t at = 0; at < SIZE; at += 512) {
            QCOMPARE(f.Read(out.data() + at, 512, got), 0u);
            QCOMPARE(got, std::size_t(512));
        }
        QCOMPARE(out, content);
        QVERIFY(!f.AtEnd());  // the end is not known until a refill finds nothing
        std::uint8_t byte = 0;
        QCOMPARE(f.Read(&byte, 1, got), BufferedFile::RESULT_END_OF_FILE);
        QCOMPARE(got, std::size_t(0));
        QVERIFY(f.AtEnd());
        // Bytes appended now stay unseen: once at the end, Read makes no
        // further system call.
        std::ofstream(Path("exact"), std::ios::binary | std::ios::app) << "more";
        QCOMPARE(f.Read(&byte, 1, got), BufferedFile::RESULT_END_OF_FILE);
        QCOMPARE(got, std::size_t(0));
    }
    void readsInOddPiecesMatchFile_data() {
        QTest::addColumn<int>("largest");
        QTest::newRow("pieces within a buffer") << 70000;
        QTest::newRow("pieces across buffers") << int(2 * SIZE + 3);
    }
    void readsInOddPiecesMatchFile() {
        QFETCH(int, largest);
        const Bytes content = Pattern(7 * SIZE + 1234);
        WriteFile(Path("pieces"), content);
        BufferedFile f;
        QVERIFY(f.OpenRead(Path("pieces")));
        Bytes out;
        std::mt19937 random(7);
        std::size_t got = 0;
        while (out.size() < content.size()) {
            Bytes piece(1 + random() % std::uint32_t(largest));
            const std::uint32_t r = f.Read(piece.data(), piece.size(), got);
            out.insert(out.end(), piece.begin(), piece.begin() + long(got));
            if (r != 0) {
                QCOMPARE(r, BufferedFile::RESULT_END_OF_FILE);
                break;
            }
        }
        QCOMPARE(out, content);
    }
    // Reads and writes of a buffer's worth or more go straight between the
    // file and the caller's memory, in the same buffer-sized system calls;
    // mixed with small pieces the bytes stay in order.
    void largePiecesMatchFile() {
        const Bytes content = Pattern(4 * SIZE + 777);
        {
            BufferedFile w;
            QVERIFY(w.OpenWrite(Path("large")));
            std::size_t accepted = 0;
            QCOMPARE(w.Write(content.data(), 2 * SIZE, accepted), 0u);  // straight from memory
            QCOMPARE(w.PendingBytes(), std::size_t(0));
            QCOMPARE(w.Write(content.data() + 2 * SIZE, 100, accepted), 0u);  // buffered
            QCOMPARE(w.PendingBytes(), std::size_t(100));
            QCOMPARE(w.Write(content.data() + 2 * SIZE + 100, 2 * SIZE + 677, accepted), 0u);
            QCOMPARE(w.PendingBytes(), std::size_t(777));
            QCOMPARE(w.Close(), 0u);
        }
        QCOMPARE(ReadFile(Path("large")), content);

        BufferedFile f;
        QVERIFY(f.OpenRead(Path("large")));
        Bytes out(content.size());
        std::size_t got = 0;
        QCOMPARE(f.Read(out.data(), 10, got), 0u);                 // fills the buffer
        QCOMPARE(f.Read(out.data() + 10, 2 * SIZE + 5, got), 0u);  // buffer, then straight
        QCOMPARE(got, std::size_t(2 * SIZE + 5));
        QCOMPARE(f.Read(out.data() + 2 * SIZE + 15, SIZE, got), 0u);
        const std::size_t at = 3 * SIZE + 15;
        QCOMPARE(f.Read(out.data() + at, content.size() - at + 1, got), BufferedFile::RESULT_END_OF_FILE);
        QCOMPARE(got, content.size() - at);  // straight, short at the end
        QCOMPARE(out, content);
        QVERIFY(f.AtEnd());
    }
    void largeWriteFailsAtItsBuffer() {
        const Bytes content = Pattern(3 * SIZE);
        BufferedFile f;
        QVERIFY(f.OpenWrite("/dev/full"));
        std::size_t accepted = 0;
        QCOMPARE(f.Write(content.data(), 3 * SIZE, accepted), std::uint32_t(ENOSPC));
        QCOMPARE(accepted, std::size_t(SIZE));  // the first buffer's worth met the error
        QCOMPARE(f.PendingBytes(), std::size_t(0));
        QCOMPARE(f.Close(), std::uint32_t(ENOSPC));
    }
    void wrongDirection() {
        WriteFile(Path("dir"), Pattern(10));
        std::uint8_t b[4] {};
        std::size_t got = 9;
        BufferedFile closed;
        QCOMPARE(closed.Read(b, 4, got), BufferedFile::RESULT_INVALID_HANDLE);
        QCOMPARE(got, std::size_t(0));
        QCOMPARE(closed.Write(b, 4), BufferedFile::RESULT_INVALID_HANDLE);
        BufferedFile writer;
        QVERIFY(writer.OpenWrite(Path("w")));
        QCOMPARE(writer.Read(b, 4, got), BufferedFile::RESULT_INVALID_HANDLE);
        BufferedFile reader;
        QVERIFY(reader.OpenRead(Path("dir")));
        QCOMPARE(reader.Write(b, 4), BufferedFile::RESULT_INVALID_HANDLE);
        QCOMPARE(reader.Close(), 0u);
        QCOMPARE(ReadFile(Path("dir")).size(), std::size_t(10));  // untouched
    }

    void writeFullBufferFlushesOnce() {
        const Bytes content = Pattern(SIZE);
        BufferedFile f;
        QVERIFY(f.OpenWrite(Path("full")));
        QCOMPARE(f.Write(content.data(), SIZE), 0u);
        QCOMPARE(DiskSize(Path("full")), (long long)SIZE);
        QCOMPARE(f.PendingBytes(), std::size_t(0));
        QCOMPARE(f.Close(), 0u);
        QCOMPARE(ReadFile(Path("full")), content);
    }
    void writeOneLessWaitsForClose() {
        const Bytes content = Pattern(SIZE - 1);
        BufferedFile f;
        QVERIFY(f.OpenWrite(Path("less")));
        QCOMPARE(f.Write(content.data(), content.size()), 0u);
        QCOMPARE(DiskSize(Path("less")), 0LL);
        QCOMPARE(f.PendingBytes(), SIZE - 1);
        QCOMPARE(f.Close(), 0u);
        QCOMPARE(ReadFile(Path("less")), content);
    }
    void writesInPiecesMatch() {
        const Bytes content = Pattern(2 * SIZE + 777);
        BufferedFile f;
        QVERIFY(f.OpenWrite(Path("wp")));
        std::mt19937 random(3);
        for (std::size_t at = 0; at < content.size();) {
            const std::size_t n = std::min<std::size_t>(1 + random() % 100000, content.size() - at);
            QCOMPARE(f.Write(content.data() + at, n), 0u);
            at += n;
        }
        QCOMPARE(f.Close(), 0u);
        QCOMPARE(ReadFile(Path("wp")), content);
    }
    void syncWritesPending() {
        BufferedFile f;
        QVERIFY(f.OpenWrite(Path("sync")));
        QCOMPARE(f.Write("abc", 3), 0u);
        QCOMPARE(f.Sync(), 0u);
        QCOMPARE(DiskSize(Path("sync")), 3LL);
        QCOMPARE(f.Close(), 0u);
    }

    void closeNeverOpened() {
        BufferedFile f;
        QCOMPARE(f.Close(), 0u);
        QCOMPARE(f.Close(), 0u);
    }
    void failedOpen() {
        BufferedFile f;
        QVERIFY(!f.OpenRead(Path("missing")));
        QCOMPARE(f.LastError(), std::uint32_t(ENOENT));
        QVERIFY(!f.IsOpen());
        QCOMPARE(f.Close(), 0u);
        QVERIFY(!f.OpenWrite(Path("no-folder/x")));
        QCOMPARE(f.LastError(), std::uint32_t(ENOENT));
        // The next successful open clears the error.
        WriteFile(Path("there"), Pattern(1));
        QVERIFY(f.OpenRead(Path("there")));
        QCOMPARE(f.LastError(), 0u);
    }
    void openWhileOpenFails() {
        WriteFile(Path("a"), Pattern(5));
        BufferedFile f;
        QVERIFY(f.OpenRead(Path("a")));
        QVERIFY(!f.OpenWrite(Path("b")));
        QVERIFY(f.IsReader());
        QCOMPARE(DiskSize(Path("b")), -1LL);  // nothing created
        std::uint8_t b[5];
        std::size_t got = 0;
        QCOMPARE(f.Read(b, 5, got), 0u);
    }
    void openReadOfFolderFails() {
        BufferedFile f;
        QVERIFY(!f.OpenRead(dir.path().toStdString()));
        QCOMPARE(f.LastError(), std::uint32_t(EISDIR));
        QVERIFY(!f.IsOpen());
    }
    void openWriteTruncates() {
        WriteFile(Path("old"), Pattern(1000));
        BufferedFile f;
        QVERIFY(f.OpenWrite(Path("old")));
        QCOMPARE(DiskSize(Path("old")), 0LL);
        QCOMPARE(f.Close(), 0u);
        QCOMPARE(DiskSize(Path("old")), 0LL);
    }
    void exclusiveCreate() {
        WriteFile(Path("taken"), Pattern(3));
        QVERIFY(::symlink(Path("elsewhere").c_str(), Path("link").c_str()) == 0);
        BufferedFile f;
        QVERIFY(!f.OpenWrite(Path("taken"), BufferedFile::CreateMode::Exclusive));
        QCOMPARE(f.LastError(), std::uint32_t(EEXIST));
        QCOMPARE(DiskSize(Path("taken")), 3LL);
        QVERIFY(!f.OpenWrite(Path("link"), BufferedFile::CreateMode::Exclusive));
        QCOMPARE(DiskSize(Path("elsewhere")), -1LL);  // the link was not followed
        QVERIFY(f.OpenWrite(Path("fresh"), BufferedFile::CreateMode::Exclusive, 0600));
        QCOMPARE(f.Close(), 0u);
        struct stat info {};
        QCOMPARE(::stat(Path("fresh").c_str(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777) & ~0600, 0);
    }
    void closeOnExec() {
        WriteFile(Path("cx"), Pattern(1));
        BufferedFile f;
        QVERIFY(f.OpenRead(Path("cx")));
        // The descriptor is the lowest free one; find it through /proc.
        bool found = false;
        for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System)) {
            if (fd.symLinkTarget() == QFileInfo(QString::fromStdString(Path("cx"))).canonicalFilePath()) {
                const QString fdinfo = "/proc/self/fdinfo/" + fd.fileName();
                QFile info(fdinfo);
                QVERIFY(info.open(QIODevice::ReadOnly));
                const QByteArray text = info.readAll();
                const int at = text.indexOf("flags:");
                const qlonglong flags = text.mid(at + 6).trimmed().split('\n').first().toLongLong(nullptr, 8);
                QVERIFY(flags & 02000000);  // O_CLOEXEC
                found = true;
            }
        }
        QVERIFY(found);
    }

    void failingWriteIsSticky() {
        // /dev/full fails every write with ENOSPC.
        const Bytes content = Pattern(SIZE);
        BufferedFile f;
        QVERIFY(f.OpenWrite("/dev/full"));
        QCOMPARE(f.Write(content.data(), SIZE), std::uint32_t(ENOSPC));
        QCOMPARE(f.LastError(), std::uint32_t(ENOSPC));
        QCOMPARE(f.PendingBytes(), std::size_t(0));  // the failed bytes are dropped
        QCOMPARE(f.Write("x", 1), std::uint32_t(ENOSPC));
        QCOMPARE(f.PendingBytes(), std::size_t(0));
        // Close still closes, and does not report the lost bytes as written.
        QCOMPARE(f.Close(), std::uint32_t(ENOSPC));
        QVERIFY(!f.IsOpen());
    }
    // A caller writing many pieces at once learns which byte's write met the
    // error: the one that filled the buffer that could not be written.
    void acceptedBytesBeforeAnError() {
        const Bytes content = Pattern(3 * SIZE);
        BufferedFile f;
        QVERIFY(f.OpenWrite("/dev/full"));
        std::size_t accepted = 1;
        QCOMPARE(f.Write(content.data(), 100, accepted), 0u);  // buffered
        QCOMPARE(accepted, std::size_t(100));
        QCOMPARE(f.Write(content.data(), 2 * SIZE, accepted), std::uint32_t(ENOSPC));
        QCOMPARE(accepted, std::size_t(SIZE - 100));  // up to the full buffer
        QCOMPARE(f.Write(content.data(), 10, accepted), std::uint32_t(ENOSPC));
        QCOMPARE(accepted, std::size_t(0));  // stopped before: nothing taken
        f.Close();

        BufferedFile fine;
        QVERIFY(fine.OpenWrite(Path("accepted")));
        QCOMPARE(fine.Write(content.data(), 3 * SIZE, accepted), 0u);
        QCOMPARE(accepted, std::size_t(3 * SIZE));
        QCOMPARE(fine.Close(), 0u);
        QCOMPARE(ReadFile(Path("accepted")), content);

        BufferedFile reader;
        QVERIFY(reader.OpenRead(Path("accepted")));
        QCOMPARE(reader.Write(content.data(), 1, accepted), BufferedFile::RESULT_INVALID_HANDLE);
        QCOMPARE(accepted, std::size_t(0));
    }
    void failingFinalWriteAtClose() {
        BufferedFile f;
        QVERIFY(f.OpenWrite("/dev/full"));
        QCOMPARE(f.Write("abc", 3), 0u);  // only buffered
        QCOMPARE(f.Close(), std::uint32_t(ENOSPC));
        QVERIFY(!f.IsOpen());
    }
    void shortWriteIsContinued_data() {
        QTest::addColumn<int>("pending");  // bytes buffered before the large write
        QTest::addColumn<int>("limit");
        QTest::newRow("straight write") << 0 << int(SIZE + 1000);
        QTest::newRow("cut in the pending bytes") << 100 << 50;
        QTest::newRow("cut in the caller's bytes") << 100 << 600;
        QTest::newRow("cut after the first buffer") << 100 << int(SIZE + 1000);
    }
    void shortWriteIsContinued() {
        // A file size limit makes the kernel write only the bytes up to the
        // limit (a short write) and fail the next call with EFBIG. The stream
        // must go on after the short write, from the right byte, and so meet
        // the error.
        QFETCH(int, pending);
        QFETCH(int, limit);
        struct rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit lowered = old;
        lowered.rlim_cur = static_cast<rlim_t>(limit);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        const Bytes content = Pattern(3 * SIZE);
        BufferedFile f;
        bool opened = f.OpenWrite(Path("short"));
        const std::uint32_t first = opened ? f.Write(content.data(), std::size_t(pending)) : 1;
        const std::uint32_t second = opened ? f.Write(content.data() + pending, 2 * SIZE) : 1;
        const std::uint32_t closed = f.Close();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        QVERIFY(opened);
        QCOMPARE(first, 0u);
        QCOMPARE(second, std::uint32_t(EFBIG));
        QCOMPARE(closed, std::uint32_t(EFBIG));
        QCOMPARE(DiskSize(Path("short")), (long long)limit);
        const Bytes written = ReadFile(Path("short"));
        QVERIFY(std::equal(written.begin(), written.end(), content.begin()));
    }
    void fileSize() {
        WriteFile(Path("sz"), Pattern(12345));
        BufferedFile f;
        std::uint64_t size = 1;
        QVERIFY(!f.FileSize(size));
        QVERIFY(f.OpenRead(Path("sz")));
        QVERIFY(f.FileSize(size));
        QCOMPARE(size, std::uint64_t(12345));
    }
};

QTEST_GUILESS_MAIN(TestBufferedFile)
#include "tst_bufferedfile.moc"
