#include <QtTest>

#include <QApplication>
#include <QMimeData>
#include <unistd.h>
#include <QMessageBox>
#include <QWebEngineView>

#include "../../support/LocalHttpServer.h"
#include "platform/qt/NetworkRead.h"
#include "platform/qt/UrlOpener.h"
#include "ui/banner/BannerDlg.h"
#include "ui/banner/BannerFlag.h"
#include "ui/banner/BannerPage.h"
#include "ui/banner/Explorer.h"

using namespace banner;

namespace {
// Hands out the given values, then counts how many were taken.
struct ScriptedGenerator {
    QList<quint32> values;
    int taken = 0;
    quint32 operator()() { return values.at(taken++); }
};
}  // namespace

class TestBanner : public QObject {
    Q_OBJECT
    QList<QUrl> opened;

    // The banner's home page: one link a row, each a block 250 x 20 at
    // y = 20 * index, so a click at (10, 20 * index + 10) hits it.
    static QByteArray LinkPage(const QStringList& links) {
        QByteArray html =
            "<html><head><title>home</title><style>body{margin:0}a{position:absolute;left:0;"
            "width:250px;height:20px;display:block}</style></head><body>";
        for (int i = 0; i < links.size(); ++i)
            html += "<a style='top:" + QByteArray::number(20 * i) + "px' " + links[i].toUtf8() + ">link</a>";
        return html + "</body></html>";
    }

private Q_SLOTS:
    void init() {
        platform::qt::SetConnectedStateForTesting([] { return true; });
        opened.clear();
        platform::qt::SetUrlOpenerForTesting([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    void cleanup() {
        platform::qt::SetUrlOpenerForTesting({});
        platform::qt::SetConnectedStateForTesting({});
        qunsetenv("SEALBROOK_BANNER_FLAG_URL");
        qunsetenv("SEALBROOK_BANNER_URL_TEMPLATE");
    }

    void flagText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("on");
        QTest::newRow("exactly 1") << QByteArray("1") << true;
        QTest::newRow("1 then zero byte") << QByteArray("1\0rest", 6) << true;
        QTest::newRow("1 and line break") << QByteArray("1\n") << false;
        QTest::newRow("01") << QByteArray("01") << false;
        QTest::newRow("blank before") << QByteArray(" 1") << false;
        QTest::newRow("byte-order mark") << QByteArray(
                                                "\xEF\xBB\xBF"
                                                "1")
                                         << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("fullwidth one") << QByteArray("\xEF\xBC\x91") << false;
    }
    void flagText() {
        QFETCH(QByteArray, text);
        QFETCH(bool, on);
        QCOMPARE(IsBannerFlagOn(text), on);
    }

    void flagOverTheNetwork_data() {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("1 and line break") << QByteArray("1\n") << false;
        QTest::newRow("01") << QByteArray("01") << false;
        QTest::newRow("long text starting with 1") << QByteArray(2000, '1') << false;
    }
    void flagOverTheNetwork() {
        QFETCH(QByteArray, served);
        QFETCH(bool, on);
        LocalHttpServer server;
        server.setBody("/AD.txt", served);
        qputenv("SEALBROOK_BANNER_FLAG_URL", server.url("/AD.txt").toEncoded());
        QCOMPARE(CheckBannerFlag(), on);
        QCOMPARE(server.requestCount(), 1);
    }

    void flagFailuresAreOff() {
        LocalHttpServer server;
        server.setBody("/AD.txt", "1");
        qputenv("SEALBROOK_BANNER_FLAG_URL", server.url("/AD.txt").toEncoded());
        // No network connection: nothing is asked.
        platform::qt::SetConnectedStateForTesting([] { return false; });
        QVERIFY(!CheckBannerFlag());
        QCOMPARE(server.requestCount(), 0);
        platform::qt::SetConnectedStateForTesting([] { return true; });
        // Missing file.
        qputenv("SEALBROOK_BANNER_FLAG_URL", server.url("/missing.txt").toEncoded());
        QVERIFY(!CheckBannerFlag());
        // No server at all.
        const QUrl gone = server.url("/AD.txt");
        server.close();
        qputenv("SEALBROOK_BANNER_FLAG_URL", gone.toEncoded());
        QVERIFY(!CheckBannerFlag());
        // Not a web address.
        qputenv("SEALBROOK_BANNER_FLAG_URL", "file:///etc/hostname");
        QVERIFY(!CheckBannerFlag());
    }

    // A server that never answers cannot hold start-up: the check gives up
    // after its timeout and says no.
    void silentServerGivesUp() {
        LocalHttpServer server;
        server.setHang(true);
        qputenv("SEALBROOK_BANNER_FLAG_URL", server.url("/AD.txt").toEncoded());
        QElapsedTimer t;
        t.start();
        QVERIFY(!CheckBannerFlag());
        QVERIFY2(t.elapsed() < 30000, "the flag check did not give up");
        QCOMPARE(server.requestCount(), 1);
    }

    void pageNumberRejectsTheTopOfTheRange() {
        ScriptedGenerator g {{4294967295u, 4294967292u, 4294967291u}};
        QCOMPARE(DrawBannerPageNumber(g), int(4294967291u % 6) + 10);
        QCOMPARE(g.taken, 3);
        ScriptedGenerator zero {{0u}};
        QCOMPARE(DrawBannerPageNumber(zero), 10);
    }

    void pageNumbersAreEvenlySpread() {
        std::mt19937 generator(12345);
        QMap<int, int> counts;
        const int draws = 60000;
        for (int i = 0; i < draws; ++i) ++counts[DrawBannerPageNumber(generator)];
        QCOMPARE(counts.keys(), (QList<int> {10, 11, 12, 13, 14, 15}));
        for (int n : counts) QVERIFY2(n > 9500 && n < 10500, qPrintable(QString::number(n)));
    }

    void pageAddressFromTemplate() {
        qputenv("SEALBROOK_BANNER_URL_TEMPLATE", "http://127.0.0.1:8/p%d/index.html");
        QCOMPARE(BannerPageUrl(13), QUrl("http://127.0.0.1:8/p13/index.html"));
        qunsetenv("SEALBROOK_BANNER_URL_TEMPLATE");
        QVERIFY(BannerPageUrl(10).toString().contains("10"));
        QCOMPARE(BannerPageUrl(10).scheme(), QString("https"));
    }

    // Where the banner goes when its page asks, against a local page on
    // 127.0.0.1; "localhost" is the same server under another host name.
    void navigation_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("staysAt");       // the banner's address afterwards
        QTest::addColumn<QString>("opensOutside");  // what the desktop's browser gets
        QTest::newRow("same-host link stays") << "href='/p12/other.html'"
                                              << "/p12/other.html"
                                              << "";
        QTest::newRow("other host to the browser") << "href='http://localhost:PORT/elsewhere.html'"
                                                   << "/p12/index.html"
                                                   << "http://localhost:PORT/elsewhere.html";
        QTest::newRow("new window to the browser") << "target='_blank' href='http://localhost:PORT/new.html'"
                                                   << "/p12/index.html"
                                                   << "http://localhost:PORT/new.html";
        QTest::newRow("same-host new window to the browser") << "target='_blank' href='/p12/other.html'"
                                                             << "/p12/index.html"
                                                             << "BASE/p12/other.html";
        QTest::newRow("file refused") << "href='file:///etc/hostname'"
                                      << "/p12/index.html"
                                      << "";
        QTest::newRow("custom scheme refused") << "href='magnet:?xt=urn:btih:0000'"
                                               << "/p12/index.html"
                                               << "";
        QTest::newRow("javascript going elsewhere refused")
            << "href=\"javascript:location='http://localhost:PORT/js.html'\""
            << "/p12/index.html"
            << "";
    }
    void navigation() {
        QFETCH(QString, link);
        QFETCH(QString, staysAt);
        QFETCH(QString, opensOutside);
        LocalHttpServer server;
        const QString port = QString::number(server.url("/").port());
        link.replace("PORT", port);
        opensOutside.replace("PORT", port).replace("BASE", server.base());
        server.setBody("/p12/index.html", LinkPage({link}));
        const QByteArray plain = "<html><head><title>other</title></head><body>x</body></html>";
        for (const char* path : {"/p12/other.html", "/elsewhere.html", "/new.html", "/js.html"})
            server.setBody(path, plain);
        QWidget owner;
        owner.show();
        CBannerDlg dlg(&owner, QUrl(server.base() + "/p12/index.html"));
        QSignalSpy loaded(dlg.browser(), &QWebEngineView::loadFinished);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, 30000);
        QTRY_VERIFY(dlg.browser()->focusProxy() != nullptr);
        QTest::qWait(300);
        // Over the link, as a user's pointer comes, then the click.
        QWidget* surface = dlg.browser()->focusProxy();
        for (const QPoint at : {QPoint(14, 8), QPoint(10, 10)}) {
            QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(surface, &move);
            QTest::qWait(100);
        }
        QTest::qWait(300);
        QTest::mouseClick(dlg.browser()->focusProxy(), Qt::LeftButton, {}, QPoint(10, 10));
        if (!opensOutside.isEmpty()) QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty(), 10000);
        else if (staysAt != "/p12/index.html") QTRY_VERIFY_WITH_TIMEOUT(dlg.browser()->title() == "other", 10000);
        else QTest::qWait(1500);
        QCOMPARE(dlg.browser()->url().path(), staysAt);
        QCOMPARE(opened.isEmpty() ? QString() : opened.first().toString(), opensOutside);
        QVERIFY(opened.size() <= 1);
        // The refresh goes back to the banner's own address.
        if (staysAt != "/p12/index.html") {
            dlg.browser()->Refresh();
            QTRY_COMPARE_WITH_TIMEOUT(dlg.browser()->url().path(), QString("/p12/index.html"), 10000);
        }
    }

    // A script that sends the page elsewhere by itself: refused, and nothing
    // reaches the desktop's browser.
    void scriptRedirectIsRefused() {
        LocalHttpServer server;
        server.setBody("/p12/index.html",
                       "<html><head><title>home</title></head><body><script>setTimeout(function(){location.href="
                       "'http://localhost:" +
                           QByteArray::number(server.url("/").port()) + "/away.html'},10)</script></body></html>");
        server.setBody("/away.html", "<html><head><title>away</title></head></html>");
        QWidget owner;
        CBannerDlg dlg(&owner, QUrl(server.base() + "/p12/index.html"));
        QSignalSpy loaded(dlg.browser(), &QWebEngineView::loadFinished);
        dlg.show();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, 30000);
        QTest::qWait(1000);
        QCOMPARE(dlg.browser()->url().path(), QString("/p12/index.html"));
        QCOMPARE(dlg.browser()->title(), QString("home"));
        QVERIFY(opened.isEmpty());
    }

    // Nothing dropped on the banner is taken; a dropped file's address would
    // be refused anyway.
    void dropsAreRefused() {
        QWidget owner;
        CBannerDlg dlg(&owner, QUrl("http://127.0.0.1:1/p12/index.html"));
        dlg.show();
        QVERIFY(!dlg.browser()->acceptDrops());
        QTRY_VERIFY(dlg.browser()->focusProxy() != nullptr);
        QWidget* surface = dlg.browser()->focusProxy();
        QVERIFY(!surface->acceptDrops());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/etc/hostname")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(!dlg.browser()->silentPage()->IsOnSite(QUrl::fromLocalFile("/etc/hostname")));
    }

    // As root the banner never runs: the web engine would refuse to start
    // without its sandbox.
    void notAsRoot() {
        SetRunningAsRootForTesting([] { return true; });
        QVERIFY(!BannerMayRun());
        SetRunningAsRootForTesting([] { return false; });
        QVERIFY(BannerMayRun());
        SetRunningAsRootForTesting({});
        QCOMPARE(BannerMayRun(), ::geteuid() != 0);
    }

    // The banner loads its page, stands 5 pixels right of its owner at the
    // same height, 258 x 276, and its page can raise no dialog.
    // Beside the job window where the screen has room, on the other side
    // where only that has, and never off the screen's available area.
    void bannerPosition_data() {
        QTest::addColumn<QRect>("job");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("position");
        const QRect screen(0, 0, 1400, 1000);
        QTest::newRow("right") << QRect(100, 120, 658, 522) << screen << QPoint(763, 120);
        QTest::newRow("right, touching the edge") << QRect(100, 120, 1037, 522) << screen << QPoint(1142, 120);
        QTest::newRow("left") << QRect(600, 120, 658, 522) << screen << QPoint(337, 120);
        QTest::newRow("left, touching the edge") << QRect(263, 120, 1037, 522) << screen << QPoint(0, 120);
        QTest::newRow("neither: over the window") << QRect(100, 120, 1200, 522) << screen << QPoint(1142, 120);
        QTest::newRow("low on the screen") << QRect(100, 900, 658, 100) << screen << QPoint(763, 724);
        QTest::newRow("no screen") << QRect(100, 120, 658, 522) << QRect() << QPoint(763, 120);
    }
    void bannerPosition() {
        QFETCH(QRect, job);
        QFETCH(QRect, available);
        QFETCH(QPoint, position);
        QCOMPARE(BannerPosition(job, QSize(258, 276), available), position);
    }

    void bannerLoadsAndStaysSilent() {
        LocalHttpServer server;
        server.setBody("/p12/index.html", "<html><head><title>banner twelve</title></head><body>ad</body></html>");
        qputenv("SEALBROOK_BANNER_URL_TEMPLATE", (server.base() + "/p%d/index.html").toUtf8());
        QWidget owner;
        owner.setGeometry(100, 120, 658, 522);
        owner.show();
        CBannerDlg dlg(&owner, BannerPageUrl(12));
        QSignalSpy loaded(dlg.browser(), &QWebEngineView::loadFinished);
        dlg.show();
        PlaceBanner(&owner, &dlg);
        QCOMPARE(dlg.frameGeometry().topLeft(), owner.frameGeometry().topRight() + QPoint(1 + 5, 0));
        QCOMPARE(dlg.size(), QSize(258, 276));
        QVERIFY(dlg.refreshTimerActive());
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1, 30000);
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(dlg.browser()->title(), QString("banner twelve"));

        QVariant answer;
        bool done = false;
        dlg.browser()->page()->runJavaScript("confirm('really?') ? 'yes' : 'no'", [&](const QVariant& v) {
            answer = v;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(answer.toString(), QString("no"));
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<QMessageBox*>(w));

        owner.move(300, 40);
        PlaceBanner(&owner, &dlg);
        QCOMPARE(dlg.frameGeometry().topLeft(), owner.frameGeometry().topRight() + QPoint(1 + 5, 0));
    }
};

#include "../../support/WebEngineUnderSanitizers.h"

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestBanner test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_banner.moc"
