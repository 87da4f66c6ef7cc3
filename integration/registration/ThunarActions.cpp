#include "integration/registration/ThunarActions.h"

#include <QXmlStreamReader>

#include "integration/registration/Actions.h"

namespace integration {
namespace {

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString Escaped(std::string_view s) { return Text(s).toHtmlEscaped(); }

struct ActionSpan {
    qsizetype begin = 0;  // the '<' of <action>
    qsizetype end = 0;    // just after </action> (or <action/>)
    QString uniqueId;
};

struct UcaScan {
    bool ok = false;
    QString error;
    QList<ActionSpan> actions;
    qsizetype rootStartBegin = -1;  // the '<' of <actions>
    qsizetype rootStartEnd = -1;    // just after <actions> (or <actions/>)
    qsizetype rootEndBegin = -1;    // the '<' of </actions>; -1 for <actions/>
};

// Thunar itself writes its declaration with the attributes in the wrong
// order ("encoding" before "version"), which a strict parser refuses. The
// declaration (and a byte order mark) says nothing we need, so it is blanked
// out for the scan; the offsets stay those of the real text.
QString WithoutDeclaration(const QString& text) {
    QString copy = text;
    qsizetype start = 0;
    if (copy.startsWith(QChar(0xFEFF))) {
        copy[0] = QLatin1Char(' ');
        start = 1;
    }
    if (copy.mid(start, 5) != QLatin1String("<?xml")) return copy;
    const qsizetype close = copy.indexOf(QLatin1String("?>"), start);
    if (close < 0) return copy;
    for (qsizetype i = 0; i < close + 2; ++i) copy[i] = QLatin1Char(' ');
    return copy;
}

UcaScan Scan(const QString& text) {
    UcaScan scan;
    const QString parsed = WithoutDeclaration(text);
    QXmlStreamReader reader(parsed);
    int depth = 0;
    ActionSpan current;
    bool inAction = false;
    bool sawRoot = false;
    // The reader's offset lies just after the token it returned; a tag holds
    // no '<' inside, so the last '<' before that offset opens the tag.
    auto tagBegin = [&](qsizetype endOffset) { return parsed.lastIndexOf(QLatin1Char('<'), endOffset - 1); };

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        const qsizetype offset = reader.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) {
                if (reader.name() != QLatin1String("actions")) {
                    scan.error = QStringLiteral("the root element is not <actions>");
                    return scan;
                }
                sawRoot = true;
                scan.rootStartBegin = tagBegin(offset);
                scan.rootStartEnd = offset;
            } else if (depth == 2 && reader.name() == QLatin1String("action")) {
                inAction = true;
                current = ActionSpan {};
                current.begin = tagBegin(offset);
            } else if (depth == 3 && inAction && reader.name() == QLatin1String("unique-id")) {
                current.uniqueId = reader.readElementText().trimmed();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && inAction) {
                current.end = offset;
                scan.actions.append(current);
                inAction = false;
            } else if (depth == 1) {
                // <actions/> reports its end at the same offset as its start.
                scan.rootEndBegin = offset == scan.rootStartEnd ? -1 : tagBegin(offset);
            }
            --depth;
        }
    }
    if (reader.hasError()) {
        scan.error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return scan;
    }
    if (!sawRoot) {
        scan.error = QStringLiteral("there is no <actions> element");
        return scan;
    }
    scan.ok = true;
    return scan;
}

bool OnlyBlanks(const QString& text, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
        if (text[i] != QLatin1Char(' ') && text[i] != QLatin1Char('\t')) return false;
    return true;
}

// The unique-id suffix of the containers' action's element for folders.
constexpr char FOLDERS_SUFFIX[] = "-folders";

