// The rows of files a job found in selected folders. The worker hands them
// over in batches, each inserted on the user-interface thread while the
// worker waits; between two batches the window's event loop turns, so the
// window keeps answering while a large tree is listed.
#include <QString>

#include "messages/Catalogue.h"
#include "platform/SizeText.h"
#include "ui/jobwindow/ProcessDlg.h"
#include "ui/jobwindow/ProcessDlgLayout.h"
#include "ui/jobwindow/StaticText.h"
#include "ui/listctrlex/ListCtrlEx.h"

void CProcessDlg::ReplaceRows() {
    OnUiThread([this] {
        fileList->DeleteAllItems();
        // The records of the rows that went: a new row must start from a
        // fresh record, not from a gone row's bar.
        fileList->cells.clear();
        ShowRowCount(0);
    });
}

void CProcessDlg::AppendRows(const std::vector<engine::InputRow>& rows) {
    // The texts are made here, on the worker thread; the window only takes
    // them in, all rows of the batch in one insertion.
    const QString unknown(QChar(0x221E));
    const QString waiting = QString::fromStdString(messages::LoadMessage(messages::msg::STATE_WAIT));
    std::vector<QStringList> texts;
    texts.reserve(rows.size());
    for (const engine::InputRow& row : rows)
        texts.push_back({QString(), QString::fromStdString(row.name),
                         row.size ? QString::fromStdString(platform::FormatByteSize(*row.size)) : QString(), unknown,
                         QString(), waiting});
    OnUiThread([&] {
        const int first = fileList->GetItemCount();
        std::vector<qintptr> inputs(texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            // The number shown and the index the worker addresses the row by.
            inputs[k] = first + static_cast<qintptr>(k);
            texts[k][0] = QString::number(inputs[k] + 1);
        }
        fileList->AppendItems(texts, inputs);
        // The bars' records exist before the worker reports on the rows.
        for (std::size_t k = 0; k < texts.size(); ++k) {
            ListCtrlEx::CellInfo& bar = fileList->GetCellInfo(static_cast<int>(inputs[k]), 4);
            bar.progressMax = 100;
            bar.progress = 0;
        }
        ShowRowCount(fileList->GetItemCount());
    });
}

namespace {

// The count of containers left out, in the footer between the picture's
// caption and the check box; made only when there were some.
constexpr int IDC_SKIPPED = 1031;
constexpr QRect SKIPPED_RECT = ui::DialogUnitsToPixels(158, 277, 75, 10);

}  // namespace

void CProcessDlg::ReportSkippedContainers(int count) {
    const QString text = QString::fromStdString(messages::LoadMessage(messages::msg::COUNT_SKIPPED_CONTAINERS, count));
    OnUiThread([&] {
        auto* label = findChild<jobwindow::StaticText*>(QStringLiteral("skippedLabel"));
        if (label == nullptr) {
            label = new jobwindow::StaticText(IDC_SKIPPED, Qt::AlignLeft | Qt::AlignTop, this);
            label->setObjectName(QStringLiteral("skippedLabel"));
            label->setGeometry(SKIPPED_RECT);
            label->setTextColour(Qt::black);
            label->show();
        }
        label->SetWindowText(text);
    });
}
