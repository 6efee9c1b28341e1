/*
 * Edits a profile's radio settings: power saving, preamble, transmit power, the wireless-mode
 * check boxes and the two threshold sliders. The constructor builds the controls and fills the
 * lists in table order. The values reach the controls only at the first show, taken from the
 * profile if LoadProfile was called, else from the defaults if UseDefaults was called, else from
 * the members' initial values. "Use Default" resets the controls only. accept refuses an empty
 * mode choice, then copies the controls into the result members. CheckedModes reads modeFlags_, a
 * snapshot of the boxes taken at first show and at OK, not the boxes' live state.
 */
#include "ui/CAdvancedSetting.h"

#include "adapter/CNIC.h"
#include "models/RegulatoryTables.h"
#include "ui/DialogUnits.h"
#include "ui/InformationBox.h"
#include "ui/Resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int TextChooseMode = 23;
// The sliders are ticked every 100 units and move 50 per page step.
constexpr int TickInterval = 100;
constexpr int PageStep = 50;
// Positions in the lists, which follow the tables below: index 2 of the power-saving list carries
// value 2 and index 1 of the preamble list carries 1, the same as the members' initial values.
constexpr int PowerSavingOffIndex = 0;
constexpr int PowerSavingNormalIndex = 2;
constexpr int PreambleAutoIndex = 1;
constexpr int TxPowerFullIndex = 0;
constexpr QColor ValueColour(0, 0, 255);

// A list entry's resource text id and the value stored as its item data.
struct ListEntry {
    int text;
    int value;
};
constexpr ListEntry PowerSavingEntries[] = {{35, 0}, {36, 1}, {37, 2}};
constexpr ListEntry PreambleEntries[] = {{39, 0}, {40, 1}};
// Transmit power by list order: the texts and their percents.
constexpr ListEntry TxPowerEntries[] = {{41, 100}, {42, 50}, {43, 25}, {44, 12}, {45, 6}};
// The percent of the first transmit-power entry, also used whenever no entry matches.
constexpr std::uint8_t TxPowerFull = 100;

// Adds the items in table order, so each item's index equals its table position, which the index
// constants rely on.
template <std::size_t N>
void Fill(QComboBox& list, const ListEntry (&entries)[N])
{
    for (const ListEntry& entry : entries)
        list.addItem(resources::Text(entry.text), entry.value);
}

// The range runs from the given minimum to 2346, so the fragmentation slider spans 256 to 2346 and
// the RTS slider 0 to 2346.
QSlider* MakeSlider(int minimum)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, CAdvancedSetting::ThresholdMaximum);
    slider->setTickInterval(TickInterval);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(PageStep);
    return slider;
}

// The selected entry's value; the former value when nothing is selected.
std::uint8_t SelectedValue(const QComboBox& list, std::uint8_t former)
{
    // The item data is narrowed to 8 bits; every table value fits.
    return list.currentIndex() < 0 ? former : static_cast<std::uint8_t>(list.currentData().toInt());
}

// The label that shows a slider's current value, drawn in blue.
QLabel* MakeValueLabel()
{
    auto* label = new QLabel;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ValueColour);
    label->setPalette(palette);
    label->setMinimumWidth(dialogunits::ToPixelsX(20));
    return label;
}

} // namespace

// The table's order is the index shared by modeBoxes_ and modeFlags_: box i has entry i's caption
// and mode code.
const std::array<CAdvancedSetting::ModeBoxEntry, 5>& CAdvancedSetting::ModeBoxes()
{
    static constexpr std::array<ModeBoxEntry, 5> boxes{{
        {IDC_MODE_11B, "11Mbps 802.11b(2.4GHz)", kWirelessMode11b},
        {IDC_MODE_11G, "54Mbps 802.11g(2.4GHz)", kWirelessMode11g},
        {IDC_MODE_11A, "54Mbps 802.11a(5GHz)", kWirelessMode11a},
        {IDC_MODE_11A_TURBO, "108Mbps 802.11a(5GHz)", kWirelessModeTurbo11a},
        {IDC_MODE_11G_TURBO, "108Mbps 802.11g(2.4GHz)", kWirelessModeTurbo11g},
    }};
    return boxes;
}

