#include "ui/CTrelvoUTLDlg.h"

#include "adapter/ZeroConfigControl.h"
#include "models/Models.h"
#include "platform/Clock.h"
#include "platform/HostOs.h"
#include "ui/CDlgStatusBar.h"
#include "ui/CPageAbout.h"
#include "ui/CPageNetworks.h"
#include "ui/CPageSettings.h"
#include "ui/CPageStatistics.h"
#include "ui/CPopupZero.h"
#include "ui/CTrelvoSheet.h"
#include "ui/Resources.h"
#include "StringTable.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

namespace {

// The template in pixels.
constexpr int Margin = 7;
constexpr int SheetWidth = CPropertyPageAdvanced::Width + 4;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 6;
constexpr int DialogWidth = SheetWidth + 2 * Margin;

// Pages in the order the sheet holds them, and the order a rebuild activates them in.
constexpr int PageSettings = 0;
constexpr int PageNetworks = 1;

bool IsAdapterCode(std::uint32_t code) { return code >= NotifyStaticRead && code <= NotifyAdapterPresence; }

} // namespace

CTrelvoUTLDlg::CTrelvoUTLDlg()
    : sheet_(new CTrelvoSheet(*this, this)),
      statusStrip_(new CDlgStatusBar(this)),
      icon_(resources::Icon(IDR_MAINFRAME)),
      font_(QStringLiteral("Arial"))
{
    setWindowTitle(resources::Text(IDS_WINDOW_TITLE));
    font_.setPixelSize(14);
    AddButton(IDC_APPLY, "&Apply", nullptr);
    AddButton(IDC_CANCEL, "Cance&l", nullptr);
    AddButton(IDC_CLOSE, "&Close", &CTrelvoUTLDlg::OnClose);
    AddButton(IDC_SCAN, "Scan", nullptr);
    AddButton(IDC_CONNECT, "Connect", nullptr);
    AddButton(IDC_HELP, "&Help", &CTrelvoUTLDlg::OnHelp);
    LayOut();
}

CTrelvoUTLDlg::~CTrelvoUTLDlg() { Clock::Current().KillTimers(this); }

void CTrelvoUTLDlg::AddButton(int id, const char* caption, void (CTrelvoUTLDlg::*handler)())
{
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setAutoDefault(false);
    if (handler)
        connect(button, &QPushButton::clicked, this, handler);
    buttons_[id] = button;
}

// Everything placed for the help pane shown; the initialisation then takes it away.
void CTrelvoUTLDlg::LayOut()
{
    sheet_->tabBar()->setFont(font_);
    const int sheetHeight = sheet_->tabBar()->sizeHint().height() + CPropertyPageAdvanced::ContentHeight
        + CPropertyPageAdvanced::HelpHeight + 6;
    sheet_->setGeometry(Margin, Margin, SheetWidth, sheetHeight);
    statusStrip_->setGeometry(Margin, sheet_->geometry().bottom() + 1, SheetWidth, CDlgStatusBar::Height);
    const int buttonTop = statusStrip_->geometry().bottom() + 1 + 2 * ButtonGap;
    const int closeLeft = Margin + SheetWidth - ButtonWidth;
    const auto place = [&](int id, int left) { buttons_[id]->setGeometry(left, buttonTop, ButtonWidth, ButtonHeight); };
    place(IDC_HELP, Margin);
    place(IDC_CLOSE, closeLeft);
    place(IDC_CANCEL, closeLeft - (ButtonWidth + ButtonGap));
    place(IDC_SCAN, closeLeft - (ButtonWidth + ButtonGap));
    place(IDC_APPLY, closeLeft - 2 * (ButtonWidth + ButtonGap));
    place(IDC_CONNECT, closeLeft - 2 * (ButtonWidth + ButtonGap));
    setFixedSize(DialogWidth, buttonTop + ButtonHeight + 2 * ButtonGap);
}

