// The main dialog with an MX-10 driven in-process on a virtual clock: the
// tray picture and tip, the help pane, the button bar, the notifications
// passed on to the pages, an adapter going away, the connect timer and the
// hand-over from the host's wireless service.
#include "AdministratorScope.h"
#include "HostOsScope.h"
#include "ModelTableScope.h"
#include "Mx10Adapter.h"
#include "Mx10Profile.h"
#include "TempMachineRoot.h"
#include "UiTest.h"

#include "adapter/NICModelTable.h"
#include "adapter/Notification.h"
#include "adapter/ZeroConfigControl.h"
#include "models/CNICMX10.h"
#include "platform/ServiceManager.h"
#include "platform/VirtualClock.h"
#include "ui/CDlgStatusBar.h"
#include "ui/CIconProgress.h"
#include "ui/CPageAbout.h"
#include "ui/CPageNetworks.h"
#include "ui/CPageSettings.h"
#include "ui/CPageStatistics.h"
#include "ui/CPopupZero.h"
#include "ui/CPropertyPageAdvanced.h"
#include "ui/CTrelvoSheet.h"
#include "ui/CTrelvoUTLDlg.h"
#include "ui/Resources.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Dlg = CTrelvoUTLDlg;

struct Fixture {
    TempMachineRoot root;
    AdministratorScope administrator;
    ModelTableScope modelTable; // the window registers the MX-10
    ScopedVirtualClock clock{100000};
    uitest::Mx10Adapter adapter;
    Dlg dialog;

    // prepare: what the machine holds before the window starts.
    explicit Fixture(const std::function<void()>& prepare = [] {})
    {
        prepare();
        dialog.OnInitDialog();
    }
    void Tick() { clock.Advance(CNIC::MonitorIntervalMs); }
};

// The host's wireless service runs and manages every adapter without a key of its own.
void RunZeroConfigService(Fixture& f)
{
    f.administrator.Set(true);
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = CreateServiceA(manager, ZeroConfigControl::ServiceName, ZeroConfigControl::ServiceName,
                                       SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                       SERVICE_ERROR_NORMAL, "svc", nullptr, nullptr, nullptr, nullptr, nullptr);
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    SetServiceState(ZeroConfigControl::ServiceName, SERVICE_RUNNING);
}

void WriteAdapterNumber(const char* name, std::int32_t value)
{
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    registry.Open("\\" + uitest::Mx10Adapter::Key(), true);
    registry.WriteNumber(name, value);
}

void SetStopShow() { WriteAdapterNumber(CPopupZero::StopShowValue, 1); }

// A working profile applied earlier (by this program or another) in the adapter's profile store.
void StoreAppliedWorkingProfile(bool wpa)
{
    CNICProfile applied = Mx10Profile({}, "HomeNet");
    if (wpa)
        UseWpaPsk(applied, "correct horse");
    CNICProfileManager other;
    other.Initialize(ProfileStorePath("RX40", uitest::Mx10Adapter::Guid));
    other.SetWorkingProfile(applied, true);
}

// Told not to ask, the program leaves the adapter to the host's service, which
// then lets it go again. Starts on a monitor tick after the arrival's connect.
void ZeroConfigTakesAndReleases(Fixture& f)
{
    f.clock.Advance(6 * CNIC::MonitorIntervalMs);
    SetStopShow();
    RunZeroConfigService(f);
    f.Tick();
    ZeroConfigControl::SetZeroConfigControl(f.dialog.Adapters().Selected().DeviceName(), false);
    f.Tick();
}

std::vector<int> ShownButtons(Dlg& dialog)
{
    std::vector<int> shown;
    for (int id : {Dlg::IDC_HELP, Dlg::IDC_APPLY, Dlg::IDC_CANCEL, Dlg::IDC_CLOSE, Dlg::IDC_CONNECT, Dlg::IDC_SCAN})
        if (!dialog.Button(id).isHidden())
            shown.push_back(id);
    return shown;
}

// A fifth page that keeps the adapter notifications the sheet passes it.
class ProbePage : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{199, "Probe", 1010, "about.rtf", 4};

    ProbePage(PageHost& host, QWidget* parent) : CPropertyPageAdvanced(Frame, host, parent) {}
    void OnNotification(std::uint32_t code) override { codes.push_back(code); }

    std::vector<std::uint32_t> codes;
};

