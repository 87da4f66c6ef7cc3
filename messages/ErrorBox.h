#pragma once
#include <string>

#include "messages/MessageTable.h"

namespace messages {

// Shows an error box: no owner window, the given caption, the text as its
// body, an error icon and one OK button; blocks the calling thread until it
// is dismissed. The GUI, the command-line tool and the tests each install
// their own.
class ErrorBoxPresenter {
public:
    virtual ~ErrorBoxPresenter() = default;
    virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;
};

// Installs the presenter used from now on (nullptr: the default one, which
// writes to standard error). Install it before any worker starts.
void SetErrorBoxPresenter(ErrorBoxPresenter* presenter);
ErrorBoxPresenter& CurrentErrorBoxPresenter();

// The error box with LoadMessage(id) as its text, captioned with message 24.
void ShowErrorMessage(MessageId id);
// The error box with the given text, captioned with message 24.
void ShowErrorText(const std::string& text);

}  // namespace messages
