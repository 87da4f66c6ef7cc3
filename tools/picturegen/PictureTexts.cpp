#include "tools/picturegen/PictureTexts.h"

#include <QUrl>

#include "BuildSettings.h"
#include "messages/Catalogue.h"

namespace picturegen {
namespace {

QString Message(Language language, messages::MessageId id) {
    const platform::LangId lang = language == Language::Korean ? platform::LANG_KOREAN : platform::LANG_ENGLISH_US;
    return QString::fromStdString(messages::LoadMessageFrom(messages::SealbrookCatalogue(), lang, id));
}

}  // namespace

PictureTexts TextsFor(Language language) {
    const bool ko = language == Language::Korean;
    PictureTexts t;
    t.productName = QStringLiteral("Sealbrook");
    t.shortVersion = QStringLiteral("%1.%2").arg(BuildSettings::versionMajor).arg(BuildSettings::versionMinor);
    t.fullVersion = QString::fromLatin1(BuildSettings::projectVersion);
    t.ok = Message(language, messages::msg::OK);
    t.cancel = Message(language, messages::msg::CANCEL);
    t.exit = Message(language, messages::msg::EXIT);
    t.encryptionTitle = Message(language, messages::msg::TITLE_ENCRYPTION);
    t.decryptionTitle = Message(language, messages::msg::TITLE_DECRYPTION);
    if (ko) {
        t.encryptionSubtitle = QStringLiteral("암호로 파일을 안전하게 보호합니다");
        t.decryptionSubtitle = QStringLiteral("보호된 파일을 원래대로 복원합니다");
        t.totalProgress = QStringLiteral("전체 진행률");
        t.jobFooter = QStringLiteral("안전한 파일 암호화");
        t.passwordHeading = QStringLiteral("암호와 저장 경로를 입력하세요");
        t.passwordHint = QStringLiteral("더블클릭: 암호 표시 · 폴더 찾아보기");
        t.passwordReminder = QStringLiteral("이 암호로 암호화한 파일은 이 암호로만 열 수 있습니다.");
    } else {
        t.encryptionSubtitle = QStringLiteral("Protect your files with a password");
        t.decryptionSubtitle = QStringLiteral("Restore protected files to their original form");
        t.totalProgress = QStringLiteral("TOTAL PROGRESS");
        t.jobFooter = QStringLiteral("Secure file encryption");
        t.passwordHeading = QStringLiteral("Enter your password and output folder");
        t.passwordHint = QStringLiteral("Double-click: show the password · browse for a folder");
        t.passwordReminder = QStringLiteral("Files encrypted with this password open only with it.");
    }
    t.passwordKeys = QStringLiteral("Enter  %1     Esc  %2").arg(t.ok, t.cancel);
    return t;
}

QString MailLinkDisplayText(const QString& mailLink) {
    QString text = mailLink;
    if (text.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) text = text.mid(7);
    const qsizetype query = text.indexOf(u'?');
    if (query >= 0) text.truncate(query);
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString HomePageDisplayText(const QString& homePage) {
    const QUrl url(homePage);
    if (!url.isValid() || url.host().isEmpty()) return homePage;
    QString text = url.host();
    const QString path = url.path();
    if (path.size() > 1) text += path;
    if (text.endsWith(u'/')) text.chop(1);
    return text;
}

}  // namespace picturegen