// One <action> element: `files` offers it on every kind of file, `folders`
// on folders; `idSuffix` tells a second element of the same action apart.
QString UcaActionElement(const QString& program, const FileAction& a, const QString& patterns, bool files, bool folders,
                         const QString& idSuffix) {
    QString out;
    out += QStringLiteral("<action>\n");
    out += QStringLiteral("\t<icon>%1</icon>\n").arg(Escaped(a.icon));
    out += QStringLiteral("\t<name>%1</name>\n").arg(Escaped(a.nameEnglish));
    out += QStringLiteral("\t<name xml:lang=\"ko\">%1</name>\n").arg(Escaped(a.nameKorean));
    out += QStringLiteral("\t<unique-id>sealbrook-%1%2</unique-id>\n").arg(Text(a.id), idSuffix);
    // Thunar quotes every path it puts in place of %F and runs the line
    // with /bin/sh; the program path is quoted here.
    const QString command = QStringLiteral("'%1' %2 %F").arg(program, Text(a.modeSwitch));
    out += QStringLiteral("\t<command>%1</command>\n").arg(command.toHtmlEscaped());
    out += QStringLiteral("\t<description>%1</description>\n").arg(Escaped(a.descriptionEnglish));
    out += QStringLiteral("\t<description xml:lang=\"ko\">%1</description>\n").arg(Escaped(a.descriptionKorean));
    out += QStringLiteral("\t<patterns>%1</patterns>\n").arg(patterns);
    if (folders) out += QStringLiteral("\t<directories/>\n");
    if (files)
        out +=
            QStringLiteral("\t<audio-files/>\n\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n\t<video-files/>\n");
    out += QStringLiteral("</action>\n");
    return out;
}

}  // namespace

QString UcaActionElements(const QString& program) {
    Q_ASSERT(!program.contains(QLatin1Char('\'')));
    QString out;
    for (const FileAction& a : FILE_ACTIONS) {
        // Thunar offers an action when every selected item matches both its
        // patterns and its kinds: the containers' action takes folders of
        // any name in an element of its own.
        out += UcaActionElement(program, a, a.containersOnly ? QStringLiteral("*.sbk;*.SBK") : QStringLiteral("*"),
                                true, a.onFolders && !a.containersOnly, QString());
        if (a.containersOnly && a.onFolders)
            out += UcaActionElement(program, a, QStringLiteral("*"), false, true, QLatin1String(FOLDERS_SUFFIX));
    }
    return out;
}

QStringList UcaUniqueIds() {
    QStringList ids;
    for (const FileAction& a : FILE_ACTIONS) {
        ids << QStringLiteral("sealbrook-") + Text(a.id);
        if (a.containersOnly && a.onFolders)
            ids << QStringLiteral("sealbrook-") + Text(a.id) + QLatin1String(FOLDERS_SUFFIX);
    }
    return ids;
}

UcaEdit RemoveUcaActions(const QString& text, const QStringList& ids) {
    const UcaScan scan = Scan(text);
    if (!scan.ok) return {false, {}, scan.error};
    QString out = text;
    // Back to front, so earlier offsets stay valid.
    for (auto it = scan.actions.crbegin(); it != scan.actions.crend(); ++it) {
        if (!ids.contains(it->uniqueId)) continue;
        qsizetype begin = it->begin;
        qsizetype end = it->end;
        const qsizetype lineStart = out.lastIndexOf(QLatin1Char('\n'), begin - 1) + 1;
        qsizetype lineEnd = out.indexOf(QLatin1Char('\n'), end);
        if (lineEnd < 0) lineEnd = out.size();
        if (OnlyBlanks(out, lineStart, begin) && OnlyBlanks(out, end, lineEnd)) {
            begin = lineStart;
            end = lineEnd < out.size() ? lineEnd + 1 : lineEnd;
        }
        out.remove(begin, end - begin);
    }
    return {true, out, {}};
}

QString EmptyUcaFile() { return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n"); }

UcaEdit AddUcaActions(const QString& text, const QString& elements) {
    const UcaScan scan = Scan(text);
    if (!scan.ok) return {false, {}, scan.error};
    QString out = text;
    if (scan.rootEndBegin < 0) {
        // <actions/>: becomes an element with content.
        out.replace(scan.rootStartBegin, scan.rootStartEnd - scan.rootStartBegin,
                    QStringLiteral("<actions>\n") + elements + QStringLiteral("</actions>"));
        return {true, out, {}};
    }
    const qsizetype lineStart = out.lastIndexOf(QLatin1Char('\n'), scan.rootEndBegin - 1) + 1;
    if (lineStart > 0 && OnlyBlanks(out, lineStart, scan.rootEndBegin)) {
        out.insert(lineStart, elements);
    } else {
        out.insert(scan.rootEndBegin, QStringLiteral("\n") + elements);
    }
    return {true, out, {}};
}

}  // namespace integration
