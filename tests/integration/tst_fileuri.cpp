// The launcher's URI decoding: every local file URI gives back the exact
// path, anything else is refused (and then passed on untouched).
#include <QtTest>

#include "IntegrationSupport.h"
#include "integration/launcher/FileUri.h"

using integration::LocalPathFromUri;

class TestFileUri : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodes_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "file:///home/u/a.txt"
                               << "/home/u/a.txt";
        QTest::newRow("blank") << "file:///home/u/a%20b.txt"
                               << "/home/u/a b.txt";
        QTest::newRow("localhost") << "file://localhost/tmp/x"
                                   << "/tmp/x";
        QTest::newRow("scheme in capitals") << "FILE:///tmp/x"
                                            << "/tmp/x";
        QTest::newRow("lower-case escapes") << "file:///tmp/%e2%82%ac" << QString::fromUtf8("/tmp/€");
        QTest::newRow("escaped percent stays literal") << "file:///tmp/%2541"
                                                       << "/tmp/%41";
        QTest::newRow("line break") << "file:///tmp/a%0Ab"
                                    << "/tmp/a\nb";
        QTest::newRow("reserved kept") << "file:///tmp/it's$(x)&;="
                                       << "/tmp/it's$(x)&;=";
        QTest::newRow("root") << "file:///"
                              << "/";
    }
    void decodes() {
        QFETCH(QString, uri);
        QFETCH(QString, path);
        const auto decoded = LocalPathFromUri(uri.toStdString());
        QVERIFY(decoded.has_value());
        QCOMPARE(QString::fromStdString(*decoded), path);
    }

    void refuses_data() {
        QTest::addColumn<QString>("uri");
        QTest::newRow("a plain path") << "/tmp/x";
        QTest::newRow("other scheme") << "sftp://host/tmp/x";
        QTest::newRow("trash") << "trash:///x";
        QTest::newRow("remote host") << "file://server/tmp/x";
        QTest::newRow("no path") << "file://";
        QTest::newRow("cut escape") << "file:///tmp/%4";
        QTest::newRow("bad escape") << "file:///tmp/%zz";
        QTest::newRow("NUL byte") << "file:///tmp/a%00b";
        QTest::newRow("query") << "file:///tmp/x?y";
        QTest::newRow("fragment") << "file:///tmp/x#y";
    }
    void refuses() {
        QFETCH(QString, uri);
        QVERIFY(!LocalPathFromUri(uri.toStdString()).has_value());
    }

    // What GIO hands out for the awkward names comes back unchanged.
    void roundTripsGioUris() {
        for (const QString& name : testing::AwkwardFileNames()) {
            const QString path = QStringLiteral("/tmp/dir with blank/") + name;
            const auto decoded = LocalPathFromUri(testing::GioFileUri(path).toStdString());
            QVERIFY2(decoded.has_value(), qPrintable(name));
            QCOMPARE(QString::fromStdString(*decoded), path);
        }
    }
};

QTEST_GUILESS_MAIN(TestFileUri)
#include "tst_fileuri.moc"
