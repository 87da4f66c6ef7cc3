/*
 * Tests update::ParsePeFileVersion on bytes and ReadPeFileVersion on files. The inputs are a
 * hand-written hex listing, pefixture images in several layouts, every truncated prefix, named
 * field edits with an expected status, single-byte flips, random bytes, paths that are not regular
 * files, and a 4 GiB sparse file. ApplyEdits addresses bytes through the offsets recorded in
 * pefixture::Image, and Describe folds status and version into one string so each check is a
 * single comparison. Most cases run both readers and expect the same result from each.
 */
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "PeFixture.h"
#include "update/PeVersion.h"

using update::ParsePeFileVersion;
using update::PeVersionStatus;
using update::ReadPeFileVersion;

// Lets PeVersionStatus be a QFETCH column type in hostileFields_data.
Q_DECLARE_METATYPE(PeVersionStatus)

namespace {

using Parts = std::array<std::uint16_t, 4>;

// Reads a commented hex listing: "OFFSET:" labels must match the number of
// bytes before them, so a slip in the listing fails loudly.
std::vector<std::uint8_t> ReadHexListing(const QString& path) {
    std::ifstream in(path.toStdString());
    std::vector<std::uint8_t> bytes;
    std::string line;
    while (std::getline(in, line)) {
        // find returns npos on a line without '#', so the whole line is kept.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            if (word.back() == ':') {
                // A label must equal the count of bytes read so far, so "10:" must come after
                // exactly 16 bytes. A label that is not hex makes stoul throw.
                const unsigned long label = std::stoul(word.substr(0, word.size() - 1), nullptr, 16);
                if (label != bytes.size())
                    throw std::runtime_error("label " + word + " at byte " + std::to_string(bytes.size()));
                continue;
            }
            // Every byte must be written as exactly two characters.
            if (word.size() != 2) throw std::runtime_error("bad byte " + word);
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return bytes;
}

std::size_t Base(const pefixture::Image& img, const QString& name) {
    if (name == "file") return 0;
    if (name == "coff") return img.coffHeader;
    if (name == "optional") return img.optionalHeader;
    if (name == "resdir") return img.resourceDirectoryEntry;
    if (name == "rsrcSection") return img.resourceSectionHeader;
    if (name == "root") return img.resourceRoot;
    if (name == "typeEntry") return img.versionTypeEntry;
    if (name == "langDir") return img.languageDirectory;
    if (name == "dataEntry") return img.dataEntry;
    if (name == "block") return img.versionBlock;
    if (name == "fixed") return img.fixedInfo;
    // An unknown base name aborts the run, so a misspelled edit cannot pass quietly.
    qFatal("unknown field base %s", qPrintable(name));
}

// Applies "base+offset:width=value" edits separated by ";"; a value
// "end-N" is the image size less N.
void ApplyEdits(pefixture::Image& img, const QString& edits) {
    for (const QString& edit : edits.split(';', Qt::SkipEmptyParts)) {
        // For example, "block+0:2=0xFFFF" splits into base block, offset 0, width 2 and value
        // 0xFFFF. Any width digit other than 2 writes four bytes.
        static const QRegularExpression form(R"(^(\w+)\+(\d+):(\d)=(0x[0-9A-Fa-f]+|\d+|end-\d+)$)");
        const auto m = form.match(edit.trimmed());
        if (!m.hasMatch()) qFatal("bad edit %s", qPrintable(edit));
        const std::size_t at = Base(img, m.captured(1)) + m.captured(2).toULongLong();
        const QString v = m.captured(4);
        // "end-N" counts back from the image size: on the 732-byte default image, "end-10" gives
        // 722. Other values use base 0, so a 0x prefix reads as hex.
        const auto value = static_cast<std::uint32_t>(v.startsWith("end-") ? img.bytes.size() - v.mid(4).toULongLong()
                                                                           : v.toULongLong(nullptr, 0));
        if (m.captured(3) == "2") pefixture::Put16(img.bytes, at, static_cast<std::uint16_t>(value));
        else pefixture::Put32(img.bytes, at, value);
    }
}

QString Describe(const update::PeVersionResult& r) {
    const auto p = r.version.Parts();
    return QString("%1 %2.%3.%4.%5").arg(update::PeVersionStatusName(r.status)).arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]);
}

}  // namespace

