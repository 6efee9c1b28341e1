// The Networks page with the simulator playing the adapter and its airspace:
// the rows the scan display ends with, the five-second display and its Scan
// button, the selection kept on a network across refills, Connect by double
// click (an open network joins, a secured one waits on the Settings page for
// its key), and a crowded airspace of 2000 networks listed whole.
#include "ScenarioSimulator.h"
#include "AcceptingScanList.h"
#include "ChildProcess.h"
#include "ModelChecks.h"
#include "ModelTableScope.h"
#include "ScanRecordBuilder.h"
#include "TempMachineRoot.h"
#include "UiTest.h"
#include "integration/ScenarioNetworks.h"

#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"
#include "ui/CPageNetworks.h"
#include "ui/CPageSettings.h"
#include "ui/CPopupZero.h"
#include "ui/CSortListCtrl.h"
#include "ui/CTrelvoSheet.h"
#include "ui/CTrelvoUTLDlg.h"
#include "ui/MacText.h"
#include "ui/Resources.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using Dlg = CTrelvoUTLDlg;
using Column = ScanListModel::Column;

// Both scenarios, Airspace and Crowd, share this adapter description.
const std::string Adapter = R"({"mac": "02:52:58:34:30:0A", "country": "US"})";

// Open, WEP, WPA, hidden and ad hoc.
const std::string Airspace = integration::ScenarioJson(Adapter, {integration::HomeOpen, R"(
    {"ssid": "Cafe", "bssid": "02:A0:00:00:00:02", "channel": 1, "band": "b", "signal": -67,
     "security": "wep", "wepKey": "A1B2C3D4E5"},
    {"ssid": "Office", "bssid": "02:A0:00:00:00:03", "channel": 36, "signal": -62, "security": "wpa-psk",
     "passphrase": "correct horse", "cipher": "aes"},
    {"ssid": "Backroom", "hidden": true, "bssid": "02:A0:00:00:00:04", "channel": 11},
    {"ssid": "Party", "bssid": "02:C0:00:00:00:01", "mode": "adhoc", "channel": 3, "signal": -70})"});

// Used both to build the crowd and to check that every one of its networks is listed.
constexpr int CrowdSize = 2000;

std::string CrowdBssid(int i)
{
    char bssid[18];
    // The index is split into its high and low byte. For example, i = 1999 = 0x7CF gives
    // "02:B0:00:00:07:CF". The buffer holds the 17 characters plus the terminator, and each index
    // below 2000 fits in two bytes, so every address is distinct.
    std::snprintf(bssid, sizeof bssid, "02:B0:00:00:%02X:%02X", i >> 8, i & 0xFF);
    return bssid;
}

// 2000 networks on the 2.4 GHz channels, signals spread over 40 dB.
std::string Crowd()
{
    std::vector<std::string> networks;
    // Channels cycle every 11 and signals every 40. i = 0 gives channel 1 at -45, i = 39 gives
    // channel 7 at -84, and i = 40 gives channel 8 at -45 again, so many networks share a signal
    // level.
    for (int i = 0; i < CrowdSize; ++i)
        networks.push_back(R"({"ssid": "net-)" + std::to_string(i) + R"(", "bssid": ")" + CrowdBssid(i)
                           + R"(", "channel": )" + std::to_string(1 + i % 11) + R"(, "signal": )"
                           + std::to_string(-45 - i % 40) + "}");
    return integration::ScenarioJson(Adapter, networks);
}

// The window on a simulator of its own, on a virtual clock.
struct SimulatedWindow {
    // Members are destroyed in reverse order of declaration, so the temporary root outlives the
    // simulator and the window that use it; the destructor also releases the dialog explicitly
    // before anything else.
    TempMachineRoot root;
    ModelTableScope modelTable; // the window registers the MX-10
    // The window's timers fire only as a test calls clock.Advance, which is how each test steps
    // scans and monitor intervals.
    ScopedVirtualClock clock{100000};
    std::unique_ptr<ChildProcess> simulator;
    std::unique_ptr<Dlg> dialog;

