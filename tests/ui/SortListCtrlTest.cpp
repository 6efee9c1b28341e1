// The sortable network list: each column sorted both ways by its comparison,
// header clicks that start ascending and turn round, the header's arrow, the
// selection following its row through a sort, and the column widths from the
// string table and from the user's stored "ListCtrls" value.
#include "AcceptingScanList.h"
#include "ModelChecks.h"
#include "ScanRecordBuilder.h"
#include "TempMachineRoot.h"
#include "UiTest.h"

#include "adapter/CNICAvailableBSS.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"
#include "ui/CSortHeaderCtrl.h"
#include "ui/CSortListCtrl.h"
#include "ui/ScanListModel.h"
#include "ui/SortComparisons.h"

#include <QTest>

namespace {

using Column = ScanListModel::Column;

// Rate bytes are given to Bravo alone; every other network keeps the builder's default rates.
const std::vector<std::uint8_t> RatesWithSixMbit = {0x82, 0x84, 0x8B, 0x96, 0x0C};

ScanRecordBuilder Network(std::uint8_t last, const char* name)
{
    // The networks differ only in the last BSSID byte, so the MAC column sorts by that byte.
    return ScanRecordBuilder().Bssid({0x02, 0xA0, 0x00, 0x00, 0x00, last}).Ssid(name);
}

// Five networks, listed in an order no column sorts them in.
void AddMixedNetworks(AcceptingScanList& list)
{
    // Security follows Privacy and the WPA element: Alpha and Delta give none, Echo and Bravo WEP,
    // and Charlie WPA; the frequency gives the channel and band.
    list.Add(Network(0x01, "Charlie").FrequencyKHz(5180000).Privacy(1).Rssi(-100)
                 .Element(kVendorElementId, WpaElementBody(2, {2}, {2})));
    list.Add(Network(0x03, "Alpha").FrequencyKHz(2462000).Rssi(-40));
    list.Add(Network(0x0A, "Echo").FrequencyKHz(2412000).Privacy(1).Rssi(-200));
    list.Add(Network(0x09, "Bravo").Rates(RatesWithSixMbit).Privacy(1).Rssi(-50));
    list.Add(Network(0x02, "Delta").AdHoc().Rssi(-80));
}

// Open networks on channel 6 with these names.
void AddNamedNetworks(AcceptingScanList& list, const QStringList& names)
{
    // Named networks get last BSSID bytes from 0x10 upward, one byte per name, in the order given.
    std::uint8_t last = 0x10;
    for (const QString& name : names)
        list.Add(Network(last++, qPrintable(name)));
}

QStringList ColumnTexts(const ScanListModel& model, int column)
{
    QStringList texts;
    // Texts are read through the model in its current row order, so after a sort they show the
    // sorted order.
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

// Non-button pixels in one row of the header's picture, within [left, right].
int MarkedPixels(const QImage& picture, int y, int left, int right, QRgb face)
{
    // Counts the pixels that differ from the header's face colour; each one is part of the arrow.
    int marked = 0;
    for (int x = left; x <= right; ++x)
        marked += picture.pixel(x, y) != face ? 1 : 0;
    return marked;
}

std::vector<std::uint8_t> StoredWidths(std::int32_t count, const std::vector<std::int32_t>& widths)
{
    // Builds the value as a 32-bit count followed by one 32-bit value per width, low byte first;
    // count 6 begins 06 00 00 00, and width 150 becomes 96 00 00 00.
    std::vector<std::uint8_t> bytes(4 + 4 * widths.size());
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * i));
    for (std::size_t w = 0; w < widths.size(); ++w)
        for (int i = 0; i < 4; ++i)
            bytes[4 + 4 * w + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(widths[w]) >> (8 * i));
    return bytes;
}

