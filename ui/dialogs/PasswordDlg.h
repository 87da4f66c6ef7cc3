#pragma once
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/window/CommandLine.h"
#include "engine/window/PasswordRule.h"

class QLineEdit;
class CSkinButton;

// The first window: asks for the password and the output folder. Its face
// is one picture with two borderless fields over the picture's frames, three
// skinned buttons, and the top band working as the title bar.
//
// After exec() returned QDialog::Accepted the caller takes the password with
// handOverPassword() and reads chosenOutputFolder(). The password never stays
// in the fields: they are wiped when the dialog closes, and the dialog's own
// copy is wiped when it is handed over or the dialog is destroyed.
class CPasswordDlg : public QDialog {
    Q_OBJECT

public:
    // The chooser opened by a double click on the folder field: returns the
    // chosen folder, or an empty text when none was chosen.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& startFolder)>;
    // Asks a Yes/No question owned by `parent`; true = Yes.
    using Question = std::function<bool(QWidget* parent, const QString& caption, const QString& text)>;
    // Run on OK with the output folder (bytes, trailing separator): true
    // when the job can write there, false to send the user back to the field.
    using FolderCheck = std::function<bool(QWidget* parent, const std::string& folder)>;

    static constexpr int PASSWORD_MAX_LENGTH = static_cast<int>(engine::PASSWORD_MAX_CHARACTERS);

    // `commandLine`: the default output folder is the folder of its first
    // input (argument 2), with a trailing separator.
    explicit CPasswordDlg(const engine::CommandLine& commandLine, QWidget* parent = nullptr);
    ~CPasswordDlg() override;

    // Gives the accepted password, UTF-8, to `receive`, then wipes every copy
    // the dialog holds. Without an accepted password (or a second time)
    // `receive` gets an empty text.
    void handOverPassword(const std::function<void(std::string_view)>& receive);
    // The accepted output folder (not empty after Accepted), always with a
    // trailing separator: the field names a folder.
    QString chosenOutputFolder() const { return outputFolder; }
    // The same as a file-system path. When the field still holds the
    // default, these are the input's own bytes, also where they are not
    // valid UTF-8 (which the field's text cannot hold).
    std::string chosenOutputPath() const { return outputPath; }
    // Whether the accepted folder is the proposed one (the first input's).
    bool outputFolderIsDefault() const { return outputPath == defaultFolderPath; }

    // Shows `folder` (a path with its trailing separator, as
    // chosenOutputPath gave it) in the folder field in place of the default,
    // its bytes kept while the field is not edited: the dialog shown again
    // for a new password keeps the folder the user chose.
    void keepOutputFolder(const std::string& folder);

    // Replaces the desktop's folder chooser (tests use this).
    void setFolderChooser(FolderChooser chooser);
    // Replaces the check of the output folder (tests use this).
    void setFolderCheck(FolderCheck check);

    // The check used by default: an existing folder passes; for a missing
    // one `ask` asks once whether to create it (Yes creates it, a failure is
    // shown as an error box); anything else there is refused with a box.
    static bool CheckOutputFolder(QWidget* parent, const std::string& folder, const Question& ask);

    // Where pressing the mouse moves the window (client pixels, inclusive).
    static bool IsInDragBand(QPoint clientPoint);

    // Where the orange outline is drawn; nothing when no field has the focus.
    std::optional<QPoint> focusFramePosition() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnClickOk();
    // The folder field's text made a path with a trailing separator.
    std::string FolderFieldPath() const;
    void togglePasswordMasking();
    void browseForFolder();
    void wipeFields();

    QString password;               // the accepted password, until handed over
    QString outputFolder;           // the folder field's text
    std::string outputPath;         // the accepted folder as a path
    QString defaultFolderText;      // the default as the field shows it
    std::string defaultFolderPath;  // and as the input's bytes
    int passwordMasked = 1;
    int passwordHasFocus = 0;
    int folderHasFocus = 0;
    QLineEdit* folderEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    CSkinButton* okButton = nullptr;
    CSkinButton* cancelButton = nullptr;
    CSkinButton* closeButton = nullptr;
    QPixmap backgroundBitmap;  // picture 141 or 158
    QPixmap focusFrameBitmap;  // picture 145
    int backgroundWidth = 0;
    int backgroundHeight = 0;

    FolderChooser folderChooser;
    FolderCheck folderCheck;
    bool dragging = false;
    QPoint dragOffset;  // from the window's corner to the pointer
};
