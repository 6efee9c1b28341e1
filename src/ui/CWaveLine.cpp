#include "ui/CWaveLine.h"

#include <QPainter>

CWaveLine::CWaveLine(QWidget* parent) : QWidget(parent) {}

int CWaveLine::PlottedHeight(int value)
{
    const int height = value + 4;
    return height <= 0 ? 1 : height >= 100 ? 99 : height;
}

// A first value starts from the bottom: a zero point goes before it.
void CWaveLine::AddValue(int value)
{
    if (history_.empty())
        history_.push_back(0);
    history_.push_back(PlottedHeight(value));
    gridOffset_ -= Step;
    if (gridOffset_ <= 0)
        gridOffset_ = GridSpacing;
    // Values keep coming while the page is hidden and nothing is painted:
    // never more than the widest graph can show.
    if (history_.size() > MaxKeptPoints)
        history_.pop_front();
    repaint();
}

void CWaveLine::Clear()
{
    history_.clear();
    repaint();
}

void CWaveLine::DropPointsBeyondWidth()
{
    while (!history_.empty() && static_cast<int>(history_.size()) > width() / Step)
        history_.pop_front();
}

void CWaveLine::paintEvent(QPaintEvent*)
{
    DropPointsBeyondWidth();
    QPixmap buffer(size());
    buffer.fill(Qt::black);
    QPainter painter(&buffer);
    PaintGrid(painter);
    PaintLine(painter);
    painter.end();
    QPainter(this).drawPixmap(0, 0, buffer);
}

void CWaveLine::PaintGrid(QPainter& painter) const
{
    painter.setPen(QPen(GridColour, 1));
    for (int y = 0; y < height(); y += GridSpacing)
        painter.drawLine(0, y, width(), y);
    for (int x = gridOffset_; x < width(); x += GridSpacing)
        painter.drawLine(x, 0, x, height());
}

// From the newest point at the right edge to the oldest, 3 pixels apart.
void CWaveLine::PaintLine(QPainter& painter) const
{
    if (history_.empty())
        return;
    painter.setPen(QPen(LineColour, 2));
    QPoint at(width(), PointY(history_.back()));
    for (auto point = history_.rbegin(); point != history_.rend(); ++point) {
        const QPoint next(at.x() - Step, PointY(*point));
        painter.drawLine(at, next);
        at = next;
    }
}

int CWaveLine::PointY(int plotted) const { return height() - static_cast<int>(plotted * (height() * 0.01)); }
