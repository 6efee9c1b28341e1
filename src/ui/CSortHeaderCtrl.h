// The header of the sortable network list: it draws the sorted column's item
// itself, with a triangle at its right end (apex up for ascending, down for
// descending), and reads the column widths the user's settings may hold.
#pragma once
#include <QHeaderView>

#include <set>
#include <string>

class CSortHeaderCtrl : public QHeaderView {
public:
    explicit CSortHeaderCtrl(QWidget* parent = nullptr);

    // Records the sorted column and direction, draws that item itself from
    // now on, and repaints.
    void SetSortArrow(int column, bool ascending);
    int SortColumn() const { return sortColumn_; }
    bool IsAscending() const { return sortAscending_ != 0; }
    bool IsOwnerDrawn(int column) const { return ownerDrawn_.contains(column); }

    // The stored widths of the list whose control id names the value, in
    // section "ListCtrls" of the user's settings: a 32-bit count, then that
    // many 32-bit widths in pixels, little-endian. Applied only when the
    // count is the number of columns; true when they were.
    bool LoadWidths(int listId);
    // Where the widths are stored, under HKEY_CURRENT_USER.
    static std::string ListCtrlsKey();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawItem(QPainter& painter, const QRect& rect, int column) const;
    void DrawArrow(QPainter& painter, const QRect& rect, int quarter) const;
    QVariant HeadingData(int column, int role) const;

    int sortColumn_ = -1;
    int sortAscending_ = 1;
    std::set<int> ownerDrawn_;
    int pressed_ = -1;
};
