// A static picture: a bitmap stretched over the control, opaque or with one
// colour left showing the background (the page banners use white).
#pragma once
#include <QColor>
#include <QPixmap>
#include <QWidget>

class CStaticBitmap : public QWidget {
public:
    explicit CStaticBitmap(QWidget* parent = nullptr);

    void SetBitmap(int id);
    void SetBitmapTransparent(int id, QColor transparent);

    bool IsTransparent() const { return transparent_; }
    const QPixmap& Bitmap() const { return bitmap_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap bitmap_;
    bool transparent_ = false;
};
