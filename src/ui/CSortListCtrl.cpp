/*
 * Runs the sortable list as a table view over its model. The constructor installs a
 * CSortHeaderCtrl as the horizontal header and sets single full-row selection with fixed 18-pixel
 * rows. Column widths come first from a string-table entry, and LoadColumnWidths can then
 * overwrite them with the stored ones. A heading click goes through OnColumnClick to SortByColumn.
 * SortByColumn records the sort, sets the header's arrow and asks the model to sort.
 */
#include "ui/CSortListCtrl.h"

#include "ui/ListColumns.h"
#include "ui/CSortHeaderCtrl.h"
#include "ui/Resources.h"

#include <QHeaderView>

#include <vector>

namespace {

constexpr int RowHeight = 18;
constexpr QSize SmallIcon(16, 16);

} // namespace

CSortListCtrl::CSortListCtrl(int controlId, QWidget* parent)
    : QTableView(parent), controlId_(controlId), header_(new CSortHeaderCtrl(this))
{
    setHorizontalHeader(header_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setIconSize(SmallIcon);
    setTextElideMode(Qt::ElideRight);
    connect(header_, &QHeaderView::sectionClicked, this, &CSortListCtrl::OnColumnClick);
}

bool CSortListCtrl::InsertColumnsFromText(int stringId)
{
    std::vector<ListColumn> columns;
    const bool complete = ParseListColumns(resources::Text(stringId), columns);
    // Restarts the count so a repeated call sizes the columns from 0 again; nothing is inserted,
    // only existing model columns are sized.
    columnCount_ = 0;
    for (const ListColumn& column : columns) {
        // Without a model, or when there are more parsed entries than model columns, the method
        // stops with false; the columns sized before that keep their widths.
        if (!model() || columnCount_ >= model()->columnCount())
            return false;
        header_->resizeSection(columnCount_++, column.width);
    }
    return complete;
}

bool CSortListCtrl::LoadColumnWidths() { return header_->LoadWidths(controlId_); }

void CSortListCtrl::SortByColumn(int column, bool ascending)
{
    sortColumn_ = column;
    sortAscending_ = ascending ? 1 : 0;
    header_->SetSortArrow(column, ascending);
    if (model())
        model()->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Another column starts ascending; the same one turns round.
void CSortListCtrl::OnColumnClick(int column)
{
    // Example: with column 2 sorted ascending, a click on 2 gives descending, a further click
    // gives ascending again, and a click on 3 gives ascending. The first click ever is always
    // ascending, because sortColumn_ starts at -1.
    SortByColumn(column, column != sortColumn_ || !sortAscending_);
}

int CSortListCtrl::SelectionMark() const
{
    const QModelIndex current = currentIndex();
    // The current row counts only while it is still selected.
    return current.isValid() && selectionModel()->isRowSelected(current.row(), {}) ? current.row() : -1;
}

void CSortListCtrl::MarkRow(int row)
{
    selectionModel()->setCurrentIndex(model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
