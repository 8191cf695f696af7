/*
 * Adapts one FundList to Qt's table-model interface and, as the list's observer, turns each list
 * notification into the matching model signal. Reads go straight to the list's cells; the
 * `resetting_` flag pairs every endResetModel with exactly one beginResetModel, even when a bulk
 * change ends or the list detaches without a reset having begun. After `listDetached` the model
 * holds no list and reports zero rows and columns.
 */
#include "lists/FundListModel.h"

#include "estimate/EstimateTips.h"

namespace fs::gui {

namespace {

// Accepts ASCII '0' to '9' only, so bytes of UTF-8 text such as Chinese cells never count as
// digits.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Registers as the list's observer at once, so every later change to the list reaches this model.
FundListModel::FundListModel(FundList& list, QObject* parent) : QAbstractTableModel(parent), list_(&list) {
    list.setObserver(this);
}

// `list_` is null once the list has detached, and then there is nothing to unregister from.
FundListModel::~FundListModel() {
    if (list_) {
        list_->removeObserver(this);
    }
}

int FundListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: any valid parent has no children, and a detached model is empty.
    return parent.isValid() || !list_ ? 0 : list_->rowCount();
}

int FundListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !list_ ? 0 : list_->columnCount();
}

QVariant FundListModel::data(const QModelIndex& index, int role) const {
    if (!list_ || !index.isValid()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        const std::string_view text = list_->cell(index.row(), index.column());
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::TextAlignmentRole: {
        const bool numeric = looksNumeric(list_->cell(index.row(), index.column()));
        return QVariant::fromValue(
            Qt::Alignment(numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    // A cell's tooltip comes from the installed source first; when there is no source or it
    // returns empty text, EstimateTips is asked, and an empty result becomes an invalid QVariant
    // so no tooltip shows.
    case Qt::ToolTipRole: {
        QString tip = toolTipSource_ ? toolTipSource_(index.row(), index.column()) : QString();
        if (tip.isEmpty()) {
            tip = EstimateTips::Instance().tip(*list_, index.row(), index.column());
        }
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return {};
    }
}

QVariant FundListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const bool ours = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    // Vertical headers, other roles and out-of-range sections get Qt's default header data.
    if (!list_ || orientation != Qt::Horizontal || !ours || section < 0 || section >= list_->columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const std::string& heading = list_->column(section).heading;
    if (role == Qt::ToolTipRole) {
        // The position series holds about 20 trading days: the drift runs
        // over as many points as the series has, at most 20.
        return heading == "持仓浮动"
                   ? QStringLiteral("最新股票仓位与20个点之前相比；序列不足21个点时与最早一点相比")
                   : QVariant();
    }
    return QString::fromStdString(heading);
}

Qt::ItemFlags FundListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Traced examples: " 12.5% " trims to "12.5%" and passes; ".5" and "1." pass with one digit; "-",
// "%" and "1e5" fail. Only spaces are trimmed, not tabs.
bool FundListModel::looksNumeric(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (i < text.size() && text[i] == '%') {
        ++i;
    }
    // The digit count rejects a bare sign, dot or percent sign, and `i == size` rejects any
    // trailing text.
    return digits > 0 && i == text.size();
}

void FundListModel::bulkChangeBegun() {
    // A second begin before the end is ignored, so nested bulk changes make a single reset.
    if (!resetting_) {
        resetting_ = true;
        beginResetModel();
    }
}

void FundListModel::bulkChangeEnded() {
    // An end without a begin still opens a reset first, so endResetModel is never called unpaired.
    if (!resetting_) {
        beginResetModel();
    }
    resetting_ = false;
    endResetModel();
}

void FundListModel::rowsAboutToBeInserted(int first, int last) {
    beginInsertRows(QModelIndex(), first, last);
}

void FundListModel::rowsInserted() {
    endInsertRows();
}

void FundListModel::rowsAboutToBeRemoved(int first, int last) {
    beginRemoveRows(QModelIndex(), first, last);
}

void FundListModel::rowsRemoved() {
    endRemoveRows();
}

void FundListModel::cellChanged(int row, int column) {
    const QModelIndex cell = index(row, column);
    // Only display text and alignment are announced as changed; the alignment can flip when a cell
    // starts or stops reading as a number.
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::TextAlignmentRole});
}

void FundListModel::currentRowChanged(int row) {
    Q_EMIT listCurrentRowChanged(row);
}

void FundListModel::selectionChanged() {
    Q_EMIT listSelectionChanged();
}

void FundListModel::rowsStartedOver() {
    Q_EMIT listStartedOver();
}

void FundListModel::listDetached() {
    if (!resetting_) {
        beginResetModel();
    }
    resetting_ = false;
    // Cleared between begin and end, so views refetch after the reset and find zero rows and
    // columns.
    list_ = nullptr;
    endResetModel();
}

} // namespace fs::gui
