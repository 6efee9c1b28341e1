// A read-only table model over rows taken in one go (a refill replaces them
// all), each row a value that gives the display text of its cells.
#pragma once
#include <QAbstractTableModel>

#include <cstddef>
#include <vector>

template <typename Row, int Columns>
class RowTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        // An editable combo box over the model asks for the edit role, and for
        // no row at all while nothing is selected.
        if (!index.isValid() || !checkIndex(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return Cell(RowAt(index.row()), index.column());
    }

protected:
    virtual QVariant Cell(const Row& row, int column) const = 0;
    const Row& RowAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    void Replace(std::vector<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

private:
    std::vector<Row> rows_;
};
