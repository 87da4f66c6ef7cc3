// Construction and initialisation of the job window.
#include "ui/jobwindow/ProcessDlg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include "messages/Catalogue.h"
#include "platform/KeyStore.h"
#include "platform/Language.h"
#include "platform/Paths.h"
#include "platform/SizeText.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/ScreenFit.h"
#include "resources/Pictures.h"
#include "ui/dialogs/SkinButton.h"
#include "ui/listctrlex/ListCtrlEx.h"
#include "ui/jobwindow/ProcessDlgLayout.h"
#include "ui/jobwindow/StaticText.h"

using namespace jobwindow;

namespace {

QString Message(messages::MessageId id) { return QString::fromStdString(messages::LoadMessage(id)); }

// A font whose character cell (ascent + descent) is `cellHeight` pixels, the
// way a positive font height is meant.
QFont CellHeightFont(int cellHeight, QFont::StyleHint hint) {
    QFont font(QString::fromLatin1(WINDOW_FONT_FAMILY));
    font.setStyleHint(hint, QFont::PreferAntialias);
    font.setWeight(QFont::Black);
    int pixels = cellHeight;
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > cellHeight) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

// The size text of an input: the length of a regular file that can be opened
// for reading; empty for anything else (missing, unreadable, a folder), so
// the row is still listed and rows stay aligned with the inputs.
QString InputSizeText(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular) return {};
    return QString::fromStdString(platform::FormatByteSize(static_cast<std::uint64_t>(info.st_size)));
}

}  // namespace

CProcessDlg::CProcessDlg(engine::CommandLine commandLine, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), commandLine_(std::move(commandLine)) {
    appIcon = resources::LoadIcon(resources::icon::PROGRAM);
    setFixedSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    QFont windowFont(QString::fromLatin1(WINDOW_FONT_FAMILY));
    windowFont.setPixelSize(WINDOW_FONT_PIXELS);
    setFont(windowFont);
    autoExitTimer.setInterval(AUTO_EXIT_PERIOD_MS);
    connect(&autoExitTimer, &QTimer::timeout, this, &CProcessDlg::OnTimer);
}

CProcessDlg::~CProcessDlg() {
    // CloseJobWindow deletes the window only after the worker; this guards
    // against a window deleted some other way while its worker still runs.
    if (workerThread != nullptr) {
        WaitForWorker();
        delete workerThread;
        workerThread = nullptr;
    }
    if (!destroyed_) OnDestroy();
}

bool CProcessDlg::Create() {
    if (created_) return true;
    const QString family = QString::fromLatin1(WINDOW_FONT_FAMILY);

    timeLabel = new StaticText(IDC_TIME, Qt::AlignHCenter | Qt::AlignTop, this);
    timeLabel->setGeometry(ControlRect(IDC_TIME));
    timeLabel->SetWindowText(QStringLiteral("00 : 00 : 00"));
    percentLabel = new StaticText(IDC_PERCENT, Qt::AlignHCenter | Qt::AlignTop, this);
    percentLabel->setGeometry(ControlRect(IDC_PERCENT));
    percentLabel->SetWindowText(QStringLiteral("0%"));

    autoExitCheck = new QCheckBox(this);
    autoExitCheck->setObjectName(QStringLiteral("autoExitCheck"));
    autoExitCheck->setGeometry(ControlRect(IDC_AUTO_EXIT));
    connect(autoExitCheck, &QCheckBox::clicked, this, [this] { OnClickAutoExit(); });

    const auto makeCounter = [this](int id) {
        auto* label = new StaticText(id, Qt::AlignLeft | Qt::AlignTop, this);
        label->setGeometry(ControlRect(id));
        return label;
    };
    totalLabel = makeCounter(IDC_TOTAL);
    completeLabel = makeCounter(IDC_COMPLETE);
    remainLabel = makeCounter(IDC_REMAIN);
    failureLabel = makeCounter(IDC_FAILURE);

    fileList = new ListCtrlEx::CListCtrlEx(this);
    fileList->setObjectName(QStringLiteral("fileList"));
    fileList->SetDlgCtrlID(IDC_FILE_LIST);
    fileList->setGeometry(ControlRect(IDC_FILE_LIST));
    // The pictures draw the list's frame.
    fileList->setFrameShape(QFrame::NoFrame);

    // Centred on the screen, like the template.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(0, 0), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
    platform::qt::KeepInsideScreen(this);

    OnInitDialog();
    // Error boxes raised during the job stay above this window.
    platform::qt::SetMessageBoxAnchor(this);
    created_ = true;
    return true;
}

