#pragma once
// Files and folders for the job tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace jobtest {

inline std::string S(const QString& s) { return QFile::encodeName(s).toStdString(); }

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Bytes that are not all alike, so a shifted or repeated block shows.
inline QByteArray Pattern(qsizetype size, unsigned seed = 1) {
    QByteArray bytes(size, Qt::Uninitialized);
    std::uint32_t x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Every entry of a folder, hidden ones included, sorted.
inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Entries that are left-over temporary outputs.
inline QStringList TemporaryLeftovers(const QString& folder) {
    return Entries(folder).filter(".partial-");
}

inline QString WithSeparator(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

}  // namespace jobtest