void CTrelvoUTLDlg::OnInitDialog()
{
    setWindowIcon(icon_);
    sheet_->InitSheet();
    rescanOnActivation_ = 1;
    ShowHelpPane(false);
    CreateTrayMenu();
    RegisterModels();
    adapters_.SetAdaptersProfilePolicy(0);
    adapters_.Attach(this);
    trayIcon_.Create(this, [this](int mouseMessage) { OnTrayNotification(mouseMessage); });
    trayIcon_.Show(true);
    UpdateTrayIcon();
}

// Menu 128: "File" with Open, About and Exit.
void CTrelvoUTLDlg::CreateTrayMenu()
{
    trayMenu_ = std::make_unique<QMenu>(QStringLiteral("File"));
    const auto add = [this](int id, const char* text, void (CTrelvoUTLDlg::*handler)()) {
        QAction* action = trayMenu_->addAction(QString::fromLatin1(text), this, handler);
        action->setData(id);
    };
    add(ID_FILE_OPEN, "Open", &CTrelvoUTLDlg::OnOpen);
    add(ID_FILE_ABOUT, "About", &CTrelvoUTLDlg::OnAbout);
    QAction* exit = trayMenu_->addAction(QStringLiteral("Exit"), qApp, &QCoreApplication::quit);
    exit->setData(ID_FILE_EXIT);
    trayIcon_.SetMenu(trayMenu_.get());
}

void CTrelvoUTLDlg::OnHelp()
{
    helpVisible_ = helpVisible_ ? 0 : 1;
    ShowHelpPane(helpVisible_ != 0);
}

// Grows (or shrinks) the window by the height of the help group, which every page shows (or hides).
void CTrelvoUTLDlg::ShowHelpPane(bool visible)
{
    buttons_[IDC_HELP]->setText(visible ? QStringLiteral("Close Help") : QStringLiteral("Help"));
    CPropertyPageAdvanced* active = sheet_->ActivePage();
    const int height = active ? active->HelpGroup().height() : 0;
    const int d = visible ? height : -height;
    for (CPropertyPageAdvanced* page : sheet_->Pages())
        page->resize(page->width(), page->height() + d);
    sheet_->resize(sheet_->width(), sheet_->height() + d);
    setFixedSize(width(), this->height() + d);
    const QRect tabs = sheet_->geometry();
    statusStrip_->setGeometry(tabs.left(), tabs.bottom() + 1, tabs.width(), statusStrip_->height());
    for (int id : {IDC_HELP, IDC_CLOSE, IDC_APPLY, IDC_CANCEL, IDC_SCAN, IDC_CONNECT})
        buttons_[id]->move(buttons_[id]->x(), buttons_[id]->y() + d);
    for (CPropertyPageAdvanced* page : sheet_->Pages())
        page->HelpGroup().setVisible(visible);
}

void CTrelvoUTLDlg::UpdateButtons(int page)
{
    const bool free = !Selected().IsZeroConfigActive();
    const auto show = [this](std::initializer_list<int> shown, std::initializer_list<int> hidden) {
        for (int id : shown)
            buttons_[id]->show();
        for (int id : hidden)
            buttons_[id]->hide();
    };
    if (page == PageSettings && free)
        show({IDC_APPLY, IDC_CANCEL, IDC_CLOSE}, {IDC_CONNECT, IDC_SCAN});
    else if (page == PageNetworks && free)
        show({IDC_CLOSE, IDC_CONNECT, IDC_SCAN}, {IDC_APPLY, IDC_CANCEL});
    else if (page >= 0 && page <= 3)
        show({IDC_CLOSE}, {IDC_APPLY, IDC_CANCEL, IDC_CONNECT, IDC_SCAN});
    buttons_[IDC_CLOSE]->setFocus();
}

void CTrelvoUTLDlg::OnNotification(std::uint32_t code)
{
    statusStrip_->RefreshStatusStrip(Selected());
    if (!IsAdapterCode(code))
        return;
    ActOnNotification(code);
    sheet_->OnNotification(code);
}

