/*
 * Turns throughput notifications into the page's figures and graphs. The constructor builds the
 * graph group and two figure groups into the base page's body. Each label is kept in a map keyed
 * by its control id, and SetText and Text reach it through that map. On each throughput code,
 * RefreshStatistics reads the current adapter's latest rates, totals and deltas, fills the labels,
 * and feeds one percentage to both the LED bar and the wave line. The percentage is computed from
 * the radio selection read at that moment. A new radio choice resets both graphs, and the refresh
 * count is static, so it is shared by every instance.
 */
#include "ui/CPageStatistics.h"

#include "adapter/CNIC.h"
#include "adapter/Notification.h"
#include "models/CNICMX10.h"
#include "ui/CLedBar.h"
#include "ui/CWaveLine.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int Margin = 8;
constexpr QSize LedBarSize(56, 80);
constexpr int GraphHeight = 80;
constexpr QMargins GroupMargins(8, 2, 8, 6);
constexpr int FieldSpacing = 2;
constexpr int FieldWidth = 96;
const QString NotAvailable = QStringLiteral("N/A");

// A delta above the limit is a counter that went backwards: no packets.
std::uint32_t PacketsPerSample(std::uint32_t delta) { return delta > CPageStatistics::MaxPacketDelta ? 0 : delta; }

} // namespace

CPageStatistics::CPageStatistics(PageHost& host, QWidget* parent)
    : CPropertyPageAdvanced(Frame, host, parent),
      ledBar_(new CLedBar(this)),
      waveLine_(new CWaveLine(this)),
      graphChoice_(new QButtonGroup(this))
{
    // The layout must come first, because it fills radios_, and at() throws std::out_of_range for
    // an id not yet stored.
    LayOut();
    // setChecked does not emit idClicked, so OnGraphChoice does not run here; graphSelection_
    // keeps its GraphTransmit default until the next read.
    radios_.at(IDC_GRAPH_TRANSMIT)->setChecked(true);
    connect(graphChoice_, &QButtonGroup::idClicked, this, &CPageStatistics::OnGraphChoice);
}

// The graphs with their choice on top, the transmit and receive figures side by side below.
void CPageStatistics::LayOut()
{
    auto* figures = new QHBoxLayout;
    figures->setSpacing(Margin);
    // Both groups are parented to Body(), whose layout is created below, so they take that
    // layout's place once added.
    figures->addWidget(FiguresGroup("Transmit Statistics", {{{IDC_TX_MBPS, "Tx Mbps:"},
                                                             {IDC_TX_PACKETS_PER_SECOND, "Tx Packets/s:"},
                                                             {IDC_TX_PACKETS, "Total Tx Packets:"},
                                                             {IDC_TX_ERRORS, "Tx Error:"}}}));
    figures->addWidget(FiguresGroup("Receive Statistics", {{{IDC_RX_MBPS, "Rx Mbps:"},
                                                            {IDC_RX_PACKETS_PER_SECOND, "Rx Packets/s:"},
                                                            {IDC_RX_PACKETS, "Total Rx Packets:"},
                                                            {IDC_RX_ERRORS, "Rx Error:"}}}));
    auto* body = new QVBoxLayout(&Body());
    body->setContentsMargins(Margin, 0, Margin, Margin);
    body->setSpacing(Margin);
    body->addWidget(GraphGroup());
    body->addLayout(figures);
    body->addStretch();
}

QWidget* CPageStatistics::GraphGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Transmit / Receive Performance (%)"), &Body());
    ledBar_->setParent(group);
    ledBar_->setFixedSize(LedBarSize);
    waveLine_->setParent(group);
    waveLine_->setFixedHeight(GraphHeight);
    auto* choices = new QVBoxLayout;
    const std::pair<int, const char*> radios[] = {
        {IDC_GRAPH_TRANSMIT, "Transmit"}, {IDC_GRAPH_RECEIVE, "Receive"}, {IDC_GRAPH_TOTAL, "Total (TX/RX)"}};
    for (const auto& [id, caption] : radios) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), group);
        // Subtracting the first radio's id gives ids 0, 1 and 2, the same values as GraphTransmit,
        // GraphReceive and GraphTotal, so checkedId can be compared with those constants directly.
        graphChoice_->addButton(radio, id - IDC_GRAPH_TRANSMIT);
        radios_[id] = radio;
        choices->addWidget(radio);
    }
    choices->addStretch();
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(GroupMargins);
    row->setSpacing(Margin);
    row->addWidget(ledBar_);
    // Stretch factor 1 gives the wave line all the width left over by the fixed-size LED bar and
    // the radio column.
    row->addWidget(waveLine_, 1);
    row->addLayout(choices);
    return group;
}

