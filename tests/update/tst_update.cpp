/*
 * Tests the update check piece by piece and as a whole. The pieces are the message catalogue,
 * ReadDecimalNumber, reading the local version from PE files built by pefixture, parsing the
 * remote text, choosing the info URL, and fetching over HTTP from LocalHttpServer; the whole check
 * is CheckForUpdateAt with a RecordingBox. init gives each test a fresh server whose URL goes into
 * SEALBROOK_UPDATE_URL, a connectivity hook that reads `connected`, a URL opener that records into
 * `opened`, and English as the language; cleanup removes the hooks and the variable. The outcome
 * rows compare the returned value as an integer, together with the box shown, the URL opened and
 * the number of requests the server saw.
 */
#include <QtTest>

#include <random>

#include "BuildSettings.h"
#include "LocalHttpServer.h"
#include "PeFixture.h"
#include "RecordingBox.h"
#include "platform/qt/UrlOpener.h"
#include "platform/qt/NetworkRead.h"
#include "update/LocalVersion.h"
#include "update/Messages.h"
#include "update/RemoteVersion.h"
#include "update/UpdateCheck.h"

using update::VersionCheck;

namespace {

const QString kEnglishTitle = QStringLiteral("Sealbrook 2.4 - Update Check");

// Lines end in \r\n, which the texts from the message tables must match exactly.
QString NewerText(const QString& local, const QString& remote) {
    return "The Sealbrook has been updated to the new version.\r\n\r\n" + local + " -> " + remote +
           "\r\n\r\nDo you want to go to the download site?";
}
// %PATH% is replaced by the DLL path before comparing, in outcomes.
const QString kNoFile = QStringLiteral("Can not find the original file.\r\n%PATH%");
const QString kNoConnection = QStringLiteral("Can not find a network connection.\r\n%PATH%");
const QString kNoVersionInfo = QStringLiteral("can not find update version information.\r\n%PATH%");

pefixture::Image ImageOf(const QString& version) {
    pefixture::Options o;
    const QStringList parts = version.split('.');
    // Missing parts become 0 through value(), so "2.4" builds 2.4.0.0.
    for (int i = 0; i < 4; ++i) o.parts[i] = static_cast<std::uint16_t>(parts.value(i).toUInt());
    return pefixture::Build(o);
}

// The file that stands in for Sealbrook.dll: a version, or a kind of damage.
std::vector<std::uint8_t> LocalFile(const QString& kind) {
    if (kind == "truncated") {
        auto img = pefixture::Build();
        // Cuts six bytes into the fixed info, before the file version words.
        img.bytes.resize(img.fixedInfo + 6);
        return img.bytes;
    }
    if (kind == "oversized") {
        // The version block claims 64 KiB in a file of well under 1 KiB.
        auto img = pefixture::Build();
        // The data size is enlarged too, so only the file length can reject the block.
        pefixture::Put32(img.bytes, img.dataEntry + 4, 0xFFFF);
        pefixture::Put16(img.bytes, img.versionBlock, 0xFFFF);
        return img.bytes;
    }
    if (kind == "garbage") {
        std::mt19937 random(99);
        std::vector<std::uint8_t> bytes(4096);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        // With "MZ" in place the reader gets past its first check. Seed 99 keeps the rest the same
        // in every run.
        bytes[0] = 'M';
        bytes[1] = 'Z';
        return bytes;
    }
    // Any other kind is taken as a version string.
    return ImageOf(kind).bytes;
}

}  // namespace

