#pragma once
#include "messages/ErrorBox.h"

namespace messages {

// The error box as a real message box: no owner window, caption message 24,
// an error icon and one OK button. It blocks the calling thread until it is
// dismissed and leaves the job window usable; from a worker thread it is
// shown on the user-interface thread while the worker waits.
class ErrorBoxQt final : public ErrorBoxPresenter {
public:
    void ShowErrorBox(const std::string& caption, const std::string& text) override;
};

}  // namespace messages