class TestPeVersion : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString WriteTemp(const QString& name, const std::vector<std::uint8_t>& bytes) {
        const QString path = dir.filePath(name);
        // Files live in the test's QTemporaryDir. Reusing a name overwrites the earlier file.
        if (!pefixture::WriteFile(path.toStdString(), bytes)) qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void handWrittenFixture() {
        const auto bytes = ReadHexListing(SEALBROOK_TEST_DATA_DIR "/data/version-7.300.65535.1.hex");
        QCOMPARE(bytes.size(), std::size_t {436});
        const auto fromMemory = ParsePeFileVersion(bytes);
        QCOMPARE(Describe(fromMemory), QString("Ok 7.300.65535.1"));
        // Checks the raw words as well: 7 and 300 pack into 0x0007012C, and 65535 and 1 pack into
        // 0xFFFF0001.
        QCOMPARE(fromMemory.version.fileVersionMS, 0x0007012Cu);
        QCOMPARE(fromMemory.version.fileVersionLS, 0xFFFF0001u);
        const auto fromFile = ReadPeFileVersion(WriteTemp("hand.dll", bytes).toStdString());
        QCOMPARE(Describe(fromFile), QString("Ok 7.300.65535.1"));
    }

    void builtImages_data() {
        QTest::addColumn<bool>("pe32Plus");
        QTest::addColumn<bool>("codeSectionFirst");
        QTest::addColumn<bool>("otherEntries");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("version");
        QTest::newRow("pe32 2.4.1.2") << false << true << true << 0x0409 << "2.4.1.2";
        QTest::newRow("pe32+ 2.4.1.2") << true << true << true << 0x0409 << "2.4.1.2";
        QTest::newRow("resources only") << false << false << false << 0x0409 << "2.4.10.0";
        // Language 0 and all-zero parts must still read as Ok.
        QTest::newRow("pe32+ bare") << true << false << false << 0 << "0.0.0.0";
        QTest::newRow("korean language") << false << true << true << 0x0412 << "65535.65535.65535.65535";
        // 1.256.4096.32768 packs into 0x00010100 and 0x10008000, so swapped or merged halves would
        // show.
        QTest::newRow("parts kept apart") << false << true << false << 0x0409 << "1.256.4096.32768";
    }
    void builtImages() {
        QFETCH(bool, pe32Plus);
        QFETCH(bool, codeSectionFirst);
        QFETCH(bool, otherEntries);
        QFETCH(int, language);
        QFETCH(QString, version);
        pefixture::Options o;
        const QStringList parts = version.split('.');
        for (int i = 0; i < 4; ++i) o.parts[i] = static_cast<std::uint16_t>(parts[i].toUInt());
        o.pe32Plus = pe32Plus;
        o.codeSectionFirst = codeSectionFirst;
        o.otherEntries = otherEntries;
        o.language = static_cast<std::uint16_t>(language);
        const auto img = pefixture::Build(o);
        QCOMPARE(Describe(ParsePeFileVersion(img.bytes)), "Ok " + version);
        QCOMPARE(Describe(ReadPeFileVersion(WriteTemp("built.dll", img.bytes).toStdString())), "Ok " + version);
    }

    // The image ends where its version block ends: every prefix is damaged.
    void everyTruncationFails() {
        const auto img = pefixture::Build();
        QVERIFY(ParsePeFileVersion(img.bytes).ok());
        // Only strict prefixes are taken, from 0 up to size - 1. The span views the bytes without
        // copying.
        for (std::size_t n = 0; n < img.bytes.size(); ++n) {
            const std::span<const std::uint8_t> prefix(img.bytes.data(), n);
            const auto r = ParsePeFileVersion(prefix);
            if (r.ok()) QFAIL(qPrintable(QString("prefix of %1 bytes read as %2").arg(n).arg(Describe(r))));
        }
        // Through the file reader too, cut inside the headers, the tree and the block.
        for (std::size_t n : {std::size_t {0}, std::size_t {63}, img.optionalHeader + 10, img.dataEntry + 8,
                              img.fixedInfo + 12, img.bytes.size() - 1}) {
            const std::vector<std::uint8_t> cut(img.bytes.begin(), img.bytes.begin() + static_cast<long>(n));
            QVERIFY2(!ReadPeFileVersion(WriteTemp("cut.dll", cut).toStdString()).ok(), qPrintable(QString::number(n)));
        }
    }