void CTrelvoUTLDlg::ActOnNotification(std::uint32_t code)
{
    if (code == NotifyLinkChanged)
        UpdateTrayIcon();
    else if ((code == NotifyAdapterList || code == NotifyAdapterPresence) && RefreshAdapterChoice() == 0)
        HideWindow();
    else if (code == NotifyZeroConfig && HostOs::Class() == HostOsClass::WindowsXP)
        HandOverZeroConfig();
    else if (code == NotifyStaticRead)
        OnAdapterArrived();
}

// The adapter came up: connect it with its working profile a little later.
void CTrelvoUTLDlg::OnAdapterArrived()
{
    if (HostOs::Class() == HostOsClass::WindowsXP) {
        if (!connectTimerRunning_)
            StartConnectTimer(ConnectAfterArrivalXpMs);
    } else if (Selected().GetWorkingProfile().IsWPAEnabled && !connectTimerRunning_) {
        StartConnectTimer(ConnectAfterArrivalWpaMs);
    }
}

void CTrelvoUTLDlg::StartConnectTimer(std::uint32_t intervalMs)
{
    connectTimerRunning_ = true;
    Clock::Current().SetTimer(this, ConnectTimerId, intervalMs, [this] { OnConnectTimer(); }, Clock::Repeat::OneShot);
}

void CTrelvoUTLDlg::OnConnectTimer()
{
    Clock::Current().KillTimer(this, ConnectTimerId);
    connectTimerRunning_ = false;
    CNIC& adapter = Selected();
    if (adapter.IsPresent() && !adapter.IsZeroConfigActive())
        adapter.ReapplyWorkingProfile();
}

// The state is remembered before any question is asked, so that a change
// noticed while the question is open is acted upon once, not asked again.
void CTrelvoUTLDlg::HandOverZeroConfig()
{
    CNIC& adapter = Selected();
    const int managed = adapter.IsZeroConfigActive() ? 1 : 0;
    if (managed == lastZeroConfigState_)
        return;
    lastZeroConfigState_ = managed;
    if (managed && CPopupZero::StopShow(adapter) != 1) {
        if (zeroConfigTakeOver_)
            TakeOverFromZeroConfig(adapter);
        else
            zeroConfigTakeOver_ = 1;
    }
    lastZeroConfigState_ = adapter.IsZeroConfigActive() ? 1 : 0;
    RebuildPages(lastZeroConfigState_ != 0);
}

void CTrelvoUTLDlg::TakeOverFromZeroConfig(CNIC& adapter)
{
    ZeroConfigControl::SetZeroConfigControl(adapter.DeviceName(), false);
    Clock::Current().Sleep(ZeroConfigReleaseWaitMs);
    CPopupZero question(adapter);
    if (question.Ask() == CPopupZero::IDC_NO)
        zeroConfigTakeOver_ = 0;
}

// Managed by the host's service: only Statistics and About. Otherwise all
// four, each activated once, and a connect soon.
void CTrelvoUTLDlg::RebuildPages(bool managed)
{
    CTrelvoSheet& sheet = *sheet_;
    if (managed) {
        sheet.RemovePage(sheet.Settings());
        sheet.RemovePage(sheet.Networks());
        sheet.ShareTabRow();
        return;
    }
    for (CPropertyPageAdvanced* page : sheet.Pages())
        sheet.RemovePage(*page);
    for (CPropertyPageAdvanced* page : sheet.Pages())
        sheet.AddPage(*page);
    sheet.ShareTabRow();
    for (CPropertyPageAdvanced* page : {static_cast<CPropertyPageAdvanced*>(&sheet.Networks()),
                                        static_cast<CPropertyPageAdvanced*>(&sheet.Statistics()),
                                        static_cast<CPropertyPageAdvanced*>(&sheet.About()),
                                        static_cast<CPropertyPageAdvanced*>(&sheet.Settings())})
        sheet.SetActivePage(*page);
    rescanOnActivation_ = 1;
    RefreshAdapterChoice();
    if (!connectTimerRunning_)
        StartConnectTimer(ConnectAfterHandOverMs);
}

