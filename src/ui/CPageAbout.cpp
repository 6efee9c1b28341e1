/*
 * Builds the About page from two group boxes of caption and value labels, keeping both in maps
 * keyed by control id so that later updates only name the id. RefreshAbout fills the device fields
 * from the current adapter and is called both on activation and on the static-read notification.
 * The IP address comes from the IP info cache through a repeating Clock timer, which the
 * constructor starts and the destructor kills. The version and date are set once at construction,
 * and the date helpers insert commas at fixed character positions.
 */
#include "ui/CPageAbout.h"

#include "adapter/CNIC.h"
#include "adapter/Notification.h"
#include "models/IpInfoCache.h"
#include "platform/Clock.h"
#include "ui/ProgramBuild.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int Margin = 8;
constexpr int FieldWidth = 150;
// Shown at construction and whenever no address is known.
const std::string NoAddress = "0.0.0.0";
// The program's date gets " ," after its first seven characters (" Dec 28").
constexpr std::size_t ProgramDateCommaAt = 7;
// The driver's date gets "," before its last five characters (" 2004").
constexpr std::size_t DriverDateCommaFromEnd = 5;

bool IsAllZero(const std::array<std::uint8_t, 6>& address)
{
    return std::all_of(address.begin(), address.end(), [](std::uint8_t byte) { return byte == 0; });
}

} // namespace

CPageAbout::CPageAbout(PageHost& host, QWidget* parent) : CPropertyPageAdvanced(Frame, host, parent)
{
    // The fields must exist first, because SetText looks them up with at(), which throws for a
    // missing id.
    LayOut();
    SetText(IDC_IP_ADDRESS, NoAddress);
    SetText(IDC_VERSION, programbuild::VersionText());
    SetText(IDC_DATE, ProgramDateText(programbuild::BuildDate()));
    // The callback captures this, so the destructor kills this page's timers.
    Clock::Current().SetTimer(this, IpRefreshTimerId, IpRefreshIntervalMs, [this] { RefreshIpAddress(); });
}

CPageAbout::~CPageAbout() { Clock::Current().KillTimers(this); }

// The device on the left, the program on the right; the firmware line is
// part of the template but never shown.
void CPageAbout::LayOut()
{
    auto* row = new QHBoxLayout(&Body());
    row->setContentsMargins(Margin, 0, Margin, Margin);
    row->setSpacing(Margin);
    row->addWidget(FieldGroup("Device", {{IDC_REGIONAL_DOMAIN, "Regional Domain:"},
                                         {IDC_DRIVER_VERSION, "Driver Version:"},
                                         {IDC_DRIVER_DATE, "Driver Date:"},
                                         {IDC_MAC_ADDRESS, "MAC Address:"},
                                         {IDC_FIRMWARE, "Firmware Version:"},
                                         {IDC_IP_ADDRESS, "IP Address:"}}),
                   0, Qt::AlignTop);
    row->addWidget(FieldGroup("SKYVANE - Wireless Assistant", {{IDC_VERSION, "Version:"}, {IDC_DATE, "Date:"}}), 0,
                   Qt::AlignTop);
    captions_.at(IDC_FIRMWARE)->hide();
    fields_.at(IDC_FIRMWARE)->hide();
}

QWidget* CPageAbout::FieldGroup(const char* title, const std::vector<std::pair<int, const char*>>& fields)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), &Body());
    auto* grid = new QGridLayout(group);
    int line = 0;
    // Each pair takes the next grid row, and the values are plain, mouse-selectable text.
    for (const auto& [id, caption] : fields) {
        auto* label = new QLabel(QString::fromLatin1(caption), group);
        auto* field = new QLabel(group);
        field->setTextFormat(Qt::PlainText);
        field->setMinimumWidth(FieldWidth);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A repeated id across groups would replace the earlier map entry.
        captions_[id] = label;
        fields_[id] = field;
        grid->addWidget(label, line, 0);
        grid->addWidget(field, line++, 1);
    }
    return group;
}

void CPageAbout::OnSetActive()
{
    RefreshAbout();
    // The fields are refreshed before the base class activates the page.
    CPropertyPageAdvanced::OnSetActive();
}

void CPageAbout::OnNotification(std::uint32_t code)
{
    // Any other notification code leaves the page as it is.
    if (code == NotifyStaticRead)
        RefreshAbout();
}

void CPageAbout::RefreshAbout()
{
    const CNIC& adapter = CurrentAdapter();
    // Without a device name, every field keeps its previous text.
    if (adapter.DeviceName().empty())
        return;
    // The adapter's own country text comes first, and the domain table is used only without it;
    // that table can also give an empty string.
    SetText(IDC_REGIONAL_DOMAIN, !adapter.countryDescription.empty() ? adapter.countryDescription
                                                                     : RegulatoryDomainName(adapter.regulatoryDomain));
    SetText(IDC_DRIVER_DATE, DriverDateText(adapter.driverDate));
    SetText(IDC_DRIVER_VERSION, adapter.driverVersion);
    // An all-zero MAC counts as unknown and leaves the field empty.
    SetText(IDC_MAC_ADDRESS, IsAllZero(adapter.macAddress) ? std::string() : CNIC::FormatMac(adapter.macAddress));
    // Filled even though hidden: the copied driver version, plus " N " and the model when one is
    // known.
    SetText(IDC_FIRMWARE,
            adapter.driverVersionCopy + (adapter.modelText.empty() ? std::string() : " N " + adapter.modelText));
}

void CPageAbout::RefreshIpAddress()
{
    AdapterIpInfo record;
    const bool known = IpInfoCache::GetAdapterIpInfo(CurrentAdapter().IpAdapterName(), record);
    SetText(IDC_IP_ADDRESS, known && !record.ipAddresses.empty() ? record.ipAddresses.front().address : NoAddress);
}

std::string CPageAbout::RegulatoryDomainName(std::uint8_t domain)
{
    // Three codes share the Japan name.
    switch (domain) {
    case 0x10:
        return "USA";
    case 0x20:
        return "Canada";
    case 0x30:
        return "most of Europe";
    case 0x31:
        return "Spain";
    case 0x32:
        return "France";
    case 0x40:
    case 0x41:
    case 0x42:
        return "Japan";
    default:
        return {};
    }
}

std::string CPageAbout::ProgramDateText(const std::string& buildDate)
{
    std::string text = " " + buildDate;
    // The leading space moves the date right by one, so index 7 falls just after the day. Text
    // shorter than 7 characters gets no comma.
    if (text.size() >= ProgramDateCommaAt)
        text.insert(ProgramDateCommaAt, " ,");
    return text;
}

std::string CPageAbout::DriverDateText(const std::string& date)
{
    if (date.size() < DriverDateCommaFromEnd)
        return date;
    // The parameter is const, so the comma goes into a copy: "Dec 28 2004" is 11 characters long,
    // so the comma goes in at index 6.
    return std::string(date).insert(date.size() - DriverDateCommaFromEnd, ",");
}

// at() throws for an id that FieldGroup never created, instead of adding an entry.
void CPageAbout::SetText(int id, const std::string& text) { fields_.at(id)->setText(QString::fromStdString(text)); }

QString CPageAbout::Text(int id) const { return fields_.at(id)->text(); }

bool CPageAbout::IsFieldShown(int id) const { return !fields_.at(id)->isHidden(); }
