#include "ui/dialogs/PasswordDlg.h"

#include <openssl/crypto.h>
#include <sys/stat.h>

#include <cerrno>

#include <QDir>
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "BuildSettings.h"
#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"
#include "platform/Language.h"
#include "platform/Paths.h"
#include "platform/qt/ScreenFit.h"
#include "resources/Pictures.h"
#include "ui/dialogs/DialogUnits.h"
#include "ui/dialogs/SkinButton.h"

namespace {

constexpr messages::MessageId ERROR_NO_PASSWORD = 3007;
constexpr messages::MessageId ERROR_NO_PATH = 3008;
constexpr messages::MessageId MESSAGE_YES = 10;
constexpr messages::MessageId MESSAGE_NO = 11;
constexpr messages::MessageId ERROR_FOLDER_NOT_CREATED = 3040;
constexpr messages::MessageId ERROR_NOT_A_FOLDER = 3041;
constexpr messages::MessageId QUESTION_CREATE_FOLDER = 3042;

constexpr QPoint PASSWORD_FRAME_AT {24, 144};
constexpr QPoint FOLDER_FRAME_AT {24, 187};
constexpr int DRAG_BAND_WIDTH = 384;
constexpr int DRAG_BAND_HEIGHT = 50;

QString Message(messages::MessageId id) { return QString::fromStdString(messages::LoadMessage(id)); }

// Overwrites the characters of a string that owns its buffer, then empties it.
void WipeOwnedString(QString& text) {
    if (!text.isEmpty() && text.isDetached())
        OPENSSL_cleanse(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

// Overwrites, in place, the buffer behind a field's text. text() shares the
// field's own buffer, so this reaches the field's copy without making another.
void WipeFieldText(QLineEdit* field) {
    const QString shared = field->text();
    if (!shared.isEmpty())
        OPENSSL_cleanse(const_cast<QChar*>(shared.constData()),
                        static_cast<std::size_t>(shared.size()) * sizeof(QChar));
}

// The folder of the first input, as bytes, with a trailing separator.
std::string DefaultFolder(const engine::CommandLine& commandLine) {
    if (commandLine.ArgumentCount() <= 2) return {};
    std::string folder = platform::RemoveFileSpec(commandLine.Argument(2));
    // A bare file name lies in the current folder (not in "/").
    if (folder.empty()) folder = QFile::encodeName(QDir::currentPath()).toStdString();
    return platform::AddTrailingSeparator(folder);
}

// Refuses a text longer than `limit` UTF-16 code units (what the command-line
// tool counts too) as a whole, so an edit that would pass it is undone.
class LengthValidator final : public QValidator {
public:
    LengthValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int&) const override { return input.size() <= limit_ ? Acceptable : Invalid; }

private:
    int limit_;
};

bool AskWithMessageBox(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(Message(MESSAGE_YES));
    box.button(QMessageBox::No)->setText(Message(MESSAGE_NO));
    return box.exec() == QMessageBox::Yes;
}

QString DesktopFolderChooser(QWidget* parent, const QString& title, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
}

constexpr int FIELD_TEXT_PIXELS = 14;
constexpr int MASK_PIXELS = 7;

// The masking discs are drawn smaller and a little apart; at the text's size
// they crowd the field.
void SetMaskLook(QLineEdit* field, bool masked) {
    QFont font = field->font();
    font.setPixelSize(masked ? MASK_PIXELS : FIELD_TEXT_PIXELS);
    font.setLetterSpacing(QFont::AbsoluteSpacing, masked ? 3.0 : 0.0);
    field->setFont(font);
}

void StyleField(QLineEdit* field) {
    field->setFrame(false);
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(FIELD_TEXT_PIXELS);
    field->setFont(font);
    QPalette colours = field->palette();
    // The picture's frame shows through the field.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, QColor(31, 41, 51));
    colours.setColor(QPalette::Highlight, QColor(250, 139, 31));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    field->setPalette(colours);
    field->setAutoFillBackground(false);
}

}  // namespace

CPasswordDlg::CPasswordDlg(const engine::CommandLine& commandLine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      folderChooser(DesktopFolderChooser),
      folderCheck([](QWidget* owner, const std::string& folder) {
          return CheckOutputFolder(owner, folder, AskWithMessageBox);
      }) {
    const bool korean = platform::IsKorean(platform::UserLanguageId());
    setWindowTitle(QString::fromStdString(messages::LoadMessage(1, std::string(BuildSettings::productName),
                                                                std::string(BuildSettings::projectVersion))));
    setWindowIcon(resources::LoadIcon(resources::icon::PROGRAM));

    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setGeometry(ui::DialogUnitsToPixels(18, 87, 180, 12));
    passwordEdit->setEchoMode(QLineEdit::Password);
    // A longer paste is refused whole, with a beep, never cut: a password
    // cut short silently would lock the user out of the containers.
    passwordEdit->setValidator(new LengthValidator(PASSWORD_MAX_LENGTH, passwordEdit));
    connect(passwordEdit, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    StyleField(passwordEdit);
    SetMaskLook(passwordEdit, true);

    folderEdit = new QLineEdit(this);
    folderEdit->setObjectName(QStringLiteral("folderEdit"));
    folderEdit->setGeometry(ui::DialogUnitsToPixels(18, 112, 180, 12));
    StyleField(folderEdit);

    defaultFolderPath = DefaultFolder(commandLine);
    defaultFolderText = QString::fromStdString(defaultFolderPath);
    outputFolder = defaultFolderText;
    outputPath = defaultFolderPath;

    backgroundBitmap = resources::LoadTransparentPicture(korean ? resources::pic::PASSWORD_FACE_KOREAN
                                                                : resources::pic::PASSWORD_FACE_OTHER);
    if (!backgroundBitmap.isNull()) {
        // In window coordinates: on a high-density screen the picture has
        // more pixels than that.
        const QSize size = backgroundBitmap.deviceIndependentSize().toSize();
        backgroundWidth = size.width();
        backgroundHeight = size.height();
        setFixedSize(backgroundWidth, backgroundHeight);
    } else {
        setFixedSize(ui::DialogUnitsToPixelsX(224), ui::DialogUnitsToPixelsY(173));
    }
    focusFrameBitmap = resources::LoadTransparentPicture(resources::pic::PASSWORD_FOCUS_FRAME);

    const auto makeButton = [this](const char* name, QRect units, unsigned int strip) {
        auto* button = new CSkinButton(this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(ui::DialogUnitsToPixels(units.x(), units.y(), units.width(), units.height()));
        button->LoadSkinBitmap(strip);
        return button;
    };
    okButton = makeButton("okButton", QRect(16, 136, 90, 20),
                          korean ? resources::pic::PASSWORD_OK_KOREAN : resources::pic::PASSWORD_OK_OTHER);
    cancelButton = makeButton("cancelButton", QRect(113, 136, 90, 20),
                              korean ? resources::pic::PASSWORD_CANCEL_KOREAN : resources::pic::PASSWORD_CANCEL_OTHER);
    closeButton = makeButton("closeButton", QRect(203, 8, 8, 8), resources::pic::PASSWORD_CLOSE);
    connect(okButton, &QPushButton::clicked, this, &CPasswordDlg::OnClickOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    passwordEdit->setToolTip(Message(messages::msg::PASSWORD));
    folderEdit->setToolTip(Message(messages::msg::PATH));
    okButton->setToolTip(Message(messages::msg::OK));
    cancelButton->setToolTip(Message(messages::msg::CANCEL));
    closeButton->setToolTip(Message(messages::msg::CLOSE));

    passwordEdit->installEventFilter(this);
    folderEdit->installEventFilter(this);
    folderEdit->setText(outputFolder);
    folderEdit->setCursorPosition(0);
    passwordEdit->setFocus();
}

CPasswordDlg::~CPasswordDlg() {
    wipeFields();
    WipeOwnedString(password);
}

void CPasswordDlg::handOverPassword(const std::function<void(std::string_view)>& receive) {
    QByteArray utf8 = password.toUtf8();
    receive(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!utf8.isEmpty()) OPENSSL_cleanse(utf8.data(), static_cast<std::size_t>(utf8.size()));
    WipeOwnedString(password);
}

void CPasswordDlg::keepOutputFolder(const std::string& folder) {
    defaultFolderPath = folder;
    defaultFolderText = QString::fromStdString(folder);
    outputFolder = defaultFolderText;
    outputPath = defaultFolderPath;
    folderEdit->setText(outputFolder);
    folderEdit->setCursorPosition(0);
}

void CPasswordDlg::setFolderChooser(FolderChooser chooser) { folderChooser = std::move(chooser); }

void CPasswordDlg::setFolderCheck(FolderCheck check) { folderCheck = std::move(check); }

std::string CPasswordDlg::FolderFieldPath() const {
    const QString text = folderEdit->text();
    // The untouched default keeps the input's bytes.
    if (text == defaultFolderText) return defaultFolderPath;
    return platform::AddTrailingSeparator(QFile::encodeName(text).toStdString());
}

bool CPasswordDlg::CheckOutputFolder(QWidget* parent, const std::string& folder, const Question& ask) {
    // Looked at without its trailing separator, so a file there is found.
    std::string bare = folder;
    while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
    struct stat info {};
    if (::stat(bare.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        messages::ShowErrorText(messages::LoadMessage(ERROR_NOT_A_FOLDER) + folder);
        return false;
    }
    const QString shown = QFile::decodeName(QByteArray::fromStdString(folder));
    if (!ask(parent, Message(messages::msg::OK),
             QString::fromStdString(messages::LoadMessage(QUESTION_CREATE_FOLDER, shown.toStdString()))))
        return false;
    if (QDir().mkpath(shown)) return true;
    messages::ShowErrorText(messages::LoadMessage(ERROR_FOLDER_NOT_CREATED) + folder);
    return false;
}

bool CPasswordDlg::IsInDragBand(QPoint clientPoint) {
    return clientPoint.x() >= 0 && clientPoint.x() <= DRAG_BAND_WIDTH && clientPoint.y() >= 0 &&
           clientPoint.y() <= DRAG_BAND_HEIGHT;
}

std::optional<QPoint> CPasswordDlg::focusFramePosition() const {
    if (passwordHasFocus) return PASSWORD_FRAME_AT;
    if (folderHasFocus) return FOLDER_FRAME_AT;
    return std::nullopt;
}

void CPasswordDlg::OnClickOk() {
    outputFolder = folderEdit->text();
    if (passwordEdit->text().isEmpty()) {
        messages::ShowErrorMessage(ERROR_NO_PASSWORD);
        passwordEdit->setFocus();
        return;
    }
    if (outputFolder.isEmpty()) {
        messages::ShowErrorMessage(ERROR_NO_PATH);
        folderEdit->setFocus();
        return;
    }
    // Once here, so a missing folder is one question, not a box per file.
    if (folderCheck && !folderCheck(this, FolderFieldPath())) {
        folderEdit->setFocus();
        return;
    }
    accept();
}

void CPasswordDlg::done(int result) {
    if (result == QDialog::Accepted) {
        // A copy with a buffer of its own, so wiping the field leaves it.
        const QString typed = passwordEdit->text();
        WipeOwnedString(password);
        password = QString(typed.constData(), typed.size());
        outputPath = FolderFieldPath();
        outputFolder = folderEdit->text() == defaultFolderText
                           ? defaultFolderText
                           : QString::fromStdString(platform::AddTrailingSeparator(folderEdit->text().toStdString()));
    }
    wipeFields();
    QDialog::done(result);
}

void CPasswordDlg::wipeFields() {
    if (passwordEdit == nullptr) return;
    WipeFieldText(passwordEdit);
    // Setting a new text also drops the field's undo history.
    passwordEdit->setText(QString());
}

void CPasswordDlg::togglePasswordMasking() {
    passwordEdit->setEchoMode(passwordMasked ? QLineEdit::Normal : QLineEdit::Password);
    passwordMasked = passwordMasked ? 0 : 1;
    SetMaskLook(passwordEdit, passwordMasked != 0);
    passwordEdit->update();
}

void CPasswordDlg::browseForFolder() {
    const bool korean = platform::IsKorean(platform::UserLanguageId());
    const QString title = korean ? QStringLiteral("찾아보기") : QStringLiteral("Find");
    const QString chosen = folderChooser ? folderChooser(nullptr, title, folderEdit->text()) : QString();
    if (chosen.isEmpty()) return;  // cancelled: the field stays as it was
    const QString folder = QString::fromStdString(platform::AddTrailingSeparator(chosen.toStdString()));
    folderEdit->setText(folder);
    outputFolder = folder;
}

bool CPasswordDlg::eventFilter(QObject* watched, QEvent* event) {
    const bool onPassword = watched == passwordEdit;
    const bool onFolder = watched == folderEdit;
    if (!onPassword && !onFolder) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        if (onPassword) togglePasswordMasking();
        else browseForFolder();
        return true;  // handled, whether or not a folder was chosen
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const int hasFocus = event->type() == QEvent::FocusIn ? 1 : 0;
        (onPassword ? passwordHasFocus : folderHasFocus) = hasFocus;
        update();
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void CPasswordDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!backgroundBitmap.isNull()) painter.drawPixmap(QPoint(0, 0), backgroundBitmap);
    const std::optional<QPoint> frameAt = focusFramePosition();
    if (frameAt && !focusFrameBitmap.isNull()) painter.drawPixmap(*frameAt, focusFrameBitmap);
}

void CPasswordDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::qt::KeepInsideScreen(this);
    // The program's first window: it must take the keyboard at once, also on
    // a desktop without a window manager to hand it over.
    raise();
    activateWindow();
}

void CPasswordDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: OnClickOk(); return;
    case Qt::Key_Escape: reject(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void CPasswordDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && IsInDragBand(event->position().toPoint())) {
        // Let the window manager move the window where it can; otherwise
        // follow the pointer ourselves.
        if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
        dragging = true;
        dragOffset = event->globalPosition().toPoint() - pos();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CPasswordDlg::mouseMoveEvent(QMouseEvent* event) {
    if (dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CPasswordDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging && event->button() == Qt::LeftButton) {
        dragging = false;
        return;
    }
    QDialog::mouseReleaseEvent(event);
}
