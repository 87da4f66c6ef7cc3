#pragma once
#include <QString>

class QWidget;

namespace jobwindow {

// The Yes/No questions of the job window (the Cancel question and the
// overwrite question): a message box with a question icon, owned by the job
// window, which it disables while it is open. Runs on the user-interface
// thread and keeps serving events until it is answered. Tests install a
// recording one.
class QuestionBox {
public:
    virtual ~QuestionBox() = default;
    // True for Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
};

// The real one: a QMessageBox modal to its owner.
class QtQuestionBox final : public QuestionBox {
public:
    bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override;
};

// Installs the box used from now on (nullptr: the real one).
void SetQuestionBox(QuestionBox* box);
QuestionBox& CurrentQuestionBox();

// The catalogue's line breaks ("\r\n") as a box or tip shows them.
QString DisplayText(const QString& catalogueText);

}  // namespace jobwindow