    void hostileFields_data() {
        QTest::addColumn<QString>("edits");
        QTest::addColumn<PeVersionStatus>("status");
        using S = PeVersionStatus;
        QTest::newRow("no MZ") << "file+0:2=0x5A4E" << S::NotPe;
        QTest::newRow("e_lfanew far past the end") << "file+60:4=0xFFFFFFF0" << S::NotPe;
        // The PE header would start 10 bytes before the end, with no room for the headers that
        // follow.
        QTest::newRow("e_lfanew into the last bytes") << "file+60:4=end-10" << S::NotPe;
        QTest::newRow("no PE signature") << "file+128:4=0x00004551" << S::NotPe;
        QTest::newRow("65535 sections") << "coff+2:2=0xFFFF" << S::NotPe;
        QTest::newRow("optional header 65535 bytes") << "coff+16:2=0xFFFF" << S::NotPe;
        QTest::newRow("optional header too short") << "coff+16:2=64" << S::NotPe;
        QTest::newRow("optional header empty") << "coff+16:2=0" << S::NotPe;
        QTest::newRow("unknown optional magic") << "optional+0:2=0x107" << S::NotPe;
        // With two data directories, index 2 (resources) does not exist.
        QTest::newRow("two data directories") << "optional+92:4=2" << S::NoResources;
        QTest::newRow("no resource rva") << "resdir+0:4=0" << S::NoResources;
        QTest::newRow("resource rva outside") << "resdir+0:4=0xFFFFFFF0" << S::NoResources;
        QTest::newRow("resource size below a header") << "resdir+4:4=8" << S::NoResources;
        // 20 bytes cover the 16-byte root header but not its entries. The 8 in the row above is
        // below even the header, and it gives a different status.
        QTest::newRow("resource size cuts the root") << "resdir+4:4=20" << S::NoVersionResource;
        QTest::newRow("section data past the end") << "rsrcSection+20:4=0xFFFFFF00" << S::NoResources;
        // The section's VA moves to 0x2010, so the resource RVA 0x2000 no longer falls inside it.
        QTest::newRow("section moved") << "rsrcSection+12:4=0x2010" << S::NoResources;
        QTest::newRow("section raw size cuts the tree") << "rsrcSection+16:4=40" << S::NoVersionResource;
        QTest::newRow("65535 root ids") << "root+14:2=0xFFFF" << S::NoVersionResource;
        QTest::newRow("65535 root names") << "root+12:2=0xFFFF" << S::NoVersionResource;
        QTest::newRow("no version type") << "typeEntry+0:4=17" << S::NoVersionResource;
        QTest::newRow("version type is a leaf") << "typeEntry+4:4=0x18" << S::NoVersionResource;
        QTest::newRow("version type far away") << "typeEntry+4:4=0xFFFFFFF0" << S::NoVersionResource;
        // A subdirectory offset of 0 sends the type entry back to the root; the reader must still
        // return.
        QTest::newRow("version type loops to the root") << "typeEntry+4:4=0x80000000" << S::NoVersionResource;
        QTest::newRow("no language") << "langDir+14:2=0" << S::NoVersionResource;
        QTest::newRow("language is a directory") << "langDir+20:4=0x80000000" << S::NoVersionResource;
        QTest::newRow("data entry outside the tree") << "langDir+20:4=0x7FFFFFF0" << S::NoVersionResource;
        QTest::newRow("data rva outside") << "dataEntry+0:4=0xFFFFFFF0" << S::BadVersionResource;
        // 0x1000 is the start of the 32-byte code section, which cannot hold the 92-byte block.
        QTest::newRow("data rva in a small section") << "dataEntry+0:4=0x1000" << S::BadVersionResource;
        QTest::newRow("data size too small") << "dataEntry+4:4=10" << S::BadVersionResource;
        QTest::newRow("block longer than the data") << "block+0:2=0xFFFF" << S::BadVersionResource;
        // Both sizes are enlarged, so only the file's own length can reject the block.
        QTest::newRow("block longer than the file") << "dataEntry+4:4=0xFFFF;block+0:2=0xFFFF" << S::BadVersionResource;
        QTest::newRow("block too short") << "block+0:2=40" << S::BadVersionResource;
        QTest::newRow("no value") << "block+2:2=0" << S::BadVersionResource;
        QTest::newRow("value longer than the block") << "block+2:2=0xFFFF" << S::BadVersionResource;
        QTest::newRow("wrong key") << "block+6:2=0x57" << S::BadVersionResource;
        // Offset 36 is the key's terminating unit, 6 + 2 * 15.
        QTest::newRow("key not terminated") << "block+36:2=0x41" << S::BadVersionResource;
        QTest::newRow("wrong signature") << "fixed+0:4=0xFEEF04BC" << S::BadVersionResource;
        // Generous sizes that the bounds still contain are not faults.
        QTest::newRow("many data directories") << "optional+92:4=0xFFFFFFFF" << S::Ok;
        QTest::newRow("huge resource size") << "resdir+4:4=0xFFFFFFFF" << S::Ok;
        QTest::newRow("huge data size") << "dataEntry+4:4=0xFFFFFFFF" << S::Ok;
        QTest::newRow("raw size past the file") << "rsrcSection+16:4=0x10000" << S::Ok;
    }
    void hostileFields() {
        QFETCH(QString, edits);
        QFETCH(PeVersionStatus, status);
        auto img = pefixture::Build();
        ApplyEdits(img, edits);
        const auto r = ParsePeFileVersion(img.bytes);
        // Comparing the names gives a readable message when the statuses differ.
        QCOMPARE(QString(update::PeVersionStatusName(r.status)), QString(update::PeVersionStatusName(status)));
        if (r.ok()) QCOMPARE(Describe(r), QString("Ok 2.4.1.2"));
        // The file reader must give the same status and version as the parse in memory.
        QCOMPARE(Describe(ReadPeFileVersion(WriteTemp("hostile.dll", img.bytes).toStdString())), Describe(r));
    }

