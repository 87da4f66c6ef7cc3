// CPasswordDlg driven the way a user drives it: typing, clicking the skinned
// buttons, Enter and Escape, double clicks and dragging the top band.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"
#include "resources/Pictures.h"
#include "ui/dialogs/PasswordDlg.h"
#include "ui/dialogs/SkinButton.h"

namespace {

struct RecordingErrorBoxes : messages::ErrorBoxPresenter {
    struct Box {
        std::string caption;
        std::string text;
    };
    std::vector<Box> boxes;
    void ShowErrorBox(const std::string& caption, const std::string& text) override {
        boxes.push_back({caption, text});
    }
};

struct ChooserCall {
    QWidget* parent;
    QString title;
    QString startFolder;
};

QRgb Opaque(QRgb colour) { return colour | 0xff000000u; }

}  // namespace

class TestPasswordDlg : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensMaskedWithPasswordFocused();
    void emptyPasswordReportsAndRefocuses();
    void bothEmptyReportsOnlyThePassword();
    void emptyFolderReportsAndRefocuses();
    void passwordOfBlanksAccepted();
    void passwordLimitedTo128Characters();
    void keys_data();
    void keys();
    void cancelAndCloseButtons_data();
    void cancelAndCloseButtons();
    void defaultFolder_data();
    void defaultFolder();
    void doubleClickTogglesMasking();
    void doubleClickOnFolderOpensChooser_data();
    void doubleClickOnFolderOpensChooser();
    void cancelledChooserLeavesFolder();
    void typedFolder_data();
    void typedFolder();
    void folderNotUtf8KeepsItsBytes();
    void keptFolderShownAgain();
    void missingFolder_data();
    void missingFolder();
    void longerPasteIsRefusedWhole();
    void dragBand_data();
    void dragBand();
    void dragBandBounds_data();
    void dragBandBounds();
    void focusFrameFollowsFocus();
    void clickOnButtonRemovesOutline();
    void toolTips_data();
    void toolTips();
    void passwordLeavesOnlyOnce();
    void rejectedDialogHandsOverNothing();
    void faceFollowsLanguage_data();
    void faceFollowsLanguage();

private:
    void makeDialog(const std::vector<std::string>& arguments);
    QLineEdit* passwordField() const { return dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit")); }
    QLineEdit* folderField() const { return dialog->findChild<QLineEdit*>(QStringLiteral("folderEdit")); }
    CSkinButton* button(const char* name) const { return dialog->findChild<CSkinButton*>(QLatin1String(name)); }
    std::string handedOver();

    RecordingErrorBoxes errors;
    CPasswordDlg* dialog = nullptr;
    QList<ChooserCall> chooserCalls;
    QString chooserAnswer;
    QStringList checkedFolders;
};

void TestPasswordDlg::initTestCase() { messages::SetErrorBoxPresenter(&errors); }

void TestPasswordDlg::init() {
    qputenv("LANG", "en_US.UTF-8");
    errors.boxes.clear();
    chooserCalls.clear();
    chooserAnswer.clear();
    checkedFolders.clear();
    makeDialog({"SealbrookEx", "-e", "/home/user/docs/report.pdf", "/home/user/other.txt"});
}

void TestPasswordDlg::makeDialog(const std::vector<std::string>& arguments) {
    delete dialog;
    dialog = new CPasswordDlg(engine::CommandLine(arguments));
    dialog->setFolderChooser([this](QWidget* parent, const QString& title, const QString& startFolder) {
        chooserCalls.append({parent, title, startFolder});
        return chooserAnswer;
    });
    // The folders of these tests need not exist; the check has tests of its own.
    dialog->setFolderCheck([this](QWidget*, const std::string& folder) {
        checkedFolders.append(QString::fromStdString(folder));
        return true;
    });
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
}

void TestPasswordDlg::cleanup() {
    delete dialog;
    dialog = nullptr;
}

std::string TestPasswordDlg::handedOver() {
    std::string received = "(not called)";
    dialog->handOverPassword([&](std::string_view password) { received = std::string(password); });
    return received;
}

