// The networks of an adapter's scan list as the Networks page lists them: one
// row per network in the list's order, six columns of text (name, channel
// and band, security, signal, address, mode) headed from string 3. The rows
// are taken at a refill and stay as they are until the next one.
#pragma once
#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class CNICAvailableBSS;
class CNICBSSDescription;

class ScanListModel : public QAbstractTableModel {
public:
    enum Column { ColumnName, ColumnChannel, ColumnSecurity, ColumnSignal, ColumnMac, ColumnMode, ColumnCount };
    // The band capability of an adapter that works on 802.11g alone.
    static constexpr std::uint32_t GOnlyAdapter = 4;

    explicit ScanListModel(QObject* parent = nullptr);

    // Rows for the scan list's networks; an 802.11g-only adapter lists only
    // the networks whose band bits hold nothing but 802.11g.
    void Refill(const CNICAvailableBSS& list, std::uint32_t bandCapability);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    using Row = std::array<QString, ColumnCount>;
    static Row RowOf(const CNICBSSDescription& network);

    QStringList headings_;
    std::vector<Row> rows_;
};
