// The networks of an adapter's scan list as the Networks page lists them: one
// row per network in the list's order, six columns of text (name, channel
// and band, security, signal, address, mode) headed from string 3, and the
// infrastructure or ad hoc picture before the name. The rows are taken at a
// refill and stay as they are until the next one; sorting puts them in the
// order of a column's comparison.
#pragma once
#include "ui/RowTableModel.h"

#include <QIcon>
#include <QStringList>

#include <array>
#include <cstdint>

class CNICAvailableBSS;
class CNICBSSDescription;

struct ScanRow {
    // One text per column.
    std::array<QString, 6> texts;
    bool infrastructure = true;
};

class ScanListModel : public RowTableModel<ScanRow, 6> {
public:
    enum Column { ColumnName, ColumnChannel, ColumnSecurity, ColumnSignal, ColumnMac, ColumnMode, ColumnCount };
    static_assert(ColumnCount == std::tuple_size_v<decltype(ScanRow::texts)>);
    // The band capability of an adapter that works on 802.11g alone.
    static constexpr std::uint32_t GOnlyAdapter = 4;
    static constexpr int StringColumns = 3;

    explicit ScanListModel(QObject* parent = nullptr);

    // Rows for the scan list's networks; an 802.11g-only adapter lists only
    // the networks whose band bits hold nothing but 802.11g.
    void Refill(const CNICAvailableBSS& list, std::uint32_t bandCapability);
    void Clear();
    QString Text(int row, Column column) const;

    // By the column's comparison: the channel comparison for Channel, the
    // number comparison for Signal, the general one for the others.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    QVariant Cell(const ScanRow& row, int column) const override;
    QVariant Decoration(const ScanRow& row, int column) const override;

private:
    static ScanRow RowOf(const CNICBSSDescription& network);

    QStringList headings_;
    QIcon infrastructure_;
    QIcon adHoc_;
};