    // Every single damaged byte either still reads or fails; the words of the
    // file version read back as they were changed. Under the sanitizers this
    // also shows that no damage leads to a read out of bounds.
    void everySingleByteDamage() {
        const auto img = pefixture::Build();
        for (std::size_t i = 0; i < img.bytes.size(); ++i) {
            // All bits, the top bit and the low bit of each byte in turn.
            for (std::uint8_t mask : {std::uint8_t {0xFF}, std::uint8_t {0x80}, std::uint8_t {0x01}}) {
                auto bytes = img.bytes;
                bytes[i] ^= mask;
                const auto r = ParsePeFileVersion(bytes);
                // Bytes fixed+8 to fixed+15 hold the file version words. A flip there must still
                // parse and change only that byte: at fixed+8 with mask 0x01 the shift is 32,
                // giving 0x0002000500010002.
                if (i >= img.fixedInfo + 8 && i < img.fixedInfo + 16) {
                    QVERIFY(r.ok());
                    const std::uint64_t words =
                        (std::uint64_t {r.version.fileVersionMS} << 32) | r.version.fileVersionLS;
                    // MS word in the high half, each little-endian.
                    const std::size_t shift =
                        i < img.fixedInfo + 12 ? 32 + 8 * (i - img.fixedInfo - 8) : 8 * (i - img.fixedInfo - 12);
                    const std::uint64_t expected = 0x0002000400010002ull ^ (std::uint64_t {mask} << shift);
                    QCOMPARE(words, expected);
                } else if (i >= img.fixedInfo && i < img.fixedInfo + 4) {
                    QVERIFY(!r.ok());
                }
            }
        }
    }

    void garbage_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("headers");
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("one byte") << 1 << false;
        QTest::newRow("random 300") << 300 << false;
        QTest::newRow("random 4096") << 4096 << false;
        QTest::newRow("random after real headers") << 4096 << true;
    }
    void garbage() {
        QFETCH(int, size);
        QFETCH(bool, headers);
        // A fixed seed makes every run see the same bytes. The one generator runs on across all
        // 200 rounds, so each round differs.
        std::mt19937 random(12345);
        const auto img = pefixture::Build();
        for (int round = 0; round < 200; ++round) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
            for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
            if (headers)
                std::copy(img.bytes.begin(), img.bytes.begin() + static_cast<long>(img.resourceRoot), bytes.begin());
            QVERIFY(!ParsePeFileVersion(bytes).ok());
        }
    }

    void notARegularFile() {
        QCOMPARE(ReadPeFileVersion("").status, PeVersionStatus::Unreadable);
        QCOMPARE(ReadPeFileVersion(dir.filePath("missing.dll").toStdString()).status, PeVersionStatus::Unreadable);
        // The temporary directory itself is not a regular file.
        QCOMPARE(ReadPeFileVersion(dir.path().toStdString()).status, PeVersionStatus::Unreadable);
        // A named pipe with no writer must not block the reader.
        const QString fifo = dir.filePath("pipe.dll");
        // With no writer, a blocking open of the pipe would hang the test rather than fail it.
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        QCOMPARE(ReadPeFileVersion(fifo.toStdString()).status, PeVersionStatus::Unreadable);
    }

    // A valid image followed by gigabytes of nothing is read without
    // loading the file: only the parts the headers point at are read.
    void hugeFileIsNotLoaded() {
        const QString path = WriteTemp("huge.dll", pefixture::Build().bytes);
        // Extends the file to 4 GiB (4 << 30); the bytes past the image read as zeros.
        QCOMPARE(::truncate(path.toLocal8Bit().constData(), off_t {4} << 30), 0);
        QCOMPARE(Describe(ReadPeFileVersion(path.toStdString())), QString("Ok 2.4.1.2"));
    }
};

// Runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestPeVersion)
#include "tst_peversion.moc"
