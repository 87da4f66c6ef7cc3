#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include "platform/qt/QtTranslations.h"

namespace {

bool HasHangul(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
    return false;
}

}  // namespace

// Qt's own texts follow the language our own messages use.
class TestQtTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        qputenv("LC_ALL", "");
        qputenv("LC_MESSAGES", "");
        qputenv("LANG", "en_US.UTF-8");
    }

    void qtTexts_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<bool>("korean");
        QTest::newRow("LANG English") << QByteArray("LANG") << QByteArray("en_US.UTF-8") << false;
        QTest::newRow("LANG German") << QByteArray("LANG") << QByteArray("de_DE.UTF-8") << false;
        QTest::newRow("LANG Korean") << QByteArray("LANG") << QByteArray("ko_KR.UTF-8") << true;
        QTest::newRow("LC_MESSAGES Korean") << QByteArray("LC_MESSAGES") << QByteArray("ko_KR.UTF-8") << true;
        QTest::newRow("LC_ALL Korean") << QByteArray("LC_ALL") << QByteArray("ko") << true;
    }
    void qtTexts() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, locale);
        QFETCH(bool, korean);
        qputenv(variable.constData(), locale);
        QVERIFY(platform::qt::InstallQtTranslations());

        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        for (const QMessageBox::StandardButton which :
             {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No}) {
            const QString text = box.button(which)->text();
            QVERIFY2(HasHangul(text) == korean, qPrintable(text));
        }

        // The folder chooser as Qt draws it where the desktop offers none.
        QFileDialog chooser;
        chooser.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
        chooser.setFileMode(QFileDialog::Directory);
        for (const QFileDialog::DialogLabel which : {QFileDialog::LookIn, QFileDialog::Reject}) {
            const QString text = chooser.labelText(which);
            QVERIFY2(HasHangul(text) == korean, qPrintable(text));
        }
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
