#include "ui/CTrelvoUTLDlg.h"

#include "adapter/LinkSnapshot.h"
#include "adapter/ZeroConfigControl.h"
#include "models/Models.h"
#include "platform/Clock.h"
#include "platform/HostOs.h"
#include "ui/CAdHocSetting.h"
#include "ui/CAdvancedSetting.h"
#include "ui/CDlgStatusBar.h"
#include "ui/CDlgValidate.h"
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
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int Margin = 6;
constexpr QSize ButtonSize(75, 25);
constexpr int ButtonGap = 6;

// Pages in the order the sheet holds them, and the order a rebuild activates them in.
constexpr int PageSettings = 0;
constexpr int PageNetworks = 1;

bool IsAdapterCode(std::uint32_t code) { return code >= NotifyStaticRead && code <= NotifyAdapterPresence; }

} // namespace

CTrelvoUTLDlg::CTrelvoUTLDlg()
    : sheet_(new CTrelvoSheet(*this, *this, this)),
      statusStrip_(new CDlgStatusBar(this)),
      icon_(resources::Icon(IDR_MAINFRAME)),
      font_(QStringLiteral("Arial"))
{
    setWindowTitle(resources::Text(IDS_WINDOW_TITLE));
    font_.setPixelSize(14);
    AddButton(IDC_APPLY, "&Apply", &CTrelvoUTLDlg::OnApply);
    AddButton(IDC_CANCEL, "Cance&l", &CTrelvoUTLDlg::RevertSettings);
    AddButton(IDC_CLOSE, "&Close", &CTrelvoUTLDlg::OnClose);
    AddButton(IDC_SCAN, "Scan", &CTrelvoUTLDlg::OnScan);
    AddButton(IDC_CONNECT, "Connect", &CTrelvoUTLDlg::OnConnect);
    AddButton(IDC_HELP, "&Help", &CTrelvoUTLDlg::OnHelp);
    // The pages were built before the buttons: Apply follows the Settings page from here on.
    EnableApply(sheet_->Settings().IsModified());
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

// The sheet on top, the status strip directly below it, then the button bar:
// Help on the left, Close on the right, and the Apply/Connect and Cancel/Scan
// pairs each sharing a place before it. The window has its template's size,
// help pane shown, until the initialisation takes the pane away; the page
// bodies take what the rest leaves.
void CTrelvoUTLDlg::LayOut()
{
    sheet_->tabBar()->setFont(font_);
    statusStrip_->setFixedHeight(CDlgStatusBar::Height);
    auto* buttonBar = new QGridLayout;
    buttonBar->setHorizontalSpacing(ButtonGap);
    buttonBar->setColumnStretch(1, 1);
    const auto place = [&](int id, int column) {
        buttons_[id]->setFixedSize(ButtonSize);
        buttonBar->addWidget(buttons_[id], 0, column);
    };
    place(IDC_HELP, 0);
    place(IDC_APPLY, 2);
    place(IDC_CONNECT, 2);
    place(IDC_CANCEL, 3);
    place(IDC_SCAN, 3);
    place(IDC_CLOSE, 4);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(Margin, Margin, Margin, 2 * ButtonGap);
    frame->setSpacing(0);
    frame->addWidget(sheet_, 1);
    frame->addWidget(statusStrip_);
    frame->addSpacing(2 * ButtonGap);
    frame->addLayout(buttonBar);
    setFixedSize(WindowSize);
    frame->activate();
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
    UpdateTrayIcon(LinkSnapshot::Of(Selected()));
    sheet_->Settings().EndStartUp();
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

void CTrelvoUTLDlg::OnScan()
{
    if (sheet_->HasPage(sheet_->Networks()))
        sheet_->Networks().StartScan();
}

void CTrelvoUTLDlg::OnConnect()
{
    if (sheet_->HasPage(sheet_->Networks()))
        sheet_->Networks().ConnectSelected();
}

// Every page shows (or hides) its help group and the window grows (or
// shrinks) by its height; the layouts place everything else.
void CTrelvoUTLDlg::ShowHelpPane(bool visible)
{
    buttons_[IDC_HELP]->setText(visible ? QStringLiteral("Close Help") : QStringLiteral("Help"));
    for (CPropertyPageAdvanced* page : sheet_->Pages())
        page->ShowHelp(visible);
    CPropertyPageAdvanced* active = sheet_->ActivePage();
    const int helpHeight = active && !visible ? active->HelpGroup().height() : 0;
    setFixedSize(WindowSize.width(), WindowSize.height() - helpHeight);
    layout()->activate();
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
    const LinkSnapshot link = LinkSnapshot::Of(Selected());
    RefreshStatusStrip(link);
    if (!IsAdapterCode(code))
        return;
    ActOnNotification(code, link);
    sheet_->OnNotification(code);
}

// A connected adapter is asked for a fresh scan, which it spaces out, so that
// the band the strip shows follows the scan list.
void CTrelvoUTLDlg::RefreshStatusStrip(const LinkSnapshot& link)
{
    if (link.up)
        Selected().RequestPeriodicScan();
    statusStrip_->RefreshStatusStrip(link);
}

void CTrelvoUTLDlg::ActOnNotification(std::uint32_t code, const LinkSnapshot& link)
{
    if (code == NotifyLinkChanged)
        UpdateTrayIcon(link);
    else if ((code == NotifyAdapterList || code == NotifyAdapterPresence) && RefreshAdapterChoice() == 0)
        HideWindow();
    else if (code == NotifyZeroConfig && HostOs::Class() == HostOsClass::WindowsXP)
        HandOverZeroConfig();
    else if (code == NotifyProfileStatus)
        sheet_->Settings().OnProfilesChanged();
    else if (code == NotifyStaticRead)
        OnAdapterArrived();
}

// The adapter came up: connect it with its working profile a little later,
// and show that profile on the Settings page, applied from there.
void CTrelvoUTLDlg::OnAdapterArrived()
{
    if (HostOs::Class() == HostOsClass::WindowsXP) {
        if (!connectTimerRunning_)
            StartConnectTimer(ConnectAfterArrivalXpMs);
    } else if (Selected().GetWorkingProfile().IsWPAEnabled && !connectTimerRunning_) {
        StartConnectTimer(ConnectAfterArrivalWpaMs);
    }
    sheet_->Settings().LoadWorkingProfileAndApply();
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
    sheet.Settings().RefreshProfileList();
    rescanOnActivation_ = 1;
    RefreshAdapterChoice();
    if (!connectTimerRunning_)
        StartConnectTimer(ConnectAfterHandOverMs);
}

// The picture follows the shown signal: none, weak (below 60) or good.
void CTrelvoUTLDlg::UpdateTrayIcon(const LinkSnapshot& link)
{
    trayIcon_.Show(link.present);
    if (!link.present && isVisible())
        HideWindow();
    if (!trayIcon_.IsCreated())
        return;
    if (link.up) {
        const int picture = !link.infrastructure ? IDI_TRAY_GOOD
            : link.signal == 0                   ? IDI_TRAY_NONE
            : link.signal < 60                   ? IDI_TRAY_WEAK
                                                 : IDI_TRAY_GOOD;
        SetTrayPicture(picture);
        trayIcon_.SetTooltip(resources::Format(StringConnectedTo, {resources::Text(StringProductName),
                                                                   QString::fromStdString(link.networkName)}));
    } else if (trayPicture_ != IDI_TRAY_NONE) {
        SetTrayPicture(IDI_TRAY_NONE);
        trayIcon_.SetTooltip(resources::Text(StringProductName));
    }
}

void CTrelvoUTLDlg::SetTrayPicture(int picture)
{
    if (picture == trayPicture_)
        return;
    trayIcon_.SetIconById(picture);
    trayPicture_ = picture;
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

// A settings dialog open on the Settings page ends as if confirmed.
void CTrelvoUTLDlg::HideWindow()
{
    if (!isMinimized()) {
        for (QDialog* open : sheet_->Settings().findChildren<QDialog*>()) {
            if (open->isVisible() && (dynamic_cast<CAdvancedSetting*>(open) || dynamic_cast<CAdHocSetting*>(open))) {
                open->hide();
                open->done(QDialog::Accepted);
            }
        }
        setEnabled(true);
    }
    hide();
}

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

void CTrelvoUTLDlg::EnableApply(bool enable)
{
    if (const auto apply = buttons_.find(IDC_APPLY); apply != buttons_.end())
        apply->second->setEnabled(enable);
}

void CTrelvoUTLDlg::RefreshStatus() { RefreshStatusStrip(LinkSnapshot::Of(Selected())); }

void CTrelvoUTLDlg::OnApply()
{
    if (sheet_->HasPage(sheet_->Settings()))
        sheet_->Settings().ApplySettings(false);
}

void CTrelvoUTLDlg::RevertSettings()
{
    if (sheet_->HasPage(sheet_->Settings()))
        sheet_->Settings().RevertSettings();
}

// Unsaved changes are saved or dropped first; a save that is refused keeps
// the window open. The window is only hidden: the program goes on in the
// notification area.
void CTrelvoUTLDlg::OnClose()
{
    CPageSettings& settings = sheet_->Settings();
    if (sheet_->HasPage(settings) && settings.IsModified()) {
        CDlgValidate prompt(this);
        if (prompt.exec() == CDlgValidate::IDC_SAVE && !settings.SaveProfileWithResult())
            return;
    }
    RevertSettings();
    MinimiseAndHide();
}

void CTrelvoUTLDlg::showEvent(QShowEvent* event)
{
    rescanOnActivation_ = 1;
    if (sheet_->HasPage(sheet_->Settings()))
        sheet_->SetActivePage(sheet_->Settings());
    QDialog::showEvent(event);
}

// The window's close box and Escape drop the unapplied changes and hide it.
void CTrelvoUTLDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    RevertSettings();
    MinimiseAndHide();
}

void CTrelvoUTLDlg::reject()
{
    RevertSettings();
    MinimiseAndHide();
}
