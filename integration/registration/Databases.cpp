#include "integration/registration/Databases.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace integration {
namespace {

bool RunTool(const QString& tool, const QStringList& args, QString* note) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        if (note) *note = QStringLiteral("%1 is not installed; skipped").arg(tool);
        return false;
    }
    QProcess p;
    p.setProgram(path);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (note) *note = QStringLiteral("%1 %2 failed").arg(tool, args.join(QLatin1Char(' ')));
        return false;
    }
    return true;
}

}  // namespace

bool RefreshMimeDatabase(const QString& mimeDir, QString* note) {
    return RunTool(QStringLiteral("update-mime-database"), {mimeDir}, note);
}

bool RefreshDesktopDatabase(const QString& applicationsDir, QString* note) {
    return RunTool(QStringLiteral("update-desktop-database"), {applicationsDir}, note);
}

void SettleMimeFolder(const QString& mimeDir, bool createdByUs) {
    if (!QDir(mimeDir).exists()) return;
    const bool packagesLeft =
        !QDir(mimeDir + QStringLiteral("/packages")).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty();
    if (!packagesLeft && createdByUs) {
        // Nothing but the database built from our package is left in it.
        QDir(mimeDir).removeRecursively();
        return;
    }
    RefreshMimeDatabase(mimeDir, nullptr);
}

void SettleApplicationsFolder(const QString& applicationsDir, bool createdByUs) {
    const QDir dir(applicationsDir);
    if (!dir.exists()) return;
    const QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (createdByUs && left == QStringList {QStringLiteral("mimeinfo.cache")}) {
        QFile::remove(dir.filePath(QStringLiteral("mimeinfo.cache")));
        return;
    }
    RefreshDesktopDatabase(applicationsDir, nullptr);
}

}  // namespace integration
