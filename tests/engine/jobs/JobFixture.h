#pragma once
// Files and folders for the job tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine/format/ContainerFormat.h"
#include "support/TestData.h"
#include "engine/jobs/JobOptions.h"

namespace jobtest {

// The options of the job tests: new containers take the lowest scrypt cost
// readers accept, so that scrypt stays quick (the real cost is tested with
// the format).
inline engine::JobOptions QuickOptions(engine::FormatVersion format = engine::NEW_CONTAINER_FORMAT) {
    engine::JobOptions options;
    options.writeFormat = format;
    options.kdfCost = engine::KDF_COST_MIN;
    return options;
}

// The size of the container of `plainSize` bytes in `format`.
inline qint64 ContainerBytes(engine::FormatVersion format, std::uint64_t plainSize) {
    return qint64(format == engine::FormatVersion::V6 ? engine::Format6ContainerSize(plainSize)
                                                      : engine::ContainerSize(plainSize));
}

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

using testdata::Pattern;

// Every entry of a folder, hidden ones included, sorted.
inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Entries that are left-over temporary outputs.
inline QStringList TemporaryLeftovers(const QString& folder) { return Entries(folder).filter(".partial-"); }

// A file-size limit on this process, so that writes fail as on a full disk
// (EFBIG); restored when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_ {};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

inline QString WithSeparator(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

}  // namespace jobtest