class TestUpdate : public QObject {
    Q_OBJECT
    std::unique_ptr<LocalHttpServer> server;
    // The connectivity hook installed in init reads this member, so a test can change it
    // afterwards.
    bool connected = true;
    QList<QUrl> opened;
    QTemporaryDir dir;

private Q_SLOTS:
    void init() {
        // A new server per test keeps requests() limited to this test and drops any earlier silent
        // setting.
        server = std::make_unique<LocalHttpServer>();
        QVERIFY(server->listening());
        qputenv("SEALBROOK_UPDATE_URL", server->url().toEncoded());
        connected = true;
        platform::qt::SetConnectedStateForTesting([this] { return connected; });
        opened.clear();
        platform::qt::SetUrlOpenerForTesting([this](const QUrl& url) {
            opened.append(url);
            // Records the URL and reports success without opening anything.
            return true;
        });
        // The message language follows LANG. It is reset here because messagesFollowTheLanguage
        // changes it.
        qputenv("LANG", "en_US.UTF-8");
    }
    void cleanup() {
        platform::qt::SetConnectedStateForTesting({});
        platform::qt::SetUrlOpenerForTesting({});
        qunsetenv("SEALBROOK_UPDATE_URL");
    }

    void messageTables() {
        const auto& tables = update::UpdateCatalogue();
        QCOMPARE(tables.english->size(), std::size_t {5});
        QCOMPARE(tables.korean->size(), std::size_t {5});
        for (messages::MessageId id = 1; id <= 5; ++id) {
            const QString en = QString::fromUtf8(tables.english->Find(id));
            const QString ko = QString::fromUtf8(tables.korean->Find(id));
            QVERIFY(!en.isEmpty() && !ko.isEmpty());
            // The same arguments fill either language, so each pair must have the same number of
            // %s placeholders.
            QCOMPARE(ko.count("%s"), en.count("%s"));
        }
        // The title is built from the name "Sealbrook" and "2.4", matching kEnglishTitle.
        QCOMPARE(update::LoadMessage(update::msg::TITLE, "Sealbrook", "2.4"), kEnglishTitle.toStdString());
    }

