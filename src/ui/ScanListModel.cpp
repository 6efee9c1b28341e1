/*
 * Turns an adapter's scan list into ScanRow values for the Networks page. Each network's texts are
 * formatted once at refill, so display and sorting read only stored strings. Headings come from
 * the column string parsed by ParseListColumns, and both icons are loaded once at construction for
 * the name column. Sorting compares one column's texts with a comparison chosen for that column.
 */
#include "ui/ScanListModel.h"

#include "adapter/CNIC.h"
#include "ui/BandTag.h"
#include "ui/ListColumns.h"
#include "ui/Resources.h"
#include "ui/SortComparisons.h"

namespace {

constexpr int StringAccessPoint = 4;
constexpr int StringAdHoc = 5;
constexpr int StringWep = 6;
constexpr int StringNone = 7;
constexpr int StringWpa = 29;

// Only the headings are kept. If the string yields fewer than six columns, headerData returns
// nothing for the rest.
QStringList HeadingsOf(const QString& text)
{
    std::vector<ListColumn> columns;
    ParseListColumns(text, columns);
    QStringList headings;
    for (const ListColumn& column : columns)
        headings << column.heading;
    return headings;
}

sortcompare::Comparison ComparisonFor(int column)
{
    if (column == ScanListModel::ColumnChannel)
        return sortcompare::Channel;
    if (column == ScanListModel::ColumnSignal)
        return sortcompare::Number;
    return sortcompare::General;
}

bool IsListed(const CNICBSSDescription& network, std::uint32_t bandCapability)
{
    // Only an adapter whose capability is exactly GOnlyAdapter filters anything. A network then
    // passes when no band bit other than Band11g is set, which includes one with no band bits at
    // all.
    return bandCapability != ScanListModel::GOnlyAdapter || (network.Band() & ~CNICBSSDescription::Band11g) == 0;
}

QString SecurityText(const CNICBSSDescription& network)
{
    if (!network.Privacy())
        return resources::Text(StringNone);
    // Privacy without WPA is shown as WEP.
    return resources::Text(network.Wpa() ? StringWpa : StringWep);
}

int ShownSignal(const CNICBSSDescription& network)
{
    return CNICDynamicProperty::DisplayedSignal(CNICDynamicProperty::SignalPercentFor(network.Rssi()));
}

} // namespace

ScanListModel::ScanListModel(QObject* parent)
    : RowTableModel(parent),
      headings_(HeadingsOf(resources::Text(StringColumns))),
      infrastructure_(resources::Icon(IDI_INFRASTRUCTURE_NETWORK)),
      adHoc_(resources::Icon(IDI_AD_HOC_NETWORK))
{
}

ScanRow ScanListModel::RowOf(const CNICBSSDescription& network)
{
    // Mode 1 is infrastructure; any other value gets the ad hoc text and picture.
    const bool infrastructure = network.InfrastructureMode() == 1;
    ScanRow row;
    row.texts[ColumnName] = QString::fromStdString(network.SsidText());
    // The channel number comes first, so the channel comparison can sort on the leading integer
    // before the band tag.
    row.texts[ColumnChannel] = QString::number(network.Channel()) + QLatin1Char(' ') + BandTag(network.Band());
    row.texts[ColumnSecurity] = SecurityText(network);
    // The number stays in front of " %", so the number comparison reads it as the leading integer.
    row.texts[ColumnSignal] = QString::number(ShownSignal(network)) + QStringLiteral(" %");
    row.texts[ColumnMac] = QString::fromStdString(CNIC::FormatMac(network.Bssid()));
    row.texts[ColumnMode] = resources::Text(infrastructure ? StringAccessPoint : StringAdHoc);
    row.infrastructure = infrastructure;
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

void ScanListModel::Clear() { Replace({}); }

QString ScanListModel::Text(int row, Column column) const
{
    // Both the row and the column are checked with at(), so a bad one throws rather than reading
    // past the end.
    return RowAt(row).texts.at(static_cast<std::size_t>(column));
}

QVariant ScanListModel::Cell(const ScanRow& row, int column) const
{
    return row.texts.at(static_cast<std::size_t>(column));
}

QVariant ScanListModel::Decoration(const ScanRow& row, int column) const
{
    if (column != ColumnName)
        return {};
    return row.infrastructure ? infrastructure_ : adHoc_;
}

// Descending compares the second row with the first.
void ScanListModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the six leaves the order unchanged.
    if (column < 0 || column >= ColumnCount)
        return;
    const sortcompare::Comparison compare = ComparisonFor(column);
    const auto at = static_cast<std::size_t>(column);
    // SortRows needs a strict "before" test. Descending swaps the arguments rather than negating
    // the result, so equal rows keep their present order either way.
    if (order == Qt::AscendingOrder)
        SortRows([&](const ScanRow& a, const ScanRow& b) { return compare(a.texts[at], b.texts[at]) < 0; });
    else
        SortRows([&](const ScanRow& a, const ScanRow& b) { return compare(b.texts[at], a.texts[at]) < 0; });
}

QVariant ScanListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display-role headings are given.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headings_.size())
        return {};
    return headings_[section];
}