QWidget* CPageStatistics::FiguresGroup(const char* title, const std::array<std::pair<int, const char*>, 4>& fields)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), &Body());
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(GroupMargins);
    grid->setVerticalSpacing(FieldSpacing);
    // Column 0 holds the captions and takes the spare width, so the value fields stay at their
    // 96-pixel minimum on the right.
    grid->setColumnStretch(0, 1);
    int line = 0;
    for (const auto& [id, caption] : fields) {
        auto* field = new QLabel(group);
        field->setTextFormat(Qt::PlainText);
        field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        field->setMinimumWidth(FieldWidth);
        // Keyed by control id; SetText and Text look fields up here, so only the eight figure ids
        // are valid for them.
        fields_[id] = field;
        grid->addWidget(new QLabel(QString::fromLatin1(caption), group), line, 0);
        grid->addWidget(field, line++, 1);
    }
    return group;
}

void CPageStatistics::OnNotification(std::uint32_t code)
{
    // Every other notification code is ignored.
    if (code == NotifyThroughput)
        RefreshStatistics();
}

// The division is integral and happens before doubling, so the fraction is lost; for example,
// 12,500,000 bits per second gives 12, which doubles to 24.0.
double CPageStatistics::RateOf(std::uint32_t bitsPerSecond) { return bitsPerSecond / 1000000u * 2; }

int CPageStatistics::GraphPercent(int selection, double transmitRate, double receiveRate)
{
    const double rate = selection == GraphTransmit ? transmitRate
        : selection == GraphReceive                ? receiveRate
        : selection == GraphTotal                  ? transmitRate + receiveRate
                                                   : 0;
    // The rate is truncated to an int before scaling. Example: transmit 24 gives 2400 / 30 = 80;
    // Total with 24 + 12 gives 1200 / 10 = 120, clamped to 100. An unknown selection, such as -1
    // from checkedId when nothing is checked, falls through to 0.
    return std::clamp(static_cast<int>(rate) * 100 / FullScaleMbps, 0, 100);
}

void CPageStatistics::RefreshStatistics()
{
    // The static counter is incremented before the comparison below, so the first nine refreshes
    // of the program put 0 on the graphs, and the tenth is the first to draw a real value.
    ++refreshCount_;
    CNIC& adapter = CurrentAdapter();
    const TrafficPair<std::int32_t> latest = adapter.GetLatest();
    // The signed samples are converted to uint32 before RateOf scales them.
    const double transmitRate = RateOf(static_cast<std::uint32_t>(latest.transmit));
    const double receiveRate = RateOf(static_cast<std::uint32_t>(latest.receive));
    // The selection is read on every refresh, so the percentage always follows the radio that is
    // checked now.
    ReadGraphSelection();
    SetText(IDC_RX_MBPS, QString::asprintf("%.2f", receiveRate));
    SetText(IDC_TX_MBPS, QString::asprintf("%.2f", transmitRate));
    const TrafficPair<std::uint32_t> totals = adapter.GetTotals();
    SetText(IDC_TX_PACKETS, QString::number(totals.transmit));
    SetText(IDC_RX_PACKETS, QString::number(totals.receive));
    const TrafficPair<std::uint32_t> deltas = adapter.GetDeltas();
    SetText(IDC_TX_PACKETS_PER_SECOND, QString::number(PacketsPerSample(deltas.transmit)));
    SetText(IDC_RX_PACKETS_PER_SECOND, QString::number(PacketsPerSample(deltas.receive)));
    ShowErrorCounts();
    const int percent =
        refreshCount_ < SettlingRefreshes ? 0 : GraphPercent(graphSelection_, transmitRate, receiveRate);
    ledBar_->SetValue(percent);
    // Both graphs get the same value, including the zeros of the settling period.
    waveLine_->AddValue(percent);
}

// Only the MX-10 counts errors: the driver's transmit errors, and for
// receive the counter of its statistics block kept at the last sample.
void CPageStatistics::ShowErrorCounts()
{
    auto* mx10 = dynamic_cast<CNICMX10*>(&CurrentAdapter());
    if (!mx10) {
        SetText(IDC_TX_ERRORS, NotAvailable);
        SetText(IDC_RX_ERRORS, NotAvailable);
        return;
    }
    // Both start at -1, so a count that GetErrorCounts leaves unset is shown as -1.
    std::int32_t transmitErrors = -1;
    std::int32_t receiveErrors = -1;
    mx10->GetErrorCounts(transmitErrors, receiveErrors);
    SetText(IDC_TX_ERRORS, QString::number(transmitErrors));
    SetText(IDC_RX_ERRORS, QString::number(static_cast<std::int32_t>(mx10->ExtraCounter())));
}

// In an exclusive group with one radio checked, the id is 0 to 2; it is -1 only when no radio is
// checked.
void CPageStatistics::ReadGraphSelection() { graphSelection_ = graphChoice_->checkedId(); }

// A new choice starts both graphs afresh.
void CPageStatistics::OnGraphChoice()
{
    ReadGraphSelection();
    // The graphs are cleared here; the next refresh redraws them from the new selection.
    ledBar_->Reset();
    waveLine_->Clear();
}

// std::map::at throws for an id that FiguresGroup did not store, such as IDC_LED_BAR.
void CPageStatistics::SetText(int id, const QString& text) { fields_.at(id)->setText(text); }

QString CPageStatistics::Text(int id) const { return fields_.at(id)->text(); }
