/*
 * Builds the status strip's labels and pictures once, registers each in one map under its control
 * id, and places them against the widget's width on every resize. RefreshStatusStrip is the one
 * entry point for a link snapshot. It sets the network, rate and channel texts, shows one link
 * picture and one security picture, moves the signal meter and switches the text colours. The
 * meter is a CIconProgress child with the range 0..100, and a down link passes -1 so that it shows
 * its marker. SetColours remembers the last link state so that the palettes are only touched when
 * that state changes.
 */
#include "ui/CDlgStatusBar.h"

#include "adapter/CNIC.h"
#include "adapter/LinkSnapshot.h"
#include "ui/BandTag.h"
#include "ui/CIconProgress.h"
#include "ui/Resources.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <random>

namespace {

const QColor StripPurple(51, 0, 102);
const QColor MeterPurple(49, 0, 99);
const QColor LinkDownText(255, 0, 0);
const QColor LabelText(255, 255, 255);
const QColor ValueText(213, 255, 44);
// Pixels between meter cells; with the meter's 16-pixel icons, neighbouring cells overlap by 3
// pixels.
constexpr int MeterStep = 13;

QString MacText(const std::array<std::uint8_t, 6>& address) { return QString::fromStdString(CNIC::FormatMac(address)); }

// A channel between the first and last of the list, as if the adapter were sweeping them.
int SweptChannel(int lo, int hi)
{
    // Seeded once from random_device and kept static, so successive calls continue one sequence
    // instead of reseeding each time.
    static std::minstd_rand random{std::random_device{}()};
    // An inverted range would wrap the unsigned count below, so it gives lo instead.
    if (hi < lo)
        return lo;
    // Example: lo 1 and hi 11 give 1 + random() % 11, a channel from 1 to 11 inclusive.
    return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1));
}

} // namespace

CDlgStatusBar::CDlgStatusBar(QWidget* parent)
    : QWidget(parent), background_(resources::Bitmap(IDB_STATUS_BACKGROUND)), meter_(new CIconProgress(this))
{
    // Every control goes into controls_ before Layout runs, because Layout and the setters look
    // each one up by id.
    AddText(IDC_NETWORK, {});
    AddText(IDC_CHANNEL_LABEL, QStringLiteral("Ch:"));
    AddText(IDC_CHANNEL, {});
    AddText(IDC_RATE, {});
    AddText(IDC_SIGNAL_LABEL, QStringLiteral("Signal "));
    AddPicture(IDC_LINK_DOWN, IDB_LINK_DOWN);
    AddPicture(IDC_LINK_UP_INFRASTRUCTURE, IDB_LINK_UP_INFRASTRUCTURE);
    AddPicture(IDC_LINK_UP_AD_HOC, IDB_LINK_UP_AD_HOC);
    AddPicture(IDC_DOWN_PRIVACY, IDB_LINK_DOWN_PRIVACY);
    AddPicture(IDC_DOWN_OPEN, IDB_LINK_DOWN_OPEN);
    AddPicture(IDC_UP_SECURED, IDB_LINK_UP_SECURED);
    AddPicture(IDC_UP_OPEN, IDB_LINK_UP_OPEN);
    // The template size is set before Layout so that the first positions use the strip's real
    // width. The meter gets its geometry there, before Create lays its cells out over that size.
    resize(TemplateSize);
    Layout();
    meter_->Create(IDI_METER_LIT, IDI_METER_MARKER, IDI_METER_UNLIT, MeterStep, MeterPurple, 0);
    meter_->SetRange(0, 100);
    meter_->SetPos(0);
    // colouredForLinkUp_ starts at -1, so this first call always applies the link-down red.
    SetColours(false);
}

QLabel* CDlgStatusBar::AddText(int id, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    controls_[id] = label;
    return label;
}

QLabel* CDlgStatusBar::AddPicture(int id, int bitmap)
{
    auto* picture = new QLabel(this);
    picture->setPixmap(resources::Bitmap(bitmap));
    picture->hide();
    controls_[id] = picture;
    return picture;
}

// Left to right: link picture, network, channel, rate, signal meter, security picture.
void CDlgStatusBar::Layout()
{
    const int w = width();
    // The 20-pixel pictures are centred vertically in the strip.
    const int middle = (Height - 20) / 2;
    for (int id : {IDC_LINK_DOWN, IDC_LINK_UP_INFRASTRUCTURE, IDC_LINK_UP_AD_HOC})
        controls_[id]->setGeometry(8, middle, 20, 20);
    for (int id : {IDC_DOWN_PRIVACY, IDC_DOWN_OPEN, IDC_UP_SECURED, IDC_UP_OPEN})
        controls_[id]->setGeometry(w - 28, middle, 20, 20);
    // Everything right of the network name is placed from the meter's left edge: the meter is 112
    // wide and ends 36 pixels from the right, which leaves room for the security picture at w -
    // 28.
    const int meterLeft = w - 36 - 112;
    meter_->setGeometry(meterLeft, 4, 112, Height - 8);
    controls_[IDC_SIGNAL_LABEL]->setGeometry(meterLeft - 46, 0, 46, Height);
    controls_[IDC_RATE]->setGeometry(meterLeft - 108, 0, 60, Height);
    controls_[IDC_CHANNEL]->setGeometry(meterLeft - 158, 0, 48, Height);
    controls_[IDC_CHANNEL_LABEL]->setGeometry(meterLeft - 182, 0, 24, Height);
    // The network label takes what is left between the link picture and the channel label, less a
    // 4-pixel gap: a width of 600 gives meterLeft 452 and a label width of 452 - 182 - 34 - 4 =
    // 232.
    controls_[IDC_NETWORK]->setGeometry(34, 0, meterLeft - 182 - 34 - 4, Height);
}