void StoreListValue(const std::function<void(CRegistry&)>& write)
{
    CRegistry registry;
    registry.SetRoot(HKEY_CURRENT_USER);
    // QVERIFY returns only from this helper; a failed open skips the write, but the test is still
    // marked as failed.
    QVERIFY(registry.Open("\\Software\\TRELVO, Inc.\\RX40\\ListCtrls", true));
    write(registry);
}

QList<int> Widths(CSortListCtrl& list)
{
    QList<int> widths;
    for (int column = 0; column < list.model()->columnCount(); ++column)
        widths << list.columnWidth(column);
    return widths;
}

} // namespace

// Lets the byte vector serve as a QTest data column.
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

class SortListCtrlTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempMachineRoot> root;
    std::unique_ptr<ScopedVirtualClock> clock;
    std::unique_ptr<AcceptingScanList> list;
    std::unique_ptr<ScanListModel> model;
    std::unique_ptr<CSortListCtrl> view;

    void ShowList()
    {
        // The model is filled from the scan list before the view gets it, and the column headings
        // come from the string table.
        model->Refill(*list, 0);
        view->setModel(model.get());
        QVERIFY(view->InsertColumnsFromText(ScanListModel::StringColumns));
        // A fixed size gives the header enough height and width for the arrow measurements.
        view->resize(700, 200);
        view->show();
    }
    void ClickHeading(int column)
    {
        CSortHeaderCtrl& header = view->Header();
        // Aims at the middle of the section in viewport coordinates, so the click lands on the
        // right section even if the header is scrolled.
        const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void init()
    {
        root = std::make_unique<TempMachineRoot>();
        clock = std::make_unique<ScopedVirtualClock>(10000);
        list = std::make_unique<AcceptingScanList>();
        model = std::make_unique<ScanListModel>();
        uitest::WatchModel(*model);
        // 1016 is the control's id, and it is also the value name under ListCtrls from which the
        // widths tests below store and load.
        view = std::make_unique<CSortListCtrl>(1016);
    }
    void cleanup()
    {
        // Teardown runs in the reverse order of creation, so the view goes before the model it
        // shows.
        view.reset();
        model.reset();
        list.reset();
        clock.reset();
        root.reset();
    }

    void eachColumnSortsByItsComparison_data()
    {
        QTest::addColumn<QStringList>("names"); // the networks' names; none: the five mixed networks
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("sorted");
        // Each case becomes two rows, and the descending list is the ascending one reversed.
        const auto both = [](const char* name, QStringList names, int column, QStringList ascending) {
            QStringList descending(ascending.rbegin(), ascending.rend());
            QTest::addRow("%s ascending", name) << names << column << true << ascending;
            QTest::addRow("%s descending", name) << names << column << false << descending;
        };
        both("names as text", {}, Column::ColumnName, {"Alpha", "Bravo", "Charlie", "Delta", "Echo"});
        // Names made of digits sort by value, 3, 20, 100, which is not their text order.
        both("names of digits as numbers", {"100", "20", "3"}, Column::ColumnName, {"3", "20", "100"});
        // Year first, so 2003 comes before 2004; within 2003, "12/01" sorts before "01/02", so the
        // middle field counts before the first.
        both("names as dates, year first", {"05/06/2004", "01/02/2003", "12/01/2003"}, Column::ColumnName,
             {"12/01/2003", "01/02/2003", "05/06/2004"});
        both("channel number, then band letter", {}, Column::ColumnChannel,
             {"1 (B)", "6 (B)", "6 (G)", "11 (B)", "36 (A)"});
        // Equal texts occur here and under mode, so these rows check only the column's text order,
        // not which network sits in each row.
        both("security", {}, Column::ColumnSecurity, {"none", "none", "WEP", "WEP", "WPA"});
        // As text, "100 %" would sort before "52 %"; read as a number it comes last.
        both("signal as a number", {}, Column::ColumnSignal, {"0 %", "52 %", "63 %", "97 %", "100 %"});
        both("MAC address", {}, Column::ColumnMac,
             {"02:A0:00:00:00:01", "02:A0:00:00:00:02", "02:A0:00:00:00:03", "02:A0:00:00:00:09", "02:A0:00:00:00:0A"});
        both("mode", {}, Column::ColumnMode,
             {"Access Point", "Access Point", "Access Point", "Access Point", "Ad-Hoc"});
    }
    void eachColumnSortsByItsComparison()
    {
        QFETCH(QStringList, names);
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, sorted);
        if (names.isEmpty())
            AddMixedNetworks(*list);
        else
            AddNamedNetworks(*list, names);
        ShowList();
        // The header must record the sort column and direction as well as the rows being ordered.
        view->SortByColumn(column, ascending);
        QCOMPARE(ColumnTexts(*model, column), sorted);
        QCOMPARE(view->Header().SortColumn(), column);
        QCOMPARE(view->Header().IsAscending(), ascending);
    }

    // Texts of mixed forms: the first text's form decides how both are read.
    void theGeneralComparisonFollowsTheFirstText_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("order");
        // Cafe has no digits, so it reads as 0, the same as the empty first text, and the order is
        // 0.
        QTest::newRow("empty first: numbers, a name without digits is 0") << "" << "Cafe" << 0;
        // 12 compared with the leading 9 of "9 lives" gives 1.
        QTest::newRow("digits first: the other's leading digits") << "12" << "9 lives" << 1;
        // "12abc" is not all digits, so the texts are compared as text and "1" sorts before "9",
        // giving -1.
        QTest::newRow("digits and letters: text") << "12abc" << "9" << -1;
        QTest::newRow("date first: the other's year") << "01/01/2005" << "xx/xx/2004" << 1;
        // A one-digit day means the first text is not a date, so text order applies even though
        // its year is later.
        QTest::newRow("almost a date: text") << "1/01/2005" << "2/01/2004" << -1;
        // Digits too large for any integer must still compare as greater than 1.
        QTest::newRow("digits beyond any integer") << "99999999999999999999999" << "1" << 1;
    }
    void theGeneralComparisonFollowsTheFirstText()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, order);
        QCOMPARE(sortcompare::General(first, second), order);
    }

    void aHeadingClickSortsAscendingAndASecondTurnsItRound()
    {
        AddMixedNetworks(*list);
        ShowList();
        const QStringList ascending{"0 %", "52 %", "63 %", "97 %", "100 %"};
        const QStringList descending(ascending.rbegin(), ascending.rend());
        // A first click sorts ascending, and a second click on the same heading reverses it.
        ClickHeading(Column::ColumnSignal);
        QCOMPARE(ColumnTexts(*model, Column::ColumnSignal), ascending);
        ClickHeading(Column::ColumnSignal);
        QCOMPARE(ColumnTexts(*model, Column::ColumnSignal), descending);
        QVERIFY(!view->IsSortAscending());
        // Clicking another heading starts ascending again whatever the previous direction was.
        ClickHeading(Column::ColumnName);
        QCOMPARE(view->SortColumn(), int(Column::ColumnName));
        QVERIFY(view->IsSortAscending());
        QCOMPARE(ColumnTexts(*model, Column::ColumnName), (QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
        // Coming back to Signal starts ascending again; the earlier descending order is not
        // remembered.
        ClickHeading(Column::ColumnSignal);
        QVERIFY(view->IsSortAscending());
    }

    void theSelectionFollowsItsRowThroughASort()
    {
        AddMixedNetworks(*list);
        ShowList();
        // Alpha is row 1 in listing order.
        view->MarkRow(1);
        QCOMPARE(model->Text(view->SelectionMark(), Column::ColumnName), QStringLiteral("Alpha"));
        // A descending sort on signal moves Alpha to row 0, and the mark and the single selected
        // row must move with it.
        view->SortByColumn(Column::ColumnSignal, false);
        QCOMPARE(view->SelectionMark(), 0);
        QCOMPARE(model->Text(view->SelectionMark(), Column::ColumnName), QStringLiteral("Alpha"));
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    }

    // The triangle's full side lies at the bottom when ascending, at the top when descending.
    void theArrowPointsUpAscendingAndDownDescending()
    {
        AddMixedNetworks(*list);
        ShowList();
        CSortHeaderCtrl& header = view->Header();
        const int column = Column::ColumnSecurity;
        for (const bool ascending : {true, false}) {
            view->SortByColumn(column, ascending);
            const QImage picture = header.grab().toImage();
            // Height 24 gives quarter 6, so rows 6 and 17 are sampled between right-18 and
            // right-6.
            const int quarter = header.height() / 4;
            const int right = header.sectionViewportPosition(column) + header.sectionSize(column) - 1;
            // The face colour is sampled one pixel inside the section's right edge at mid height,
            // where the arrow does not reach.
            const QRgb face = picture.pixel(right - 1, header.height() / 2);
            const int left = right - 3 * quarter;
            const int top = MarkedPixels(picture, quarter, left, right - quarter, face);
            const int bottom = MarkedPixels(picture, header.height() - 1 - quarter, left, right - quarter, face);
            // The wider row has to exceed the narrower one by more than 2 pixels, so that a few
            // stray pixels cannot pass as an arrow.
            QVERIFY2(ascending ? bottom > top + 2 : top > bottom + 2,
                     qPrintable(QStringLiteral("top %1, bottom %2").arg(top).arg(bottom)));
        }
        // Only the sorted column's heading is owner-drawn; the name heading is not.
        QVERIFY(header.IsOwnerDrawn(column));
        QVERIFY(!header.IsOwnerDrawn(Column::ColumnName));
    }

    void columnWidthsComeFromTheStringAndTheStoredValue_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("stored"); // empty: no value
        QTest::addColumn<QList<int>>("widths");
        // These widths come from the string table and are used whenever the stored value is absent
        // or not accepted.
        const QList<int> fromString{180, 60, 60, 70, 125, 103};
        QTest::newRow("nothing stored") << std::vector<std::uint8_t>{} << fromString;
        QTest::newRow("six widths") << StoredWidths(6, {150, 50, 70, 60, 140, 90})
                                    << QList<int>{150, 50, 70, 60, 140, 90};
        // A stored value is used only when its count is 6 and all six widths follow; any other
        // count or a short value leaves the string widths.
        QTest::newRow("a count other than six") << StoredWidths(5, {150, 50, 70, 60, 140}) << fromString;
        QTest::newRow("fewer widths than the count") << StoredWidths(6, {150, 50, 70}) << fromString;
        QTest::newRow("only a count") << StoredWidths(6, {}) << fromString;
    }
    void columnWidthsComeFromTheStringAndTheStoredValue()
    {
        QFETCH(std::vector<std::uint8_t>, stored);
        QFETCH(QList<int>, widths);
        if (!stored.empty())
            StoreListValue([&](CRegistry& key) {
                // The bytes go in as a binary value named after the control's id.
                QVERIFY(key.WriteBytes("1016", stored.data(), static_cast<std::uint32_t>(stored.size())));
            });
        ShowList();
        view->LoadColumnWidths();
        QCOMPARE(Widths(*view), widths);
    }

    void storedWidthsOfAnotherTypeAreIgnored()
    {
        StoreListValue([](CRegistry& key) { QVERIFY(key.WriteNumber("1016", 6)); });
        ShowList();
        // A number stored under the id is not byte data, so loading reports false and the string
        // table's widths remain.
        QVERIFY(!view->LoadColumnWidths());
        QCOMPARE(Widths(*view), (QList<int>{180, 60, 60, 70, 125, 103}));
    }
};

RX40_UI_TEST(SortListCtrlTest)
#include "SortListCtrlTest.moc"
