#pragma once
#include <QString>

// The words written into the pictures, per language. Words the programs also
// show elsewhere (button names, job titles) come from the message catalogue,
// so a picture never disagrees with a tool tip.
namespace picturegen {

enum class Language { Korean, English };

struct PictureTexts {
    QString productName;
    QString shortVersion;  // "2.4"
    QString fullVersion;   // "2.4.1.2"
    QString ok;
    QString cancel;
    QString exit;
    // Job window.
    QString encryptionTitle;
    QString decryptionTitle;
    QString encryptionSubtitle;
    QString decryptionSubtitle;
    QString totalProgress;
    QString jobFooter;
    // Password dialog.
    QString passwordHeading;
    QString passwordHint;
    QString passwordReminder;
    QString passwordKeys;
};

PictureTexts TextsFor(Language language);

// What the About box writes for the two links: the bare address of a
// "mailto:" link and the host (and path) of a web address.
QString MailLinkDisplayText(const QString& mailLink);
QString HomePageDisplayText(const QString& homePage);

}  // namespace picturegen
