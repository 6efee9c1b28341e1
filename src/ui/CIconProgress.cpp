/*
 * Draws a row of icon cells. Create loads the icons and the spacing, Layout fits the cells to the
 * width, and SetRange and SetPos turn the position into a count of lit cells. The cells are laid
 * out only in Create, so the widget needs its final size before Create is called. Painting goes
 * through an off-screen buffer filled with the background colour.
 */
#include "ui/CIconProgress.h"

#include "ui/Resources.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

CIconProgress::CIconProgress(QWidget* parent) : QWidget(parent) {}

void CIconProgress::Create(int litIcon, int markerIcon, int unlitIcon, int step, QColor background, int offset)
{
    litPicture_ = resources::Icon(litIcon);
    markerPicture_ = resources::Icon(markerIcon);
    unlitPicture_ = resources::Icon(unlitIcon);
    // A zero step would never let the cell loop in Layout reach the right edge, so it becomes 1.
    step_ = step == 0 ? 1 : step;
    background_ = background;
    offset_ = offset;
    Layout();
}

// Horizontal: as many cells as it takes for the last one to reach the right edge.
void CIconProgress::Layout()
{
    const int w = width();
    const int h = height();
    slots_ = 1;
    // Example: width 112 and step 13 stop at 8 slots (16 + 104 is not below 112), and the origin's
    // x is (112 - 91 - 16) / 2 = 2.
    while (CellSize + step_ * slots_ < w)
        ++slots_;
    origin_ = QPoint((w - (slots_ - 1) * step_ - CellSize) / 2, (h - CellSize - offset_) / 2);
    UpdateLitCount();
}

void CIconProgress::SetRange(int minimum, int maximum)
{
    minimum_ = static_cast<std::int16_t>(minimum);
    maximum_ = static_cast<std::int16_t>(maximum);
    position_ = std::clamp(position_, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
    UpdateLitCount();
    update();
}

int CIconProgress::SetPos(int value)
{
    const int previous = position_;
    // Taking min and max lets an inverted range clamp correctly.
    position_ = std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
    UpdateLitCount();
    // -1 has already been clamped to the minimum, so Pos() reads 0 and only lit_ holds the marker
    // state.
    if (value == -1)
        lit_ = -1;
    update();
    return previous;
}

void CIconProgress::UpdateLitCount()
{
    // The maximum lights every cell. Otherwise each cell covers (range + 1) / slots values: with
    // 0..100 and 8 slots, 50 / 12.625 gives 3 lit cells.
    if (position_ == maximum_)
        lit_ = slots_;
    else
        lit_ = static_cast<int>((position_ - minimum_) / ((maximum_ - minimum_ + 1) / static_cast<double>(slots_)));
}

// Odd cells are dropped by offset pixels, which makes a zigzag when offset is not zero.
QPoint CIconProgress::Cell(int slot) const { return origin_ + QPoint(slot * step_, slot % 2 ? offset_ : 0); }

void CIconProgress::paintEvent(QPaintEvent*)
{
    QPixmap buffer(size());
    buffer.fill(background_);
    QPainter painter(&buffer);
    for (int slot = 0; slot < slots_; ++slot)
        painter.drawPixmap(Cell(slot), unlitPicture_.pixmap(CellSize));
    if (lit_ == -1)
        painter.drawPixmap(Cell(0), markerPicture_.pixmap(CellSize));
    for (int slot = 0; slot < lit_; ++slot)
        painter.drawPixmap(Cell(slot), litPicture_.pixmap(CellSize));
    painter.end();
    QPainter(this).drawPixmap(0, 0, buffer);
}
