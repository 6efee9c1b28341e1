/*
 * Draws the list header's sorted sections and restores saved column widths. SetSortArrow records
 * the sorted column and direction and adds that column to ownerDrawn_. From then on paintSection
 * draws that column with DrawItem and DrawArrow instead of the default painter. The set only
 * grows, so every column that was ever sorted stays owner-drawn. Mouse press and release track
 * pressed_, which shifts the pressed item's text. LoadWidths reads a little-endian count and
 * widths from a byte value in HKEY_CURRENT_USER and applies them only when they match the header.
 */
#include "ui/CSortHeaderCtrl.h"

#include "adapter/CNIC.h"
#include "platform/ByteOrder.h"
#include "profiles/CRegistry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t CountBytes = 4;
constexpr std::size_t WidthBytes = 4;
constexpr int MaxTextLength = 255;
// A pressed item's text moves this far right and down.
constexpr QPoint PressedShift(1, 2);

} // namespace

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CSortHeaderCtrl::SetSortArrow(int column, bool ascending)
{
    sortColumn_ = column;
    sortAscending_ = ascending ? 1 : 0;
    ownerDrawn_.insert(column);
    viewport()->update();
}

std::string CSortHeaderCtrl::ListCtrlsKey()
{
    // The key lies under "Software", the vendor's name and the application's name.
    return std::string("\\Software\\TRELVO, Inc.\\") + CNIC::ApplicationName + "\\ListCtrls";
}

bool CSortHeaderCtrl::LoadWidths(int listId)
{
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    const std::string name = std::to_string(listId);
    if (!registry.OpenForRead(ListCtrlsKey()) || registry.ValueKind(name) != CRegistry::KindBytes)
        return false;
    // A call with no buffer returns the value's size; anything shorter than the 4-byte count is
    // rejected.
    const long size = registry.ReadBytes(name, nullptr, 0);
    if (size < static_cast<long>(CountBytes))
        return false;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    registry.ReadBytes(name, data.data(), static_cast<std::uint32_t>(data.size()));
    const auto stored = static_cast<std::int32_t>(ReadLe32(data.data()));
    // count() is never negative, so a negative stored count always fails this test. Example: a
    // 3-column header needs a count of 3 and at least 4 + 4 × 3 = 16 bytes.
    if (stored != count() || data.size() < CountBytes + WidthBytes * static_cast<std::size_t>(stored))
        return false;
    for (int column = 0; column < stored; ++column) {
        const auto width = static_cast<std::int32_t>(ReadLe32(data.data() + CountBytes + WidthBytes * column));
        // Negative stored widths are applied as 0.
        resizeSection(column, std::max(0, width));
    }
    return true;
}

void CSortHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!ownerDrawn_.contains(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // save and restore keep DrawItem's pen changes from reaching the other sections.
    painter->save();
    DrawItem(*painter, rect, logicalIndex);
    painter->restore();
}

// Button face, the text inset by a quarter of the height (and by three more
// on the sorted column, where the triangle goes), the triangle.
void CSortHeaderCtrl::DrawItem(QPainter& painter, const QRect& rect, int column) const
{
    painter.fillRect(rect, palette().button());
    const int quarter = rect.height() / 4;
    const bool sorted = column == sortColumn_;
    // Example: a height of 20 gives a quarter of 5, so the text is inset 5 on the left and 5 on
    // the right, or 20 on the right of the sorted column.
    QRect textArea = rect.adjusted(quarter, 0, -quarter - (sorted ? 3 * quarter : 0), 0);
    if (column == pressed_)
        textArea.translate(PressedShift);
    // When the section is too narrow for any text, only the face, and the arrow on the sorted
    // column, are drawn.
    if (textArea.width() > 0) {
        const QString text = HeadingData(column, Qt::DisplayRole).toString().left(MaxTextLength);
        const QVariant format = HeadingData(column, Qt::TextAlignmentRole);
        // Only the horizontal centre and right bits are kept from the model's alignment; without
        // one, the text is left-aligned.
        const Qt::Alignment horizontal = format.isValid()
            ? Qt::Alignment(format.toInt()) & (Qt::AlignHCenter | Qt::AlignRight)
            : Qt::Alignment(Qt::AlignLeft);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(textArea, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, textArea.width()));
    }
    if (sorted)
        DrawArrow(painter, rect, quarter);
}

QVariant CSortHeaderCtrl::HeadingData(int column, int role) const
{
    // Without a model there is no text, and the alignment falls back to left.
    return model() ? model()->headerData(column, orientation(), role) : QVariant();
}

// A triangle two quarters wide and high, a quarter from the right end: the
// edges facing the light in the highlight colour, the others in the shadow's.
void CSortHeaderCtrl::DrawArrow(QPainter& painter, const QRect& rect, int quarter) const
{
    // Example: with right() 99 and a quarter of 5, the triangle spans x 84 to 94 with its apex or
    // base centre at 89, a quarter in from the top and bottom.
    const int left = rect.right() - 3 * quarter;
    const int right = rect.right() - quarter;
    const int middle = (left + right) / 2;
    const int top = rect.top() + quarter;
    const int bottom = rect.bottom() - quarter;
    const QPen light(palette().color(QPalette::Light));
    const QPen shadow(palette().color(QPalette::Dark));
    // When ascending, the apex is at the top middle and the base along the bottom; when
    // descending, the base runs along the top and the apex is at the bottom.
    if (sortAscending_) {
        painter.setPen(shadow);
        painter.drawLine(middle, top, left, bottom);
        painter.setPen(light);
        painter.drawLine(middle, top, right, bottom);
        painter.drawLine(left, bottom, right, bottom);
    } else {
        painter.setPen(shadow);
        painter.drawLine(left, top, right, top);
        painter.drawLine(left, top, middle, bottom);
        painter.setPen(light);
        painter.drawLine(right, top, middle, bottom);
    }
}

void CSortHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    // This is recorded before the base handles the press; it is -1 when the press is outside every
    // section.
    pressed_ = logicalIndexAt(event->position().toPoint());
    QHeaderView::mousePressEvent(event);
}

void CSortHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is cleared and the header repainted, so the text shift is undone.
    pressed_ = -1;
    QHeaderView::mouseReleaseEvent(event);
    viewport()->update();
}
