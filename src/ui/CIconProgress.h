// A signal meter made of icons: n cells step pixels apart across the control,
// the first ones lit for the position, or a marker in the first cell when
// there is no value (position -1).
#pragma once
#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QWidget>

class CIconProgress : public QWidget {
public:
    static constexpr int CellSize = 16; // the icons' size in pixels

    explicit CIconProgress(QWidget* parent = nullptr);

    // Takes the icons and look, then lays the cells out over the current size.
    void Create(int litIcon, int markerIcon, int unlitIcon, int step, QColor background, int offset);
    void SetRange(int minimum, int maximum);
    // The previous position; -1 shows the marker.
    int SetPos(int value);

    int Pos() const { return position_; }
    int LitCount() const { return lit_; }
    int SlotCount() const { return slots_; }
    QPoint FirstCell() const { return origin_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void UpdateLitCount();
    QPoint Cell(int slot) const;

    QIcon litPicture_, markerPicture_, unlitPicture_;
    int step_ = 1;
    int offset_ = 0;
    QColor background_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int lit_ = 0;
    int slots_ = 1;
    QPoint origin_;
};
