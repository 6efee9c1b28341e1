/*
 * Handles the program's start-up, shutdown and picture writing. ParseOptions reads the command
 * line, and AcquireInstance takes the single-instance mutex before Qt exists. InitInstance builds
 * the main dialog hidden, and starts the demo simulator first if asked. ExitInstance, which the
 * destructor also runs, deletes the dialog and the simulator and stops listening. WriteScreenshots
 * drives the dialog through a demo connection and then grabs its pages into PNG files, using
 * helpers that pump the event loop until a condition holds or a bound runs out.
 */
#include "ui/CTrelvoUTLApp.h"

#include "adapter/LinkSnapshot.h"
#include "models/IpInfoCache.h"
#include "platform/MachineRoot.h"
#include "ui/CPageAbout.h"
#include "ui/CPageNetworks.h"
#include "ui/CPageSettings.h"
#include "ui/CPageStatistics.h"
#include "ui/CPropertyPageAdvanced.h"
#include "ui/CSortListCtrl.h"
#include "ui/CTrelvoSheet.h"
#include "ui/CTrelvoUTLDlg.h"
#include "ui/DialogScreenshots.h"
#include "ui/Resources.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

// These are upper bounds in milliseconds for the WaitFor calls below. When one runs out, the work
// continues and the pictures are taken anyway.
constexpr int LinkWaitMs = 10000;
constexpr int ScanDisplayWaitMs = 8000;
constexpr int TrafficWaitMs = 3000;
constexpr int AddressWaitMs = 3000;
constexpr unsigned TrafficPicturePoints = 60;
// The demo scenario's open network, joined for the pictures.
constexpr const char* DemoNetwork = "Harbour Open";

// SIGINT and SIGTERM end the event loop, so that the program exits in order.
int signalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int)
{
    // Only write() runs inside the handler, since it may be called from a signal handler. The
    // notifier on the other end of the pair then quits the event loop.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

void QuitOnStopSignals()
{
    // If the socket pair cannot be made, no handlers are installed and both signals keep their
    // default action.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void Wait(int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    // Events are processed in slices of at most 50 ms instead of sleeping, so timers and
    // notifications keep arriving during the wait.
    while (waited.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs the event loop until done() or the time is up.
void WaitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    // done() is checked before each 50 ms pump, so a condition that already holds costs no
    // waiting.
    while (!done() && waited.elapsed() < milliseconds)
        Wait(50);
}

bool HasAddress(const CNIC& adapter)
{
    AdapterIpInfo record;
    return IpInfoCache::GetAdapterIpInfo(adapter.IpAdapterName(), record) && !record.ipAddresses.empty();
}

// The Statistics page with traffic on both graphs and the About page with
// the leased address, without waiting for the page's settling refreshes
// tick by tick: once a sample with traffic came in, the page takes it a
// number of times over.
void PrepareTrafficPictures(CTrelvoUTLDlg& dialog)
{
    CNIC& adapter = dialog.Adapters().Selected();
    // Traffic means a nonzero transmit count in both the latest sample and its delta.
    WaitFor([&adapter] { return adapter.GetLatest().transmit > 0 && adapter.GetDeltas().transmit > 0; }, TrafficWaitMs);
    CPageStatistics& statistics = dialog.Sheet().Statistics();
    // The counter is static, so refreshes made earlier count toward the target too. If the counter
    // already stands at SettlingRefreshes + 60 or more, no further call is made.
    while (CPageStatistics::RefreshCount() < CPageStatistics::SettlingRefreshes + TrafficPicturePoints)
        statistics.RefreshStatistics();
    WaitFor([&adapter] { return HasAddress(adapter); }, AddressWaitMs);
    dialog.Sheet().About().RefreshIpAddress();
}

// The Networks page once its scan display is over, strongest signal first.
void ListNetworksBySignal(CPageNetworks& page)
{
    WaitFor([&page] { return !page.IsScanning(); }, ScanDisplayWaitMs);
    page.List().SortByColumn(ScanListModel::ColumnSignal, false);
}

} // namespace

CTrelvoUTLApp::CTrelvoUTLApp(AppOptions options) : options_(std::move(options)) {}

CTrelvoUTLApp::~CTrelvoUTLApp() { ExitInstance(); }

const char* CTrelvoUTLApp::Usage()
{
    return "usage: RX40 [--demo] [--show] [--report-ready]\n"
           "       RX40 --screenshots DIR\n"
           "  --demo            start rx40-sim --demo on the machine root when no simulator serves it\n"
           "  --show            open the window at once\n"
           "  --report-ready    print \"RX40: ready\" once the tray icon is set up\n"
           "  --screenshots DIR write the window's pages as PNG files (demo simulator, offscreen)\n"
           "The machine root is RX40_ROOT (default ~/.local/share/rx40).\n";
}

std::optional<AppOptions> CTrelvoUTLApp::ParseOptions(const QStringList& arguments)
{
    AppOptions options;
    // The loop starts at 1 to skip the program name. An unknown argument, or --screenshots with no
    // folder after it, makes the whole line wrong. Repeated options are accepted, and the last
    // folder wins.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--demo"))
            options.demo = true;
        else if (argument == QStringLiteral("--show"))
            options.show = true;
        else if (argument == QStringLiteral("--report-ready"))
            options.reportReady = true;
        else if (argument == QStringLiteral("--screenshots") && i + 1 < arguments.size())
            options.screenshots = arguments[++i];
        else
            return std::nullopt;
    }
    return options;
}

bool CTrelvoUTLApp::AcquireInstance()
{
    if (mutex_.Acquire())
        return true;
    InstanceMutex::RequestShow();
    return false;
}