void TestPasswordDlg::opensMaskedWithPasswordFocused() {
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog->size(), QSize(384, 315));
    QCOMPARE(passwordField()->echoMode(), QLineEdit::Password);
    QVERIFY(passwordField()->hasFocus());
    QCOMPARE(dialog->focusFramePosition(), std::optional<QPoint>(QPoint(24, 144)));
    QCOMPARE(folderField()->text(), QStringLiteral("/home/user/docs/"));
    QVERIFY(passwordField()->text().isEmpty());
    // The fields lie over the picture's frames.
    QCOMPARE(passwordField()->geometry(), QRect(32, 152, 315, 21));
    QCOMPARE(folderField()->geometry(), QRect(32, 196, 315, 21));
    QCOMPARE(button("okButton")->geometry(), QRect(28, 238, 158, 35));
    QCOMPARE(button("cancelButton")->geometry(), QRect(198, 238, 158, 35));
    QCOMPARE(button("closeButton")->geometry(), QRect(355, 14, 14, 14));
    for (const char* name : {"okButton", "cancelButton", "closeButton"}) QVERIFY(button(name)->hasSkin());
}

void TestPasswordDlg::emptyPasswordReportsAndRefocuses() {
    QTest::mouseClick(button("okButton"), Qt::LeftButton, {}, QPoint(50, 17));
    QCOMPARE(errors.boxes.size(), std::size_t(1));
    QCOMPARE(errors.boxes[0].text, messages::LoadMessage(3007));
    QCOMPARE(errors.boxes[0].caption, messages::LoadMessage(messages::msg::ERROR_CAPTION));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), 0);
    QVERIFY(passwordField()->hasFocus());
    QCOMPARE(dialog->focusFramePosition(), std::optional<QPoint>(QPoint(24, 144)));
}

void TestPasswordDlg::bothEmptyReportsOnlyThePassword() {
    folderField()->clear();
    QTest::mouseClick(button("okButton"), Qt::LeftButton, {}, QPoint(50, 17));
    QCOMPARE(errors.boxes.size(), std::size_t(1));
    QCOMPARE(errors.boxes[0].text, messages::LoadMessage(3007));
    QVERIFY(passwordField()->hasFocus());
}

void TestPasswordDlg::emptyFolderReportsAndRefocuses() {
    QTest::keyClicks(passwordField(), QStringLiteral("secret"));
    folderField()->clear();
    QTest::mouseClick(button("okButton"), Qt::LeftButton, {}, QPoint(50, 17));
    QCOMPARE(errors.boxes.size(), std::size_t(1));
    QCOMPARE(errors.boxes[0].text, messages::LoadMessage(3008));
    QVERIFY(dialog->isVisible());
    QVERIFY(folderField()->hasFocus());
    QCOMPARE(dialog->focusFramePosition(), std::optional<QPoint>(QPoint(24, 187)));
    // The password typed so far is still there to correct the folder.
    QCOMPARE(passwordField()->text(), QStringLiteral("secret"));
}

void TestPasswordDlg::passwordOfBlanksAccepted() {
    QTest::keyClicks(passwordField(), QStringLiteral("   "));
    QTest::mouseClick(button("okButton"), Qt::LeftButton, {}, QPoint(50, 17));
    QVERIFY(errors.boxes.empty());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(handedOver(), std::string("   "));
    QCOMPARE(dialog->chosenOutputFolder(), QStringLiteral("/home/user/docs/"));
}

void TestPasswordDlg::passwordLimitedTo128Characters() {
    const QString typed = QString(130, u'k');
    QTest::keyClicks(passwordField(), typed);
    QCOMPARE(passwordField()->text(), QString(128, u'k'));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(handedOver(), std::string(128, 'k'));
}

void TestPasswordDlg::keys_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("inFolderField");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");  // -1: stays open
    QTest::addColumn<int>("errorBoxes");
    QTest::newRow("Enter in password") << "pw" << false << int(Qt::Key_Return) << int(QDialog::Accepted) << 0;
    QTest::newRow("Enter in folder") << "pw" << true << int(Qt::Key_Return) << int(QDialog::Accepted) << 0;
    QTest::newRow("keypad Enter") << "pw" << false << int(Qt::Key_Enter) << int(QDialog::Accepted) << 0;
    QTest::newRow("Enter checks like OK") << "" << true << int(Qt::Key_Return) << -1 << 1;
    QTest::newRow("Escape") << "pw" << false << int(Qt::Key_Escape) << int(QDialog::Rejected) << 0;
    QTest::newRow("Escape in folder") << "" << true << int(Qt::Key_Escape) << int(QDialog::Rejected) << 0;
}

