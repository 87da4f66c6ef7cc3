#include "CommandLineDocs.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace testing {
namespace {

const QRegularExpression kOption(QStringLiteral("(?:^|[\\s,\"])(--?[A-Za-z][\\w-]*)"));

void AddOptions(const QString& text, QStringList* out) {
    for (const auto& m : kOption.globalMatch(text)) *out << m.captured(1);
}

void Tidy(CommandLineDoc* doc) {
    for (QStringList* list : {&doc->commands, &doc->options}) {
        list->removeDuplicates();
        list->sort();
    }
}

}  // namespace

CommandLineDoc FromUsageText(const QString& program, const QString& text) {
    CommandLineDoc doc;
    const QRegularExpression usage(
        QStringLiteral("^(?:usage:)?\\s*%1\\s+([a-z][a-z|]*)(?:\\s|$)").arg(QRegularExpression::escape(program)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression optionLine(QStringLiteral("^\\s+(-\\S.*?)(?:\\s{2,}|$)"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (const auto m = usage.match(line); m.hasMatch()) doc.commands << m.captured(1).split(QLatin1Char('|'));
        if (const auto m = optionLine.match(line); m.hasMatch()) AddOptions(m.captured(1), &doc.options);
    }
    Tidy(&doc);
    return doc;
}

CommandLineDoc FromManPage(const QString& roff) {
    CommandLineDoc doc;
    QString section;
    bool tagNext = false;
    for (QString line : roff.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(".\\\""))) continue;
        line.replace(QLatin1String("\\-"), QLatin1String("-"));
        line.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
        if (line.startsWith(QLatin1String(".SH "))) {
            section = line.mid(4).remove(QLatin1Char('"')).trimmed();
            tagNext = false;
            continue;
        }
        if (line.startsWith(QLatin1String(".TP"))) {
            tagNext = true;
            continue;
        }
        if (!tagNext) continue;
        tagNext = false;
        // The tag without its font macro (.B, .BR, .BI, ...).
        const QString tag = line.startsWith(QLatin1Char('.')) ? line.section(QLatin1Char(' '), 1) : line;
        if (section == QLatin1String("COMMANDS"))
            doc.commands << tag.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        else if (section == QLatin1String("OPTIONS")) AddOptions(tag, &doc.options);
    }
    Tidy(&doc);
    return doc;
}

QString RunForHelp(const QString& executable, int* exitCode) {
    QProcess process;
    process.start(executable, {QStringLiteral("--help")});
    *exitCode = -1;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return {};
    *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString ReadTextFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace testing
