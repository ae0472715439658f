#pragma once
// The comparison page's rows: one per added or removed instance and per
// changed property, each tinted by its kind of change.
#include <QAbstractTableModel>
#include <QColor>
#include <optional>
#include <string>

#include "cimv2/provider/Provider.h"

class TComparisonModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static inline const QColor kAdded{214, 240, 214};
    static inline const QColor kRemoved{246, 216, 216};
    static inline const QColor kChanged{252, 235, 196};
    // On a tint, text stays dark whatever the desktop's palette.
    static inline const QColor kTintedText{Qt::black};

    using QAbstractTableModel::QAbstractTableModel;

    // rows: the selected properties of its instances are the columns.
    void SetRows(cimv2::QueryResult rows);
    void Clear() { SetRows({}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The first row after the row after (wrapping to the top) with a cell
    // that holds text, ignoring letter case. Empty text matches nothing.
    std::optional<int> Find(const QString& text, int after) const;
    // A header line of the column names, then a line per row, each field
    // as the page export writes a value; lines end in CR LF.
    std::string Csv() const;

private:
    const cimv2::Value& Cell(int row, int column) const;

    cimv2::QueryResult FRows;
    int FChangeColumn = -1;
};