CAdvancedSetting::CAdvancedSetting(const CNIC& adapter, QWidget* parent)
    : QDialog(parent),
      adapter_(adapter),
      powerSavingList_(new QComboBox),
      preambleList_(new QComboBox),
      txPowerList_(new QComboBox),
      fragmentSlider_(MakeSlider(FragmentMinimum)),
      rtsSlider_(MakeSlider(RtsMinimum)),
      fragmentValue_(MakeValueLabel()),
      rtsValue_(MakeValueLabel()),
      ok_(new QPushButton(QStringLiteral("&OK"))),
      cancel_(new QPushButton(QStringLiteral("Cance&l"))),
      useDefault_(new QPushButton(QStringLiteral("Use &Default")))
{
    setWindowTitle(QStringLiteral("Advanced Settings"));
    // Each box takes entry i's caption, so its index matches the table.
    for (std::size_t i = 0; i < modeBoxes_.size(); ++i)
        modeBoxes_[i] = new QCheckBox(QString::fromLatin1(ModeBoxes()[i].caption));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BuildPowerGroup());
    layout->addLayout(BuildModeGroup());
    layout->addLayout(BuildThresholdGroup());
    layout->addLayout(BuildButtons());
    FillLists();
    // Fills the value labels now. The sliders stay at their initial positions until InitValues
    // sets the real thresholds.
    ShowThresholds();
    // Keeps each value label in step while its slider is dragged.
    connect(fragmentSlider_, &QSlider::valueChanged, this, &CAdvancedSetting::ShowThresholds);
    connect(rtsSlider_, &QSlider::valueChanged, this, &CAdvancedSetting::ShowThresholds);
}

QLayout* CAdvancedSetting::BuildPowerGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Radio"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Power &Saving:"), powerSavingList_);
    form->addRow(QStringLiteral("2.4GHz &Preamble:"), preambleList_);
    form->addRow(QStringLiteral("&Transmit Power:"), txPowerList_);
    auto* row = new QVBoxLayout;
    row->addWidget(group);
    return row;
}

QLayout* CAdvancedSetting::BuildModeGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Wireless Mode"));
    auto* boxes = new QVBoxLayout(group);
    for (QCheckBox* box : modeBoxes_)
        boxes->addWidget(box);
    auto* row = new QVBoxLayout;
    row->addWidget(group);
    return row;
}

// Each slider with its name, its value label and its range's end labels.
QLayout* CAdvancedSetting::BuildThresholdGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Thresholds"));
    auto* grid = new QGridLayout(group);
    // Each slider takes two grid rows: its name and value on the first, and its minimum, the
    // slider and 2346 on the second. That is why the RTS slider starts at row 2.
    const auto addSlider = [grid](int row, const QString& name, QSlider* slider, QLabel* value, int minimum) {
        auto* label = new QLabel(name);
        label->setBuddy(slider);
        grid->addWidget(label, row, 0, 1, 3);
        grid->addWidget(value, row, 3, Qt::AlignRight);
        grid->addWidget(new QLabel(QString::number(minimum)), row + 1, 0);
        grid->addWidget(slider, row + 1, 1, 1, 2);
        grid->addWidget(new QLabel(QString::number(ThresholdMaximum)), row + 1, 3);
    };
    addSlider(0, QStringLiteral("&Fragmentation Threshold:"), fragmentSlider_, fragmentValue_, FragmentMinimum);
    addSlider(2, QStringLiteral("&RTS/CTS Threshold:"), rtsSlider_, rtsValue_, RtsMinimum);
    // Column 1 is the first of the two columns the slider spans.
    grid->setColumnMinimumWidth(1, dialogunits::ToPixelsX(150));
    auto* row = new QVBoxLayout;
    row->addWidget(group);
    return row;
}

QLayout* CAdvancedSetting::BuildButtons()
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(useDefault_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    ok_->setDefault(true);
    // QDialog::accept is virtual, so clicking OK runs this class's accept with its mode check.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(useDefault_, &QPushButton::clicked, this, &CAdvancedSetting::OnUseDefault);
    return buttons;
}

void CAdvancedSetting::SetAdHoc(bool adHoc) { adHoc_ = adHoc; }

// The values are applied at the first show. A profile loaded after the dialog has been shown does
// not change the controls.
void CAdvancedSetting::LoadProfile(const CNICProfile& profile)
{
    profile_ = profile;
    // The mode set is taken now; the other values are taken at the first show.
    modeSet_ = static_cast<std::uint32_t>(profile.NetworkTypesDesired);
    useProfile_ = true;
}

// Has no effect when a profile was also loaded, because InitValues tries the profile first.
void CAdvancedSetting::UseDefaults() { useDefaults_ = true; }

