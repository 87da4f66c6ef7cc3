// Draws every picture and icon of the programs and writes them as PNG files:
//   sb_picturegen --out DIR [--only ID[,ID...]] [--mail-link URL] [--home-page URL]
//   sb_picturegen --compare DIR [--only ID[,ID...]]
// Pictures go to DIR/pictures/<id>-<name>.png and, twice the size,
// <id>-<name>@2x.png; icons to
// DIR/icons/<id>-<name>/<size>.png. The About picture writes the build's
// contact addresses; DIR/pictures/153-about.settings records which.
// With --compare nothing is written: the drawings are compared with the files
// in DIR (the About picture with the addresses recorded there), so a change
// to the artwork that was not drawn out, or the other way round, shows.
#include <cstdio>
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>

#include "BuildSettings.h"
#include "tools/picturegen/Artwork.h"
#include "tools/picturegen/Checks.h"
#include "tools/picturegen/Drawing.h"

namespace {

using namespace picturegen;
namespace g = geometry;

struct PictureOutput {
    int id;
    const char* name;
    QSize size;
    bool keyed;  // holds the transparent colour on purpose
    std::function<QImage()> draw;
};

struct IconOutput {
    int id;
    const char* name;
    std::function<QImage(int)> draw;
};

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

std::vector<PictureOutput> Pictures(const QString& mailLink, const QString& homePage) {
    const QSize buttonStrip(g::kPasswordOk.width() * 4, g::kPasswordOk.height());
    const QSize jobStrip(g::kJobCancel.width() * 4, g::kJobCancel.height());
    const QSize smallStrip(56, 14);
    const Language ko = Language::Korean;
    const Language en = Language::English;
    return {
        {141, "password-ko", g::kPasswordFace, false, [=] { return PasswordFace(ko); }},
        {142, "cancel-ko", buttonStrip, false, [=] { return PasswordButtonStrip(ko, false); }},
        {143, "ok-ko", buttonStrip, false, [=] { return PasswordButtonStrip(ko, true); }},
        {144, "close-password", smallStrip, false, [] { return PasswordCloseStrip(); }},
        {145, "focus-frame", g::kPasswordField.size(), true, [] { return FocusFrame(); }},
        {146, "job-encrypt-ko", g::kJobWindow, false, [=] { return JobBackground(ko, true); }},
        {147, "job-decrypt-ko", g::kJobWindow, false, [=] { return JobBackground(ko, false); }},
        {148, "job-cancel-ko", jobStrip, false, [=] { return JobButtonStrip(ko, false); }},
        {149, "job-close", smallStrip, false, [] { return JobSmallButtonStrip(SmallGlyph::Close); }},
        {150, "job-tray", smallStrip, false, [] { return JobSmallButtonStrip(SmallGlyph::Tray); }},
        {151, "job-about", smallStrip, false, [] { return JobSmallButtonStrip(SmallGlyph::About); }},
        {152, "job-exit-ko", jobStrip, false, [=] { return JobButtonStrip(ko, true); }},
        {153, "about", g::kAbout, false, [=] { return AboutPicture(mailLink, homePage); }},
        {154, "job-decrypt-en", g::kJobWindow, false, [=] { return JobBackground(en, false); }},
        {155, "job-encrypt-en", g::kJobWindow, false, [=] { return JobBackground(en, true); }},
        {156, "job-cancel-en", jobStrip, false, [=] { return JobButtonStrip(en, false); }},
        {157, "job-exit-en", jobStrip, false, [=] { return JobButtonStrip(en, true); }},
        {158, "password-en", g::kPasswordFace, false, [=] { return PasswordFace(en); }},
        {159, "cancel-en", buttonStrip, false, [=] { return PasswordButtonStrip(en, false); }},
        {160, "ok-en", buttonStrip, false, [=] { return PasswordButtonStrip(en, true); }},
    };
}

std::vector<IconOutput> Icons() {
    return {
        {130, "program", [](int size) { return ProgramIcon(size); }},
        {161, "tray-encrypt", [](int size) { return TrayIcon(true, size); }},
        {162, "tray-decrypt", [](int size) { return TrayIcon(false, size); }},
    };
}

bool Save(const QImage& image, const QString& path) {
    // Highest compression; the files are committed.
    if (image.save(path, "PNG", 0)) return true;
    ReportProblem(QStringLiteral("cannot write %1").arg(path));
    return false;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: sb_picturegen --out DIR [--only ID[,ID...]] [--mail-link URL] [--home-page URL]\n"
                 "       sb_picturegen --compare DIR [--only ID[,ID...]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString outDir;
    bool compare = false;
    QSet<int> only;
    QString mailLink = QString::fromUtf8(BuildSettings::makerMailLink);
    QString homePage = QString::fromUtf8(BuildSettings::makerHomePage);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--out") && hasValue) outDir = args[++i];
        else if (arg == QLatin1String("--compare") && hasValue) {
            outDir = args[++i];
            compare = true;
        } else if (arg == QLatin1String("--mail-link") && hasValue) mailLink = args[++i];
        else if (arg == QLatin1String("--home-page") && hasValue) homePage = args[++i];
        else if (arg == QLatin1String("--only") && hasValue) {
            for (const QString& id : args[++i].split(u',', Qt::SkipEmptyParts)) only.insert(id.toInt());
        } else return Usage();
    }
    if (outDir.isEmpty()) return Usage();
    const QDir out(outDir);
    if (compare) {
        QFile settings(out.filePath(QStringLiteral("pictures/153-about.settings")));
        if (settings.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromUtf8(settings.readAll()).split(u'\n');
            if (lines.size() >= 2) {
                mailLink = lines[0];
                homePage = lines[1];
            }
        }
    } else if (!out.mkpath(QStringLiteral("pictures")) || !out.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "picturegen: cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    const auto wanted = [&](int id) { return only.isEmpty() || only.contains(id); };

    std::vector<std::pair<QString, QImage>> files;
    // Each picture at its size and at twice its size for high-density
    // screens ("@2x", picked by the programs by device pixel ratio).
    for (const int scale : {1, 2}) {
        SetDrawingScale(scale);
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        for (const PictureOutput& picture : Pictures(mailLink, homePage)) {
            if (!wanted(picture.id)) continue;
            const QString name = QStringLiteral("%1-%2%3").arg(picture.id).arg(QLatin1String(picture.name), suffix);
            const QImage image = picture.draw();
            CheckSize(name, image, picture.size * scale);
            if (!picture.keyed) CheckNoKeyColour(name, image);
            files.emplace_back(out.filePath(QStringLiteral("pictures/%1.png").arg(name)), image);
        }
    }
    SetDrawingScale(1);
    for (const IconOutput& icon : Icons()) {
        if (!wanted(icon.id)) continue;
        const QString folder = QStringLiteral("icons/%1-%2").arg(icon.id).arg(QLatin1String(icon.name));
        if (!compare) out.mkpath(folder);
        for (const int size : kIconSizes) {
            const QImage image = icon.draw(size);
            CheckSize(folder, image, QSize(size, size));
            files.emplace_back(out.filePath(QStringLiteral("%1/%2.png").arg(folder).arg(size)), image);
        }
    }
    if (ProblemCount() > 0) return 1;  // write nothing that breaks a layout

    if (compare) {
        for (const auto& [path, image] : files) CheckMatchesFile(image, path);
        std::printf("picturegen: %zu files compared with %s\n", files.size(), qPrintable(outDir));
        return ProblemCount() > 0 ? 1 : 0;
    }

    for (const auto& [path, image] : files) Save(image, path);
    if (wanted(153)) {
        QFile settings(out.filePath(QStringLiteral("pictures/153-about.settings")));
        if (settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            settings.write(QStringLiteral("%1\n%2\n").arg(mailLink, homePage).toUtf8());
        } else {
            ReportProblem(QStringLiteral("cannot write %1").arg(settings.fileName()));
        }
    }
    std::printf("picturegen: %zu files written to %s\n", files.size(), qPrintable(outDir));
    return ProblemCount() > 0 ? 1 : 0;
}
