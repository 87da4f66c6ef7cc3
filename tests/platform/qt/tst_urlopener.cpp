#include <QtTest>

#include "platform/qt/UrlOpener.h"

using platform::qt::OpenUrl;

class TestUrlOpener : public QObject {
    Q_OBJECT
    QList<QUrl> opened;

private Q_SLOTS:
    void init() {
        opened.clear();
        platform::qt::SetUrlOpenerForTesting([this](const QUrl& u) {
            opened.append(u);
            return true;
        });
    }

    void onlyAllowedAbsoluteAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://www.example.org/download" << true;
        QTest::newRow("http") << "http://www.example.org/" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://www.example.org/" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("relative") << "download.html" << false;
        QTest::newRow("no host") << "https:download" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("mailto not allowed here") << "mailto:a@example.org" << false;
    }
    void onlyAllowedAbsoluteAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QCOMPARE(OpenUrl(QUrl(address), {"http", "https"}), opens);
        QCOMPARE(opened.size(), opens ? 1 : 0);
    }

    void mailtoWhenAllowed() {
        QVERIFY(OpenUrl(QUrl("mailto:admin@example.org"), {"mailto", "http", "https"}));
        QCOMPARE(opened.size(), 1);
    }
};

QTEST_MAIN(TestUrlOpener)
#include "tst_urlopener.moc"
