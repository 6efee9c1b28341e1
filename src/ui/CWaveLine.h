// A scrolling line graph: each new value is drawn at the right edge, older
// ones move 3 pixels left per value, over a green grid that scrolls with
// them. Values are percentages; points are kept as plotted heights (1..99).
#pragma once
#include <QColor>
#include <QWidget>

#include <cstddef>
#include <deque>

class CWaveLine : public QWidget {
public:
    static constexpr int Step = 3;
    static constexpr int GridSpacing = 12;
    static constexpr QColor GridColour{0, 125, 0};
    static constexpr QColor LineColour{0, 200, 0};
    // As many points as a graph across a 3840-pixel screen shows.
    static constexpr std::size_t MaxKeptPoints = 3840 / Step;

    explicit CWaveLine(QWidget* parent = nullptr);

    // Appends a point for the percentage and repaints at once.
    void AddValue(int value);
    // Removes every point and repaints; the grid stays where it is.
    void Clear();

    // Plotted heights, oldest first.
    const std::deque<int>& History() const { return history_; }
    int GridOffset() const { return gridOffset_; }
    // The height of a value on the graph: value + 4, kept within 1..99.
    static int PlottedHeight(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Keeps no more points than the width shows (painting does so).
    void DropPointsBeyondWidth();
    void PaintGrid(QPainter& painter) const;
    void PaintLine(QPainter& painter) const;
    // The y of a plotted height (percent of the client height above the bottom).
    int PointY(int plotted) const;

    std::deque<int> history_;
    int gridOffset_ = GridSpacing;
};
