// The networks of an adapter's scan list as the Networks page lists them: one
// row per network in the list's order, six columns of text (name, channel
// and band, security, signal, address, mode) headed from string 3. The rows
// are taken at a refill and stay as they are until the next one.
#pragma once
#include "ui/RowTableModel.h"

#include <QStringList>

#include <array>
#include <cstdint>

class CNICAvailableBSS;
class CNICBSSDescription;

// One text per column.
using ScanRow = std::array<QString, 6>;

class ScanListModel : public RowTableModel<ScanRow, 6> {
public:
    enum Column { ColumnName, ColumnChannel, ColumnSecurity, ColumnSignal, ColumnMac, ColumnMode, ColumnCount };
    static_assert(ColumnCount == std::tuple_size_v<ScanRow>);
    // The band capability of an adapter that works on 802.11g alone.
    static constexpr std::uint32_t GOnlyAdapter = 4;

    explicit ScanListModel(QObject* parent = nullptr);

    // Rows for the scan list's networks; an 802.11g-only adapter lists only
    // the networks whose band bits hold nothing but 802.11g.
    void Refill(const CNICAvailableBSS& list, std::uint32_t bandCapability);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    QVariant Cell(const ScanRow& row, int column) const override;

private:
    static ScanRow RowOf(const CNICBSSDescription& network);

    QStringList headings_;
};