bool CTrelvoUTLApp::InitInstance()
{
    resources::Init();
    QuitOnStopSignals();
    mutex_.Listen();
    if (options_.demo)
        StartDemoSimulator();
    dialog_ = std::make_unique<CTrelvoUTLDlg>();
    QObject::connect(&mutex_, &InstanceMutex::ShowRequested, dialog_.get(), &CTrelvoUTLDlg::OnOpen);
    dialog_->OnInitDialog();
    dialog_->hide();
    if (options_.reportReady) {
        // The line is flushed at once so that it leaves the buffer even when stdout is a pipe,
        // which the C library buffers fully.
        std::puts("RX40: ready");
        std::fflush(stdout);
    }
    if (options_.show)
        dialog_->OnOpen();
    return true;
}

// The demo's simulator starts beside the window, which looks for its adapter
// as soon as it serves; a simulator that cannot start ends the program.
void CTrelvoUTLApp::StartDemoSimulator()
{
    simulator_ = std::make_unique<DemoSimulator>();
    // The first callback reads dialog_, which InitInstance creates only after this call returns.
    simulator_->Start([this] { dialog_->Adapters().Rescan(); },
                      [](const QString& error) {
                          std::fprintf(stderr, "RX40: %s\n", qPrintable(error));
                          // QCoreApplication::exit does nothing while no event loop runs. The exit
                          // is therefore queued, so that it takes effect from the loop even when
                          // the error arrives during start-up.
                          QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
                      });
}

void CTrelvoUTLApp::ExitInstance()
{
    dialog_.reset();
    simulator_.reset();
    mutex_.StopListening();
}

// Joins the demo's open network and waits (bounded) for the link, so that the pictures show it.
int CTrelvoUTLApp::WriteScreenshots()
{
    CTrelvoUTLDlg& dialog = *dialog_;
    // Without --demo there is no simulator and this check is skipped. Otherwise, a simulator that
    // never serves ends the run with code 1 before any picture is written.
    if (QString error; simulator_ && !simulator_->WaitUntilServing(error)) {
        std::fprintf(stderr, "RX40: %s\n", qPrintable(error));
        return 1;
    }
    dialog.Adapters().Rescan();
    CNIC& adapter = dialog.Adapters().Selected();
    CNICProfile profile = adapter.GetWorkingProfile();
    profile.SSID = DemoNetwork;
    adapter.SetWorkingProfile(profile, true);
    dialog.Sheet().Settings().RefreshProfileList();
    WaitFor([&adapter] { return LinkSnapshot::Of(adapter).up; }, LinkWaitMs);
    PrepareTrafficPictures(dialog);
    QDir().mkpath(options_.screenshots);
    dialog.show();
    bool written = true;
    // There are two passes, first with help hidden and then with it shown. OnHelp toggles the
    // pane, so it is called only when the current state differs from the pass.
    for (bool help : {false, true}) {
        if (dialog.IsHelpVisible() != help)
            dialog.OnHelp();
        for (CPropertyPageAdvanced* page : dialog.Sheet().Pages()) {
            // Pages taken off the sheet, as when the host's service manages the adapter, are
            // skipped and produce no file.
            if (!dialog.Sheet().HasPage(*page))
                continue;
            dialog.Sheet().SetActivePage(*page);
            if (page == &dialog.Sheet().Networks())
                ListNetworksBySignal(dialog.Sheet().Networks());
            Wait(50);
            // The file name is the page's object name in lower case, plus -help on the second
            // pass. For example, an object name "About" gives about-help.png.
            const QString name = page->objectName().toLower() + (help ? QStringLiteral("-help") : QString());
            const QString file = QDir(options_.screenshots).filePath(name + QStringLiteral(".png"));
            // The save is evaluated first, so every picture is still attempted after a failed
            // save. Any single failure makes the exit code 1.
            written = dialog.grab().save(file) && written;
            std::printf("%s\n", qPrintable(file));
        }
    }
    written = WriteSettingsScreenshots() && written;
    written = WriteDialogScreenshots(adapter, dialog, options_.screenshots) && written;
    return written ? 0 : 1;
}

bool CTrelvoUTLApp::WriteSettingsScreenshots()
{
    CTrelvoUTLDlg& dialog = *dialog_;
    // The loop above leaves help shown, so it is closed here before the Settings pictures.
    if (dialog.IsHelpVisible())
        dialog.OnHelp();
    CPageSettings& page = dialog.Sheet().Settings();
    // A sheet without the Settings page has nothing to picture here, and that counts as success.
    if (!dialog.Sheet().HasPage(page))
        return true;
    dialog.Sheet().SetActivePage(page);
    CNICProfile wep = dialog.Adapters().Selected().GetWorkingProfile();
    wep.ProfileName = "Harbour office";
    wep.SSID = "Harbour WEP";
    wep.UsePrivacy = 1;
    wep.IsWPAEnabled = 0;
    wep.SetPassphrase("lighthouse keeper", 104);
    wep.SetDefaultKeyIndex(0);
    // The WPA-PSK profile starts as a copy of the WEP one. It keeps privacy on and the same key
    // settings, and changes only the name, network, WPA flag, type and passphrase.
    CNICProfile psk = wep;
    psk.ProfileName = "Harbour home";
    psk.SSID = "Harbour WPA";
    psk.IsWPAEnabled = 1;
    psk.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    psk.SetPskPassphrase("lighthouse keeper");
    bool written = true;
    for (const auto& [profile, name] : {std::pair{&wep, "settings-wep"}, std::pair{&psk, "settings-wpa-psk"}}) {
        page.LoadProfileIntoPage(profile, false);
        Wait(50);
        const QString file = QDir(options_.screenshots).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        written = dialog.grab().save(file) && written;
        std::printf("%s\n", qPrintable(file));
    }
    page.RefreshProfileList();
    return written;
}
