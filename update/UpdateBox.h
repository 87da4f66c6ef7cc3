#pragma once
#include <string>

namespace update {

// The program's only window: one message box, with no owner window.
class UpdateBox {
public:
    virtual ~UpdateBox() = default;
    // Yes and No buttons with a question icon; true when Yes was chosen.
    virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
    // An OK button with an error icon.
    virtual void ShowError(const std::string& title, const std::string& text) = 0;
};

// The desktop's message box (Qt Widgets).
class QtUpdateBox final : public UpdateBox {
public:
    bool AskYesNo(const std::string& title, const std::string& text) override;
    void ShowError(const std::string& title, const std::string& text) override;
};

}  // namespace update
