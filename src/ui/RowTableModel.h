// A read-only table model over rows taken in one go (a refill replaces them
// all), each row a value that gives the display text of its cells and,
// where it has one, a picture. Rows can be put in another order; selections
// and other persistent indexes follow their rows.
#pragma once
#include <QAbstractTableModel>

#include <algorithm>
#include <cstddef>
#include <numeric>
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
        if (!index.isValid() || !checkIndex(index))
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return Cell(RowAt(index.row()), index.column());
        if (role == Qt::DecorationRole)
            return Decoration(RowAt(index.row()), index.column());
        return {};
    }

protected:
    virtual QVariant Cell(const Row& row, int column) const = 0;
    virtual QVariant Decoration(const Row& /*row*/, int /*column*/) const { return {}; }
    const Row& RowAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    void Replace(std::vector<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // A stable merge sort by before(a, b): O(n log n), and safe for a
    // comparison that is not a consistent order.
    template <typename Before>
    void SortRows(Before before)
    {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<std::size_t> order(rows_.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return before(rows_[a], rows_[b]); });
        std::vector<Row> sorted;
        sorted.reserve(rows_.size());
        std::vector<int> placeOf(rows_.size());
        for (std::size_t place = 0; place < order.size(); ++place) {
            placeOf[order[place]] = static_cast<int>(place);
            sorted.push_back(std::move(rows_[order[place]]));
        }
        rows_ = std::move(sorted);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from)
            to << this->index(placeOf[static_cast<std::size_t>(index.row())], index.column());
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    std::vector<Row> rows_;
};
