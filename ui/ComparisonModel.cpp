#include "ui/ComparisonModel.h"

#include "ui/pages/ListTools.h"

void TComparisonModel::SetRows(cimv2::QueryResult rows) {
    beginResetModel();
    FRows = std::move(rows);
    FChangeColumn = -1;
    for (size_t c = 0; FRows.schema && c < FRows.selected.size(); ++c)
        if (FRows.schema->Properties()[static_cast<size_t>(FRows.selected[c])].name == "Change")
            FChangeColumn = static_cast<int>(c);
    endResetModel();
}

int TComparisonModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.instances.size());
}

int TComparisonModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.selected.size());
}

const cimv2::Value& TComparisonModel::Cell(int row, int column) const {
    return FRows.instances[static_cast<size_t>(row)]
        .values[static_cast<size_t>(FRows.selected[static_cast<size_t>(column)])];
}

QVariant TComparisonModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const cimv2::Value& value = Cell(index.row(), index.column());
    switch (role) {
        case Qt::DisplayRole:
            return value.IsNull() ? QVariant() : QString::fromStdString(value.ToText());
        case Qt::ToolTipRole:
            // An empty cell and a null one look alike; the hint tells them apart.
            return value.IsNull() ? QStringLiteral("null") : QString::fromStdString(value.ToText());
        case Qt::BackgroundRole: {
            if (FChangeColumn < 0) return {};
            const std::string change = Cell(index.row(), FChangeColumn).ToText();
            if (change == "added") return kAdded;
            if (change == "removed") return kRemoved;
            if (change == "changed") return kChanged;
            return {};
        }
        case Qt::ForegroundRole:
            return data(index, Qt::BackgroundRole).isValid() ? QVariant(kTintedText) : QVariant();
        default:
            return {};
    }
}

QVariant TComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !FRows.schema || section < 0 ||
        section >= columnCount())
        return {};
    return QString::fromStdString(
        FRows.schema->Properties()[static_cast<size_t>(FRows.selected[static_cast<size_t>(section)])].name);
}

Qt::ItemFlags TComparisonModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

std::optional<int> TComparisonModel::Find(const QString& text, int after) const {
    const int rows = rowCount();
    if (text.isEmpty() || rows == 0) return std::nullopt;
    const int first = after >= 0 && after < rows ? after + 1 : 0;
    for (int step = 0; step < rows; ++step) {
        const int row = (first + step) % rows;
        for (int column = 0; column < columnCount(); ++column) {
            const cimv2::Value& value = Cell(row, column);
            if (!value.IsNull() && QString::fromStdString(value.ToText()).contains(text, Qt::CaseInsensitive))
                return row;
        }
    }
    return std::nullopt;
}

std::string TComparisonModel::Csv() const {
    std::string out;
    for (int column = 0; column < columnCount(); ++column) {
        if (column) out += ',';
        out += headerData(column, Qt::Horizontal).toString().toStdString();
    }
    out += "\r\n";
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            if (column) out += ',';
            const cimv2::Value& value = Cell(row, column);
            out += ui::CsvField(value.IsNull() ? std::string() : value.ToText());
        }
        out += "\r\n";
    }
    return out;
}
