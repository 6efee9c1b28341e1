/*
 * A widget that paints a resource bitmap stretched over its whole rectangle with smooth scaling.
 * Each setter loads the bitmap by id, records whether a colour was masked out, and schedules a
 * repaint.
 */
#include "ui/CStaticBitmap.h"

#include "ui/Resources.h"

#include <QBitmap>
#include <QPainter>

CStaticBitmap::CStaticBitmap(QWidget* parent) : QWidget(parent) {}

void CStaticBitmap::SetBitmap(int id)
{
    bitmap_ = resources::Bitmap(id);
    transparent_ = false;
    update();
}

// The colour's pixels are masked out once, here, rather than at every paint.
void CStaticBitmap::SetBitmapTransparent(int id, QColor transparent)
{
    bitmap_ = resources::Bitmap(id);
    bitmap_.setMask(bitmap_.createMaskFromColor(transparent, Qt::MaskInColor));
    transparent_ = true;
    update();
}

void CStaticBitmap::paintEvent(QPaintEvent*)
{
    // Until a bitmap is set, nothing is drawn and the background shows.
    if (bitmap_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), bitmap_);
}
