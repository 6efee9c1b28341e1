// The main dialog (template 102): hidden until opened from the tray, it owns
// the adapter list, the property sheet, the status strip, the tray icon and
// the button bar, and is the hub of the adapters' notifications: each is acted
// upon here, shown in the status strip and passed on to the sheet's pages.
#pragma once
#include "adapter/CNICList.h"
#include "adapter/Notification.h"
#include "ui/CPageNetworks.h"
#include "ui/CPropertyPageAdvanced.h"
#include "ui/CVexaTrayIcon.h"
#include "ui/DialogUnits.h"

#include <QDialog>
#include <QFont>

#include <map>
#include <memory>

class CDlgStatusBar;
class CTrelvoSheet;
struct LinkSnapshot;
class QMenu;
class QPushButton;

class CTrelvoUTLDlg : public QDialog, public NotificationSink, public PageHost, public NetworksHost {
public:
    static constexpr int IDD = 102;
    static constexpr int IDC_HELP = 1000;
    static constexpr int IDC_APPLY = 1001;
    static constexpr int IDC_CANCEL = 1003;
    static constexpr int IDC_CLOSE = 1005;
    static constexpr int IDC_CONNECT = 1006;
    static constexpr int IDC_SCAN = 1007;
    static constexpr int ID_FILE_EXIT = 32771;
    static constexpr int ID_FILE_ABOUT = 32772;
    static constexpr int ID_FILE_OPEN = 32773;
    static constexpr std::uint32_t WM_TRAYICON = 0x7365;
    static constexpr std::uint32_t ConnectTimerId = 0x696E6FB1;
    static constexpr std::uint32_t ConnectAfterArrivalXpMs = 5500;
    static constexpr std::uint32_t ConnectAfterArrivalWpaMs = 1000;
    static constexpr std::uint32_t ConnectAfterHandOverMs = 1500;
    static constexpr std::uint32_t ZeroConfigReleaseWaitMs = 1000;
    static constexpr int StringProductName = 24;
    static constexpr int StringConnectedTo = 25;
    // Template 102, help pane shown: 418 x 316 dialog units.
    static constexpr QSize WindowSize = dialogunits::ToPixels(418, 316);

    CTrelvoUTLDlg();
    ~CTrelvoUTLDlg() override;

    // The dialog initialisation: strip, sheet, help pane, tray menu, the
    // supported adapter, the adapter list, the tray icon.
    void OnInitDialog();

    void OnNotification(std::uint32_t code) override;
    void UpdateButtons(int page) override;
    bool IsHelpVisible() const override { return helpVisible_ != 0; }
    void SelectAdapter(int index) override;
    CNIC& CurrentAdapter() override { return Selected(); }
    void EnableApply(bool enable) override;
    void RefreshStatus() override;
    bool IsRescanOnActivation() const override { return rescanOnActivation_ != 0; }
    void SetRescanOnActivation(bool rescan) override { rescanOnActivation_ = rescan ? 1 : 0; }
    CTrelvoSheet& Sheet() override { return *sheet_; }

    void ShowHelpPane(bool visible);
    // The tray picture and tip from the selected adapter's link.
    void UpdateTrayIcon(const LinkSnapshot& link);
    int RefreshAdapterChoice();
    void HideWindow();
    // Menu "Open", "About", and the tray's double click.
    void OnOpen();
    void OnAbout();
    void OnTrayNotification(int mouseMessage);
    void OnClose();
    void OnHelp();
    void OnApply();
    // The Settings page shows the working profile again when it has unapplied changes.
    void RevertSettings();
    // Scan and Connect: the Networks page's, while it is on the sheet.
    void OnScan();
    void OnConnect();

    CNICList& Adapters() { return adapters_; }
    CDlgStatusBar& StatusStrip() { return *statusStrip_; }
    CVexaTrayIcon& TrayIcon() { return trayIcon_; }
    QMenu& TrayMenu() { return *trayMenu_; }
    QPushButton& Button(int id) { return *buttons_.at(id); }
    bool IsConnectTimerRunning() const { return connectTimerRunning_; }
    bool IsZeroConfigTakeOverAllowed() const { return zeroConfigTakeOver_ != 0; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void LayOut();
    void AddButton(int id, const char* caption, void (CTrelvoUTLDlg::*handler)());
    void CreateTrayMenu();
    void ShowFromTray();
    void RefreshStatusStrip(const LinkSnapshot& link);
    void ActOnNotification(std::uint32_t code, const LinkSnapshot& link);
    void SetTrayPicture(int picture);
    void StartConnectTimer(std::uint32_t intervalMs);
    void OnConnectTimer();
    void OnAdapterArrived();
    void HandOverZeroConfig();
    void TakeOverFromZeroConfig(CNIC& adapter);
    void RebuildPages(bool managed);
    void MinimiseAndHide();
    CNIC& Selected() { return adapters_.Selected(); }

    std::map<int, QPushButton*> buttons_;
    // The flags come before the sheet: its pages read them as they are built.
    std::uint32_t zeroConfigTakeOver_ = 1;
    std::uint32_t rescanOnActivation_ = 0;
    std::uint32_t helpVisible_ = 0;
    CTrelvoSheet* sheet_;
    CDlgStatusBar* statusStrip_;
    QIcon icon_;
    CNICList adapters_;
    QFont font_;
    CVexaTrayIcon trayIcon_;
    std::unique_ptr<QMenu> trayMenu_;
    int trayPicture_ = 0;
    bool connectTimerRunning_ = false;
    int lastZeroConfigState_ = -1;
};