    // False (the test failing) when the simulator does not come up.
    bool Start(const std::string& scenario)
    {
        std::string errors;
        // On failure this returns null and fills errors. dialog then stays null, so Page() and
        // Adapter() must not be used after a failed Start.
        simulator = uitest::StartScenarioSimulator(root.path(), scenario, errors);
        if (!simulator) {
            qWarning("rx40-sim did not come up: %s", errors.c_str());
            return false;
        }
        dialog = std::make_unique<Dlg>();
        dialog->OnInitDialog();
        dialog->show();
        return true;
    }
    ~SimulatedWindow() { dialog.reset(); }

    CPageNetworks& Page() { return dialog->Sheet().Networks(); }
    CNIC& Adapter() { return dialog->CurrentAdapter(); }
    // Runs the simulator's ctl command against the same root and waits for it. Tests expect exit
    // code 0 before they advance the clock so that the window sees the change.
    int Control(const std::vector<std::string>& words)
    {
        std::vector<std::string> args{RX40SIM_PATH, "--root", root.path().string(), "ctl"};
        args.insert(args.end(), words.begin(), words.end());
        return ChildProcess(args).Wait();
    }
    // The page's first visit after the window was shown scans anew.
    void VisitNetworksPage() { dialog->Sheet().SetActivePage(Page()); }
    void LetScanDisplayEnd()
    {
        // With the last tick at 100, this advances 101 ticks. At the 50 ms ticks counted in the
        // display test below, that is 5050 ms, one tick past the point where the display ends.
        clock.Advance((CPageNetworks::LastScanTick + 1) * CPageNetworks::ScanTickMs);
    }
    void Scan()
    {
        dialog->Button(Dlg::IDC_SCAN).click();
        LetScanDisplayEnd();
    }
    // Linear search on the Name column. The first match wins, and -1 means the name is not listed.
    int RowOf(const QString& name)
    {
        const ScanListModel& rows = Page().Networks();
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.Text(row, Column::ColumnName) == name)
                return row;
        return -1;
    }
    QString MarkedName() { return Page().Networks().Text(Page().List().SelectionMark(), Column::ColumnName); }
    // A plain click comes before the double click, as a user's would. The name must be listed:
    // RowOf's -1 would give an invalid index and so an empty cell rectangle.
    void DoubleClick(const QString& name)
    {
        CSortListCtrl& list = Page().List();
        const QRect cell = list.visualRect(Page().Networks().index(RowOf(name), 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Joins a network as a profile applied elsewhere would.
    void Join(const std::string& ssid)
    {
        // Copies the working profile and changes only the SSID. The four monitor intervals give
        // the adapter time to report the link before the test checks it.
        CNICProfile profile = Adapter().GetWorkingProfile();
        profile.SSID = ssid;
        Adapter().SetWorkingProfile(profile, true);
        clock.Advance(4 * CNIC::MonitorIntervalMs);
    }
};

using Mac = std::array<std::uint8_t, 6>;

// Renders the icon at 16×16 so that it can be compared image by image with the resource bitmaps.
QImage Picture(const QVariant& decoration) { return decoration.value<QIcon>().pixmap(16, 16).toImage(); }

} // namespace

// Needed so that QTest::addColumn<Mac> and QFETCH can carry the address through the data table.
Q_DECLARE_METATYPE(Mac)

class NetworksPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedWindow> w;

private slots:
    // Every test gets a fresh window, temporary root and clock; each test calls Start itself with
    // its scenario.
    void init() { w = std::make_unique<SimulatedWindow>(); }
    void cleanup() { w.reset(); }

    void rowsShowTheScanListsNetworks()
    {
        QVERIFY(w->Start(Airspace));
        // The model is watched before the visit, so the rows inserted when the scan display ends
        // are checked too.
        uitest::WatchModel(w->Page().Networks());
        w->VisitNetworksPage();
        QCOMPARE(w->Page().StatusText(), QStringLiteral("<<< Scanning>>>"));
        w->LetScanDisplayEnd();
        QCOMPARE(w->Page().StatusText(), QStringLiteral("Scan Completed"));
        const ScanListModel& rows = w->Page().Networks();
        const QList<QStringList> expected{
            {"Home", "6 (G)", "none", "100 %", "02:A0:00:00:00:01", "Access Point"},
            {"Cafe", "1 (B)", "WEP", "70 %", "02:A0:00:00:00:02", "Access Point"},
            {"Office", "36 (A)", "WPA", "90 %", "02:A0:00:00:00:03", "Access Point"},
            {"Party", "3 (G)", "none", "68 %", "02:C0:00:00:00:01", "Ad-Hoc"},
        };
        // The scenario has five networks but "Backroom" is hidden, so only four rows are expected,
        // in scan-list order.
        QCOMPARE(rows.rowCount(), int(expected.size()));
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QVariantList cells = uitest::RowData(rows, row);
            QCOMPARE(cells, QVariantList(expected[row].begin(), expected[row].end()));
        }
        const QImage infrastructure = resources::Bitmap(IDI_INFRASTRUCTURE_NETWORK).toImage();
        const QImage adHoc = resources::Bitmap(IDI_AD_HOC_NETWORK).toImage();
        // Column 0 of an access point's row and of an ad hoc row must show different pictures, and
        // column 1 shows none.
        QVERIFY(infrastructure != adHoc);
        QCOMPARE(Picture(rows.data(rows.index(0, 0), Qt::DecorationRole)), infrastructure);
        QCOMPARE(Picture(rows.data(rows.index(3, 0), Qt::DecorationRole)), adHoc);
        QVERIFY(!rows.data(rows.index(0, 1), Qt::DecorationRole).isValid());
    }

    // 101 ticks of 50 ms, positions 0 to 100; Scan meanwhile restarts the
    // timer but keeps the count, so the display ends at the usual count.
    void theScanDisplayRunsItsCourseAndScanKeepsItsPlace()
    {
        QVERIFY(w->Start(Airspace));
        w->VisitNetworksPage();
        // Rows appear only when the display ends, not at the visit.
        QCOMPARE(w->Page().Networks().rowCount(), 0);
        QCOMPARE(CPageNetworks::ScanTickCounter(), 0);
        w->clock.Advance(50 * CPageNetworks::ScanTickMs);
        // 50 ticks have fired at positions 0 to 49, so the bar shows 49.
        QCOMPARE(w->Page().Progress().value(), 49);
        w->clock.Advance(CPageNetworks::ScanTickMs / 2);
        w->dialog->Button(Dlg::IDC_SCAN).click();
        w->clock.Advance(CPageNetworks::ScanTickMs / 2);
        // Scan was clicked half a tick after tick 50 and restarted the timer. Half a tick later
        // the restarted timer has not fired, so the count is still 50.
        QCOMPARE(CPageNetworks::ScanTickCounter(), 50); // the restarted timer has not fired yet
        w->clock.Advance(50 * CPageNetworks::ScanTickMs);
        QVERIFY(w->Page().IsScanning());
        // 50 more ticks bring the count to 100 and the bar to 99. The 101st tick ends the display:
        // the bar shows 100, the count returns to 0 and the four rows appear.
        QCOMPARE(w->Page().Progress().value(), 99);
        QCOMPARE(w->Page().Networks().rowCount(), 0);
        w->clock.Advance(CPageNetworks::ScanTickMs);
        QVERIFY(!w->Page().IsScanning());
        QCOMPARE(w->Page().Progress().value(), 100);
        QCOMPARE(CPageNetworks::ScanTickCounter(), 0);
        QCOMPARE(w->Page().StatusText(), QStringLiteral("Scan Completed"));
        QCOMPARE(w->Page().Networks().rowCount(), 4);
    }

    // Link up: the row of the network the adapter is on, whatever the user
    // marked. Link down after an infrastructure link: the row the user
    // marked, found by its address after the refill put the rows back in the
    // scan list's order; once that network is gone, the first row.
    void aRefillSelectsTheRowOfTheSameNetwork()
    {
        QVERIFY(w->Start(Airspace));
        w->VisitNetworksPage();
        w->LetScanDisplayEnd();
        w->Join("Home");
        QCOMPARE(w->Adapter().disconnected, 0u);
        // While linked, the refill selects Home's row even though the user marked Cafe.
        w->Page().List().MarkRow(w->RowOf("Cafe"));
        w->Scan();
        QCOMPARE(w->MarkedName(), QStringLiteral("Home"));

        QCOMPARE(w->Control({"remove-network", "02:A0:00:00:00:01"}), 0);
        w->clock.Advance(CNIC::MonitorIntervalMs);
        // Removing Home's access point and waiting one monitor interval makes the adapter count
        // one disconnect, so the next refills follow the mark instead of the link.
        QCOMPARE(w->Adapter().disconnected, 1u);
        w->Scan();
        // Sorted by name with false, Party comes first of Cafe, Office and Party; the refill then
        // puts them back in scan-list order, where Party is third.
        w->Page().List().SortByColumn(Column::ColumnName, false);
        QCOMPARE(w->RowOf("Party"), 0);
        w->Page().List().MarkRow(0);
        w->Scan();
        QCOMPARE(w->RowOf("Party"), 2);
        QCOMPARE(w->MarkedName(), QStringLiteral("Party"));
        // The mark is restored by address after the reorder, and exactly one row ends up selected.
        QCOMPARE(w->Page().List().selectionModel()->selectedRows().size(), 1);

        QCOMPARE(w->Control({"remove-network", "02:C0:00:00:00:01"}), 0);
        w->Scan();
        QCOMPARE(w->RowOf("Party"), -1);
        // With Party gone, the mark falls to the first row, Cafe.
        QCOMPARE(w->MarkedName(), QStringLiteral("Cafe"));
    }

    void doubleClickOnAnOpenNetworkJoinsIt()
    {
        QVERIFY(w->Start(Airspace));
        w->VisitNetworksPage();
        w->LetScanDisplayEnd();
        w->DoubleClick("Home");
        // Double-clicking an open network goes straight to the Settings page and applies a
        // profile; the waits below cover the connect window and two monitor checks.
        QCOMPARE(w->dialog->Sheet().ActivePage(), static_cast<CPropertyPageAdvanced*>(&w->dialog->Sheet().Settings()));
        w->clock.Advance(CNIC::ConnectWindowMs + 2 * CNIC::MonitorIntervalMs);
        CNIC& adapter = w->Adapter();
        QCOMPARE(adapter.disconnected, 0u);
        QCOMPARE(adapter.networkName, std::string("Home"));
        const CNICProfile& applied = adapter.GetWorkingProfile();
        QCOMPARE(applied.SSID, std::string("Home"));
        QCOMPARE(applied.NetworkMode, CNICProfile::kInfrastructure);
        QCOMPARE(applied.UsePrivacy, 0);
        // These are the values the handed-over profile carries for an open infrastructure network.
        QCOMPARE(applied.PowerMode, 2);
        QCOMPARE(applied.FragmentThreshold, 2346);
        QCOMPARE(applied.RTSThreshold, 2346);
    }

    // From a scan, WEP starts in passphrase mode with the passphrase field
    // focused; WPA-PSK waits with an empty passphrase. Nothing is applied.
    void doubleClickOnASecuredNetworkWaitsOnSettingsForItsKey_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<int>("security");
        QTest::addColumn<bool>("passphraseFocused");
        // WEP focuses the passphrase field so the key can be typed at once; WPA-PSK only selects
        // its radio button.
        QTest::newRow("WEP") << "Cafe" << CPageSettings::IDC_WEP << true;
        QTest::newRow("WPA") << "Office" << CPageSettings::IDC_WPA_PSK << false;
    }
    void doubleClickOnASecuredNetworkWaitsOnSettingsForItsKey()
    {
        QFETCH(QString, network);
        QFETCH(int, security);
        QFETCH(bool, passphraseFocused);
        QVERIFY(w->Start(Airspace));
        w->VisitNetworksPage();
        w->LetScanDisplayEnd();
        // Kept so the test can show that the working profile is untouched after the same wait an
        // open network needs to join.
        const CNICProfile before = w->Adapter().GetWorkingProfile();
        w->DoubleClick(network);
        CPageSettings& settings = w->dialog->Sheet().Settings();
        QCOMPARE(w->dialog->Sheet().ActivePage(), static_cast<CPropertyPageAdvanced*>(&settings));
        QVERIFY(settings.Item<QRadioButton>(security).isChecked());
        QCOMPARE(settings.Item<QComboBox>(CPageSettings::IDC_SSID).currentText(), network);
        QCOMPARE(settings.ProfileNameText(), QStringLiteral("New profile"));
        QCOMPARE(settings.Item<QLineEdit>(CPageSettings::IDC_PASSPHRASE).text(), QString());
        if (passphraseFocused)
            QCOMPARE(w->dialog->focusWidget(), &settings.Item<QWidget>(CPageSettings::IDC_PASSPHRASE));
        QCOMPARE(settings.EditProfile().SSID, network.toStdString());
        QCOMPARE(settings.EditProfile().UsePrivacy, 1);

        w->clock.Advance(CNIC::ConnectWindowMs + 2 * CNIC::MonitorIntervalMs);
        QVERIFY(w->Adapter().GetWorkingProfile().IsEqual(before));
        // With nothing applied, the adapter ends the wait counted as disconnected once, unlike the
        // open case.
        QCOMPARE(w->Adapter().disconnected, 1u);
    }

    // The page needs a record of the scan list: a network gone since the
    // refill, or no marked row, is not handed over.
    void connectRefusesANetworkThatLeftTheScanList()
    {
        QVERIFY(w->Start(Airspace));
        // Before any scan there is no marked row, so nothing is handed over.
        QCOMPARE(w->Page().ConnectSelected(), 0);
        w->VisitNetworksPage();
        w->LetScanDisplayEnd();
        w->Page().List().MarkRow(w->RowOf("Home"));
        QCOMPARE(w->Control({"remove-network", "02:A0:00:00:00:01"}), 0);
        // Waiting the minimum scan spacing lets the periodic scan request go through. One monitor
        // interval later, the adapter's list no longer holds Home, while the page, not refilled,
        // still shows it at row 0.
        w->clock.Advance(CNIC::MinimumScanSpacingMs);
        w->Adapter().RequestPeriodicScan();
        w->clock.Advance(CNIC::MonitorIntervalMs);
        QCOMPARE(w->Adapter().FindByBssid({0x02, 0xA0, 0, 0, 0, 0x01}), -1);
        QCOMPARE(w->RowOf("Home"), 0);
        w->dialog->Button(Dlg::IDC_CONNECT).click();
        QCOMPARE(w->Page().ConnectSelected(), 0);
        // The refused Connect leaves the sheet on the Networks page.
        QCOMPARE(w->dialog->Sheet().ActivePage(), static_cast<CPropertyPageAdvanced*>(&w->Page()));
    }

    // While the host's wireless service manages the adapter the page is off
    // the sheet and Scan does nothing; put back, its next visit scans anew.
    void scanWaitsWhileTheHostsServiceHasTheAdapter()
    {
        QVERIFY(w->Start(Airspace));
        CRegistry adapterKey;
        adapterKey.SetRoot(HKEY_LOCAL_MACHINE);
        QVERIFY(adapterKey.Open("\\" + w->Adapter().AdapterKey(), true));
        // With this value set, the window leaves the adapter to the host's service without asking,
        // so no popup blocks the test.
        QVERIFY(adapterKey.WriteNumber(CPopupZero::StopShowValue, 1)); // leave the adapter to the service unasked
        CTrelvoSheet& sheet = w->dialog->Sheet();
        QCOMPARE(w->Control({"zero-config", "running"}), 0);
        w->clock.Advance(CNIC::MonitorIntervalMs);
        QVERIFY(!sheet.HasPage(w->Page()));
        // Letting that display end first means a later Scan is judged on the page being off the
        // sheet, not on a scan still running.
        w->LetScanDisplayEnd(); // the page was activated on its way off the sheet
        w->dialog->Button(Dlg::IDC_SCAN).click();
        QVERIFY(!w->Page().IsScanning());

        QCOMPARE(w->Control({"zero-config", "stopped"}), 0);
        w->clock.Advance(CNIC::MonitorIntervalMs);
        QVERIFY(sheet.HasPage(w->Page()));
        // Being put back does not scan by itself; only the next visit does.
        QVERIFY(!w->Page().IsScanning());
        w->VisitNetworksPage();
        QVERIFY(w->Page().IsScanning());
        w->LetScanDisplayEnd();
        QCOMPARE(w->Page().Networks().rowCount(), 4);
    }

    void addressTextsAreReadAtFixedPlaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<Mac>("bssid");
        const Mac address{0x02, 0xA0, 0x00, 0x00, 0x00, 0x0A};
        // Each group is read at fixed places, so the separators may be any character and anything
        // after the sixth group is ignored. A short group, a non-hex digit or a blank inside a
        // group fails the read.
        QTest::newRow("as listed") << "02:A0:00:00:00:0A" << true << address;
        QTest::newRow("lower case") << "02:a0:00:00:00:0a" << true << address;
        QTest::newRow("other separators") << "02-A0-00-00-00-0A" << true << address;
        QTest::newRow("more than 19 characters") << "02:A0:00:00:00:0A:FF:FF" << true << address;
        QTest::newRow("a group cut short") << "02:A0:00:00:00:0" << false << Mac{};
        QTest::newRow("not hexadecimal") << "02:A0:0G:00:00:0A" << false << Mac{};
        QTest::newRow("one digit and a blank") << "02:A0: 0:00:00:0A" << false << Mac{};
    }
    void addressTextsAreReadAtFixedPlaces()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(Mac, bssid);
        Mac parsed{};
        QCOMPARE(ParseMacText(text, parsed), read);
        // parsed starts value-initialized, and a failed read must leave it equal to Mac{}.
        QCOMPARE(parsed, bssid);
    }

    // The band code in the high 16 bits of the band word gives the profile's
    // band; an ad hoc network adds it to the wireless modes.
    void aNetworkGivesTheProfileHandedOver_data()
    {
        QTest::addColumn<bool>("adHoc");
        QTest::addColumn<int>("bandCode");
        QTest::addColumn<int>("startBand");
        QTest::addColumn<int>("modes");
        QTest::newRow("access point, 802.11b") << false << 1 << 2 << 0;
        QTest::newRow("ad hoc, 802.11b") << true << 1 << 2 << 2;
        QTest::newRow("ad hoc, 802.11g") << true << 2 << 4 << 4;
        QTest::newRow("ad hoc, 802.11a") << true << 3 << 8 << 8;
        QTest::newRow("ad hoc, turbo") << true << 4 << 16 << 16;
        QTest::newRow("ad hoc, unknown band") << true << 5 << 0 << 0;
    }
    void aNetworkGivesTheProfileHandedOver()
    {
        QFETCH(bool, adHoc);
        QFETCH(int, bandCode);
        QFETCH(int, startBand);
        QFETCH(int, modes);
        AcceptingScanList list;
        ScanRecordBuilder record =
            ScanRecordBuilder().Bssid({0x02, 0xA0, 0, 0, 0, 1}).Ssid("Cell").FrequencyKHz(2462000);
        if (adHoc)
            record.AdHoc();
        const std::vector<std::uint8_t> bytes = record.Bytes();
        list.MergeExtended(1, bytes.data(), bytes.size());
        // The band code goes into the high 16 bits, with 0x04 below. For example, code 3 gives
        // 0x00030004, which the table maps to start band 8. Codes 1 to 4 give 2, 4, 8 and 16; code
        // 5 gives 0.
        list.EntryAt(0).SetBand(static_cast<std::uint32_t>(bandCode) << 16 | 0x04);
        // 6 is passed through as the profile's NICType.
        const CNICProfile profile = CPageNetworks::ProfileFor(list.EntryAt(0), 6);
        QCOMPARE(profile.NICType, 6);
        QCOMPARE(profile.SSID, std::string("Cell"));
        // Ad hoc gives network mode 0 and an access point 1; only ad hoc copies the start band
        // into the wireless modes, as the first two rows show.
        QCOMPARE(profile.NetworkMode, adHoc ? 0 : 1);
        // 2462000 kHz is the centre of 2.4 GHz channel 11.
        QCOMPARE(int(profile.DSChannel), 11);
        QCOMPARE(profile.StartAdhocNetworkType, startBand);
        QCOMPARE(profile.NetworkTypesDesired, modes);
        QCOMPARE(profile.UsePrivacy, 0);
        QCOMPARE(profile.IsWPAEnabled, 0);
    }

    void aWpaNetworkGivesAWpaPskProfileWithoutPassphrase()
    {
        AcceptingScanList list;
        const std::vector<std::uint8_t> bytes = ScanRecordBuilder()
                                                    .Bssid({0x02, 0xA0, 0, 0, 0, 3})
                                                    .Ssid("Office")
                                                    .Privacy(1)
                                                    .Element(kVendorElementId, WpaElementBody(2, {2}, {2}))
                                                    .Bytes();
        // A privacy bit together with the vendor WPA element is what turns the profile into
        // WPA-PSK.
        list.MergeExtended(1, bytes.data(), bytes.size());
        const CNICProfile profile = CPageNetworks::ProfileFor(list.EntryAt(0), 6);
        QCOMPARE(profile.UsePrivacy, 1);
        QCOMPARE(profile.IsWPAEnabled, 1);
        QCOMPARE(profile.Is8021XEnabled, 1);
        QCOMPARE(profile.GetWpaAuthenticationMode(), 4);
        QCOMPARE(profile.GetWpaType(), 7);
        std::string passphrase;
        profile.GetPskPassphrase(passphrase);
        // The scan record has no key, so the profile's passphrase is left empty.
        QCOMPARE(passphrase, std::string());
    }

    void aCrowdedAirspaceIsListedWhole()
    {
        QVERIFY(w->Start(Crowd()));
        w->VisitNetworksPage();
        w->LetScanDisplayEnd();
        ScanListModel& rows = w->Page().Networks();
        // All 2000 networks from a single scan must appear as rows.
        QCOMPARE(rows.rowCount(), CrowdSize);
        w->Page().List().SortByColumn(Column::ColumnSignal, false);
        std::set<std::string> listed;
        // Starts above any percentage, so the first row always passes the order check.
        long long previous = 100;
        for (int row = 0; row < rows.rowCount(); ++row) {
            listed.insert(rows.Text(row, Column::ColumnMac).toStdString());
            // The signal text is a number, a space and "%"; only the number is compared.
            const long long signal = rows.Text(row, Column::ColumnSignal).section(QLatin1Char(' '), 0, 0).toLongLong();
            // With false, the sort must leave signals non-increasing from top to bottom.
            QVERIFY2(signal <= previous, qPrintable(QStringLiteral("row %1").arg(row)));
            previous = signal;
        }
        // The row count is 2000 and all 2000 generated addresses are in the set, so each network
        // is listed exactly once.
        for (int i = 0; i < CrowdSize; ++i)
            QVERIFY2(listed.contains(CrowdBssid(i)), CrowdBssid(i).c_str());
    }
};

RX40_UI_TEST(NetworksPageTest)
#include "NetworksPageTest.moc"
