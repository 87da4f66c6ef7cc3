#include "messages/ErrorBox.h"

#include <atomic>
#include <cstdio>

#include "messages/Catalogue.h"

namespace messages {
namespace {

class StderrPresenter final : public ErrorBoxPresenter {
public:
    void ShowErrorBox(const std::string& caption, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
};

StderrPresenter gDefaultPresenter;
std::atomic<ErrorBoxPresenter*> gPresenter {nullptr};

}  // namespace

void SetErrorBoxPresenter(ErrorBoxPresenter* presenter) { gPresenter.store(presenter); }

ErrorBoxPresenter& CurrentErrorBoxPresenter() {
    ErrorBoxPresenter* p = gPresenter.load();
    return p != nullptr ? *p : gDefaultPresenter;
}

void ShowErrorMessage(MessageId id) {
    CurrentErrorBoxPresenter().ShowErrorBox(LoadMessage(msg::ERROR_CAPTION), LoadMessage(id));
}

void ShowErrorText(const std::string& text) {
    CurrentErrorBoxPresenter().ShowErrorBox(LoadMessage(msg::ERROR_CAPTION), text);
}

}  // namespace messages
