#include "ui/CTrelvoUTLApp.h"

#include "adapter/LinkSnapshot.h"
#include "platform/MachineRoot.h"
#include "ui/CPageNetworks.h"
#include "ui/CPageSettings.h"
#include "ui/CPropertyPageAdvanced.h"
#include "ui/CSortListCtrl.h"
#include "ui/CTrelvoSheet.h"
#include "ui/CTrelvoUTLDlg.h"
#include "ui/Resources.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int LinkWaitMs = 10000;
constexpr int ScanDisplayWaitMs = 8000;
// The demo scenario's open network, joined for the pictures.
constexpr const char* DemoNetwork = "Harbour Open";

// SIGINT and SIGTERM end the event loop, so that the program exits in order.
int signalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

void QuitOnStopSignals()
{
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
    while (waited.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The Networks page once its scan display is over, strongest signal first.
void ListNetworksBySignal(CPageNetworks& page)
{
    QElapsedTimer waited;
    waited.start();
    while (page.IsScanning() && waited.elapsed() < ScanDisplayWaitMs)
        Wait(50);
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
    if (options_.demo) {
        simulator_ = std::make_unique<DemoSimulator>();
        QString error;
        if (!simulator_->Start(error)) {
            std::fprintf(stderr, "RX40: %s\n", qPrintable(error));
            return false;
        }
    }
    dialog_ = std::make_unique<CTrelvoUTLDlg>();
    QObject::connect(&mutex_, &InstanceMutex::ShowRequested, dialog_.get(), &CTrelvoUTLDlg::OnOpen);
    dialog_->OnInitDialog();
    dialog_->hide();
    if (options_.reportReady) {
        std::puts("RX40: ready");
        std::fflush(stdout);
    }
    if (options_.show)
        dialog_->OnOpen();
    return true;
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
    CNIC& adapter = dialog.Adapters().Selected();
    CNICProfile profile = adapter.GetWorkingProfile();
    profile.SSID = DemoNetwork;
    adapter.SetWorkingProfile(profile, true);
    QElapsedTimer waited;
    waited.start();
    while (!LinkSnapshot::Of(adapter).up && waited.elapsed() < LinkWaitMs)
        Wait(100);
    QDir().mkpath(options_.screenshots);
    dialog.show();
    bool written = true;
    for (bool help : {false, true}) {
        if (dialog.IsHelpVisible() != help)
            dialog.OnHelp();
        for (CPropertyPageAdvanced* page : dialog.Sheet().Pages()) {
            if (!dialog.Sheet().HasPage(*page))
                continue;
            dialog.Sheet().SetActivePage(*page);
            if (page == &dialog.Sheet().Networks())
                ListNetworksBySignal(dialog.Sheet().Networks());
            Wait(50);
            const QString name = page->objectName().toLower() + (help ? QStringLiteral("-help") : QString());
            const QString file = QDir(options_.screenshots).filePath(name + QStringLiteral(".png"));
            written = dialog.grab().save(file) && written;
            std::printf("%s\n", qPrintable(file));
        }
    }
    written = WriteSettingsScreenshots() && written;
    return written ? 0 : 1;
}

bool CTrelvoUTLApp::WriteSettingsScreenshots()
{
    CTrelvoUTLDlg& dialog = *dialog_;
    if (dialog.IsHelpVisible())
        dialog.OnHelp();
    CPageSettings& page = dialog.Sheet().Settings();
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
