// A two-column LED bar: rows of small cells, lit from the bottom up to a
// level of 0 to 100 percent, with the level written below them. At least one
// row always stays unlit.
#pragma once
#include <QPixmap>
#include <QWidget>

class CLedBar : public QWidget {
public:
    static constexpr int IDB_CELL_UNLIT = 139;
    static constexpr int IDB_CELL_LIT = 143;
    static constexpr int CellHeight = 2;
    static constexpr int CellGap = 1;
    static constexpr int TopMargin = 5;
    static constexpr int TextBand = 12;
    static constexpr QColor TextColour{88, 203, 76};

    explicit CLedBar(QWidget* parent = nullptr);

    // Clamps to 0..100 and repaints at once.
    void SetValue(int value);
    void Reset() { SetValue(0); }
    int Value() const { return value_; }

    // The geometry for the present size: rows in all, rows above the level,
    // the left margin and the width of a column.
    int Rows() const;
    int RowsAboveLevel() const;
    int LeftMargin() const;
    int ColumnWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintCells(QPainter& painter) const;
    void PaintLevelText(QPainter& painter) const;

    int value_ = 0;
    QPixmap unlit_;
    QPixmap lit_;
};