void TestPasswordDlg::keys() {
    QFETCH(QString, password);
    QFETCH(bool, inFolderField);
    QFETCH(int, key);
    QFETCH(int, result);
    QFETCH(int, errorBoxes);
    QTest::keyClicks(passwordField(), password);
    QLineEdit* field = inFolderField ? folderField() : passwordField();
    field->setFocus();
    QSignalSpy finished(dialog, &QDialog::finished);
    QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(int(errors.boxes.size()), errorBoxes);
    if (result < 0) {
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog->isVisible());
    } else {
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog->result(), result);
    }
}

void TestPasswordDlg::cancelAndCloseButtons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("Cancel") << "cancelButton" << QPoint(50, 17);
    QTest::newRow("close") << "closeButton" << QPoint(7, 7);
}

void TestPasswordDlg::cancelAndCloseButtons() {
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QTest::keyClicks(passwordField(), QStringLiteral("secret"));
    QTest::mouseClick(button(qPrintable(name)), Qt::LeftButton, {}, at);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    QVERIFY(errors.boxes.empty());
    QVERIFY(passwordField()->text().isEmpty());
    QCOMPARE(handedOver(), std::string());
}

void TestPasswordDlg::defaultFolder_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("folder");
    QTest::newRow("file in a folder") << "/home/user/docs/report.pdf"
                                      << "/home/user/docs/";
    QTest::newRow("file at the root") << "/report.pdf"
                                      << "/";
    QTest::newRow("a folder as input") << "/home/user/docs"
                                       << "/home/user/";
    QTest::newRow("relative path") << "docs/report.pdf"
                                   << "docs/";
    QTest::newRow("bare file name") << "report.pdf" << QDir::currentPath() + "/";
    QTest::newRow("Korean names") << "/home/사용자/문서/보고서.pdf"
                                  << "/home/사용자/문서/";
}