    void messagesFollowTheLanguage_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("newer");
        const QString koreanNewer = QString::fromUtf8(
            "Sealbrook가 새로운 버전으로 업데이트 되었습니다.\r\n\r\n2.4.1.2 -> 2.4.1.3\r\n\r\n"
            "다운로드 사이트로 이동하시겠습니까?");
        QTest::newRow("korean") << QByteArray("ko_KR.UTF-8") << QString::fromUtf8("Sealbrook 2.4 - 업데이트 알림")
                                << koreanNewer;
        QTest::newRow("english") << QByteArray("en_US.UTF-8") << kEnglishTitle << NewerText("2.4.1.2", "2.4.1.3");
        // A language with no table of its own gets English.
        QTest::newRow("german gets english")
            << QByteArray("de_DE.UTF-8") << kEnglishTitle << NewerText("2.4.1.2", "2.4.1.3");
    }
    void messagesFollowTheLanguage() {
        QFETCH(QByteArray, lang);
        QFETCH(QString, title);
        QFETCH(QString, newer);
        qputenv("LANG", lang);
        const QString path = dir.filePath("Sealbrook.dll");
        QVERIFY(pefixture::WriteFile(path.toStdString(), LocalFile("2.4.1.2")));
        server->setResponse(200, "2413|https://www.example.org/download");
        RecordingBox box;
        // Answering no keeps the opener from being called, yet the outcome is still
        // NewerAvailable.
        box.answerYes = false;
        QCOMPARE(update::CheckForUpdateAt(path.toStdString(), box), update::NewerAvailable);
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].title, title);
        QCOMPARE(box.shown[0].text, newer);
    }

    void readDecimalNumber_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<quint32>("number");
        QTest::newRow("digits") << QByteArray("2413") << 2413u;
        QTest::newRow("blanks and tail") << QByteArray(" \t\r\n2413abc") << 2413u;
        QTest::newRow("stops at a blank") << QByteArray("12 34") << 12u;
        QTest::newRow("plus") << QByteArray("+12") << 12u;
        // The rows expect leading blanks and a sign to be accepted, reading to stop at the first
        // non-digit, and values to clamp to the signed 32-bit range. -1 therefore comes back as
        // 4294967295 and the lower clamp as 2147483648.
        QTest::newRow("minus one wraps") << QByteArray("-1") << 4294967295u;
        QTest::newRow("no digits") << QByteArray("abc") << 0u;
        QTest::newRow("sign only") << QByteArray("-") << 0u;
        QTest::newRow("empty") << QByteArray("") << 0u;
        QTest::newRow("too large is clamped") << QByteArray("99999999999999999999") << 2147483647u;
        QTest::newRow("too small is clamped") << QByteArray("-99999999999") << 2147483648u;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647u;
    }
    void readDecimalNumber() {
        QFETCH(QByteArray, text);
        QFETCH(quint32, number);
        QCOMPARE(update::ReadDecimalNumber(text.toStdString()), number);
    }

    void readLocalVersion_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<quint32>("number");
        QTest::newRow("installed") << "2.4.1.2" << 2412u;
        QTest::newRow("two-digit part runs together") << "2.4.10.0" << 24100u;
        QTest::newRow("zeros") << "0.0.0.0" << 0u;
        QTest::newRow("largest parts clamp") << "65535.65535.65535.65535" << 2147483647u;
    }
    void readLocalVersion() {
        QFETCH(QString, version);
        QFETCH(quint32, number);
        const QString path = dir.filePath("local.dll");
        QVERIFY(pefixture::WriteFile(path.toStdString(), ImageOf(version).bytes));
        VersionCheck check;
        // 1 means the version was read and 0 that it was not.
        QCOMPARE(update::ReadLocalVersion(path.toStdString(), check), 1);
        QCOMPARE(QString::fromStdString(check.localVersion), version);
        QCOMPARE(check.localNumber, number);
    }

    void readLocalVersionFails() {
        VersionCheck check;
        QCOMPARE(update::ReadLocalVersion("", check), 0);
        QCOMPARE(update::ReadLocalVersion(dir.filePath("absent.dll").toStdString(), check), 0);
        const QString path = dir.filePath("damaged.dll");
        for (const char* kind : {"truncated", "oversized", "garbage"}) {
            QVERIFY(pefixture::WriteFile(path.toStdString(), LocalFile(kind)));
            QVERIFY2(update::ReadLocalVersion(path.toStdString(), check) == 0, kind);
        }
        // After only failed reads the check stays empty, so a failure leaves no partial version
        // behind.
        QVERIFY(check.localVersion.empty());
        QCOMPARE(check.localNumber, 0u);
    }

    void parseRemoteText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::newRow("version and address") << QByteArray("2413|https://x.example/") << true << 2413u << "2.4.1.3"
                                             << "https://x.example/";
        QTest::newRow("further fields ignored")
            << QByteArray("2413|https://x.example/|more|fields") << true << 2413u << "2.4.1.3"
            << "https://x.example/";
        QTest::newRow("no bar") << QByteArray("2413") << true << 2413u << "2.4.1.3"
                                << "";
        QTest::newRow("three characters") << QByteArray("241|u") << true << 241u << "2.4.1."
                                          << "u";
        QTest::newRow("only the first four characters") << QByteArray("24135|u") << true << 24135u << "2.4.1.3"
                                                        << "u";
        // Two characters fail the parse, but the number 24 and the address are still stored.
        QTest::newRow("two characters") << QByteArray("24|u") << false << 24u << ""
                                        << "u";
        QTest::newRow("empty version") << QByteArray("|u") << false << 0u << ""
                                       << "u";
        QTest::newRow("empty") << QByteArray("") << false << 0u << ""
                               << "";
        // The text ends at its first zero byte, so a leading zero leaves nothing to parse.
        QTest::newRow("starts with a zero byte") << QByteArray(
                                                        "\0"
                                                        "2413|u",
                                                        7)
                                                 << false << 0u << ""
                                                 << "";
        QTest::newRow("ends at a zero byte") << QByteArray("2413|u\0tail", 11) << true << 2413u << "2.4.1.3"
                                             << "u";
        // Each of the three characters gets its dot, not each byte. The number is 0 because there
        // are no digits.
        QTest::newRow("characters, not bytes") << QByteArray("한국어|u") << true << 0u << "한.국.어."
                                               << "u";
    }
    void parseRemoteText() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(quint32, number);
        QFETCH(QString, version);
        QFETCH(QString, url);
        VersionCheck check;
        QCOMPARE(update::ParseRemoteVersionText(text, check), ok);
        QCOMPARE(check.remoteNumber, number);
        QCOMPARE(QString::fromStdString(check.remoteVersion), version);
        QCOMPARE(QString::fromStdString(check.downloadUrl), url);
    }

    void longRemoteTextIsCut_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("urlLength");
        // Only 511 bytes count, and "2413|" takes 5 of them, leaving 506 for the address; at 510
        // bytes the address is 505.
        QTest::newRow("511 bytes kept") << 511 << 506;
        QTest::newRow("512 bytes cut") << 512 << 506;
        QTest::newRow("2000 bytes cut") << 2000 << 506;
        QTest::newRow("510 bytes kept") << 510 << 505;
    }
    void longRemoteTextIsCut() {
        QFETCH(int, size);
        QFETCH(int, urlLength);
        const QByteArray text = "2413|" + QByteArray(size - 5, 'a');
        VersionCheck check;
        QVERIFY(update::ParseRemoteVersionText(text, check));
        QCOMPARE(int(check.downloadUrl.size()), urlLength);
    }

    void updateInfoUrl() {
        qunsetenv("SEALBROOK_UPDATE_URL");
        // Without the variable, the URL comes from BuildSettings.
        QCOMPARE(update::UpdateInfoUrl(), QUrl(QString::fromUtf8(BuildSettings::updateInfoUrl)));
        QVERIFY(update::UpdateInfoUrl().path().endsWith("/Sealbrook_Update.txt"));
        QCOMPARE(update::UpdateInfoUrl().scheme(), QString("https"));
        // The variable overrides the built-in address.
        qputenv("SEALBROOK_UPDATE_URL", "http://127.0.0.1:9/x.txt");
        QCOMPARE(update::UpdateInfoUrl(), QUrl("http://127.0.0.1:9/x.txt"));
    }

    void requestIsOneUncachedGet() {
        server->setResponse(200, "2412|https://www.example.org/");
        const auto text = update::FetchUpdateText(server->url());
        QVERIFY(text);
        QCOMPARE(*text, QByteArray("2412|https://www.example.org/"));
        QCOMPARE(server->requests().size(), 1);
        const auto& request = server->requests()[0];
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QByteArray("/Sealbrook_Update.txt"));
        // The server stores header names in lower case, so they are looked up that way.
        QCOMPARE(request.headers.value("user-agent"), QByteArray("Update search"));
        QCOMPARE(request.headers.value("cache-control"), QByteArray("no-cache"));
        QCOMPARE(request.headers.value("pragma"), QByteArray("no-cache"));
    }

    void fetchReadsAtMost512Bytes() {
        QByteArray body = "2413|https://www.example.org/";
        while (body.size() < 100000) body += "0123456789";
        server->setResponse(200, body);
        const auto text = update::FetchUpdateText(server->url());
        QVERIFY(text);
        // The body is over 100000 bytes, and only the first 512 come back.
        QCOMPARE(*text, body.left(512));
    }

    void fetchFailures_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("not found") << "404";
        QTest::newRow("server error") << "500";
        QTest::newRow("nobody listening") << "closed";
        QTest::newRow("no answer within the timeout") << "silent";
        QTest::newRow("file scheme") << "file";
        QTest::newRow("ftp scheme") << "ftp";
        QTest::newRow("no host") << "nohost";
    }
    void fetchFailures() {
        QFETCH(QString, mode);
        QUrl url = server->url();
        if (mode == "404" || mode == "500") server->setResponse(mode.toInt(), "2413|https://www.example.org/");
        if (mode == "silent") server->setSilent();
        if (mode == "closed") {
            // Binding a free port and closing it again gives a port with nobody listening.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            url.setPort(probe.serverPort());
            probe.close();
        }
        if (mode == "file") url = QUrl::fromLocalFile(QFINDTESTDATA("tst_update.cpp"));
        if (mode == "ftp") url.setScheme("ftp");
        // One slash after the scheme leaves the URL without a host.
        if (mode == "nohost") url = QUrl("http:/Sealbrook_Update.txt");
        // A 300 ms timeout keeps the silent case short.
        QVERIFY(!update::FetchUpdateText(url, std::chrono::milliseconds(300)));
    }

    // The whole check against a local server and a Sealbrook.dll stand-in.
    void outcomes_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("remote");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("fetches");

        const QByteArray site = "https://www.example.org/download";
        // Columns: local version or damage kind, online state, HTTP status, remote text, answer
        // given, expected outcome, box kind and text, expected opened URL, and expected requests.
        // In the rows, outcome 1 is same or older, 2 newer, 3 local file unreadable, 4 fetch or
        // parse failure and 5 offline.
        QTest::newRow("newer, yes opens the page")
            << "2.4.1.2" << true << 200 << "2413|" + site << true << 2 << "question" << NewerText("2.4.1.2", "2.4.1.3")
            << QString(site) << 1;
        QTest::newRow("newer, no opens nothing") << "2.4.1.2" << true << 200 << "2413|" + site << false << 2
                                                 << "question" << NewerText("2.4.1.2", "2.4.1.3") << "" << 1;
        QTest::newRow("http address") << "2.4.1.2" << true << 200 << QByteArray("2500|http://www.example.org/") << true
                                      << 2 << "question" << NewerText("2.4.1.2", "2.5.0.0") << "http://www.example.org/"
                                      << 1;
        QTest::newRow("line end after the address")
            << "2.4.1.2" << true << 200 << "2413|" + site + "\r\n"
            << true << 2 << "question" << NewerText("2.4.1.2", "2.4.1.3") << QString(site) << 1;
        QTest::newRow("same version") << "2.4.1.2" << true << 200 << "2412|" + site << true << 1 << ""
                                      << ""
                                      << "" << 1;
        QTest::newRow("older version") << "2.4.1.2" << true << 200 << "2411|" + site << true << 1 << ""
                                       << ""
                                       << "" << 1;
        // A version field too short to parse counts as a failed fetch and shows the connection
        // error.
        QTest::newRow("two-character version")
            << "2.4.1.2" << true << 200 << "24|" + site << true << 4 << "error" << kNoConnection << "" << 1;
        // The box still asks, but with no address nothing is opened after a yes.
        QTest::newRow("no bar: box, yes opens nothing") << "2.4.1.2" << true << 200 << QByteArray("2413") << true << 2
                                                        << "question" << NewerText("2.4.1.2", "2.4.1.3") << "" << 1;
        // Addresses that are not http or https with a host are not opened, even though the
        // question is shown.
        QTest::newRow("javascript address") << "2.4.1.2" << true << 200 << QByteArray("2413|javascript:alert(1)")
                                            << true << 2 << "question" << NewerText("2.4.1.2", "2.4.1.3") << "" << 1;
        QTest::newRow("file address") << "2.4.1.2" << true << 200 << QByteArray("2413|file:///etc/passwd") << true << 2
                                      << "question" << NewerText("2.4.1.2", "2.4.1.3") << "" << 1;
        QTest::newRow("relative address") << "2.4.1.2" << true << 200 << QByteArray("2413|download.html") << true << 2
                                          << "question" << NewerText("2.4.1.2", "2.4.1.3") << "" << 1;
        QTest::newRow("web scheme without host")
            << "2.4.1.2" << true << 200 << QByteArray("2413|https:download") << true << 2 << "question"
            << NewerText("2.4.1.2", "2.4.1.3") << "" << 1;
        // 24100 is more than 9999 and 2413, so the numeric compare finds no update.
        QTest::newRow("2.4.10.0 above 9999") << "2.4.10.0" << true << 200 << "9999|" + site << true << 1 << ""
                                             << ""
                                             << "" << 1;
        QTest::newRow("2.4.10.0 above 2413") << "2.4.10.0" << true << 200 << "2413|" + site << true << 1 << ""
                                             << ""
                                             << "" << 1;
        // Local failures show zero requests, so the file is read before the network is used.
        QTest::newRow("Sealbrook.dll missing")
            << "missing" << true << 200 << "2413|" + site << true << 3 << "error" << kNoFile << "" << 0;
        QTest::newRow("truncated image") << "truncated" << true << 200 << "2413|" + site << true << 3 << "error"
                                         << kNoFile << "" << 0;
        QTest::newRow("oversized image") << "oversized" << true << 200 << "2413|" + site << true << 3 << "error"
                                         << kNoFile << "" << 0;
        QTest::newRow("garbage image") << "garbage" << true << 200 << "2413|" + site << true << 3 << "error" << kNoFile
                                       << "" << 0;
        QTest::newRow("no network") << "2.4.1.2" << false << 200 << "2413|" + site << true << 5 << "error"
                                    << kNoVersionInfo << "" << 0;
        // Offline wins over a missing file: the connection state is checked first.
        QTest::newRow("no network, no file either")
            << "missing" << false << 200 << "2413|" + site << true << 5 << "error" << kNoVersionInfo << "" << 0;
        QTest::newRow("not found") << "2.4.1.2" << true << 404 << "2413|" + site << true << 4 << "error"
                                   << kNoConnection << "" << 1;
        QTest::newRow("empty text") << "2.4.1.2" << true << 200 << QByteArray() << true << 4 << "error" << kNoConnection
                                    << "" << 1;
        // Status 0 selects a dead port, so the server sees no request.
        QTest::newRow("host not reachable")
            << "2.4.1.2" << true << 0 << "2413|" + site << true << 4 << "error" << kNoConnection << "" << 0;
    }
    void outcomes() {
        QFETCH(QString, local);
        QFETCH(bool, online);
        QFETCH(int, status);
        QFETCH(QByteArray, remote);
        QFETCH(bool, yes);
        QFETCH(int, outcome);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, opened);
        QFETCH(int, fetches);

        // A folder per row means a "missing" row finds no file left by an earlier row.
        QTemporaryDir folder;
        const QString path = folder.filePath("Sealbrook.dll");
        if (local != "missing") QVERIFY(pefixture::WriteFile(path.toStdString(), LocalFile(local)));
        connected = online;
        if (status == 0) {
            // A port nobody listens on any more.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            QUrl url = server->url();
            url.setPort(probe.serverPort());
            probe.close();
            // The check reads this variable, so it now points at the closed port.
            qputenv("SEALBROOK_UPDATE_URL", url.toEncoded());
        } else {
            server->setResponse(status, remote);
        }

        RecordingBox box;
        box.answerYes = yes;
        QCOMPARE(int(update::CheckForUpdateAt(path.toStdString(), box)), outcome);
        if (kind.isEmpty()) {
            QVERIFY(box.shown.isEmpty());
        } else {
            QCOMPARE(box.shown.size(), 1);
            QCOMPARE(box.shown[0].kind, kind);
            QCOMPARE(box.shown[0].title, kEnglishTitle);
            QCOMPARE(box.shown[0].text, QString(text).replace("%PATH%", path));
        }
        // At most one URL may have been opened, and only the expected one.
        QCOMPARE(this->opened, opened.isEmpty() ? QList<QUrl> {} : QList<QUrl> {QUrl(opened)});
        QCOMPARE(server->requests().size(), fetches);
    }

    // A text longer than one read: only its first 511 bytes count.
    void longAddressIsCut() {
        const QString path = dir.filePath("Sealbrook.dll");
        QVERIFY(pefixture::WriteFile(path.toStdString(), LocalFile("2.4.1.2")));
        const QByteArray site = "https://www.example.org/" + QByteArray(2000, 'a');
        server->setResponse(200, "2413|" + site);
        RecordingBox box;
        QCOMPARE(update::CheckForUpdateAt(path.toStdString(), box), update::NewerAvailable);
        QCOMPARE(opened.size(), 1);
        // 511 bytes minus the 5 of "2413|" leave the first 506 bytes of the address.
        QCOMPARE(opened[0].toEncoded(), site.left(511 - 5));
    }
};

// Runs with a full QApplication, unlike the PE tests.
QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