void CDlgStatusBar::resizeEvent(QResizeEvent*) { Layout(); }

// The background bitmap stretched over the strip, its last column left out.
void CDlgStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // When the bitmap resource fails to load, the strip is filled with plain purple instead.
    if (background_.isNull())
        painter.fillRect(rect(), StripPurple);
    else
        painter.drawPixmap(rect(), background_, QRect(0, 0, background_.width() - 1, background_.height()));
}

// A palette change makes each label lay its text out again: only on a change of state.
void CDlgStatusBar::SetColours(bool linkUp)
{
    // The stored state is -1, 0 or 1, so a call with an unchanged state returns before touching
    // any palette.
    if (colouredForLinkUp_ == (linkUp ? 1 : 0))
        return;
    colouredForLinkUp_ = linkUp ? 1 : 0;
    for (const int id : {IDC_NETWORK, IDC_CHANNEL_LABEL, IDC_CHANNEL, IDC_RATE, IDC_SIGNAL_LABEL}) {
        // Link up: channel and rate get the value colour, the captions and network name white.
        // Link down: all five turn red.
        const bool isValue = id == IDC_CHANNEL || id == IDC_RATE;
        QPalette palette = controls_[id]->palette();
        palette.setColor(QPalette::WindowText, !linkUp ? LinkDownText : isValue ? ValueText : LabelText);
        controls_[id]->setPalette(palette);
    }
}

void CDlgStatusBar::ShowPictures(std::initializer_list<int> shown)
{
    // Walks the ids from 1094 to 1100 in order, so it depends on the seven picture ids being
    // consecutive. Each id not in shown is hidden.
    for (int id = IDC_LINK_DOWN; id <= IDC_UP_OPEN; ++id)
        controls_[id]->setVisible(std::find(shown.begin(), shown.end(), id) != shown.end());
}

QString CDlgStatusBar::RateText(int rate)
{
    // 0 means no rate, which gives an empty text. Otherwise the halves are split: 13 gives "6"
    // plus ".5", followed by the unit text of string resource 2.
    if (rate == 0)
        return {};
    return QString::number(rate / 2) + (rate % 2 ? QStringLiteral(".5") : QString()) + resources::Text(2);
}

// Link up: the link's channel and the band of its network. Link down: the
// ad hoc channel, or a channel swept from the adapter's list.
QString CDlgStatusBar::ChannelText(const LinkSnapshot& link)
{
    if (link.up)
        return QString::number(link.channel) + BandTag(link.band);
    // An ad hoc adapter, or one with no channel list (lastChannel 0), shows its own channel. Only
    // a down infrastructure link with a list gets a random channel, which changes on every
    // refresh.
    if (!link.infrastructure || link.lastChannel == 0)
        return QString::number(link.channel);
    return QString::number(SweptChannel(link.firstChannel, link.lastChannel));
}

void CDlgStatusBar::RefreshStatusStrip(const LinkSnapshot& link)
{
    // Down: string resource 1 for the network and 27 for the rate. Up: format 26 is filled with
    // the network name and the BSSID text.
    if (!link.up) {
        controls_[IDC_NETWORK]->setText(resources::Text(1));
        ShowPictures({IDC_LINK_DOWN, link.privacy ? IDC_DOWN_PRIVACY : IDC_DOWN_OPEN});
        controls_[IDC_RATE]->setText(resources::Text(27));
    } else {
        controls_[IDC_NETWORK]->setText(resources::Format(26, {QString::fromStdString(link.networkName), MacText(link.bssid)}));
        ShowPictures({link.infrastructure ? IDC_LINK_UP_INFRASTRUCTURE : IDC_LINK_UP_AD_HOC,
                      link.secured ? IDC_UP_SECURED : IDC_UP_OPEN});
        controls_[IDC_RATE]->setText(RateText(link.transmitRate));
    }
    controls_[IDC_CHANNEL]->setText(ChannelText(link));
    // -1 makes the meter show its marker instead of lit cells. The meter clamps a quality value to
    // its 0..100 range.
    meter_->SetPos(link.up ? link.quality : -1);
    SetColours(link.up);
}

// at() throws std::out_of_range for an id that was never added.
QString CDlgStatusBar::Text(int id) const { return controls_.at(id)->text(); }

QColor CDlgStatusBar::TextColour(int id) const { return controls_.at(id)->palette().color(QPalette::WindowText); }

// isHidden is used instead of isVisible, so the answer does not depend on whether the strip itself
// is shown.
bool CDlgStatusBar::IsPictureShown(int id) const { return !controls_.at(id)->isHidden(); }