void CProcessDlg::OnInitDialog() {
    autoExit = 0;
    autoExitCheck->setChecked(false);
    // Message 101 is the About item of the title band's menu (ShowTitleBandMenu).
    setWindowIcon(appIcon);
    CreateSkinButtons();
    CreateFonts();
    InitListColumns();
    FillFileList();
    ApplyColours();
    InitToolTips();
    autoExitCheck->setText(Message(messages::msg::EXIT_AFTER_COMPLETE));
    FitCheckBoxText();
    ReadAutoExitSetting();
}

void CProcessDlg::CreateSkinButtons() {
    const bool korean = platform::IsKorean(platform::UserLanguageId());
    const auto make = [this](int id, const char* name, int picture) {
        auto* button = new CSkinButton(this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(ControlRect(id));
        button->LoadSkinBitmap(static_cast<unsigned int>(picture));
        button->show();
        return button;
    };
    cancelButton =
        make(IDC_CANCEL, "cancelButton", korean ? resources::pic::JOB_CANCEL_KOREAN : resources::pic::JOB_CANCEL_OTHER);
    exitButton =
        make(IDC_EXIT, "exitButton", korean ? resources::pic::JOB_EXIT_KOREAN : resources::pic::JOB_EXIT_OTHER);
    exitButton->hide();
    closeButton = make(IDC_CLOSE, "closeButton", resources::pic::JOB_CLOSE);
    trayButton = make(IDC_TRAY, "trayButton", resources::pic::JOB_TRAY);
    aboutButton = make(IDC_ABOUT, "aboutButton", resources::pic::JOB_ABOUT);

    connect(cancelButton, &QPushButton::clicked, this, [this] { OnClickCancel(); });
    // Exit shows only once the worker's job is over (it may not yet have
    // said so): nothing is left to cancel, and closing waits for the worker.
    connect(exitButton, &QPushButton::clicked, this, [this] {
        if (!questionOpen_) CloseJobWindow();
    });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnClickCancel(); });
    connect(aboutButton, &QPushButton::clicked, this, [this] { OnAbout(); });
    connect(trayButton, &QPushButton::clicked, this, [this] {
        // Without a notification area the window could never come back from
        // hiding: it is minimised instead.
        if (!IsTrayAvailable()) {
            showMinimized();
            return;
        }
        hide();
        MoveToTray();
    });
}

void CProcessDlg::CreateFonts() {
    percentFont = CellHeightFont(PERCENT_FONT_HEIGHT, QFont::SansSerif);
    timeFont = CellHeightFont(TIME_FONT_HEIGHT, QFont::AnyStyle);
    percentLabel->setFont(percentFont);
    timeLabel->setFont(timeFont);
}

void CProcessDlg::InitListColumns() {
    fileList->extStyle |= ListCtrlEx::LCX_SHOWPERCENT | ListCtrlEx::LCX_SORTABLE;
    fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    struct Column {
        messages::MessageId heading;
        int width;
        ListCtrlEx::CellKind kind;
        ListCtrlEx::SortType sort;
    };
    static constexpr Column kColumns[] = {
        {38, 40, ListCtrlEx::CELL_TEXT, ListCtrlEx::SORT_NUMBER},
        {39, 214, ListCtrlEx::CELL_TEXT, ListCtrlEx::SORT_TEXT},
        {40, 90, ListCtrlEx::CELL_TEXT, ListCtrlEx::SORT_TEXT},
        {43, 90, ListCtrlEx::CELL_TEXT, ListCtrlEx::SORT_TEXT},
        {41, 90, ListCtrlEx::CELL_PROGRESS, ListCtrlEx::SORT_TEXT},
        {42, 90, ListCtrlEx::CELL_TEXT, ListCtrlEx::SORT_TEXT},
    };
    int index = 0;
    for (const Column& column : kColumns)
        fileList->InsertColumnEx(index++, Message(column.heading), column.width, column.kind, column.sort);
}

void CProcessDlg::FillFileList() { FillRows(commandLine_.Inputs()); }

void CProcessDlg::FillRows(const std::vector<std::string>& inputs) {
    const int count = static_cast<int>(inputs.size());
    for (int k = 0; k < count; ++k) {
        const std::string& input = inputs[static_cast<std::size_t>(k)];
        InsertInputRow(k, QString::fromStdString(std::string(platform::FindFileName(input))), InputSizeText(input));
    }
    ShowRowCount(count);
}