// The picture follows the signal: none, weak (below 60 after the boost above 70) or good.
void CTrelvoUTLDlg::UpdateTrayIcon()
{
    CNIC& adapter = Selected();
    if (adapter.IsPresent()) {
        trayIcon_.Show(true);
    } else {
        trayIcon_.Show(false);
        if (isVisible())
            HideWindow();
    }
    if (!trayIcon_.IsCreated())
        return;
    if (adapter.disconnected == 0) {
        int picture = IDI_TRAY_GOOD;
        if (adapter.infrastructure) {
            int signal = adapter.signalPercent;
            if (signal > 70)
                signal = signal * 5 / 4;
            picture = signal == 0 ? IDI_TRAY_NONE : signal < 60 ? IDI_TRAY_WEAK : IDI_TRAY_GOOD;
        }
        if (picture != trayPicture_) {
            trayIcon_.SetIconById(picture);
            trayPicture_ = picture;
        }
        trayIcon_.SetTooltip(resources::Format(StringConnectedTo, {resources::Text(StringProductName),
                                                                   QString::fromStdString(adapter.networkName)}));
    } else if (trayPicture_ != IDI_TRAY_NONE) {
        trayIcon_.SetIconById(IDI_TRAY_NONE);
        trayPicture_ = IDI_TRAY_NONE;
        trayIcon_.SetTooltip(resources::Text(StringProductName));
    }
}

int CTrelvoUTLDlg::RefreshAdapterChoice()
{
    std::vector<int> present;
    for (int index = 0; index < adapters_.Count(); ++index)
        if (adapters_.AdapterAt(index)->IsPresent())
            present.push_back(index);
    for (CPropertyPageAdvanced* page : sheet_->Pages())
        page->FillAdapterList(present, adapters_);
    const int selected = adapters_.SelectedIndex();
    for (CPropertyPageAdvanced* page : sheet_->Pages())
        page->SelectAdapterEntry(selected);
    return static_cast<int>(present.size());
}

void CTrelvoUTLDlg::SelectAdapter(int index)
{
    if (index == -1)
        return;
    adapters_.SelectIndex(index);
    for (CPropertyPageAdvanced* page : sheet_->Pages())
        page->SelectAdapterEntry(index);
}

void CTrelvoUTLDlg::HideWindow() { hide(); }

void CTrelvoUTLDlg::ShowFromTray()
{
    showNormal();
    raise();
    activateWindow();
}

void CTrelvoUTLDlg::OnOpen()
{
    if (!Selected().IsPresent())
        return;
    ShowFromTray();
    sheet_->setCurrentIndex(0);
}

void CTrelvoUTLDlg::OnAbout()
{
    if (!Selected().IsPresent())
        return;
    ShowFromTray();
    if (sheet_->HasPage(sheet_->About()))
        sheet_->SetActivePage(sheet_->About());
}

void CTrelvoUTLDlg::OnTrayNotification(int mouseMessage)
{
    if (mouseMessage == CVexaTrayIcon::WM_LBUTTONDBLCLK && Selected().IsPresent())
        ShowFromTray();
}

void CTrelvoUTLDlg::MinimiseAndHide()
{
    setWindowState(windowState() | Qt::WindowMinimized);
    hide();
}

// The window is only hidden: the program goes on in the notification area.
void CTrelvoUTLDlg::OnClose() { MinimiseAndHide(); }

void CTrelvoUTLDlg::showEvent(QShowEvent* event)
{
    rescanOnActivation_ = 1;
    if (sheet_->HasPage(sheet_->Settings()))
        sheet_->SetActivePage(sheet_->Settings());
    QDialog::showEvent(event);
}

// The window's close box and Escape hide it, as Close does.
void CTrelvoUTLDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    MinimiseAndHide();
}

void CTrelvoUTLDlg::reject() { MinimiseAndHide(); }
