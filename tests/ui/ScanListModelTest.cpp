// The scan list as the Networks page's rows: the six texts of each network,
// the headings, the list's order and the 802.11g-only filter.
#include "AcceptingScanList.h"
#include "ModelChecks.h"
#include "UiTest.h"
#include "ScanRecordBuilder.h"

#include "adapter/CNICAvailableBSS.h"
#include "platform/VirtualClock.h"
#include "ui/ScanListModel.h"

#include <QTest>

namespace {

// BSSIDs differ only in the last byte, so the MAC Address column ends with it: 1 gives
// 02:A0:00:00:00:01.
ScanRecordBuilder Network(std::uint8_t last, const char* name)
{
    return ScanRecordBuilder().Bssid({0x02, 0xA0, 0x00, 0x00, 0x00, last}).Ssid(name);
}

// With these rates a network's channel is tagged "(G)", and it is the one network kept by the
// G-only filter in the tests below.
const std::vector<std::uint8_t> RatesWithSixMbit = {0x82, 0x84, 0x8B, 0x96, 0x0C};

// The names column read row by row, which is enough to check the rows' order and which networks
// passed the filter.
QStringList Names(const ScanListModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row, ScanListModel::ColumnName)).toString();
    return names;
}

} // namespace

class ScanListModelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedVirtualClock> clock;
    std::unique_ptr<AcceptingScanList> list;
    std::unique_ptr<ScanListModel> model;

private slots:
    void init()
    {
        // The virtual clock is made first and released last, so it outlives the list and the
        // model.
        clock = std::make_unique<ScopedVirtualClock>(10000);
        list = std::make_unique<AcceptingScanList>();
        model = std::make_unique<ScanListModel>();
        uitest::WatchModel(*model);
    }
    void cleanup()
    {
        model.reset();
        list.reset();
        clock.reset();
    }

    void headingsComeFromTheColumnString()
    {
        // Six columns, with the headings in the order the rows' texts use below.
        QCOMPARE(model->columnCount(), 6);
        QStringList headings;
        for (int column = 0; column < model->columnCount(); ++column)
            headings << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headings, (QStringList{"Network Name (SSID)", "Channel", "Security", "Signal", "MAC Address", "Mode"}));
    }

    // Each record is turned into bytes, so it fits a QByteArray column; rows are named after their
    // name and channel texts.
    void eachNetworkShowsItsSixTexts_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("texts");
        const auto row = [](const ScanRecordBuilder& record, QStringList texts) {
            const std::vector<std::uint8_t> bytes = record.Bytes();
            QTest::newRow(qPrintable(texts[0] + QLatin1Char(' ') + texts[1]))
                << QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())) << texts;
        };
        // Worked signal figures from these rows: -48 dBm shows 100 %, -50 shows 97 %, -60 shows 91
        // %, -80 shows 63 %, -100 shows 52 % and -200 shows 0 %.
        row(Network(1, "Home").Rates(RatesWithSixMbit).Rssi(-50),
            {"Home", "6 (G)", "none", "97 %", "02:A0:00:00:00:01", "Access Point"});
        // 2412000 kHz gives channel 1 and 5180000 kHz gives 36 (A). Privacy alone shows WEP; with
        // the WPA vendor element it shows WPA.
        row(Network(2, "Library").FrequencyKHz(2412000).Privacy(1).Rssi(-80),
            {"Library", "1 (B)", "WEP", "63 %", "02:A0:00:00:00:02", "Access Point"});
        row(Network(3, "Studio").FrequencyKHz(5180000).Privacy(1).Rssi(-100)
                .Element(kVendorElementId, WpaElementBody(2, {2}, {2})),
            {"Studio", "36 (A)", "WPA", "52 %", "02:A0:00:00:00:03", "Access Point"});
        // An ad-hoc network shows "Ad-Hoc" in the Mode column. A record without a frequency lands
        // on channel 6 with a (B) tag.
        row(Network(4, "Cell").AdHoc().Rssi(-200), {"Cell", "6 (B)", "none", "0 %", "02:A0:00:00:00:04", "Ad-Hoc"});
        row(Network(5, "Near").Rssi(-48), {"Near", "6 (B)", "none", "100 %", "02:A0:00:00:00:05", "Access Point"});
        // NetworkType(0) gives a channel text of "0 " with a trailing space and no band letter.
        row(Network(6, "Hopper").NetworkType(0).Rssi(-60),
            {"Hopper", "0 ", "none", "91 %", "02:A0:00:00:00:06", "Access Point"});
    }
    void eachNetworkShowsItsSixTexts()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, texts);
        // The raw record is merged as a scan result would be, then the model is refilled with
        // capability 0. That capability lists every band, so the one network gives the one row.
        list->MergeExtended(1, reinterpret_cast<const std::uint8_t*>(record.constData()), static_cast<std::size_t>(record.size()));
        model->Refill(*list, 0);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(uitest::RowData(*model, 0), QVariantList(texts.begin(), texts.end()));
    }

    void aTurboNetworkIsTaggedT()
    {
        // The band is set on the stored entry after adding, and it replaces the band the frequency
        // would give: 5180000 kHz shows "36 (T)" rather than "36 (A)".
        list->Add(Network(1, "Turbo").FrequencyKHz(5180000));
        list->EntryAt(0).SetBand(16);
        model->Refill(*list, 0);
        QCOMPARE(model->data(model->index(0, ScanListModel::ColumnChannel)).toString(), QStringLiteral("36 (T)"));
    }

    // Rows follow the list's order; a refill replaces them all.
    void aRefillTakesTheListAsItIsNow()
    {
        // The model copies the list when refilled. Clearing and adding to the list leaves the rows
        // as they were until the next Refill.
        list->Add(Network(1, "First"));
        list->Add(Network(2, "Second"));
        model->Refill(*list, 0);
        QCOMPARE(Names(*model), (QStringList{"First", "Second"}));
        list->Clear();
        list->Add(Network(3, "Third"));
        QCOMPARE(Names(*model), (QStringList{"First", "Second"}));
        model->Refill(*list, 0);
        QCOMPARE(Names(*model), QStringList{"Third"});
    }

    void aGOnlyAdapterListsOnlyGNetworks_data()
    {
        QTest::addColumn<quint32>("bandCapability");
        QTest::addColumn<QStringList>("listed");
        // Only GOnlyAdapter filters. 0 and 6 both list all five networks in the list's own order.
        QTest::newRow("802.11g only") << ScanListModel::GOnlyAdapter << QStringList{"g"};
        QTest::newRow("a, b and g") << 0u << QStringList{"b", "g", "a", "hopping", "turbo"};
        QTest::newRow("other capability") << 6u << QStringList{"b", "g", "a", "hopping", "turbo"};
    }
    void aGOnlyAdapterListsOnlyGNetworks()
    {
        QFETCH(quint32, bandCapability);
        QFETCH(QStringList, listed);
        list->Add(Network(1, "b"));
        list->Add(Network(2, "g").Rates(RatesWithSixMbit));
        list->Add(Network(3, "a").FrequencyKHz(5180000));
        list->Add(Network(4, "hopping").NetworkType(0));
        list->Add(Network(5, "turbo").FrequencyKHz(5200000));
        // Entry 4 ("turbo") is given the turbo band after it is added, as in
        // aTurboNetworkIsTaggedT.
        list->EntryAt(4).SetBand(16);
        model->Refill(*list, bandCapability);
        QCOMPARE(Names(*model), listed);
    }
};

RX40_UI_TEST(ScanListModelTest)
#include "ScanListModelTest.moc"
