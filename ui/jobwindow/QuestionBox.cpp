#include "ui/jobwindow/QuestionBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <atomic>

#include "messages/Catalogue.h"

namespace jobwindow {
namespace {

std::atomic<QuestionBox*> installedBox {nullptr};

constexpr messages::MessageId MESSAGE_YES = 10;
constexpr messages::MessageId MESSAGE_NO = 11;

}  // namespace

bool QtQuestionBox::AskYesNo(QWidget* owner, const QString& caption, const QString& text) {
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, caption, DisplayText(text), QMessageBox::Yes | QMessageBox::No, owner);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    // File names are shown as they are, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // The buttons speak the user's language too.
    box->button(QMessageBox::Yes)->setText(QString::fromStdString(messages::LoadMessage(MESSAGE_YES)));
    box->button(QMessageBox::No)->setText(QString::fromStdString(messages::LoadMessage(MESSAGE_NO)));
    const int answer = box->exec();
    // The owner may have gone while the box was open; the box went with it.
    if (box) delete box.data();
    return answer == QMessageBox::Yes;
}

void SetQuestionBox(QuestionBox* box) { installedBox.store(box); }

QuestionBox& CurrentQuestionBox() {
    static QtQuestionBox realBox;
    QuestionBox* box = installedBox.load();
    return box != nullptr ? *box : realBox;
}

QString DisplayText(const QString& catalogueText) {
    QString text = catalogueText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A lone carriage return (a line break cut in half) shows as nothing.
    text.remove(QLatin1Char('\r'));
    return text;
}

}  // namespace jobwindow
