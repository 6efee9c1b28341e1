// The sortable network list: a report-style table with full-row selection
// whose rows live in its model (no widget per row). Its columns and their
// widths come from a string-table entry, the user's stored widths replace
// those; a click on a column heading sorts by that column, ascending first
// and reversed by a second click, with the arrow in the header.
#pragma once
#include <QTableView>

class CSortHeaderCtrl;

class CSortListCtrl : public QTableView {
public:
    // controlId names the stored widths ("ListCtrls", the id in decimal).
    explicit CSortListCtrl(int controlId, QWidget* parent = nullptr);

    // Sizes the model's columns from the entry "Heading,width;...". Stops at
    // an entry that cannot be a column (result false).
    bool InsertColumnsFromText(int stringId);
    int ColumnCount() const { return columnCount_; }
    // Applies the stored widths when there are as many as columns.
    bool LoadColumnWidths();

    // Records the sort, sets the header's arrow and sorts the rows.
    void SortByColumn(int column, bool ascending);
    int SortColumn() const { return sortColumn_; }
    bool IsSortAscending() const { return sortAscending_ != 0; }

    // The row holding the selection mark, -1 when none does.
    int SelectionMark() const;
    // Selects the row and puts the mark on it.
    void MarkRow(int row);

    CSortHeaderCtrl& Header() { return *header_; }

private:
    void OnColumnClick(int column);

    int controlId_;
    int columnCount_ = 0;
    int sortColumn_ = -1;
    int sortAscending_ = 1;
    CSortHeaderCtrl* header_;
};
