#pragma once
#include <QString>
#include <QStringList>

namespace integration {

// Thunar keeps its custom actions in one per-user file, uca.xml, that the
// user also edits through Thunar. These functions change only our actions
// (found by their <unique-id>) and keep every other byte of the file as it
// was, so removing our actions gives back the file we started from.

struct UcaEdit {
    bool ok = false;
    QString text;   // the new file content when ok
    QString error;  // why the file was left alone when not ok
};

// The <action> elements of our actions, one after another, each on lines of
// its own and ending with a line break. `program` is the absolute path of
// SealbrookEx; it must not hold a single quote.
QString UcaActionElements(const QString& program);

// The unique ids our actions carry.
QStringList UcaUniqueIds();

// Removes every <action> whose <unique-id> is in `ids`, with the lines it
// stood on when nothing else stood there.
UcaEdit RemoveUcaActions(const QString& text, const QStringList& ids);

// Adds `elements` as the last children of <actions>.
UcaEdit AddUcaActions(const QString& text, const QString& elements);

// A file with no actions, for users who have none yet.
QString EmptyUcaFile();

}  // namespace integration
