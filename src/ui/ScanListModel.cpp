#include "ui/ScanListModel.h"

#include "adapter/CNIC.h"
#include "ui/BandTag.h"
#include "ui/Resources.h"

namespace {

constexpr int StringColumns = 3;
constexpr int StringAccessPoint = 4;
constexpr int StringAdHoc = 5;
constexpr int StringWep = 6;
constexpr int StringNone = 7;
constexpr int StringWpa = 29;

// "Name,width;Name,width;..." gives the names.
QStringList HeadingsOf(const QString& columns)
{
    QStringList headings;
    for (const QString& column : columns.split(QLatin1Char(';')))
        headings << column.section(QLatin1Char(','), 0, 0);
    return headings;
}

bool IsListed(const CNICBSSDescription& network, std::uint32_t bandCapability)
{
    return bandCapability != ScanListModel::GOnlyAdapter || (network.Band() & ~CNICBSSDescription::Band11g) == 0;
}

QString SecurityText(const CNICBSSDescription& network)
{
    if (!network.Privacy())
        return resources::Text(StringNone);
    return resources::Text(network.Wpa() ? StringWpa : StringWep);
}

int ShownSignal(const CNICBSSDescription& network)
{
    return CNICDynamicProperty::DisplayedSignal(CNICDynamicProperty::SignalPercentFor(network.Rssi()));
}

} // namespace

ScanListModel::ScanListModel(QObject* parent)
    : RowTableModel(parent), headings_(HeadingsOf(resources::Text(StringColumns)))
{
}

ScanRow ScanListModel::RowOf(const CNICBSSDescription& network)
{
    ScanRow row;
    row[ColumnName] = QString::fromStdString(network.SsidText());
    row[ColumnChannel] = QString::number(network.Channel()) + QLatin1Char(' ') + BandTag(network.Band());
    row[ColumnSecurity] = SecurityText(network);
    row[ColumnSignal] = QString::number(ShownSignal(network)) + QStringLiteral(" %");
    row[ColumnMac] = QString::fromStdString(CNIC::FormatMac(network.Bssid()));
    row[ColumnMode] = resources::Text(network.InfrastructureMode() == 1 ? StringAccessPoint : StringAdHoc);
    return row;
}

void ScanListModel::Refill(const CNICAvailableBSS& list, std::uint32_t bandCapability)
{
    std::vector<ScanRow> rows;
    for (const CNICBSSDescription& network : list.Entries())
        if (IsListed(network, bandCapability))
            rows.push_back(RowOf(network));
    Replace(std::move(rows));
}

QVariant ScanListModel::Cell(const ScanRow& row, int column) const { return row.at(static_cast<std::size_t>(column)); }

QVariant ScanListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headings_.size())
        return {};
    return headings_[section];
}