void CProcessDlg::InsertInputRow(int input, const QString& name, const QString& sizeText) {
    const int row = fileList->InsertItem(fileList->GetItemCount(), QString::number(input + 1));
    // The worker addresses the row by this index, whatever the sorting.
    fileList->SetItemData(row, input);
    fileList->SetItemText(row, 1, name);
    fileList->SetItemText(row, 2, sizeText);
    fileList->SetItemText(row, 3, QString(QChar(0x221E)));
    // The bar's record exists before the worker starts, so the worker
    // only ever changes existing records.
    fileList->GetCellInfo(row, 4).progressMax = 100;
    fileList->RedrawCell(row, 4);
    fileList->GetCellInfo(row, 4).progress = 0;
    fileList->RedrawCell(row, 4);
    fileList->SetItemText(row, 5, Message(messages::msg::STATE_WAIT));
}

void CProcessDlg::ShowRowCount(int count) {
    totalLabel->SetWindowText(QString::fromStdString(messages::LoadMessage(messages::msg::COUNT_TOTAL, count)));
    completeLabel->SetWindowText(QString::fromStdString(messages::LoadMessage(messages::msg::COUNT_COMPLETE, 0)));
    remainLabel->SetWindowText(QString::fromStdString(messages::LoadMessage(messages::msg::COUNT_REMAIN, count)));
    failureLabel->SetWindowText(QString::fromStdString(messages::LoadMessage(messages::msg::COUNT_FAILURE, 0)));
}

void CProcessDlg::ApplyColours() {
    // The two labels of the progress panel: white on the group's colour.
    const QColor group = GroupColour(switchRow());
    for (StaticText* label : {percentLabel, timeLabel}) {
        label->setTextColour(Qt::white);
        label->setTextBackground(group);
    }
    // The counters and the check box: black text straight on the picture.
    for (StaticText* label : {totalLabel, completeLabel, remainLabel, failureLabel}) {
        label->setTextColour(Qt::black);
        label->setTextBackground(QColor());
    }
    QPalette colours = autoExitCheck->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    autoExitCheck->setPalette(colours);
    autoExitCheck->setAutoFillBackground(false);
}

void CProcessDlg::FitCheckBoxText() {
    // The box and its text have to fit the template's width; the faces here
    // run wider than the template's, so the text gets smaller when needed.
    QFont font = autoExitCheck->font();
    for (int pixels = WINDOW_FONT_PIXELS; pixels >= MIN_CHECK_BOX_FONT_PIXELS; --pixels) {
        font.setPixelSize(pixels);
        autoExitCheck->setFont(font);
        if (autoExitCheck->sizeHint().width() <= autoExitCheck->width()) return;
    }
}

void CProcessDlg::InitToolTips() {
    autoExitCheck->setToolTip(Message(messages::msg::EXIT_AFTER_COMPLETE));
    aboutButton->setToolTip(Message(messages::msg::ABOUT));
    cancelButton->setToolTip(Message(messages::msg::CANCEL));
    exitButton->setToolTip(Message(messages::msg::EXIT));
    closeButton->setToolTip(Message(messages::msg::CLOSE));
    trayButton->setToolTip(Message(messages::msg::MOVE_TO_TRAY));
}

void CProcessDlg::ReadAutoExitSetting() {
    // The key belongs to the file-manager integration: it is read only when
    // it exists, and never created here.
    const platform::KeyStore store;
    if (!store.KeyExists(AUTO_EXIT_KEY)) return;
    const std::optional<std::uint32_t> value = store.QueryDword(AUTO_EXIT_KEY, AUTO_EXIT_VALUE);
    if (!value) return;
    // A two-state box: any value but 0 checks it.
    autoExit = *value != 0 ? 1 : 0;
    autoExitCheck->setChecked(autoExit != 0);
    if (autoExitCheck->isChecked()) autoExitTimer.start();
    else autoExitTimer.stop();
}

void CProcessDlg::WaitForWorker() {
    if (workerThread == nullptr) return;
    if (workerThread->isRunning()) {
        // Serve events (the worker's window operations and boxes among them)
        // until the thread has ended; its end wakes the loop, so nothing
        // polls.
        QEventLoop loop;
        connect(workerThread, &QThread::finished, &loop, &QEventLoop::quit);
        if (workerThread->isRunning()) loop.exec();
    }
    workerThread->wait();
}
