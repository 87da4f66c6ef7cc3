#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "messages/MessageTable.h"
#include "engine/jobs/FileError.h"
#include "engine/window/JobFlags.h"
#include "engine/window/SecretString.h"

namespace engine {

// Hours, minutes and seconds as the time texts (message 4003) show them.
struct TimeParts {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;

    friend bool operator==(const TimeParts&, const TimeParts&) = default;
};

// What one progress refresh shows.
struct ProgressReport {
    int row = 0;
    std::string fileName;  // file name part of the input path
    int fileIndex = 0;     // 1-based
    int fileCount = 0;
    std::uint32_t filePercent = 0;  // 0..100
    std::uint64_t overallPercent = 0;
    TimeParts elapsed;
    TimeParts estimate;
    messages::MessageId titleId = 0;  // 45 encryption, 46 decryption
};

// What a declined overwrite shows: the file counts as complete.
struct SkipReport {
    int row = 0;
    std::uint64_t overallPercent = 0;
    std::string fileName;
    int fileIndex = 0;
    int fileCount = 0;
    messages::MessageId titleId = 0;
    int completedCount = 0;
    int remainingCount = 0;
    TimeParts elapsed;  // the elapsed time of the last refresh, shown again
};

// A row a job lists after finding files in selected folders.
struct InputRow {
    std::string name;                   // the path from the selected folder on, or the file name
    std::optional<std::uint64_t> size;  // a regular file's size; none for a failing row
};

// The job window as the worker sees it. The jobs change the window only
// through these operations; each one has taken effect when it returns (a GUI
// carries it out on its own thread while the worker waits). Rows are the
// inputs' indexes, created by the window before the job starts.
//
// Implemented by the Qt job window, the terminal of the `sealbrook` tool and
// the recording window of the tests.
class JobWindow {
public:
    virtual ~JobWindow() = default;

    // The row's progress bar (column 4).
    virtual void SetRowProgress(int row, std::uint32_t percent) = 0;
    // The tray tip, when the window sits in the tray; dropped otherwise.
    virtual void UpdateTrayTip(const std::string& text) = 0;
    // The key set-up at the job's start has begun (it takes a moment before
    // any file starts): the window may say so. Nothing by default.
    virtual void ReportPreparingKey() {}
    // The row's state: "Processing" (message 37).
    virtual void ReportFileStarted(int row) = 0;
    // A refresh: percent label, tray tip, title, time label, the row's
    // estimate and bar (texts from WindowTexts.h).
    virtual void ReportProgress(const ProgressReport& report) = 0;
    // A declined overwrite: overall percent, tray tip, title, time label, the
    // row at 100 % and "Complete", the complete and remain counters.
    virtual void ReportFileSkipped(const SkipReport& report) = 0;
    // The row's state: "Complete" (message 34).
    virtual void ReportFileCompleted(int row) = 0;
    // Shows the error box with FileErrorText(error) (the catalogue text
    // followed directly by the path) and waits until it is dismissed, then
    // sets the row's state to "Failure" (message 35).
    virtual void ReportFileFailed(int row, const PERROR_TYPES_T& error) = 0;
    // The three counters (messages 4005, 4006, 4007).
    virtual void RefreshCounters(int completed, int remaining, int failed) = 0;
    // The end of the job's file loop: tray tip message 49 with the job-end
    // message (47 encryption, 48 decryption).
    virtual void ReportJobFinished(messages::MessageId jobEndId) = 0;
    // The background picture of the switch and language (SealbrookEx/SwitchTable.h).
    virtual void SetBackgroundBitmap(int picture) = 0;
    // The overwrite question (message 29 with the output's file name, caption
    // message 8, Yes/No). True = Yes, overwrite; false = keep the file.
    virtual bool AskOverwrite(const std::string& fileName) = 0;
    // Asked once at the end of a decryption job that opened `count` legacy
    // containers (message 4010 with the count, caption 4011, Yes/No): True =
    // re-encrypt them now in the current format. No by default.
    virtual bool AskUpgradeLegacy(int count) {
        (void)count;
        return false;
    }
    // A second job follows on the same window: its rows become `inputs`
    // (row k is input k), waiting, with the counters at their start.
    // Nothing by default.
    virtual void StartFollowUpJob(const std::vector<std::string>& inputs) { (void)inputs; }

    // Folders among the inputs: the job replaces the rows the window made of
    // the named inputs by the rows of its expanded inputs, before its key
    // set-up. ReplaceRows empties the list; AppendRows adds the next rows in
    // order (row k is expanded input k), in batches so that a window stays
    // responsive while a large tree is listed. Nothing by default.
    virtual void ReplaceRows() {}
    virtual void AppendRows(const std::vector<InputRow>& rows) { (void)rows; }
    // How many *.sbk files an encryption left out of the selected folders
    // (shown once the walk is done, only when some were). Nothing by default.
    virtual void ReportSkippedContainers(int count) { (void)count; }
    // Before the first file, the password opened none of the containers it
    // could be checked against, and the user has been told so once (an error
    // box with message 1017). True: the window has put a new password in
    // `password` (and may have changed `outputFolder`), which the job checks
    // the same way. False: the user gave up; the job ends with those rows
    // failed (ReportFileRefused). False by default.
    virtual bool AskPasswordAgain() { return false; }
    // The row's state "Failure" (message 35) without a box of its own: the
    // user was told once for the whole job why (a password that opened none
    // of the containers). Nothing by default.
    virtual void ReportFileRefused(int row) { (void)row; }

    // Shared members. The window fills `password` and `outputFolder` before
    // the job starts; the job empties `password` as soon as it has hashed it.
    SecretString password;
    std::string outputFolder;
    // Set by the window while the Cancel question is open; the worker waits
    // at its next progress point until it is cleared.
    PauseFlag pauseRequested;
    // Set once by the window after a confirmed Cancel; read by the worker at
    // its progress points.
    SetOnceFlag cancelRequested;
    // Set once by the worker as the very last thing it does to the window.
    SetOnceFlag jobFinished;
};

}  // namespace engine
