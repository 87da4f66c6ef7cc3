#include "platform/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/Language.h"

namespace platform::qt {

bool InstallQtTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    // Our own texts come in English and Korean only; Qt's follow the same
    // choice, so a dialog never mixes two languages.
    if (!platform::IsKorean(platform::UserLanguageId())) return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace platform::qt
