#pragma once
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/window/CommandLine.h"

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
    using FolderChooser =
        std::function<QString(QWidget* parent, const QString& title, const QString& startFolder)>;

    static constexpr int PASSWORD_MAX_LENGTH = 128;

    // `commandLine`: the default output folder is the folder of its first
    // input (argument 2), with a trailing separator.
    explicit CPasswordDlg(const engine::CommandLine& commandLine, QWidget* parent = nullptr);
    ~CPasswordDlg() override;

    // Gives the accepted password, UTF-8, to `receive`, then wipes every copy
    // the dialog holds. Without an accepted password (or a second time)
    // `receive` gets an empty text.
    void handOverPassword(const std::function<void(std::string_view)>& receive);
    // The accepted output folder (not empty after Accepted).
    QString chosenOutputFolder() const { return outputFolder; }

    // Replaces the desktop's folder chooser (tests use this).
    void setFolderChooser(FolderChooser chooser);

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
    void togglePasswordMasking();
    void browseForFolder();
    void wipeFields();

    QString password;      // the accepted password, until handed over
    QString outputFolder;  // the folder field's text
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
    bool dragging = false;
    QPoint dragOffset;  // from the window's corner to the pointer
};
