/*
 * Paints a two-column bar of cell bitmaps and a percentage label into a black off-screen buffer on
 * every paint. All geometry is worked out again from the current size: the row count from the
 * height, the unlit rows from the value, and the column width from the width minus the side
 * margins. SetValue repaints at once instead of scheduling an update.
 */
#include "ui/CLedBar.h"

#include "ui/Resources.h"

#include <QPainter>

#include <algorithm>

namespace {

// 3 pixels per row: a 2-pixel cell and a 1-pixel gap.
constexpr int RowPitch = CLedBar::CellHeight + CLedBar::CellGap;
// The text band ends this far above the bottom edge.
constexpr int TextBottomMargin = 4;
constexpr int TextTopExtra = 7;
constexpr int TextPixelSize = 11;

} // namespace

CLedBar::CLedBar(QWidget* parent)
    : QWidget(parent), unlit_(resources::Bitmap(IDB_CELL_UNLIT)), lit_(resources::Bitmap(IDB_CELL_LIT))
{
}

void CLedBar::SetValue(int value)
{
    value_ = std::clamp(value, 0, 100);
    repaint();
}

// Example: a height of 100 gives (100 - 12 - 5 - 7) / 3 = 25 rows.
int CLedBar::Rows() const { return (height() - TextBand - TopMargin - TextTopExtra) / RowPitch; }

// Rounds down, and max keeps one row unlit even at 100: with 25 rows, a value of 50 gives 12 unlit
// rows.
int CLedBar::RowsAboveLevel() const { return std::max(1, Rows() * (100 - value_) / 100); }

// The integer division comes before the multiplication: a width of 42 gives 40 / 10 = 4, times
// 2.5, so a margin of 10.
int CLedBar::LeftMargin() const { return static_cast<int>((width() - 2) / 10 * 2.5); }

// A width of 42 leaves (42 - 20 - 2) / 2 = 10 for each column, with a 2-pixel gap between the two.
int CLedBar::ColumnWidth() const { return (width() - 2 * LeftMargin() - 2) / 2; }

void CLedBar::paintEvent(QPaintEvent*)
{
    QPixmap buffer(size());
    buffer.fill(Qt::black);
    QPainter painter(&buffer);
    PaintCells(painter);
    PaintLevelText(painter);
    painter.end();
    QPainter(this).drawPixmap(0, 0, buffer);
}

// Unlit rows from the top, lit rows below them, in both columns.
void CLedBar::PaintCells(QPainter& painter) const
{
    const int rows = Rows();
    const int above = RowsAboveLevel();
    const int column = ColumnWidth();
    // A widget too narrow for a column draws no cells.
    if (column <= 0)
        return;
    for (const int x : {LeftMargin(), LeftMargin() + column + 2}) {
        for (int row = 0; row < rows; ++row) {
            const QRect cell(x, TopMargin + row * RowPitch, column, CellHeight);
            painter.drawPixmap(cell, row < above ? unlit_ : lit_);
        }
    }
}

void CLedBar::PaintLevelText(QPainter& painter) const
{
    QFont font = painter.font();
    font.setPixelSize(TextPixelSize);
    painter.setFont(font);
    painter.setPen(TextColour);
    const int column = ColumnWidth();
    // The text band spans the width between one column width from each side, above the bottom
    // margin.
    const QRect band(QPoint(column, height() - TextBand - TextTopExtra),
                     QPoint(width() - column - 1, height() - TextBottomMargin - 1));
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, QStringLiteral("%1%").arg(value_));
}
