#pragma once
#include <QApplication>
#include <QPointer>

#include "engine/window/CommandLine.h"
#include "messages/qt/ErrorBoxQt.h"
#include "engine/jobs/JobOptions.h"
#include "ui/jobwindow/ProcessDlg.h"
#include "SealbrookEx/StopSignals.h"

// The program: asks for the password and the output folder, opens the job
// window, starts the worker and, when the maker's flag says so, docks the
// banner beside the window. The program ends when the job window has been
// destroyed.
class CSealbrookExApp final : public QApplication {
    Q_OBJECT
public:
    // `commandLine` is the program's arguments as the file manager gave
    // them, taken before Qt looked at argv.
    CSealbrookExApp(int& argc, char** argv, engine::CommandLine commandLine = {});
    ~CSealbrookExApp() override;

    // Start-up with the program's own arguments. True: the job window is
    // open and the worker runs; false: the program ends at once, without a
    // window and without having touched a file.
    bool InitInstance();
    bool InitInstance(const engine::CommandLine& commandLine);

    // InitInstance, then the event loop until the job window is destroyed.
    // 128 + the signal's number when a stop signal ended the program.
    int Run();

    CProcessDlg* jobWindow() const { return jobWindow_; }

    // The options the next job starts from (the defaults unless a test
    // lowers the scrypt cost).
    void SetJobOptions(const engine::JobOptions& options) { jobOptions_ = options; }

private:
    // A stop signal: cancel the job, dismiss open boxes, end once the
    // worker has finished.
    void OnStopSignal();
    void FinishAfterStop();

    StopSignals stopSignals_;
    engine::CommandLine commandLine_;
    engine::JobOptions jobOptions_;
    messages::ErrorBoxQt errorBox_;
    QPointer<CProcessDlg> jobWindow_;
};