void CAdvancedSetting::SetProfileName(const QString& name)
{
    setWindowTitle(name.isEmpty() ? QStringLiteral("Advanced Settings") : QStringLiteral("Advanced Settings - %1").arg(name));
}

QCheckBox& CAdvancedSetting::ModeBox(int id)
{
    const auto& boxes = ModeBoxes();
    // Finds the box by control id through its position in the table.
    const auto found = std::ranges::find(boxes, id, &ModeBoxEntry::id);
    Q_ASSERT(found != boxes.end());
    return *modeBoxes_[static_cast<std::size_t>(found - boxes.begin())];
}

// Built from modeFlags_, so after a cancel it still reflects the boxes as they were at the first
// show.
std::uint32_t CAdvancedSetting::CheckedModes() const
{
    std::uint32_t modes = 0;
    for (std::size_t i = 0; i < modeFlags_.size(); ++i)
        if (modeFlags_[i])
            modes |= ModeBoxes()[i].modeCode;
    return modes;
}

bool CAdvancedSetting::IsModeChecked(std::uint32_t modeCode) const { return (CheckedModes() & modeCode) != 0; }

// Matches the text against each entry's resource text; an unknown text counts as 100 percent.
std::uint8_t CAdvancedSetting::TxPowerOfText(const QString& text)
{
    for (const ListEntry& entry : TxPowerEntries)
        if (text == resources::Text(entry.text))
            return static_cast<std::uint8_t>(entry.value);
    return TxPowerFull;
}

QString CAdvancedSetting::TxPowerText(std::uint8_t percent)
{
    // A percent that is not in the table, for example 30, gets the first entry's text, the one for
    // 100 percent.
    const auto found = std::ranges::find(TxPowerEntries, int{percent}, &ListEntry::value);
    return resources::Text(found != std::end(TxPowerEntries) ? found->text : TxPowerEntries[0].text);
}

void CAdvancedSetting::FillLists()
{
    Fill(*powerSavingList_, PowerSavingEntries);
    Fill(*preambleList_, PreambleEntries);
    Fill(*txPowerList_, TxPowerEntries);
    txPowerList_->setCurrentIndex(TxPowerFullIndex);
}

// The values are set up when the dialog first shows, after the caller has
// said where they come from.
void CAdvancedSetting::showEvent(QShowEvent* event)
{
    // initialised_ limits the set-up to the first show; later shows keep whatever the controls
    // hold.
    if (!initialised_) {
        initialised_ = true;
        InitValues();
    }
    QDialog::showEvent(event);
}

void CAdvancedSetting::InitValues()
{
    // With neither source set, the members' initial values apply: power saving 2, preamble 1,
    // power 100, both thresholds 2346 and mode set 0.
    if (useProfile_)
        TakeProfileValues();
    else if (useDefaults_)
        TakeDefaultValues();
    // QSlider clamps out-of-range values, so a stored fragmentation threshold of 100 shows as 256.
    fragmentSlider_->setValue(fragmentThreshold_);
    rtsSlider_->setValue(rtsThreshold_);
    SelectPowerSaving();
    // A value with no matching entry makes findData return -1, which clears the selection; accept
    // then keeps the former value.
    SelectByData(*preambleList_, preamble_);
    ShowThresholds();
    // The boxes are set before their flags are copied, so modeFlags_ matches what is shown.
    SetModeBoxes(modeSet_);
    TakeModeFlags();
    // An unknown stored percent selects the 100 percent entry through TxPowerText.
    txPowerList_->setCurrentIndex(txPowerList_->findText(TxPowerText(txPower_)));
}

void CAdvancedSetting::TakeProfileValues()
{
    powerSaving_ = static_cast<std::uint8_t>(profile_.PowerMode);
    preamble_ = profile_.Preamble;
    txPower_ = profile_.TXPower;
    fragmentThreshold_ = profile_.FragmentThreshold;
    rtsThreshold_ = profile_.RTSThreshold;
    // Cleared so that a later InitValues call would not take the profile again.
    useProfile_ = false;
}

void CAdvancedSetting::TakeDefaultValues()
{
    powerSaving_ = PowerSavingEntries[PowerSavingNormalIndex].value;
    preamble_ = PreambleEntries[PreambleAutoIndex].value;
    txPower_ = TxPowerFull;
    fragmentThreshold_ = ThresholdMaximum;
    rtsThreshold_ = ThresholdMaximum;
    // A mode set of 0 makes SetModeBoxes check every supported mode.
    modeSet_ = 0;
    useDefaults_ = false;
}

