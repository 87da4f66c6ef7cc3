#include <QtTest>

#include <QApplication>
#include <QMessageBox>
#include <QWebEngineView>

#include "../../support/LocalHttpServer.h"
#include "platform/qt/NetworkRead.h"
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
private Q_SLOTS:
    void init() { platform::qt::SetConnectedStateForTesting([] { return true; }); }
    void cleanup() {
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
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "1") << false;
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

    // The banner loads its page, stands 5 pixels right of its owner at the
    // same height, 258 x 276, and its page can raise no dialog.
    void bannerLoadsAndStaysSilent() {
        LocalHttpServer server;
        server.setBody("/p12/index.html",
                       "<html><head><title>banner twelve</title></head><body>ad</body></html>");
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
