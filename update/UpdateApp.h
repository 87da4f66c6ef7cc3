#pragma once
#include <QApplication>
#include <chrono>
#include <functional>

namespace update {

// How long the program waits after its start before it checks.
inline constexpr std::chrono::milliseconds START_DELAY {10000};

// The Update program: no main window and no event loop of its own; all of
// its work happens in InitInstance.
class CUpdateApp : public QApplication {
public:
    CUpdateApp(int& argc, char** argv);

    // Waits START_DELAY, runs CheckForUpdate, and returns false: the program
    // ends once the check is over.
    bool InitInstance();

    // Tests replace the wait (an empty function restores the real one).
    using WaitFunction = std::function<void(std::chrono::milliseconds)>;
    void SetWaitForTesting(WaitFunction wait);

private:
    WaitFunction wait_;
};

}  // namespace update