// In ad hoc power saving is off and cannot be changed.
void CAdvancedSetting::SelectPowerSaving()
{
    // The list is re-enabled outside ad hoc; in ad hoc it shows Off whatever the profile holds.
    powerSavingList_->setEnabled(!adHoc_);
    if (adHoc_)
        powerSavingList_->setCurrentIndex(PowerSavingOffIndex);
    else
        SelectByData(*powerSavingList_, powerSaving_);
}

void CAdvancedSetting::SelectByData(QComboBox& list, int value) { list.setCurrentIndex(list.findData(value)); }

// Only the modes the adapter supports can be chosen; an empty mode set means
// all of them. In ad hoc the boxes show the modes but cannot be changed.
void CAdvancedSetting::SetModeBoxes(std::uint32_t modeSet)
{
    EnableSupportedModeBoxes();
    // Boxes are only checked here, never cleared, so a box that is already checked stays checked.
    for (std::size_t i = 0; i < modeBoxes_.size(); ++i) {
        QCheckBox* box = modeBoxes_[i];
        // The isEnabled test relies on EnableSupportedModeBoxes running first, so unsupported
        // modes stay unchecked even in ad hoc.
        if (box->isEnabled() && (modeSet == 0 || (modeSet & ModeBoxes()[i].modeCode) != 0))
            box->setChecked(true);
    }
    // Run last, so in ad hoc the boxes are checked as in infrastructure mode and only then locked.
    DisableModeBoxesInAdHoc();
}

void CAdvancedSetting::EnableSupportedModeBoxes()
{
    for (std::size_t i = 0; i < modeBoxes_.size(); ++i)
        modeBoxes_[i]->setEnabled((adapter_.supportedModes & ModeBoxes()[i].modeCode) != 0);
}

void CAdvancedSetting::DisableModeBoxesInAdHoc()
{
    if (!adHoc_)
        return;
    for (QCheckBox* box : modeBoxes_)
        box->setEnabled(false);
}

void CAdvancedSetting::ReadSliders()
{
    fragmentThreshold_ = fragmentSlider_->value();
    rtsThreshold_ = rtsSlider_->value();
}

void CAdvancedSetting::ShowThresholds()
{
    fragmentValue_->setText(QString::number(fragmentSlider_->value()));
    rtsValue_->setText(QString::number(rtsSlider_->value()));
}

std::uint32_t CAdvancedSetting::BoxModes() const
{
    std::uint32_t modes = 0;
    for (std::size_t i = 0; i < modeBoxes_.size(); ++i)
        if (modeBoxes_[i]->isChecked())
            modes |= ModeBoxes()[i].modeCode;
    return modes;
}

void CAdvancedSetting::TakeModeFlags()
{
    for (std::size_t i = 0; i < modeBoxes_.size(); ++i)
        modeFlags_[i] = modeBoxes_[i]->isChecked();
}

void CAdvancedSetting::OnUseDefault()
{
    // Only the controls change here; the result members change on OK, so Cancel discards the
    // reset.
    SetModeBoxes(0);
    fragmentSlider_->setValue(ThresholdMaximum);
    rtsSlider_->setValue(ThresholdMaximum);
    // In ad hoc power saving goes back to Off rather than Normal, as SelectPowerSaving requires.
    powerSavingList_->setCurrentIndex(adHoc_ ? PowerSavingOffIndex : PowerSavingNormalIndex);
    preambleList_->setCurrentIndex(PreambleAutoIndex);
    txPowerList_->setCurrentIndex(TxPowerFullIndex);
    ShowThresholds();
}

// Takes the controls' values; at least one wireless mode must be chosen.
void CAdvancedSetting::accept()
{
    // The dialog stays open until at least one box is checked.
    if (BoxModes() == 0) {
        ShowInformation(this, resources::Text(TextChooseMode));
        return;
    }
    // A list with no selection keeps the member's previous value.
    powerSaving_ = SelectedValue(*powerSavingList_, powerSaving_);
    preamble_ = SelectedValue(*preambleList_, preamble_);
    ReadSliders();
    TakeModeFlags();
    // The percent is recovered from the item's text; with no selection it is 100.
    txPower_ = txPowerList_->currentIndex() < 0 ? TxPowerFull : TxPowerOfText(txPowerList_->currentText());
    QDialog::accept();
}
