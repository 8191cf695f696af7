/*
 * Compares the last two archived days of the daily ranking: which funds entered and left the top
 * N, and which rose and fell most, in four tables under a spin box for N. The two days' rows, and
 * the ranked market used for names, are read once into a shared TwoDays that the refresh lambda
 * keeps alive. Each change of N reruns CompareDays and NameMoves on those copies and refills all
 * four tables, their headings and the summary; the archive is not read again. With fewer than two
 * archived days the window shows only a note.
 */
#include "history/HistoryDialogs.h"

#include "shell/AppContext.h"
#include "shell/DialogSize.h"

#include "fund/FundTable.h"
#include "history/RankArchive.h"
#include "history/RankMoves.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace fs::gui {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The last two archived days, read once for the window's life.
struct TwoDays {
    // The second-to-last and the last of the archive's listed days, in that order.
    std::string previousDay;
    std::string day;
    std::vector<ArchivedFund> previous;
    std::vector<ArchivedFund> today;
    RankedMarket market; // for the funds' names
};

QTableWidget* MovesTable(QWidget* parent, const QString& name) {
    auto* table = new QTableWidget(0, 5, parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels({QStringLiteral("基金代码"), QStringLiteral("基金名称"),
                                      QStringLiteral("排名"), QStringLiteral("前日排名"),
                                      QStringLiteral("名次变化")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    return table;
}

// Sizes the table to the list and writes one row per move; a rank of 0 or below means no place on
// that day and shows as a dash.
void Fill(QTableWidget* table, const std::vector<RankMove>& moves) {
    table->setRowCount(static_cast<int>(moves.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const RankMove& move = moves[static_cast<std::size_t>(row)];
        const auto place = [](int rank) { return rank > 0 ? QString::number(rank) : QStringLiteral("—"); };
        // A change is written only when both days have a rank: a positive Change() gets an up
        // arrow, any other a down arrow, followed by its absolute value, so a Change() of -3 reads
        // ↓3.
        const QString change = move.rank > 0 && move.previousRank > 0
                                   ? (move.Change() > 0 ? QStringLiteral("↑%1") : QStringLiteral("↓%1"))
                                         .arg(std::abs(move.Change()))
                                   : QString();
        const QStringList cells = {Q(move.code), Q(move.name), place(move.rank), place(move.previousRank),
                                   change};
        for (int column = 0; column < cells.size(); ++column) {
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    table->resizeColumnsToContents();
}

} // namespace

QWidget* ShowRankMoves(QWidget* parent) {
    auto* dialog = new QDialog(parent); // deleted on close
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("排名变化"));
    dialog->setWindowTitle(QStringLiteral("排名变化"));
    auto* layout = new QVBoxLayout(dialog);

    // Held by shared_ptr so the refresh lambda, copied into the signal connection, keeps the data
    // after this function returns.
    auto days = std::make_shared<TwoDays>();
    RankArchive archive;
    const std::vector<std::string> archived =
        archive.Open(RankArchive::DefaultPath()) ? archive.Days() : std::vector<std::string>();
    auto* summary = new QLabel(dialog);
    summary->setObjectName(QStringLiteral("排名变化_摘要"));
    layout->addWidget(summary);
    // A comparison needs two days, so the note says how many there are and the window returns
    // early with no spin box or tables.
    if (archived.size() < 2) {
        summary->setText(
            QStringLiteral("存档里只有 %1 天。排名变化要比较两个数据日：换一个交易日再下载一次数据。")
                .arg(archived.size()));
        dialog->resize(560, 120);
        dialog->show();
        return dialog;
    }
    days->previousDay = archived[archived.size() - 2];
    days->day = archived.back();
    days->previous = archive.Day(days->previousDay);
    days->today = archive.Day(days->day);
    // Names come from the current ranked market file, not from the archive.
    days->market = ReadRankedMarket(AppContext::Instance().tables(), FundTable::RankedPath());
    // Moves that come from new weights rather than from the market.
    const QString weightsNote =
        Q(WeightsChangeNote(archive.Weights(days->previousDay), archive.Weights(days->day)));
    // An empty note adds no label.
    if (!weightsNote.isEmpty()) {
        auto* note = new QLabel(weightsNote, dialog);
        note->setObjectName(QStringLiteral("排名变化_权重提示"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("比较前"), dialog));
    auto* top = new QSpinBox(dialog);
    top->setObjectName(QStringLiteral("排名变化_前几"));
    // N may go up to the longer of the two days' lists, and the 1 keeps the range from being
    // empty; it starts at 100 or at that maximum if smaller, so lists of 40 and 38 give range 1-40
    // starting at 40.
    top->setRange(
        1, std::max({static_cast<int>(days->today.size()), static_cast<int>(days->previous.size()), 1}));
    top->setValue(std::min<int>(100, top->maximum()));
    controls->addWidget(top);
    controls->addWidget(new QLabel(QStringLiteral("名"), dialog));
    controls->addStretch();
    layout->addLayout(controls);

    auto* grid = new QGridLayout;
    const QStringList titles = {QStringLiteral("新进入"), QStringLiteral("跌出"), QStringLiteral("上升最多"),
                                QStringLiteral("下降最多")};
    const QStringList names = {QStringLiteral("排名变化_进入"), QStringLiteral("排名变化_退出"),
                               QStringLiteral("排名变化_上升"), QStringLiteral("排名变化_下降")};
    QVector<QTableWidget*> tables;
    QVector<QLabel*> headings;
    for (int k = 0; k < 4; ++k) {
        auto* heading = new QLabel(titles[k], dialog);
        auto* table = MovesTable(dialog, names[k]);
        // Two by two: k=0 and 1 put headings on row 0 and tables on row 1, k=2 and 3 on rows 2 and
        // 3, with k%2 as the column.
        grid->addWidget(heading, (k / 2) * 2, k % 2);
        grid->addWidget(table, (k / 2) * 2 + 1, k % 2);
        tables.push_back(table);
        headings.push_back(heading);
    }
    layout->addLayout(grid, 1);

    // Captures only widgets owned by the dialog plus the shared data; the connection's context is
    // the dialog, so it is dropped when they are deleted.
    const auto refresh = [days, top, tables, headings, titles, summary] {
        RankMoves moves = CompareDays(days->previous, days->today, top->value());
        NameMoves(moves, days->market);
        // Same order as titles and names, so tables[k] and headings[k] get lists[k].
        const std::vector<RankMove>* lists[] = {&moves.entered, &moves.left, &moves.risers, &moves.fallers};
        for (int k = 0; k < 4; ++k) {
            Fill(tables[k], *lists[k]);
            headings[k]->setText(QStringLiteral("%1（%2）").arg(titles[k]).arg(lists[k]->size()));
        }
        summary->setText(QStringLiteral("%1 → %2：前 %3 名里新进入 %4 只、跌出 %5 只。")
                             .arg(Q(days->previousDay), Q(days->day))
                             .arg(top->value())
                             .arg(moves.entered.size())
                             .arg(moves.left.size()));
    };
    QObject::connect(top, &QSpinBox::valueChanged, dialog, refresh);
    // Needed once by hand: setValue ran before the connection existed, so nothing has filled the
    // tables yet.
    refresh();
    ResizeWithinScreen(*dialog, QSize(1000, 640));
    dialog->show();
    return dialog;
}

} // namespace fs::gui
