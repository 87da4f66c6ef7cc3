#pragma once
#include <QList>
#include <QString>

#include "update/UpdateBox.h"

// Records every box instead of showing it, and answers questions as told.
class RecordingBox final : public update::UpdateBox {
public:
    struct Shown {
        QString kind;  // "question" or "error"
        QString title;
        QString text;
    };

    bool answerYes = true;
    QList<Shown> shown;

    bool AskYesNo(const std::string& title, const std::string& text) override {
        shown.append({QStringLiteral("question"), QString::fromStdString(title), QString::fromStdString(text)});
        return answerYes;
    }
    void ShowError(const std::string& title, const std::string& text) override {
        shown.append({QStringLiteral("error"), QString::fromStdString(title), QString::fromStdString(text)});
    }
};
