// Thunar's uca.xml belongs to the user: our actions go in and come out
// again without any other byte of the file changing.
#include <QtTest>

#include "integration/registration/ThunarActions.h"

using namespace integration;

namespace {

const QString kProgram = QStringLiteral("/opt/seal brook/lib/sealbrook/SealbrookEx");

// Thunar writes its declaration with the attributes in the wrong order.
const char kThunarSaved[] =
    "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n"
    "<actions>\n"
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open Terminal Here</name>\n"
    "\t<unique-id>1431031259295058-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description>Example &amp; more</description>\n"
    "\t<patterns>*</patterns>\n"
    "\t<startup-notify/>\n"
    "\t<directories/>\n"
    "</action>\n"
    "</actions>\n";

// The system default, with a document type and a comment that looks like
// an action.
const char kSystemDefault[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE actions [\n"
    "  <!ELEMENT actions (action)+>\n"
    "]>\n"
    "<!-- <action><unique-id>sealbrook-encrypt</unique-id></action> -->\n"
    "<actions>\n"
    "\n"
    "  <action>\n"
    "    <icon>utilities-terminal</icon>\n"
    "    <name xml:lang=\"ko\">터미널 열기</name>\n"
    "    <command>for f in %F; do echo \"$f\"; done</command>\n"
    "  </action>\n"
    "\n"
    "</actions>\n";

int CountOf(const QString& text, const QString& what) { return static_cast<int>(text.count(what)); }

}  // namespace

class TestThunarActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void elementsNameEverySwitchOnce() {
        const QString elements = UcaActionElements(kProgram);
        // Decrypt has a second element for folders of any name.
        for (const auto& [sw, count] : {std::pair {"-e", 1}, {"-x", 1}, {"-d", 2}, {"-m", 1}}) {
            QCOMPARE(CountOf(elements,
                             QStringLiteral("<command>'%1' %2 %F</command>").arg(kProgram, QLatin1String(sw))),
                     count);
        }
        QCOMPARE(CountOf(elements, QStringLiteral("<action>")), 5);
        QCOMPARE(CountOf(elements, QStringLiteral("<name xml:lang=\"ko\">")), 5);
        QCOMPARE(CountOf(elements, QStringLiteral("<patterns>*.sbk;*.SBK</patterns>")), 1);
        // Encrypt, Encrypt and mail, Decrypt's folder element; never Mail.
        QCOMPARE(CountOf(elements, QStringLiteral("<directories/>")), 3);
        QCOMPARE(UcaUniqueIds().size(), 5);
        for (const QString& id : UcaUniqueIds())
            QCOMPARE(CountOf(elements, QStringLiteral("<unique-id>%1</unique-id>").arg(id)), 1);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("original");
        QTest::newRow("saved by Thunar") << QString::fromUtf8(kThunarSaved);
        QTest::newRow("system default") << QString::fromUtf8(kSystemDefault);
        QTest::newRow("empty file of ours") << EmptyUcaFile();
        QTest::newRow("no line breaks") << QStringLiteral("<actions><action><name>x</name></action></actions>");
        QTest::newRow("empty element") << QStringLiteral("<?xml version=\"1.0\"?>\n<actions/>\n");
        QTest::newRow("byte order mark") << QString(QChar(0xFEFF)) + QString::fromUtf8(kThunarSaved);
    }
    // Added, the file holds its old actions and ours once each; removed, it
    // is what it was (whole lines for the files whose closing tag stands on
    // a line of its own).
    void roundTrip() {
        QFETCH(QString, original);
        const UcaEdit added = AddUcaActions(original, UcaActionElements(kProgram));
        QVERIFY2(added.ok, qPrintable(added.error));
        QCOMPARE(CountOf(added.text, QStringLiteral("<unique-id>sealbrook-")),
                 CountOf(original, QStringLiteral("<unique-id>sealbrook-")) + 5);
        QVERIFY(added.text.contains(QStringLiteral("</actions>")));
        QXmlStreamReader check(QString(added.text)
                                   .remove(QChar(0xFEFF))
                                   .replace(QStringLiteral("encoding=\"UTF-8\" version=\"1.0\""),
                                            QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        while (!check.atEnd()) check.readNext();
        QVERIFY2(!check.hasError(), qPrintable(check.errorString()));

        const UcaEdit removed = RemoveUcaActions(added.text, UcaUniqueIds());
        QVERIFY2(removed.ok, qPrintable(removed.error));
        if (original.contains(QStringLiteral("\n</actions>"))) {
            QCOMPARE(removed.text, original);
        } else {
            QCOMPARE(CountOf(removed.text, QStringLiteral("sealbrook")), 0);
            QVERIFY(removed.text.startsWith(original.left(original.indexOf(QStringLiteral("<actions")))));
        }
    }

    void removesOnlyOurIds() {
        const UcaEdit added = AddUcaActions(QString::fromUtf8(kThunarSaved), UcaActionElements(kProgram));
        QVERIFY(added.ok);
        const UcaEdit removed = RemoveUcaActions(added.text, {QStringLiteral("sealbrook-decrypt")});
        QVERIFY(removed.ok);
        QCOMPARE(CountOf(removed.text, QStringLiteral("<unique-id>sealbrook-")), 4);
        QVERIFY(removed.text.contains(QStringLiteral("1431031259295058-1")));
        QVERIFY(!removed.text.contains(QStringLiteral("<unique-id>sealbrook-decrypt</unique-id>")));
        QVERIFY(removed.text.contains(QStringLiteral("<unique-id>sealbrook-decrypt-folders</unique-id>")));
    }

    // An action of ours inside a comment is text, not an action.
    void commentsAreNotActions() {
        const QString original = QString::fromUtf8(kSystemDefault);
        const UcaEdit removed = RemoveUcaActions(original, UcaUniqueIds());
        QVERIFY(removed.ok);
        QCOMPARE(removed.text, original);
    }

    void refusesWhatIsNotAnActionFile_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("not closed") << QStringLiteral("<actions>\n<action>\n");
        QTest::newRow("other root") << QStringLiteral("<menu></menu>\n");
        QTest::newRow("no element") << QStringLiteral("<?xml version=\"1.0\"?>\n");
        QTest::newRow("two roots") << QStringLiteral("<actions/><actions/>");
        QTest::newRow("bad entity") << QStringLiteral("<actions><action><name>&nope;</name></action></actions>");
    }
    void refusesWhatIsNotAnActionFile() {
        QFETCH(QString, text);
        QVERIFY(!RemoveUcaActions(text, UcaUniqueIds()).ok);
        const UcaEdit added = AddUcaActions(text, UcaActionElements(kProgram));
        QVERIFY(!added.ok);
        QVERIFY(!added.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestThunarActions)
#include "tst_thunaractions.moc"
