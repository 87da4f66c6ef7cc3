#pragma once
// Test data shared by the test programs.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testdata {

// Bytes that are not all alike, so a shifted, repeated or swapped block
// shows; another seed gives another sequence.
inline std::vector<std::uint8_t> PatternBytes(std::size_t size, unsigned seed = 1) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

inline QByteArray Pattern(qsizetype size, unsigned seed = 1) {
    const auto bytes = PatternBytes(static_cast<std::size_t>(size), seed);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), size);
}

// The folder `name` inside `dir`, made when missing.
inline QString Folder(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QDir().mkpath(path);
    return path;
}

}  // namespace testdata