QList<QRect> Geometries(Dlg& dialog)
{
    QList<QRect> places{dialog.geometry(), dialog.Sheet().geometry(), dialog.StatusStrip().geometry()};
    for (CPropertyPageAdvanced* page : dialog.Sheet().Pages())
        places << page->geometry();
    for (int id : {Dlg::IDC_HELP, Dlg::IDC_APPLY, Dlg::IDC_CANCEL, Dlg::IDC_CLOSE, Dlg::IDC_CONNECT, Dlg::IDC_SCAN})
        places << dialog.Button(id).geometry();
    return places;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<int>)

class MainDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void trayPictureAndTipFollowTheLink_data()
    {
        QTest::addColumn<int>("signalLevel");
        QTest::addColumn<bool>("adHoc");
        QTest::addColumn<int>("picture");
        QTest::newRow("signal 0%") << -105 << false << IDI_TRAY_NONE;
        QTest::newRow("signal 59%") << 8 << false << IDI_TRAY_WEAK;
        QTest::newRow("signal 60%") << 9 << false << IDI_TRAY_GOOD;
        QTest::newRow("signal 72%, shown as 90") << 32 << false << IDI_TRAY_GOOD;
        QTest::newRow("ad hoc") << -105 << true << IDI_TRAY_GOOD;
    }
    void trayPictureAndTipFollowTheLink()
    {
        QFETCH(int, signalLevel);
        QFETCH(bool, adHoc);
        QFETCH(int, picture);
        QCOMPARE(f->dialog.TrayIcon().IconId(), IDI_TRAY_NONE);
        f->adapter.LinkUp(signalLevel, adHoc);
        f->Tick();
        QCOMPARE(f->dialog.TrayIcon().IconId(), picture);
        QCOMPARE(f->dialog.TrayIcon().Tooltip(), QStringLiteral("TRELVO  RX40 is connected to HomeNet"));
    }

    void linkDownShowsNoSignalAndTheProductName()
    {
        f->adapter.LinkUp(9);
        f->Tick();
        f->adapter.LinkDown();
        f->Tick();
        QCOMPARE(f->dialog.TrayIcon().IconId(), IDI_TRAY_NONE);
        QCOMPARE(f->dialog.TrayIcon().Tooltip(), QStringLiteral("TRELVO  RX40"));
        QVERIFY(f->dialog.TrayIcon().IsVisible());
    }

    // Template 102 is 418 x 316 dialog units with the help pane, 627 x 514
    // pixels in the 8-point dialog font, and a page (template 101) 407 units
    // wide, 611 pixels; the status strip (template 106) is 22 units, 36 pixels,
    // high and sits directly below the sheet, as wide as it is.
    void theWindowHasItsTemplateSizeWithTheHelpPane()
    {
        f->dialog.OnOpen();
        CPropertyPageAdvanced& page = f->dialog.Sheet().Settings();
        const int helpHeight = page.HelpGroup().height();
        QVERIFY(helpHeight > 0);
        QCOMPARE(f->dialog.size(), QSize(627, 514 - helpHeight));
        QCOMPARE(page.width(), 611);
        const int bodyHeight = page.Body().height();
        f->dialog.Button(Dlg::IDC_HELP).click();
        QCOMPARE(f->dialog.size(), QSize(627, 514));
        QCOMPARE(page.Body().height(), bodyHeight);
        const QRect sheet = f->dialog.Sheet().geometry();
        QCOMPARE(f->dialog.StatusStrip().geometry(), QRect(sheet.left(), sheet.bottom() + 1, sheet.width(), 36));
        QVERIFY(page.HelpGroup().geometry().bottom() < page.height());
    }

    void helpTwiceRestoresEverySizeAndPlace()
    {
        f->dialog.OnOpen();
        const QList<QRect> before = Geometries(f->dialog);
        const int helpHeight = f->dialog.Sheet().Settings().HelpGroup().height();
        const int pageHeight = f->dialog.Sheet().Settings().height();
        const int closeTop = f->dialog.Button(Dlg::IDC_CLOSE).y();
        f->dialog.Button(Dlg::IDC_HELP).click();
        QCOMPARE(f->dialog.height(), before[0].height() + helpHeight);
        QCOMPARE(f->dialog.Sheet().Settings().height(), pageHeight + helpHeight);
        QCOMPARE(f->dialog.Button(Dlg::IDC_CLOSE).y(), closeTop + helpHeight);
        QCOMPARE(f->dialog.Button(Dlg::IDC_HELP).text(), QStringLiteral("Close Help"));
        for (CPropertyPageAdvanced* page : f->dialog.Sheet().Pages())
            QVERIFY(!page->HelpGroup().isHidden());
        f->dialog.Button(Dlg::IDC_HELP).click();
        QCOMPARE(Geometries(f->dialog), before);
        QCOMPARE(f->dialog.Button(Dlg::IDC_HELP).text(), QStringLiteral("Help"));
        for (CPropertyPageAdvanced* page : f->dialog.Sheet().Pages())
            QVERIFY(page->HelpGroup().isHidden());
    }

    // Apply and Connect share a place, as do Cancel and Scan; Help is on the left, Close on the right.
    void pairedButtonsSharePlaces()
    {
        f->dialog.OnOpen();
        const auto place = [this](int id) { return f->dialog.Button(id).geometry(); };
        f->dialog.Sheet().SetActivePage(f->dialog.Sheet().Networks());
        const QRect connect = place(Dlg::IDC_CONNECT);
        const QRect scan = place(Dlg::IDC_SCAN);
        f->dialog.Sheet().SetActivePage(f->dialog.Sheet().Settings());
        QCOMPARE(place(Dlg::IDC_APPLY), connect);
        QCOMPARE(place(Dlg::IDC_CANCEL), scan);
        QVERIFY(connect.right() < scan.left() && scan.right() < place(Dlg::IDC_CLOSE).left());
        QCOMPARE(place(Dlg::IDC_CLOSE).right(), f->dialog.Sheet().geometry().right());
        QCOMPARE(place(Dlg::IDC_HELP).left(), f->dialog.Sheet().geometry().left());
    }

    void buttonBarFollowsThePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<std::vector<int>>("shown");
        QTest::newRow("Settings") << 0 << std::vector<int>{Dlg::IDC_HELP, Dlg::IDC_APPLY, Dlg::IDC_CANCEL, Dlg::IDC_CLOSE};
        QTest::newRow("Networks") << 1 << std::vector<int>{Dlg::IDC_HELP, Dlg::IDC_CLOSE, Dlg::IDC_CONNECT, Dlg::IDC_SCAN};
        QTest::newRow("Statistics") << 2 << std::vector<int>{Dlg::IDC_HELP, Dlg::IDC_CLOSE};
        QTest::newRow("About") << 3 << std::vector<int>{Dlg::IDC_HELP, Dlg::IDC_CLOSE};
    }
    void buttonBarFollowsThePage()
    {
        QFETCH(int, page);
        QFETCH(std::vector<int>, shown);
        f->dialog.Sheet().setCurrentIndex((page + 1) % 4);
        f->dialog.Sheet().setCurrentIndex(page);
        QCOMPARE(ShownButtons(f->dialog), shown);
    }

    // Told not to ask, the program leaves the adapter to the service: only
    // Statistics and About remain, with Close alone.
    void zeroConfigurationLeavesStatisticsAndAboutWithCloseOnly()
    {
        SetStopShow();
        RunZeroConfigService(*f);
        f->Tick();
        CTrelvoSheet& sheet = f->dialog.Sheet();
        QCOMPARE(sheet.PageCount(), 2);
        QVERIFY(sheet.HasPage(sheet.Statistics()) && sheet.HasPage(sheet.About()));
        for (int page : {0, 1, 2, 3}) {
            f->dialog.UpdateButtons(page);
            QCOMPARE(ShownButtons(f->dialog), (std::vector<int>{Dlg::IDC_HELP, Dlg::IDC_CLOSE}));
        }
    }

    // (tab control width / page count) - 2 pixels each, whenever the pages
    // change while the window is open, once the sheet has laid itself out.
    void tabsShareTheRowAsPagesComeAndGo()
    {
        f->dialog.OnOpen();
        const auto tabWidths = [this] {
            QCoreApplication::sendPostedEvents();
            const QTabBar& tabs = *f->dialog.Sheet().tabBar();
            QList<int> widths;
            for (int index = 0; index < tabs.count(); ++index)
                widths << tabs.tabRect(index).width();
            return widths;
        };
        const int row = f->dialog.Sheet().width();
        QCOMPARE(tabWidths(), QList<int>(4, row / 4 - 2));
        SetStopShow();
        RunZeroConfigService(*f);
        f->Tick();
        QCOMPARE(tabWidths(), QList<int>(2, row / 2 - 2));
        ZeroConfigControl::SetZeroConfigControl(f->dialog.Adapters().Selected().DeviceName(), false);
        f->Tick();
        QCOMPARE(tabWidths(), QList<int>(4, row / 4 - 2));
    }

    // Asked, the user says No: the service gets the adapter back, and the next change is not taken over.
    void zeroConfigurationQuestionAnsweredNo()
    {
        RunZeroConfigService(*f);
        bool asked = false;
        QTimer::singleShot(0, [&asked] {
            auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            asked = question != nullptr;
            if (auto* popup = dynamic_cast<CPopupZero*>(question))
                popup->NoButton().click();
        });
        f->Tick();
        QVERIFY(asked);
        QVERIFY(ZeroConfigControl::IsManagedByZeroConfig(f->dialog.Adapters().Selected().DeviceName()));
        QVERIFY(!f->dialog.IsZeroConfigTakeOverAllowed());
        QCOMPARE(f->dialog.Sheet().PageCount(), 2);
    }

    // The supported adapter goes into the model table under its PnP hardware id.
    void theMx10IsRegisteredUnderItsHardwareId()
    {
        const std::string id = LoadString(IDS_MX10_HARDWARE_ID);
        const QRegularExpression form(R"(^usb\\vid_[0-9a-fA-F]{4}&pid_[0-9a-fA-F]{4}$)");
        QVERIFY(form.match(QString::fromStdString(id)).hasMatch());
        const int index = NICModelTable::FindModel(id);
        QVERIFY(index >= 0);
        QCOMPARE(NICModelTable::Records()[index].modelCode, 6); // MX-10
    }

    // The offscreen desktop has no notification area: the icon is shown all
    // the same, for Qt to add to one that appears later.
    void theIconIsShownBeforeANotificationAreaExists()
    {
        QVERIFY(!CVexaTrayIcon::IsTrayAvailable());
        QVERIFY(f->dialog.TrayIcon().IsShownInTray());
    }

    void noAdapterPresentHidesTheWindowAndRemovesTheIcon()
    {
        f->dialog.OnOpen();
        QVERIFY(f->dialog.isVisible());
        QVERIFY(f->dialog.TrayIcon().IsVisible() && f->dialog.TrayIcon().IsShownInTray());
        f->adapter.driver.SetPresent(false);
        f->Tick();
        QVERIFY(!f->dialog.isVisible());
        QVERIFY(!f->dialog.TrayIcon().IsVisible() && !f->dialog.TrayIcon().IsShownInTray());
        f->dialog.OnOpen();
        QVERIFY(!f->dialog.isVisible());
    }

    // The working profile is applied once, a while after the adapter comes up
    // (on XP always, elsewhere only with WPA) or after the host's service lets
    // it go; only one that was applied before, never the one made up at start
    // from the adapter's key.
    void theConnectTimerAppliesTheWorkingProfileOnce_data()
    {
        QTest::addColumn<QByteArray>("hostOs");
        QTest::addColumn<bool>("wpa");
        QTest::addColumn<bool>("released");
        QTest::addColumn<bool>("appliedBefore");
        QTest::addColumn<int>("afterMs");
        QTest::newRow("XP, arrival") << QByteArray("xp") << false << false << true << 5500;
        QTest::newRow("XP, arrival with WPA") << QByteArray("xp") << true << false << true << 5500;
        QTest::newRow("2000, arrival with WPA") << QByteArray("2000") << true << false << true << 1000;
        QTest::newRow("2000, arrival without WPA") << QByteArray("2000") << false << false << true << 0;
        QTest::newRow("XP, released by Zero Configuration") << QByteArray("xp") << false << true << true << 1500;
        QTest::newRow("XP, arrival, never applied") << QByteArray("xp") << false << false << false << 5500;
        QTest::newRow("2000, arrival with WPA, never applied") << QByteArray("2000") << true << false << false << 1000;
    }
    void theConnectTimerAppliesTheWorkingProfileOnce()
    {
        QFETCH(QByteArray, hostOs);
        QFETCH(bool, wpa);
        QFETCH(bool, released);
        QFETCH(bool, appliedBefore);
        QFETCH(int, afterMs);
        HostOsScope host(hostOs.constData());
        f.reset();
        f = std::make_unique<Fixture>([wpa, appliedBefore] {
            WriteAdapterNumber("IsWPAEnabled", wpa ? 1 : 0);
            if (appliedBefore)
                StoreAppliedWorkingProfile(wpa);
        });
        if (released)
            ZeroConfigTakesAndReleases(*f);
        const int sent = f->adapter.configurationsSent;
        // The configuration goes out now, or once the adapter's connect window has passed.
        const auto connectAsked = [&] {
            return f->adapter.configurationsSent > sent || f->dialog.Adapters().Selected().IsConnectDeferred();
        };
        QCOMPARE(f->dialog.IsConnectTimerRunning(), afterMs != 0);
        if (afterMs != 0) {
            f->clock.Advance(afterMs - 1);
            QVERIFY(f->dialog.IsConnectTimerRunning() && !connectAsked());
            f->clock.Advance(1);
            QVERIFY(!f->dialog.IsConnectTimerRunning());
            QCOMPARE(connectAsked(), appliedBefore);
            QVERIFY(!f->clock.HasTimer(&f->dialog, Dlg::ConnectTimerId));
        }
        f->clock.Advance(CNIC::ConnectWindowMs);
        QCOMPARE(f->adapter.configurationsSent, sent + (afterMs != 0 && appliedBefore ? 1 : 0));
    }

    // Every adapter code, once acted upon, reaches the pages on the sheet; other codes stop at the window.
    void notificationsReachThePagesOnTheSheet_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<bool>("passedOn");
        const std::pair<const char*, std::uint32_t> adapterCodes[] = {
            {"hang", NotifyStaticRead},    {"iang", NotifyLinkChanged}, {"jang", NotifyThroughput},
            {"kang", NotifyScanList},      {"lang", NotifyZeroConfig},  {"mang", NotifyProfileStatus},
            {"nang", NotifyHostIp},        {"oang", NotifyAdapterList}, {"pang", NotifyAdapterPresence}};
        for (const auto& [name, code] : adapterCodes)
            QTest::newRow(name) << code << true;
        QTest::newRow("gang, below the adapter codes") << FourCharCode("gang") << false;
        QTest::newRow("qang, above them") << FourCharCode("qang") << false;
    }
    void notificationsReachThePagesOnTheSheet()
    {
        QFETCH(quint32, code);
        QFETCH(bool, passedOn);
        auto* probe = new ProbePage(f->dialog, &f->dialog.Sheet());
        f->dialog.Sheet().AddPage(*probe);
        f->dialog.OnNotification(code);
        const auto heard = passedOn ? std::vector<std::uint32_t>{code} : std::vector<std::uint32_t>{};
        QCOMPARE(probe->codes, heard);
        f->dialog.Sheet().RemovePage(*probe);
        f->dialog.OnNotification(code);
        QCOMPARE(probe->codes, heard);
    }

    void theStatusStripFollowsEveryNotification()
    {
        f->adapter.LinkUp(32);
        f->Tick();
        QCOMPARE(f->dialog.StatusStrip().Text(CDlgStatusBar::IDC_NETWORK), QStringLiteral("HomeNet (10:11:12:13:14:15)"));
        QCOMPARE(f->dialog.StatusStrip().Meter().Pos(), 90);
    }
};

RX40_UI_TEST(MainDialogTest)
#include "MainDialogTest.moc"