void TestPasswordDlg::defaultFolder() {
    QFETCH(QString, input);
    QFETCH(QString, folder);
    makeDialog({"SealbrookEx", "-d", input.toStdString()});
    QCOMPARE(folderField()->text(), folder);
    QTest::keyClicks(passwordField(), QStringLiteral("pw"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->chosenOutputFolder(), folder);
}

// Each double click switches between masked and plain; what is handed over
// does not change.
void TestPasswordDlg::doubleClickTogglesMasking() {
    QTest::keyClicks(passwordField(), QStringLiteral("open sesame"));
    QTest::mouseDClick(passwordField(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(passwordField()->echoMode(), QLineEdit::Normal);
    QCOMPARE(passwordField()->displayText(), QStringLiteral("open sesame"));
    QTest::mouseDClick(passwordField(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(passwordField()->echoMode(), QLineEdit::Password);
    QVERIFY(passwordField()->displayText() != QStringLiteral("open sesame"));
    QTest::mouseDClick(passwordField(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(passwordField()->echoMode(), QLineEdit::Normal);
    // The double click selects nothing and changes nothing.
    QCOMPARE(passwordField()->text(), QStringLiteral("open sesame"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(handedOver(), std::string("open sesame"));
}

void TestPasswordDlg::doubleClickOnFolderOpensChooser_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("folder");
    QTest::newRow("English") << QByteArray("en_US.UTF-8") << "Find"
                             << "/srv/out"
                             << "/srv/out/";
    QTest::newRow("Korean") << QByteArray("ko_KR.UTF-8") << "찾아보기"
                            << "/srv/out"
                            << "/srv/out/";
    QTest::newRow("root") << QByteArray("en_US.UTF-8") << "Find"
                          << "/"
                          << "/";
    QTest::newRow("already ends in /") << QByteArray("en_US.UTF-8") << "Find"
                                       << "/srv/out/"
                                       << "/srv/out/";
}

void TestPasswordDlg::doubleClickOnFolderOpensChooser() {
    QFETCH(QByteArray, lang);
    QFETCH(QString, title);
    QFETCH(QString, answer);
    QFETCH(QString, folder);
    qputenv("LANG", lang);
    chooserAnswer = answer;
    QTest::mouseDClick(folderField(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(chooserCalls.size(), 1);
    QCOMPARE(chooserCalls[0].title, title);
    QCOMPARE(chooserCalls[0].parent, nullptr);
    QCOMPARE(chooserCalls[0].startFolder, QStringLiteral("/home/user/docs/"));
    QCOMPARE(folderField()->text(), folder);
    QTest::keyClicks(passwordField(), QStringLiteral("pw"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->chosenOutputFolder(), folder);
}

void TestPasswordDlg::cancelledChooserLeavesFolder() {
    folderField()->setText(QStringLiteral("/typed/by/hand"));
    QTest::mouseDClick(folderField(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(chooserCalls.size(), 1);
    QCOMPARE(folderField()->text(), QStringLiteral("/typed/by/hand"));
    // The field names a folder: the separator is added.
    QTest::keyClicks(passwordField(), QStringLiteral("pw"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->chosenOutputFolder(), QStringLiteral("/typed/by/hand/"));
}

// What the user leaves in the folder field, and the folder the job gets.
void TestPasswordDlg::typedFolder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folder");
    QTest::newRow("without separator") << "/home/u/out"
                                       << "/home/u/out/";
    QTest::newRow("with separator") << "/home/u/out/"
                                    << "/home/u/out/";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("relative") << "out"
                              << "out/";
    QTest::newRow("Korean") << "/home/u/결과"
                            << "/home/u/결과/";
    QTest::newRow("blank inside") << "/home/u/my out"
                                  << "/home/u/my out/";
}

void TestPasswordDlg::typedFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    folderField()->setText(typed);
    QTest::keyClicks(passwordField(), QStringLiteral("pw"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->chosenOutputFolder(), folder);
    QCOMPARE(QString::fromStdString(dialog->chosenOutputPath()), folder);
    QCOMPARE(checkedFolders, QStringList {folder});
}

// A folder named under another code page (EUC-KR bytes here): the field
// cannot show the bytes, but the job gets them unchanged while the field
// is left as it was; a changed field is taken as typed.
void TestPasswordDlg::folderNotUtf8KeepsItsBytes() {
    const std::string input = "/data/\xb9\xae\xbc\xad/report.pdf";
    makeDialog({"SealbrookEx", "-e", input});
    QTest::keyClicks(passwordField(), QStringLiteral("pw"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->chosenOutputPath(), std::string("/data/\xb9\xae\xbc\xad/"));

    makeDialog({"SealbrookEx", "-e", input});
    folderField()->setText(QStringLiteral("/data/other"));
    QTest::keyClicks(passwordField(), QStringLiteral("pw"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->chosenOutputPath(), std::string("/data/other/"));
}

// Shown again for a new password: the folder the user chose (its bytes,
// also where they are not UTF-8) in place of the input's, the password
// field empty; an edited field gives the edited folder.
void TestPasswordDlg::keptFolderShownAgain() {
    const std::string kept = "/data/\xb9\xae\xbc\xad/chosen/";
    dialog->keepOutputFolder(kept);
    QVERIFY(folderField()->text().startsWith(QStringLiteral("/data/")));
    QVERIFY(folderField()->text() != QStringLiteral("/home/user/docs/"));
    QVERIFY(passwordField()->text().isEmpty());
    QTest::keyClicks(passwordField(), QStringLiteral("again"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->chosenOutputPath(), kept);
    QCOMPARE(checkedFolders.size(), 1);
    QCOMPARE(handedOver(), std::string("again"));

    makeDialog({"SealbrookEx", "-d", "/home/user/docs/report.pdf.sbk"});
    dialog->keepOutputFolder("/data/chosen/");
    QCOMPARE(folderField()->text(), QStringLiteral("/data/chosen/"));
    folderField()->setText(QStringLiteral("/data/elsewhere"));
    QTest::keyClicks(passwordField(), QStringLiteral("again"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->chosenOutputPath(), std::string("/data/elsewhere/"));
}

// A folder that does not exist: one question; Yes creates it and goes on,
// No goes back to the field; a file in the way is refused with a box.
void TestPasswordDlg::missingFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("boxes");
    QTest::newRow("exists") << "." << true << true << 0 << 0;
    QTest::newRow("missing, Yes") << "new/deeper" << true << true << 1 << 0;
    QTest::newRow("missing, No") << "new/deeper" << false << false << 1 << 0;
    QTest::newRow("a file") << "file" << true << false << 0 << 1;
    QTest::newRow("under a file") << "file/sub" << true << false << 1 << 1;
}

void TestPasswordDlg::missingFolder() {
    QFETCH(QString, name);
    QFETCH(bool, answer);
    QFETCH(bool, accepted);
    QFETCH(int, questions);
    QFETCH(int, boxes);
    QTemporaryDir root;
    QFile file(root.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList asked;
    dialog->setFolderCheck([&](QWidget* owner, const std::string& folder) {
        return CPasswordDlg::CheckOutputFolder(owner, folder,
                                               [&](QWidget* parent, const QString&, const QString& text) {
            asked.append(text);
            return parent == dialog && answer;
        });
    });
    const QString folder = QDir::cleanPath(root.filePath(name));
    folderField()->setText(folder);
    QTest::keyClicks(passwordField(), QStringLiteral("pw"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(asked.size(), questions);
    if (questions > 0) QVERIFY2(asked[0].contains(folder + "/ "), qPrintable(asked[0]));
    QCOMPARE(int(errors.boxes.size()), boxes);
    QCOMPARE(dialog->result() == QDialog::Accepted && !dialog->isVisible(), accepted);
    QCOMPARE(QFileInfo(folder).isDir(), accepted);
    if (!accepted) {
        QVERIFY(dialog->isVisible());
        QVERIFY(folderField()->hasFocus());
        // The password stays to try again.
        QCOMPARE(passwordField()->text(), QStringLiteral("pw"));
    }
}

// The field holds 128 characters; a longer paste is refused whole, never cut.
void TestPasswordDlg::longerPasteIsRefusedWhole() {
    passwordField()->insert(QStringLiteral("abc"));
    passwordField()->insert(QString(126, u'k'));
    QCOMPARE(passwordField()->text(), QStringLiteral("abc"));
    passwordField()->insert(QString(125, u'k'));
    QCOMPARE(passwordField()->text(), QStringLiteral("abc") + QString(125, u'k'));
    QTest::keyClicks(passwordField(), QStringLiteral("xy"));
    QCOMPARE(passwordField()->text().size(), 128);
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(handedOver(), "abc" + std::string(125, 'k'));
}

void TestPasswordDlg::dragBand_data() {
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<bool>("moves");
    QTest::newRow("y 0") << QPoint(100, 0) << true;
    QTest::newRow("y 50") << QPoint(100, 50) << true;
    QTest::newRow("left edge of the band") << QPoint(0, 25) << true;
    QTest::newRow("y 51") << QPoint(100, 51) << false;
    QTest::newRow("body") << QPoint(100, 290) << false;
}

void TestPasswordDlg::dragBand() {
    QFETCH(QPoint, pressAt);
    QFETCH(bool, moves);
    dialog->move(200, 150);
    const QPoint start = dialog->pos();
    const QPoint delta(37, 21);
    QTest::mousePress(dialog, Qt::LeftButton, {}, pressAt);
    const QPointF to = pressAt + delta;
    QMouseEvent drag(QEvent::MouseMove, to, dialog->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &drag);
    QTest::mouseRelease(dialog, Qt::LeftButton, {}, pressAt + delta);
    QCOMPARE(dialog->pos(), moves ? start + delta : start);
}

void TestPasswordDlg::dragBandBounds_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("inBand");
    QTest::newRow("0,0") << QPoint(0, 0) << true;
    QTest::newRow("384,50") << QPoint(384, 50) << true;
    QTest::newRow("384,51") << QPoint(384, 51) << false;
    QTest::newRow("385,0") << QPoint(385, 0) << false;
    QTest::newRow("-1,0") << QPoint(-1, 0) << false;
    QTest::newRow("0,-1") << QPoint(0, -1) << false;
}

void TestPasswordDlg::dragBandBounds() {
    QFETCH(QPoint, at);
    QFETCH(bool, inBand);
    QCOMPARE(CPasswordDlg::IsInDragBand(at), inBand);
}

// The outline is drawn exactly over the frame of the field with the focus.
void TestPasswordDlg::focusFrameFollowsFocus() {
    const QImage frame = resources::LoadTransparentPicture(resources::pic::PASSWORD_FOCUS_FRAME).toImage();
    const QImage face = resources::LoadPicture(resources::pic::PASSWORD_FACE_OTHER).toImage();
    const QPoint samples[] = {QPoint(0, 17), QPoint(1, 17), QPoint(168, 0), QPoint(335, 17), QPoint(168, 34)};
    const auto outlinedAt = [&](QPoint corner) {
        const QImage shown = dialog->grab().toImage();
        for (const QPoint s : samples)
            if (Opaque(shown.pixel(corner + s)) != Opaque(frame.pixel(s))) return false;
        return true;
    };
    const auto plainAt = [&](QPoint corner) {
        const QImage shown = dialog->grab().toImage();
        for (const QPoint s : samples)
            if (Opaque(shown.pixel(corner + s)) != Opaque(face.pixel(corner + s))) return false;
        return true;
    };
    QVERIFY(outlinedAt(QPoint(24, 144)));
    QVERIFY(plainAt(QPoint(24, 187)));
    QTest::keyClick(passwordField(), Qt::Key_Tab);
    QVERIFY(folderField()->hasFocus());
    QVERIFY(plainAt(QPoint(24, 144)));
    QVERIFY(outlinedAt(QPoint(24, 187)));
    QCOMPARE(dialog->focusFramePosition(), std::optional<QPoint>(QPoint(24, 187)));
}

// A click on a skinned button takes the focus, and the outline goes.
void TestPasswordDlg::clickOnButtonRemovesOutline() {
    QTest::mousePress(button("cancelButton"), Qt::LeftButton, {}, QPoint(50, 17));
    QVERIFY(!passwordField()->hasFocus());
    QCOMPARE(dialog->focusFramePosition(), std::nullopt);
    // Tab goes from field to field; the buttons are no tab stops.
    passwordField()->setFocus();
    QTest::keyClick(passwordField(), Qt::Key_Tab);
    QVERIFY(folderField()->hasFocus());
    QTest::keyClick(folderField(), Qt::Key_Tab);
    QVERIFY(passwordField()->hasFocus());
}

void TestPasswordDlg::toolTips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("message");
    QTest::newRow("password") << "passwordEdit" << 13;
    QTest::newRow("folder") << "folderEdit" << 14;
    QTest::newRow("OK") << "okButton" << 8;
    QTest::newRow("Cancel") << "cancelButton" << 9;
    QTest::newRow("close") << "closeButton" << 32;
}

void TestPasswordDlg::toolTips() {
    QFETCH(QString, name);
    QFETCH(int, message);
    const QWidget* control = dialog->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->toolTip(), QString::fromStdString(messages::LoadMessage(messages::MessageId(message))));
    QVERIFY(!control->toolTip().isEmpty());
}

// The field is emptied when the dialog closes; the password goes to the
// job window once and is gone from the dialog afterwards.
void TestPasswordDlg::passwordLeavesOnlyOnce() {
    passwordField()->insert(QStringLiteral("비밀"));
    QTest::keyClicks(passwordField(), QStringLiteral(" pass"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(passwordField()->text().isEmpty());
    QCOMPARE(handedOver(), std::string("비밀 pass"));
    QCOMPARE(handedOver(), std::string());
}

void TestPasswordDlg::rejectedDialogHandsOverNothing() {
    QTest::keyClicks(passwordField(), QStringLiteral("secret"));
    QTest::keyClick(passwordField(), Qt::Key_Escape);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(passwordField()->text().isEmpty());
    QCOMPARE(handedOver(), std::string());
}

void TestPasswordDlg::faceFollowsLanguage_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<int>("face");
    QTest::addColumn<int>("okStrip");
    QTest::newRow("Korean") << QByteArray("ko_KR.UTF-8") << 141 << 143;
    QTest::newRow("English") << QByteArray("en_US.UTF-8") << 158 << 160;
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << 158 << 160;
}

void TestPasswordDlg::faceFollowsLanguage() {
    QFETCH(QByteArray, lang);
    QFETCH(int, face);
    QFETCH(int, okStrip);
    qputenv("LANG", lang);
    makeDialog({"SealbrookEx", "-e", "/tmp/a.txt"});
    // Below the band and above the fields only the picture shows.
    const QImage shown = dialog->grab().toImage();
    const QImage picture = resources::LoadPicture(face).toImage();
    const QRect heading(0, 30, 384, 110);
    QCOMPARE(shown.copy(heading).convertToFormat(QImage::Format_RGB32),
             picture.copy(heading).convertToFormat(QImage::Format_RGB32));
    const QImage strip = resources::LoadPicture(okStrip).toImage();
    QCOMPARE(shown.copy(28, 238, 158, 35).convertToFormat(QImage::Format_RGB32),
             strip.copy(0, 0, 158, 35).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(passwordField()->toolTip(), QString::fromStdString(messages::LoadMessage(messages::msg::PASSWORD)));
}

QTEST_MAIN(TestPasswordDlg)
#include "tst_passworddlg.moc"
