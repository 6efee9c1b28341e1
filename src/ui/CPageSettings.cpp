/*
 * Edits one wireless profile for the host's current adapter: the constructor creates every control
 * into a map keyed by control ID, lays them out, and wires them to handlers. Mirror fields
 * (profile name, network name, key and passphrase texts, network-type and key-entry indexes) are
 * pulled from the widgets by ReadControls and pushed back by the Show methods, while editProfile_
 * holds the profile being edited, fed by stored profiles, scan entries and the Advanced and Ad-Hoc
 * dialogs. LoadProfileIntoPage puts a profile on the controls and BuildProfileFromPage makes one
 * back from them. ApplySettings hands that profile to the adapter as its working profile, and
 * SaveProfile stores it through the profile manager. quiet_ silences the secret fields' change
 * handlers while code writes them, and modified_ follows the host's Apply button.
 */
#include "ui/CPageSettings.h"

#include "adapter/CNIC.h"
#include "models/RegulatoryTables.h"
#include "profiles/CRegistry.h"
#include "profiles/ModelCodes.h"
#include "profiles/NdisKeyRecord.h"
#include "profiles/SecretProtection.h"
#include "ui/CAdHocSetting.h"
#include "ui/CAdvancedSetting.h"
#include "ui/CDlgAdvSecurity.h"
#include "ui/CDlgPopShow.h"
#include "ui/CDlgValidate.h"
#include "ui/CStaticBitmap.h"
#include "ui/CVexaEdit.h"
#include "ui/DialogUnits.h"
#include "ui/InformationBox.h"
#include "ui/PasswordEcho.h"
#include "ui/Resources.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

// String-table ids for resources::Text and resources::Format; several of the texts also act as
// markers the page compares names against, such as the "Default" profile, "New Profile" and the
// any-network entry.
constexpr int StringPassphraseEmpty = 10;
constexpr int StringKeyLength = 12;
constexpr int StringAdHocSsidEmpty = 13;
constexpr int StringAnyNetwork = 14;
constexpr int StringProfileExists = 16;
constexpr int StringDefault = 17;
constexpr int StringNewProfile = 18;
constexpr int StringNameEmpty = 19;
constexpr int StringNameNew = 20;
constexpr int StringNameReserved = 21;
constexpr int StringAny = 22;
constexpr int StringSsidIsAny = 30;
constexpr int StringPskLength = 31;
constexpr int StringPskHex = 34;
constexpr int StringDefaultNetwork = 52;
constexpr int StringDefaultPskPassphrase = 53;
constexpr int StringDeleteProfile = 180;
constexpr int StringSecretsUnreadable = 181;
constexpr int StringRetypeSecrets = 182;

// Values of the default profile state.
constexpr std::int32_t DefaultPowerMode = 2;
constexpr std::uint8_t DefaultTxPower = 100;
constexpr std::uint8_t DefaultPreamble = 1;

// Wireless-mode codes the page looks at, as the profile holds them.
constexpr std::int32_t Mode11b = kWirelessMode11b;
constexpr std::int32_t Mode11g = kWirelessMode11g;
constexpr std::int32_t Mode11a = kWirelessMode11a;

// Four WEP key slots, listed as "Key 1:" to "Key 4:" by ResetToDefaults; a list row's index is the
// profile's key index, 0 to 3.
constexpr int KeyIndexCount = 4;
constexpr QSize SecurityIconSize(11, 16);
constexpr QSize InfrastructureIconSize(29, 19);
constexpr QSize AdHocIconSize(27, 29);
constexpr QMargins GroupMargins(6, 2, 6, 4);
constexpr int RowSpacing = 3;
// Width shared by the two key-size lists and the key-index list, converted from dialog units to
// pixels on the horizontal axis.
constexpr int NarrowListWidth = dialogunits::ToPixelsX(44);

QString Text(int id) { return resources::Text(id); }

// Used wherever a typed name is matched against a marker text, so "default" or "DEFAULT" count as
// the reserved "Default" name.
bool SameIgnoringCase(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

// A combo box that tells when its list is about to drop down.
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;

    // onDropDown runs before the base class opens the popup, so items refilled by the callback are
    // the ones that drop down; with no callback set this is a plain combo box.
    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};

// A combo box with an edit field that changes its selection only when the
// user chooses from the list: typing a listed name (and leaving the field)
// neither completes it nor selects that item.
void MakeTypedEntryOnly(QComboBox& combo)
{
    combo.setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the list as a new item.
    combo.setInsertPolicy(QComboBox::NoInsert);
    combo.setCompleter(nullptr);
    QObject::disconnect(combo.lineEdit(), &QLineEdit::editingFinished, &combo, nullptr);
}

// Each item's data is a key length in hex digits, which SelectedDigits and SelectKeySize read;
// clearing first lets ResetToDefaults refill the list without duplicate rows.
void FillKeySizes(QComboBox& list)
{
    list.clear();
    list.addItem(QStringLiteral("64bit"), CPageSettings::KeyDigits64);
    list.addItem(QStringLiteral("128bit"), CPageSettings::KeyDigits128);
}

QRadioButton* Radio(const char* text) { return new QRadioButton(QString::fromLatin1(text)); }
QPushButton* Button(const char* text) { return new QPushButton(QString::fromLatin1(text)); }

} // namespace

// Order matters here: controls must exist in controls_ before layout, icons and handlers look them
// up, and ResetToDefaults must fill the key-size lists before LimitKeyField reads one.
// SetModified(false) starts the page with Apply disabled.
CPageSettings::CPageSettings(PageHost& host, QWidget* parent)
    : CPropertyPageAdvanced(Frame, host, parent), profiles_(new ProfileListModel(this))
{
    CreateControls();
    LayOutControls();
    PlaceIcons();
    ConnectHandlers();
    ResetToDefaults();
    SetModified(false);
    // The splash is owned by the page and parented to the top-level window.
    splash_ = std::make_unique<CDlgPopShow>(window());
    // After the splash closes, focus goes to the profile list while this page is visible, and to
    // the window otherwise.
    splash_->SetFocusTarget([this]() -> QWidget* {
        return isVisible() ? static_cast<QWidget*>(&Item<QComboBox>(IDC_PROFILE_NAME)) : window();
    });
    // The adapter list is not there yet: the scan list is read at the first refresh.
    Item<QComboBox>(IDC_SSID).addItem(Text(StringAnyNetwork));
    // ResetToDefaults has just selected the first key-size item, so the key field starts limited
    // to the 64-bit digit count.
    LimitKeyField(SelectedDigits(IDC_KEY_SIZE));
}

CPageSettings::~CPageSettings() = default;

template <class Control>
Control* CPageSettings::Add(int id, Control* control)
{
    controls_[id] = control;
    return control;
}

// The controls in the page's order, top to bottom.
void CPageSettings::CreateControls()
{
    auto* profile = Add(IDC_PROFILE_NAME, new QComboBox);
    MakeTypedEntryOnly(*profile);
    // The profile list's rows come from profiles_, which Refresh rebuilds from the manager.
    profile->setModel(profiles_);
    Add(IDC_SAVE_PROFILE, Button("&Save Profile"));
    Add(IDC_DELETE_PROFILE, Button("D&elete Profile"));
    auto* ssid = Add(IDC_SSID, new DropDownCombo);
    MakeTypedEntryOnly(*ssid);
    ssid->lineEdit()->setMaxLength(SsidLimit);
    // Every drop-down of the network list re-reads the scan list, keeping the typed name selected
    // when it is listed.
    ssid->onDropDown = [this] { RefreshSsidList(false); };
    Add(IDC_ADVANCED_SETTINGS, Button("A&dvanced Settings"));
    Add(IDC_INFRASTRUCTURE_ICON, new CStaticBitmap);
    Add(IDC_INFRASTRUCTURE, new QRadioButton);
    Add(IDC_INFRASTRUCTURE_LABEL, new QLabel(QStringLiteral("Access Point (Infrastructure)")));
    Add(IDC_AD_HOC_ICON, new CStaticBitmap);
    Add(IDC_AD_HOC, new QRadioButton);
    Add(IDC_AD_HOC_LABEL, new QLabel(QStringLiteral("Computer-to-Computer (Ad Hoc)")));
    Add(IDC_INITIATE_AD_HOC, Button("&Initiate Ad-Hoc"));
    Add(IDC_SECURITY_ICON, new CStaticBitmap);
    Add(IDC_DISABLE, Radio("Disa&ble"));
    Add(IDC_WEP, Radio("&WEP"));
    Add(IDC_WPA_PSK, Radio("WPA-PS&K"));
    // The Advanced Security button starts hidden; the handlers below only enable or disable it.
    Add(IDC_ADVANCED_SECURITY, Button("Adva&nced Security"))->setVisible(false);
    Add(IDC_USE_PASSPHRASE, Radio("Create with &Passphrase"));
    Add(IDC_PASSPHRASE_LABEL, new QLabel(QStringLiteral("Passphrase:")));
    Add(IDC_PASSPHRASE, new CVexaEdit);
    Add(IDC_PASSPHRASE_KEY_SIZE, new QComboBox);
    Add(IDC_ENTER_KEY, Radio("Enter Key &Manually"));
    Add(IDC_KEY_INDEX, new QComboBox);
    Add(IDC_KEY, new CVexaEdit);
    Add(IDC_KEY_SIZE, new QComboBox);
    // Both secret fields always show '*' for every character.
    auto& passphrase = Item<CVexaEdit>(IDC_PASSPHRASE);
    passphrase.SetAnyText(true);
    passphrase.setMaxLength(PassphraseLimit);
    EchoAsterisks(passphrase);
    EchoAsterisks(Item<CVexaEdit>(IDC_KEY));
    // Three radio groups: network type, security, how the WEP key is entered.
    for (const std::vector<int>& ids : {std::vector{IDC_INFRASTRUCTURE, IDC_AD_HOC},
                                        std::vector{IDC_DISABLE, IDC_WEP, IDC_WPA_PSK},
                                        std::vector{IDC_USE_PASSPHRASE, IDC_ENTER_KEY}}) {
        // A QButtonGroup is exclusive by default; each button's group ID equals its control ID,
        // and SetChecked relies on every radio belonging to one of these groups.
        auto* group = new QButtonGroup(this);
        for (int id : ids)
            group->addButton(&Item<QRadioButton>(id), id);
    }
}

// Two columns, as the template has them: the profile and the network on the
// left, the security on the right.
void CPageSettings::LayOutControls()
{
    // at() throws for an ID that CreateControls never added, instead of inserting a null entry.
    const auto widget = [this](int id) { return controls_.at(id); };
    for (int id : {IDC_PASSPHRASE_KEY_SIZE, IDC_KEY_SIZE, IDC_KEY_INDEX})
        widget(id)->setFixedWidth(NarrowListWidth);
    for (int id : {IDC_INFRASTRUCTURE_LABEL, IDC_AD_HOC_LABEL})
        static_cast<QLabel*>(widget(id))->setBuddy(widget(id - (IDC_INFRASTRUCTURE_LABEL - IDC_INFRASTRUCTURE)));

    auto* profiles = new QGroupBox(QStringLiteral("Profiles"));
    auto* profileGrid = new QGridLayout(profiles);
    // The name spans all three columns and column 0 stretches, which pushes the Save and Delete
    // buttons in row 1 to the right.
    profileGrid->addWidget(widget(IDC_PROFILE_NAME), 0, 0, 1, 3);
    profileGrid->setColumnStretch(0, 1);
    profileGrid->addWidget(widget(IDC_SAVE_PROFILE), 1, 1);
    profileGrid->addWidget(widget(IDC_DELETE_PROFILE), 1, 2);

    auto* network = new QGroupBox(QStringLiteral("Network Name (SSID)"));
    auto* networkGrid = new QGridLayout(network);
    networkGrid->addWidget(widget(IDC_SSID), 0, 0, 1, 3);
    for (int row : {1, 2}) {
        // Row 2 reaches the ad-hoc radio and label by adding the distance between the two radio
        // IDs to the infrastructure IDs, so the ID pairs must stay evenly spaced.
        const int offset = row == 1 ? 0 : IDC_AD_HOC - IDC_INFRASTRUCTURE;
        networkGrid->addWidget(widget(row == 1 ? IDC_INFRASTRUCTURE_ICON : IDC_AD_HOC_ICON), row, 0, Qt::AlignCenter);
        networkGrid->addWidget(widget(IDC_INFRASTRUCTURE + offset), row, 1);
        networkGrid->addWidget(widget(IDC_INFRASTRUCTURE_LABEL + offset), row, 2);
    }
    auto* networkButtons = new QHBoxLayout;
    networkButtons->addStretch();
    networkButtons->addWidget(widget(IDC_ADVANCED_SETTINGS));
    networkButtons->addWidget(widget(IDC_INITIATE_AD_HOC));
    networkGrid->addLayout(networkButtons, 3, 0, 1, 3);
    networkGrid->setColumnStretch(2, 1);

    auto* security = new QGroupBox(QStringLiteral("Security"));
    auto* securityGrid = new QGridLayout(security);
    auto* choices = new QHBoxLayout;
    choices->addWidget(widget(IDC_SECURITY_ICON));
    choices->addSpacing(RowSpacing);
    for (int id : {IDC_DISABLE, IDC_WEP, IDC_WPA_PSK})
        choices->addWidget(widget(id));
    choices->addStretch();
    securityGrid->addLayout(choices, 0, 0, 1, 3);
    securityGrid->addWidget(widget(IDC_USE_PASSPHRASE), 1, 0, 1, 3);
    securityGrid->addWidget(widget(IDC_PASSPHRASE_LABEL), 2, 0);
    securityGrid->addWidget(widget(IDC_PASSPHRASE), 2, 1);
    securityGrid->addWidget(widget(IDC_PASSPHRASE_KEY_SIZE), 2, 2);
    securityGrid->addWidget(widget(IDC_ENTER_KEY), 3, 0, 1, 3);
    securityGrid->addWidget(widget(IDC_KEY_INDEX), 4, 0);
    securityGrid->addWidget(widget(IDC_KEY), 4, 1);
    securityGrid->addWidget(widget(IDC_KEY_SIZE), 4, 2);
    // The hidden Advanced Security button still takes its grid cell in row 5.
    securityGrid->addWidget(widget(IDC_ADVANCED_SECURITY), 5, 1, 1, 2);
    securityGrid->setColumnStretch(1, 1);

    for (QGridLayout* grid : {profileGrid, networkGrid, securityGrid}) {
        grid->setContentsMargins(GroupMargins);
        grid->setVerticalSpacing(RowSpacing);
    }
    auto* left = new QVBoxLayout;
    left->setSpacing(RowSpacing);
    left->addWidget(profiles);
    left->addWidget(network);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(security);
    right->addStretch();
    auto* body = new QHBoxLayout(&Body());
    body->setContentsMargins(8, 0, 8, 0);
    // The two columns share width in the ratio 11 to 9.
    body->addLayout(left, 11);
    body->addLayout(right, 9);
}

// Each bitmap is drawn with white as transparent and given the fixed size its picture needs.
void CPageSettings::PlaceIcons()
{
    const std::tuple<int, int, QSize> icons[] = {{IDC_SECURITY_ICON, IDB_SECURITY, SecurityIconSize},
                                                 {IDC_INFRASTRUCTURE_ICON, IDB_INFRASTRUCTURE, InfrastructureIconSize},
                                                 {IDC_AD_HOC_ICON, IDB_AD_HOC, AdHocIconSize}};
    for (const auto& [id, bitmap, size] : icons) {
        auto& picture = Item<CStaticBitmap>(id);
        picture.SetBitmapTransparent(bitmap, Qt::white);
        picture.setFixedSize(size);
    }
}

void CPageSettings::ConnectHandlers()
{
    // clicked is emitted on a user click or click(), not on setChecked, so the SetChecked calls
    // made elsewhere in the page do not run these handlers.
    const auto onClick = [this](int id, void (CPageSettings::*handler)()) {
        connect(&Item<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    onClick(IDC_INFRASTRUCTURE, &CPageSettings::OnInfrastructure);
    onClick(IDC_AD_HOC, &CPageSettings::OnAdHoc);
    onClick(IDC_INITIATE_AD_HOC, &CPageSettings::OnInitiateAdHoc);
    onClick(IDC_ADVANCED_SETTINGS, &CPageSettings::OnAdvancedSettings);
    onClick(IDC_USE_PASSPHRASE, &CPageSettings::OnUsePassphrase);
    onClick(IDC_ENTER_KEY, &CPageSettings::OnEnterKey);
    onClick(IDC_DISABLE, &CPageSettings::OnDisable);
    onClick(IDC_WEP, &CPageSettings::OnWep);
    onClick(IDC_WPA_PSK, &CPageSettings::OnWpaPsk);
    onClick(IDC_ADVANCED_SECURITY, &CPageSettings::OnAdvancedSecurity);
    onClick(IDC_DELETE_PROFILE, &CPageSettings::OnDeleteProfile);
    // SaveProfile returns a bool, so it is reached through a lambda rather than the member-pointer
    // helper.
    connect(&Item<QAbstractButton>(IDC_SAVE_PROFILE), &QAbstractButton::clicked, this, [this] { SaveProfile(); });
    // activated is emitted only when the user picks an item, not on setCurrentIndex, so selections
    // made in code do not run these handlers.
    const auto onChosen = [this](int id, void (CPageSettings::*handler)()) {
        connect(&Item<QComboBox>(id), &QComboBox::activated, this, handler);
    };
    onChosen(IDC_PASSPHRASE_KEY_SIZE, &CPageSettings::OnPassphraseKeySize);
    onChosen(IDC_KEY_INDEX, &CPageSettings::OnKeyIndex);
    onChosen(IDC_KEY_SIZE, &CPageSettings::OnKeySize);
    connect(&Item<QComboBox>(IDC_PROFILE_NAME), &QComboBox::activated, this, &CPageSettings::OnProfileChosen);
    connect(&Item<QComboBox>(IDC_SSID), &QComboBox::activated, this, &CPageSettings::OnNetworkChosen);
    // textEdited fires only on typing, so setEditText from ShowProfileName and ShowNetworkName
    // does not reach the typed handlers.
    connect(Item<QComboBox>(IDC_PROFILE_NAME).lineEdit(), &QLineEdit::textEdited, this, &CPageSettings::OnProfileTyped);
    connect(Item<QComboBox>(IDC_SSID).lineEdit(), &QLineEdit::textEdited, this, &CPageSettings::OnNetworkTyped);
    // textChanged also fires on setText from code, which is why these two handlers check quiet_.
    connect(&Item<CVexaEdit>(IDC_PASSPHRASE), &QLineEdit::textChanged, this, &CPageSettings::OnPassphraseChanged);
    connect(&Item<CVexaEdit>(IDC_KEY), &QLineEdit::textChanged, this, &CPageSettings::OnKeyChanged);
}

// Looked up anew on each call, so after the host switches adapters every later call works on the
// new adapter and its profiles.
CNIC& CPageSettings::Adapter() const { return Host().CurrentAdapter(); }

// The adapter serves as its own profile manager.
CNICProfileManager& CPageSettings::Manager() const { return Adapter(); }

// ---- page state and controls ------------------------------------------------

void CPageSettings::ReadControls()
{
    // Index 0 is infrastructure and 1 ad hoc; for key entry 0 is passphrase and 1 typed key, and
    // an unchecked pair reads as 1.
    networkTypeIndex_ = IsChecked(IDC_INFRASTRUCTURE) ? 0 : 1;
    keyEntryIndex_ = IsChecked(IDC_USE_PASSPHRASE) ? 0 : 1;
    keyText_ = Item<CVexaEdit>(IDC_KEY).text();
    passphraseText_ = Item<CVexaEdit>(IDC_PASSPHRASE).text();
    // For these editable lists currentText is the text in the edit field, whether or not it names
    // a listed item.
    profileName_ = Item<QComboBox>(IDC_PROFILE_NAME).currentText();
    networkName_ = Item<QComboBox>(IDC_SSID).currentText();
}

// The key and passphrase texts into their fields, without the fields' change handlers.
void CPageSettings::ShowKeyTexts()
{
    // The earlier value is restored rather than cleared, so a quiet section nested inside another
    // does not re-enable the handlers too early.
    const bool wasQuiet = quiet_;
    quiet_ = true;
    Item<CVexaEdit>(IDC_KEY).setText(keyText_);
    Item<CVexaEdit>(IDC_PASSPHRASE).setText(passphraseText_);
    quiet_ = wasQuiet;
}

void CPageSettings::ShowProfileName() { Item<QComboBox>(IDC_PROFILE_NAME).setEditText(profileName_); }

void CPageSettings::ShowNetworkName() { Item<QComboBox>(IDC_SSID).setEditText(networkName_); }

// Radios 1049 and 1050 and "Initiate Ad-Hoc", which only ad hoc offers.
void CPageSettings::SetNetworkTypeIndex(int index)
{
    networkTypeIndex_ = index;
    // Checking one radio of the exclusive group unchecks the other.
    SetChecked(index == 0 ? IDC_INFRASTRUCTURE : IDC_AD_HOC, true);
    SetEnabled(IDC_INITIATE_AD_HOC, index == 1);
}

void CPageSettings::SetKeyEntryIndex(int index)
{
    keyEntryIndex_ = index;
    SetChecked(index == 0 ? IDC_USE_PASSPHRASE : IDC_ENTER_KEY, true);
}

// The WEP controls by WEP being checked and by how the key is entered.
void CPageSettings::EnableWepControls()
{
    const bool wep = IsChecked(IDC_WEP);
    // Reads keyEntryIndex_, not the radio, so SetKeyEntryIndex or ReadControls must run first for
    // the fields to follow a new choice.
    const bool passphrase = keyEntryIndex_ == 0;
    for (int id : {IDC_USE_PASSPHRASE, IDC_ENTER_KEY, IDC_KEY_INDEX})
        SetEnabled(id, wep);
    for (int id : {IDC_PASSPHRASE, IDC_PASSPHRASE_KEY_SIZE, IDC_PASSPHRASE_LABEL})
        SetEnabled(id, wep && passphrase);
    for (int id : {IDC_KEY, IDC_KEY_SIZE})
        SetEnabled(id, wep && !passphrase);
}

void CPageSettings::LimitKeyField(int digits) { Item<CVexaEdit>(IDC_KEY).setMaxLength(digits); }

bool CPageSettings::IsChecked(int id) const { return Item<QRadioButton>(id).isChecked(); }

// Unchecking a radio leaves its group without a checked one.
void CPageSettings::SetChecked(int id, bool checked)
{
    auto& radio = Item<QRadioButton>(id);
    // Checking, or unchecking a radio that is already unchecked, is a plain setChecked; an
    // exclusive group ignores setChecked(false) on its checked button, so exclusivity is lifted
    // just for that call.
    if (checked || !radio.isChecked()) {
        radio.setChecked(checked);
        return;
    }
    QButtonGroup* group = radio.group();
    group->setExclusive(false);
    radio.setChecked(false);
    group->setExclusive(true);
}

void CPageSettings::SetEnabled(int id, bool enabled) { controls_.at(id)->setEnabled(enabled); }

bool CPageSettings::IsEnabled(int id) const { return controls_.at(id)->isEnabled(); }

int CPageSettings::SelectedDigits(int listId) const
{
    // An empty list or no selection gives an invalid variant, which falls back to the 64-bit digit
    // count.
    const QVariant digits = Item<QComboBox>(listId).currentData();
    return digits.isValid() ? digits.toInt() : KeyDigits64;
}

void CPageSettings::SelectFirst(int listId) { Item<QComboBox>(listId).setCurrentIndex(0); }

// Selects the key-size entry with that many digits; unchanged when there is none.
void CPageSettings::SelectKeySize(int listId, int digits)
{
    QComboBox& list = Item<QComboBox>(listId);
    // findData compares item data to the digit count: a loaded key as long as the 128-bit count
    // selects "128bit", and a key of any other length leaves the selection as it was.
    const int item = list.findData(digits);
    if (item >= 0)
        list.setCurrentIndex(item);
}

QString CPageSettings::DisplayName(const std::string& profileName)
{
    // The stored default name shows as the string table's "Default" text; BuildProfileFromPage
    // maps that text back.
    return profileName == CNICProfile::kDefaultProfileName ? Text(StringDefault) : FromStd(profileName);
}

QString CPageSettings::NetworkText(const std::string& ssid)
{
    const QString text = FromStd(ssid);
    // A stored SSID equal to the "any" text shows as the any-network entry, the reverse of the
    // mapping in BuildProfileFromPage.
    return text == Text(StringAny) ? Text(StringAnyNetwork) : text;
}

// The machine may name its own default WPA-PSK passphrase; the string table's otherwise.
QString CPageSettings::DefaultPskPassphrase()
{
    // A missing machine settings key or an empty value falls through to the string table's
    // passphrase.
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (registry.OpenForRead(kMachineSettingsKey)) {
        const std::string configured = registry.ReadText(DefaultPskPassphraseValue);
        if (!configured.empty())
            return FromStd(configured);
    }
    return Text(StringDefaultPskPassphrase);
}

// The key at the selected index made from the passphrase at 1059's key size.
QString CPageSettings::GeneratedKey(const QString& passphrase) const
{
    // A scratch privacy object derives the key, so no profile of the page changes; the digit count
    // times four gives bits, one hex digit being four bits.
    CNICProfilePrivacy scratch;
    scratch.SetPassphrase(passphrase.toStdString(), SelectedDigits(IDC_PASSPHRASE_KEY_SIZE) * 4);
    std::int32_t keyType = kKeyTypeHex;
    std::string key;
    // An empty key-index list gives -1, clamped to the first slot.
    scratch.GetKeyText(std::max(0, Item<QComboBox>(IDC_KEY_INDEX).currentIndex()), keyType, key);
    return FromStd(key);
}

void CPageSettings::SetModified(bool on)
{
    // Keeps modified_ and the host's Apply button in step; RevertSettings and OnProfilesChanged
    // read modified_.
    modified_ = on;
    Host().EnableApply(on);
}

// ---- the look of profiles ---------------------------------------------------

void CPageSettings::ResetToDefaults()
{
    SetChecked(IDC_DISABLE, false);
    SetChecked(IDC_WEP, false);
    // WPA-PSK is enabled before it is checked because SetSecurityRadios disables it for an ad-hoc
    // profile.
    SetEnabled(IDC_WPA_PSK, true);
    SetChecked(IDC_WPA_PSK, true);
    SetNetworkTypeIndex(0);
    profileName_ = Text(StringDefault);
    ShowProfileName();
    EnableWepControls();
    keyText_.clear();
    // The default passphrase is shown through ShowKeyTexts, so it neither marks the page modified
    // nor counts as typed.
    passphraseText_ = DefaultPskPassphrase();
    ShowKeyTexts();
    SetEnabled(IDC_PASSPHRASE, true);
    SetEnabled(IDC_PASSPHRASE_LABEL, true);
    // Marks the passphrase field as holding a WPA passphrase; OnWep clears such text and OnWpaPsk
    // keeps it.
    passphraseIsWpa_ = true;
    QComboBox& keyIndex = Item<QComboBox>(IDC_KEY_INDEX);
    // Both the key-index and key-size lists are rebuilt, so their selections return to the first
    // item.
    keyIndex.clear();
    for (int key = 1; key <= KeyIndexCount; ++key)
        keyIndex.addItem(QStringLiteral("Key %1:").arg(key));
    FillKeySizes(Item<QComboBox>(IDC_PASSPHRASE_KEY_SIZE));
    FillKeySizes(Item<QComboBox>(IDC_KEY_SIZE));
}

void CPageSettings::ApplyDefaultProfileState()
{
    // A NetworkTypesDesired of 0 puts no mode limit on the scan list filter or on ad hoc; the
    // other fields of editProfile_ are kept, and ResetToDefaults then resets the controls.
    networkName_ = Text(StringDefaultNetwork);
    ShowNetworkName();
    editProfile_.NICType = kModelMx10;
    editProfile_.FragmentThreshold = CAdvancedSetting::ThresholdMaximum;
    editProfile_.RTSThreshold = CAdvancedSetting::ThresholdMaximum;
    editProfile_.PowerMode = DefaultPowerMode;
    editProfile_.TXPower = DefaultTxPower;
    editProfile_.Preamble = DefaultPreamble;
    editProfile_.NetworkTypesDesired = 0;
    ResetToDefaults();
}

void CPageSettings::ResetSecurityOff()
{
    const bool wasQuiet = quiet_;
    // Quiet, so clearing the secret fields neither marks the page modified nor sets secretTyped_.
    quiet_ = true;
    SetChecked(IDC_DISABLE, true);
    SetEnabled(IDC_ADVANCED_SECURITY, false);
    // Key entry returns to passphrase, the choice OnWep also starts from.
    SetKeyEntryIndex(0);
    for (int id : {IDC_USE_PASSPHRASE, IDC_KEY, IDC_PASSPHRASE, IDC_KEY_SIZE, IDC_PASSPHRASE_KEY_SIZE, IDC_KEY_INDEX,
                   IDC_ENTER_KEY, IDC_PASSPHRASE_LABEL})
        SetEnabled(id, false);
    for (int id : {IDC_KEY_INDEX, IDC_KEY_SIZE, IDC_PASSPHRASE_KEY_SIZE})
        SelectFirst(id);
    keyText_.clear();
    passphraseText_.clear();
    ShowKeyTexts();
    LimitKeyField(KeyDigits64);
    quiet_ = wasQuiet;
}

// With reset set a splash is shown and the selection follows the working profile; without it the
// typed text stays selected when listed, else the any-network row.
void CPageSettings::RefreshSsidList(bool reset)
{
    if (reset)
        splash_->ShowSplash();
    CNIC& adapter = Adapter();
    // The qualified call runs CNIC's own ReadScanList even where a subclass overrides it.
    adapter.CNIC::ReadScanList();
    QComboBox& list = Item<QComboBox>(IDC_SSID);
    // Taken before clear() empties the edit field.
    const QString typed = list.currentText();
    list.clear();
    // scanEntries_ stays parallel to the list below row 0: list row i is scanEntries_[i - 1],
    // which ProfileFromScanEntry relies on.
    scanEntries_.clear();
    const auto filter = static_cast<std::uint32_t>(adapter.GetWorkingProfile().NetworkTypesDesired);
    for (const CNICBSSDescription& entry : adapter.Entries()) {
        const QString name = FromStd(entry.SsidText());
        // An entry is kept only when every band bit it has is in the profile's mode filter, so
        // with b and g in the filter an 802.11a entry is dropped, and 0 keeps all; a network named
        // like the any-network text is left out so row 0 stays unique.
        if ((filter == 0 || (entry.Band() & ~filter) == 0) && name != Text(StringAnyNetwork)) {
            list.addItem(name);
            scanEntries_.push_back(entry);
        }
    }
    // Row 0 is inserted after the scan rows so they sit at rows 1 to n.
    list.insertItem(0, Text(StringAnyNetwork));
    if (reset) {
        LoadSsidChoiceOfWorkingProfile();
        return;
    }
    // MatchFixedString is case-insensitive; no match gives -1, clamped to the any-network row.
    const int item = list.findText(typed, Qt::MatchFixedString);
    list.setCurrentIndex(std::max(item, 0));
    networkName_ = list.currentText();
}

// The working profile becomes the edit profile, its network chosen in the list.
void CPageSettings::LoadSsidChoiceOfWorkingProfile()
{
    const CNICProfile& working = Manager().GetWorkingProfile();
    // Security controls are cleared when the working profile has no privacy but WEP or WPA-PSK is
    // checked.
    if (!working.UsePrivacy && (IsChecked(IDC_WEP) || IsChecked(IDC_WPA_PSK)))
        ResetSecurityOff();
    editProfile_ = working;
    // The network-type radios are changed only when they differ from the profile's mode.
    if (editProfile_.NetworkMode == CNICProfile::kInfrastructure && networkTypeIndex_ == 1)
        SetNetworkTypeIndex(0);
    else if (editProfile_.NetworkMode != CNICProfile::kInfrastructure && networkTypeIndex_ == 0)
        SetNetworkTypeIndex(1);
    QComboBox& list = Item<QComboBox>(IDC_SSID);
    const QString ssid = FromStd(working.SSID);
    // An "any" SSID in any case selects row 0; other names are searched case-insensitively and an
    // unlisted one also falls to row 0.
    const int item = SameIgnoringCase(ssid, Text(StringAny)) ? 0 : list.findText(ssid, Qt::MatchFixedString);
    list.setCurrentIndex(std::max(item, 0));
    networkName_ = list.currentText();
}

// Statuses or stored profiles changed: unapplied edits on the page stay, only
// the list follows; otherwise the whole list and the working profile are shown.
void CPageSettings::OnProfilesChanged()
{
    // Without unapplied edits the whole page reloads from the working profile.
    if (!modified_) {
        RefreshProfileList();
        return;
    }
    profiles_->Refresh(Manager());
    SelectProfileName();
    UpdateSaveDeleteButtons();
}

void CPageSettings::RefreshProfileList()
{
    CNICProfileManager& manager = Manager();
    QComboBox& list = Item<QComboBox>(IDC_PROFILE_NAME);
    profiles_->Refresh(manager);
    const std::string& working = manager.GetWorkingProfile().ProfileName;
    // The stored name is matched exactly and with case; no match selects row 0, the "Default" row.
    const int item = list.findText(FromStd(working), Qt::MatchExactly | Qt::MatchCaseSensitive);
    list.setCurrentIndex(std::max(item, 0));
    profileName_ = DisplayName(working);
    ShowProfileName();
    UpdateSaveDeleteButtons();
    // A copy is passed as the given profile, so ProfileToLoad uses it instead of the list
    // selection.
    const CNICProfile workingCopy = manager.GetWorkingProfile();
    LoadProfileIntoPage(&workingCopy, false);
}

void CPageSettings::SetSecurityRadios(const CNICProfile& profile)
{
    // Disable when neither privacy nor WPA is set, WEP for privacy without WPA, WPA-PSK whenever
    // WPA is set; WPA-PSK is selectable only in infrastructure mode.
    SetChecked(IDC_DISABLE, !profile.UsePrivacy && !profile.IsWPAEnabled);
    SetChecked(IDC_WEP, profile.UsePrivacy && !profile.IsWPAEnabled);
    SetEnabled(IDC_WPA_PSK, profile.NetworkMode == CNICProfile::kInfrastructure);
    SetChecked(IDC_WPA_PSK, profile.IsWPAEnabled != 0);
}

void CPageSettings::LoadProfileIntoPage(const CNICProfile* given, bool fromScan)
{
    // No profile means the "Default" row is selected, which shows the default state.
    std::optional<CNICProfile> source = ProfileToLoad(given);
    if (!source) {
        ApplyDefaultProfileState();
        return;
    }
    const CNICProfile& profile = *source;
    SetNetworkTypeIndex(profile.NetworkMode == CNICProfile::kInfrastructure ? 0 : 1);
    SetSecurityRadios(profile);
    networkName_ = NetworkText(profile.SSID);
    ShowNetworkName();
    const bool namedDefault = SameIgnoringCase(FromStd(profile.ProfileName), Text(StringDefault));
    // A given profile named "Default" in any case, or an unnamed one whose network is the
    // default-network text, is shown as the default state; that call also resets the radios set
    // just above.
    if (given && (namedDefault || (networkName_ == Text(StringDefaultNetwork) && profile.ProfileName.empty()))) {
        ApplyDefaultProfileState();
        return;
    }
    // An empty name, as from a scan entry made while "Default" was shown, keeps the name already
    // on the page.
    if (!profile.ProfileName.empty())
        profileName_ = DisplayName(profile.ProfileName);
    SelectProfileName();
    // The details follow whichever security radio SetSecurityRadios just checked.
    if (IsChecked(IDC_WEP))
        LoadWepDetails(profile, fromScan);
    else if (IsChecked(IDC_WPA_PSK))
        LoadPskDetails(profile, fromScan);
    else
        ResetSecurityOff();
    // editProfile_ takes the profile only after the details are on the controls.
    editProfile_ = profile;
    // Seeds the channel that OnAdvancedSettings puts back into an ad-hoc edit profile.
    adHocChannel_ = profile.DSChannel;
    // Secrets now in the fields came from the profile, not from typing, which CheckSecretsRetyped
    // needs to know.
    secretTyped_ = false;
    AllowAdHocByModes();
    UpdateSaveDeleteButtons();
}

// The given profile, or the one list 1044 selects; nothing for "Default".
std::optional<CNICProfile> CPageSettings::ProfileToLoad(const CNICProfile* given) const
{
    // A given profile is copied, so later edits to editProfile_ do not reach the caller's object.
    if (given)
        return *given;
    CNICProfileManager& manager = Manager();
    const QComboBox& list = Item<QComboBox>(IDC_PROFILE_NAME);
    const int item = list.currentIndex();
    // No current item means the edit text matches no row, and the working profile is used.
    if (item < 0)
        return manager.GetWorkingProfile();
    if (item == 0)
        return std::nullopt;
    const int index = manager.FindByName(list.itemText(item).toStdString());
    // A name the manager does not hold also falls back to the working profile.
    return index >= 0 ? manager.GetProfile(index) : manager.GetWorkingProfile();
}

void CPageSettings::LoadWepDetails(const CNICProfile& profile, bool fromScan)
{
    passphraseIsWpa_ = false;
    std::string passphrase;
    // Passphrase entry is chosen when this result passes IsValidKeyBits or the profile comes from
    // a scan; otherwise the key is entered manually.
    const int passphraseBits = profile.GetPassphrase(passphrase);
    // A scanned network brings no key size, so both size lists go back to their first item.
    if (fromScan) {
        SelectFirst(IDC_KEY_SIZE);
        SelectFirst(IDC_PASSPHRASE_KEY_SIZE);
    }
    SetKeyEntryIndex(fromScan || IsValidKeyBits(passphraseBits) ? 0 : 1);
    EnableWepControls();
    if (keyEntryIndex_ == 0)
        passphraseText_ = FromStd(passphrase);
    // A negative default index is treated as the first slot.
    const int index = std::max(profile.GetDefaultKeyIndex(), 0);
    std::int32_t keyType = kKeyTypeHex;
    std::string key;
    profile.GetKeyText(index, keyType, key);
    keyText_ = FromStd(key);
    Item<QComboBox>(IDC_KEY_INDEX).setCurrentIndex(index);
    // Both size lists are matched to the key text's length in hex digits; a length with no
    // matching item leaves them unchanged.
    SelectKeySize(IDC_KEY_SIZE, static_cast<int>(keyText_.size()));
    SelectKeySize(IDC_PASSPHRASE_KEY_SIZE, static_cast<int>(keyText_.size()));
    ShowKeyTexts();
    // Focus goes to the field the user has to fill for the chosen entry method.
    if (keyEntryIndex_ == 1) {
        LimitKeyField(SelectedDigits(IDC_KEY_SIZE));
        FocusAndSelect(Item<CVexaEdit>(IDC_KEY));
    } else {
        FocusAndSelect(Item<CVexaEdit>(IDC_PASSPHRASE));
    }
}

void CPageSettings::LoadPskDetails(const CNICProfile& profile, bool fromScan)
{
    // ResetSecurityOff checks Disable and clears the WEP fields, then SetSecurityRadios checks
    // WPA-PSK again.
    ResetSecurityOff();
    SetSecurityRadios(profile);
    std::string passphrase;
    profile.GetPskPassphrase(passphrase);
    passphraseText_ = FromStd(passphrase);
    ShowKeyTexts();
    // The passphrase field is enabled only when the profile has WPA set.
    SetEnabled(IDC_PASSPHRASE, profile.IsWPAEnabled != 0);
    SetEnabled(IDC_PASSPHRASE_LABEL, true);
    passphraseIsWpa_ = true;
    if (fromScan) {
        SetChecked(IDC_WPA_PSK, true);
        SetEnabled(IDC_PASSPHRASE, true);
        // Brings the mirror fields in line with the controls just set for the scanned network.
        ReadControls();
    }
}

void CPageSettings::FocusAndSelect(QLineEdit& field)
{
    field.setFocus();
    field.selectAll();
}

// Ad hoc is offered for 2.4 GHz modes, for 802.11a where the domain allows
// 5 GHz ad hoc, and for the adapter's own set.
void CPageSettings::AllowAdHocByModes()
{
    const std::int32_t modes = editProfile_.NetworkTypesDesired;
    // For example, a filter of 802.11a alone allows ad hoc only when the adapter's regulatory
    // domain is the one with 5 GHz ad hoc; a filter with b or g, or 0, always allows it.
    const bool allowed = modes == 0 || (modes & (Mode11b | Mode11g)) != 0
        || ((modes & Mode11a) != 0 && Adapter().regulatoryDomain == CAdHocSetting::DomainWith5GHzAdHoc);
    SetEnabled(IDC_AD_HOC, allowed);
    SetEnabled(IDC_AD_HOC_LABEL, allowed);
}

void CPageSettings::SelectProfileName()
{
    QComboBox& list = Item<QComboBox>(IDC_PROFILE_NAME);
    // Matched exactly and with case; with no match the list selection stays, but the edit text
    // still shows profileName_.
    const int item = list.findText(profileName_, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0)
        list.setCurrentIndex(item);
    ShowProfileName();
}

void CPageSettings::UpdateSaveDeleteButtons()
{
    const QComboBox& list = Item<QComboBox>(IDC_PROFILE_NAME);
    // The search ignores case, and row 0, the "Default" row, does not count as listed.
    const int item = list.findText(profileName_, Qt::MatchFixedString);
    const bool listed = item > 0;
    if (listed) {
        // A listed name adopts the list's letter case.
        profileName_ = list.itemText(item);
        ShowProfileName();
    }
    // Save is off only while the name is the "New Profile" text.
    SetEnabled(IDC_SAVE_PROFILE, profileName_ != Text(StringNewProfile));
    // Delete is offered for a listed profile other than the working one.
    SetEnabled(IDC_DELETE_PROFILE, listed && profileName_ != WorkingProfileName());
}

QString CPageSettings::WorkingProfileName() const { return FromStd(Manager().GetWorkingProfile().ProfileName); }

// After an edit, a page showing "Default" is renamed "New Profile" so the edit cannot overwrite
// the default; with flag set, the working profile's own name also turns Delete off, and every
// handler here passes false.
void CPageSettings::NameAfterEdit(bool flag)
{
    ReadControls();
    const QString working = WorkingProfileName();
    if (profileName_ == Text(StringDefault)) {
        profileName_ = Text(StringNewProfile);
        ShowProfileName();
        SetEnabled(IDC_SAVE_PROFILE, true);
        SetEnabled(IDC_DELETE_PROFILE, false);
    } else if (profileName_ != Text(StringNewProfile)) {
        SetEnabled(IDC_SAVE_PROFILE, true);
        SetEnabled(IDC_DELETE_PROFILE, profileName_ != working);
    }
    // Delete is turned off for a name the manager does not hold.
    if (Manager().FindByName(profileName_.toStdString()) < 0 || (flag && profileName_ == working))
        SetEnabled(IDC_DELETE_PROFILE, false);
    if (profileName_.isEmpty()) {
        SetEnabled(IDC_SAVE_PROFILE, false);
        SetEnabled(IDC_DELETE_PROFILE, false);
    }
}

void CPageSettings::NameUnsavedProfile()
{
    // Runs only when Save is enabled or the name is empty: such unsaved edits are applied under
    // the "New Profile" name.
    if (!IsEnabled(IDC_SAVE_PROFILE) && !profileName_.isEmpty())
        return;
    profileName_ = Text(StringNewProfile);
    SetEnabled(IDC_SAVE_PROFILE, true);
    SetEnabled(IDC_DELETE_PROFILE, false);
    ShowProfileName();
}

// ---- building, applying, saving --------------------------------------------

CNICProfile CPageSettings::BuildProfileFromPage()
{
    CNICProfile profile;
    // NICType is set before Reset(), and the IP settings are copied after it, so Reset() does not
    // clear them.
    profile.NICType = editProfile_.NICType != 0 ? editProfile_.NICType : Adapter().GetModelCode();
    profile.Reset();
    // The page has no IP settings: the edited profile keeps its own.
    static_cast<CNICProfileIPSetting&>(profile) = editProfile_;
    ReadControls();
    // An empty or "Default" name, in any case, stores the default profile name and clears the
    // page's name.
    if (profileName_.isEmpty() || SameIgnoringCase(profileName_, Text(StringDefault))) {
        profile.ProfileName = CNICProfile::kDefaultProfileName;
        profileName_.clear();
    } else {
        profile.ProfileName = profileName_.toStdString();
    }
    // The any-network entry is stored as the "any" text, which NetworkText maps back on loading.
    profile.SSID = SameIgnoringCase(networkName_, Text(StringAnyNetwork)) ? Text(StringAny).toStdString()
                                                                          : networkName_.toStdString();
    profile.NetworkMode = networkTypeIndex_ == 0 ? CNICProfile::kInfrastructure : CNICProfile::kAdHoc;
    // TakeRadioSettings runs before TakeAdHocSettings, which reads advancedTaken_ and then clears
    // it.
    TakeRadioSettings(profile);
    if (networkTypeIndex_ == 1)
        TakeAdHocSettings(profile);
    // Privacy is set for WEP and for WPA-PSK alike.
    profile.UsePrivacy = IsChecked(IDC_WEP) || IsChecked(IDC_WPA_PSK) ? 1 : 0;
    if (IsChecked(IDC_WEP))
        TakeWepSettings(profile);
    if (IsChecked(IDC_WPA_PSK))
        TakePskSettings(profile, passphraseText_, CNICProfileWPA::kEncryptionTkip);
    return profile;
}

// From the Advanced Settings dialog when it was confirmed, else from the edit profile.
void CPageSettings::TakeRadioSettings(CNICProfile& profile)
{
    // Values from a confirmed Advanced Settings dialog are used once: infrastructure clears the
    // flag here, ad hoc clears it in TakeAdHocSettings after reading the dialog's modes.
    if (advancedTaken_) {
        profile.NetworkTypesDesired = static_cast<std::int32_t>(advanced_.modes);
        profile.PowerMode = advanced_.powerSaving;
        profile.TXPower = advanced_.txPower;
        profile.Preamble = advanced_.preamble;
        profile.RTSThreshold = advanced_.rts;
        profile.FragmentThreshold = advanced_.fragmentation;
        if (networkTypeIndex_ == 0)
            advancedTaken_ = false;
        return;
    }
    profile.NetworkTypesDesired = editProfile_.NetworkTypesDesired;
    profile.PowerMode = editProfile_.PowerMode;
    profile.TXPower = editProfile_.TXPower;
    profile.Preamble = editProfile_.Preamble;
    // RTS is capped at the threshold maximum, and a fragmentation threshold outside the
    // minimum-to-maximum range, such as 0, is replaced by the maximum.
    profile.RTSThreshold = std::min(editProfile_.RTSThreshold, CAdvancedSetting::ThresholdMaximum);
    const bool fragmentationUsable =
        editProfile_.FragmentThreshold >= CAdvancedSetting::FragmentMinimum && editProfile_.FragmentThreshold <= CAdvancedSetting::ThresholdMaximum;
    profile.FragmentThreshold = fragmentationUsable ? editProfile_.FragmentThreshold : CAdvancedSetting::ThresholdMaximum;
}

void CPageSettings::TakeAdHocSettings(CNICProfile& profile)
{
    // Ad hoc overrides the power mode from TakeRadioSettings with no power saving, and takes the
    // page's names as they stand.
    profile.PowerMode = 0;
    profile.SSID = networkName_.toStdString();
    profile.ProfileName = profileName_.toStdString();
    if (adHocTaken_) {
        profile.StartAdhocNetworkType = static_cast<std::int32_t>(adHocBand_);
        profile.DSChannel = static_cast<std::uint8_t>(adHocChannel_);
        if (advancedTaken_) {
            // A dialog choice of 802.11g without 802.11b gets the 802.11b bit added, as OnAdHoc
            // also does.
            if ((advanced_.modes & Mode11b) == 0 && (advanced_.modes & Mode11g) != 0)
                profile.NetworkTypesDesired |= Mode11b;
            advancedTaken_ = false;
        }
        adHocTaken_ = false;
        return;
    }
    profile.DSChannel = editProfile_.DSChannel;
    // Without the Initiate dialog, the channel comes from the edit profile, and the band is
    // 802.11a only when the domain allows 5 GHz ad hoc and the filter is exactly 802.11a.
    const bool only11aIn5GHzDomain =
        Adapter().regulatoryDomain == CAdHocSetting::DomainWith5GHzAdHoc && profile.NetworkTypesDesired == Mode11a;
    profile.StartAdhocNetworkType = only11aIn5GHzDomain ? Mode11a : editProfile_.StartAdhocNetworkType;
}

void CPageSettings::TakeWepSettings(CNICProfile& profile)
{
    profile.IsWPAEnabled = 0;
    const int index = std::max(Item<QComboBox>(IDC_KEY_INDEX).currentIndex(), 0);
    // A manual key is stored as hex text at the chosen slot; otherwise the passphrase derives the
    // keys at the passphrase list's size in bits.
    if (keyEntryIndex_ == 1)
        profile.SetKeyText(index, kKeyTypeHex, keyText_.toStdString());
    else
        profile.SetPassphrase(passphraseText_.toStdString(), SelectedDigits(IDC_PASSPHRASE_KEY_SIZE) * 4);
    // The chosen slot becomes the default key for both entry methods.
    profile.SetDefaultKeyIndex(index);
}

void CPageSettings::TakePskSettings(CNICProfile& profile, const QString& passphrase, std::int32_t encryption)
{
    // Sets the WPA flags, PSK authentication and type, the given encryption status and the
    // passphrase; the page passes TKIP, the Advanced Security dialog its own choice.
    profile.IsWPAEnabled = 1;
    profile.SetWpaAuthenticationMode(CNICProfileWPA::kAuthWpaPsk);
    profile.Is8021XEnabled = 1;
    profile.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    profile.SetWpaEncryptionStatus(encryption);
    profile.SetPskPassphrase(passphrase.toStdString());
}

bool CPageSettings::ApplySettings(bool useEditProfile)
{
    CNIC& adapter = Adapter();
    // Nothing is applied while zero-config is active or the adapter is absent, and the page's
    // state stays as it was.
    if (adapter.IsZeroConfigActive() || !adapter.IsPresent())
        return false;
    ReadControls();
    // Apply is turned off before the checks, and a failed check turns it back on.
    SetModified(false);
    // Apply also refuses the any-network name for ad hoc, which SaveProfile allows.
    if (!CheckAdHocName(true) || !CheckWepSecret() || !CheckPskPassphrase()) {
        // A refused apply leaves the changes unapplied.
        SetModified(true);
        return false;
    }
    // Runs before the profile is built, so unsaved edits are applied under the "New Profile" name.
    NameUnsavedProfile();
    // useEditProfile applies editProfile_ as the dialogs and loaders left it; otherwise the
    // profile is rebuilt from the controls.
    if (!useEditProfile)
        editProfile_ = BuildProfileFromPage();
    // A refused or deferred connect still counts as applied.
    adapter.SetWorkingProfile(editProfile_, true);
    // noPopup_ suppresses the splash, as LoadWorkingProfileAndApply sets it.
    if (!noPopup_)
        splash_->ShowSplash();
    ShowKeyTexts();
    UpdateSaveDeleteButtons();
    Host().RefreshStatus();
    return true;
}

void CPageSettings::LoadWorkingProfileAndApply()
{
    const CNICProfile working = Manager().GetWorkingProfile();
    LoadProfileIntoPage(&working, false);
    // The profile made up at start is never applied over the driver's own parameters.
    if (!skipApplyWithoutPopup_ && Manager().HasAppliedWorkingProfile()) {
        noPopup_ = true;
        ApplySettings(false);
        noPopup_ = false;
    }
}

void CPageSettings::RevertSettings()
{
    // Without unapplied edits there is nothing to revert.
    if (!modified_)
        return;
    const CNICProfile working = Manager().GetWorkingProfile();
    LoadProfileIntoPage(&working, false);
    SetModified(false);
    UpdateSaveDeleteButtons();
}

bool CPageSettings::SaveProfileWithResult()
{
    // Every false return of SaveProfile goes through Refuse or the declined overwrite, each of
    // which sets saveResult_ false, so the flag matches the save.
    saveResult_ = true;
    SaveProfile();
    return saveResult_;
}

// Formats the message with its arguments, shows it, and puts focus on the control to correct.
void CPageSettings::Refuse(int textId, QWidget& focus, const QStringList& arguments)
{
    saveResult_ = false;
    ShowInformation(this, resources::Format(textId, arguments));
    focus.setFocus();
}

// In ad hoc the network needs a name of its own.
bool CPageSettings::CheckAdHocName(bool refuseAny)
{
    // Infrastructure networks need no check.
    if (networkTypeIndex_ != 1)
        return true;
    QWidget& ssid = Item<QComboBox>(IDC_SSID);
    if (networkName_.isEmpty()) {
        Refuse(StringAdHocSsidEmpty, ssid);
        return false;
    }
    if (refuseAny && networkName_ == Text(StringAnyNetwork)) {
        Refuse(StringSsidIsAny, ssid);
        return false;
    }
    return true;
}

bool CPageSettings::CheckWepSecret()
{
    if (!IsChecked(IDC_WEP))
        return true;
    if (keyEntryIndex_ == 1) {
        const int digits = SelectedDigits(IDC_KEY_SIZE);
        // A key shorter than the selected size is refused and the message names the digit count;
        // the field's length limit keeps it from being longer.
        if (keyText_.size() >= digits)
            return true;
        Refuse(StringKeyLength, Item<CVexaEdit>(IDC_KEY), {QString::number(digits)});
        Item<CVexaEdit>(IDC_KEY).selectAll();
        return false;
    }
    // Any non-empty passphrase is accepted for WEP.
    if (!passphraseText_.isEmpty())
        return true;
    Refuse(StringPassphraseEmpty, Item<CVexaEdit>(IDC_PASSPHRASE));
    return false;
}

bool CPageSettings::CheckPskPassphrase()
{
    // Setting the passphrase on editProfile_ doubles as the check; a false result refuses, and 64
    // characters, the length of a hex key, gets the hex message instead of the length one.
    if (!IsChecked(IDC_WPA_PSK) || editProfile_.SetPskPassphrase(passphraseText_.toStdString()))
        return true;
    Refuse(passphraseText_.size() == 64 ? StringPskHex : StringPskLength, Item<CVexaEdit>(IDC_PASSPHRASE));
    return false;
}

// A profile whose stored secrets could not be read is not saved without new
// ones: saving it would put empty secrets over the stored ones.
bool CPageSettings::CheckSecretsRetyped()
{
    const bool needsSecret = IsChecked(IDC_WEP) || IsChecked(IDC_WPA_PSK);
    // Refused only when security is on, nothing new was typed, and the profile's stored secrets
    // were unreadable.
    if (!needsSecret || secretTyped_ || !editProfile_.GetUnreadableSecret())
        return true;
    // Focus goes to the key field when manual entry is enabled, else to the passphrase.
    Refuse(StringRetypeSecrets, Item<CVexaEdit>(IsEnabled(IDC_KEY) ? IDC_KEY : IDC_PASSPHRASE));
    return false;
}

bool CPageSettings::CheckProfileName()
{
    QWidget& list = Item<QComboBox>(IDC_PROFILE_NAME);
    // Checked in order: empty, the "New Profile" text, then the reserved "Default" text, the last
    // two ignoring case.
    if (profileName_.isEmpty())
        Refuse(StringNameEmpty, list);
    else if (SameIgnoringCase(profileName_, Text(StringNewProfile)))
        Refuse(StringNameNew, list);
    else if (SameIgnoringCase(profileName_, Text(StringDefault)))
        Refuse(StringNameReserved, list, {profileName_});
    else
        return true;
    return false;
}

bool CPageSettings::SaveProfile()
{
    ReadControls();
    // Unlike ApplySettings, the any-network name is allowed for ad hoc and the WPA passphrase is
    // not checked.
    if (!CheckProfileName() || !CheckAdHocName(false) || !CheckSecretsRetyped() || !CheckWepSecret())
        return false;
    QComboBox& list = Item<QComboBox>(IDC_PROFILE_NAME);
    // Searched ignoring case, so a name differing only in letter case counts as the existing
    // profile.
    const int listed = list.findText(profileName_, Qt::MatchFixedString);
    if (listed >= 0) {
        if (!AskYesNo(this, Text(StringProfileExists))) {
            // Not overwriting is not a save: a closing window stays open.
            saveResult_ = false;
            list.setFocus();
            return false;
        }
        // Overwrite the listed profile, whatever the letter case typed.
        profileName_ = list.itemText(listed);
        ShowProfileName();
    }
    editProfile_ = BuildProfileFromPage();
    secretTyped_ = false;
    CNICProfileManager& manager = Manager();
    manager.AddOrReplace(editProfile_, -1);
    // The list model is rebuilt so the new name is listed before SelectProfileName looks for it.
    profiles_->Refresh(manager);
    SelectProfileName();
    UpdateSaveDeleteButtons();
    if (IsChecked(IDC_WEP))
        ShowKeyTexts();
    list.setFocus();
    return true;
}

// Deletes the stored profile whose name the page shows.
void CPageSettings::OnDeleteProfile()
{
    QComboBox& list = Item<QComboBox>(IDC_PROFILE_NAME);
    QMessageBox question(QMessageBox::Information, QString::fromLatin1(CDlgValidate::SettingsTitle),
                         Text(StringDeleteProfile), QMessageBox::Yes | QMessageBox::No, this);
    if (question.exec() != QMessageBox::Yes) {
        list.setFocus();
        return;
    }
    ReadControls();
    CNICProfileManager& manager = Manager();
    // A name the manager does not hold deletes nothing, but the list is still reloaded.
    const int index = manager.FindByName(profileName_.toStdString());
    if (index >= 0) {
        const CNICProfile doomed = manager.GetProfile(index);
        manager.Delete(doomed);
    }
    RefreshProfileList();
    list.setFocus();
    // Turned on after RefreshProfileList, which loads the working profile into the page.
    SetModified(true);
}

CNICProfile CPageSettings::ProfileFromScanEntry(int item) const
{
    // Row 1 maps to scanEntries_[0] because row 0 is the any-network entry; at() throws for a row
    // outside the scan entries.
    const CNICBSSDescription& entry = scanEntries_.at(static_cast<std::size_t>(item - 1));
    CNICProfile profile;
    profile.NICType = Adapter().GetModelCode();
    profile.Reset();
    profile.PowerMode = DefaultPowerMode;
    profile.FragmentThreshold = CAdvancedSetting::ThresholdMaximum;
    profile.RTSThreshold = CAdvancedSetting::ThresholdMaximum;
    profile.SSID = entry.SsidText();
    profile.NetworkMode = static_cast<std::int32_t>(entry.InfrastructureMode());
    // These flags choose the radio LoadProfileIntoPage checks: WPA gives WPA-PSK, privacy alone
    // WEP, neither Disable.
    profile.UsePrivacy = entry.Privacy() != 0 ? 1 : 0;
    profile.IsWPAEnabled = entry.Wpa() != 0 ? 1 : 0;
    profile.Preamble = DefaultPreamble;
    profile.IsChecked = 1;
    // An ad-hoc network also brings its band and channel.
    if (profile.NetworkMode != CNICProfile::kInfrastructure) {
        profile.StartAdhocNetworkType = static_cast<std::int32_t>(entry.Band());
        profile.DSChannel = entry.Channel();
    }
    // A network chosen while "Default" is shown makes a new profile, not the default one.
    if (!SameIgnoringCase(profileName_, Text(StringDefault)))
        profile.ProfileName = profileName_.toStdString();
    return profile;
}

// ---- control handlers -------------------------------------------------------

void CPageSettings::OnInfrastructure()
{
    // ReadControls after NameAfterEdit refreshes the mirror fields, including the network type the
    // click just set.
    SetModified(true);
    NameAfterEdit(false);
    ReadControls();
    SetEnabled(IDC_INITIATE_AD_HOC, networkTypeIndex_ == 1);
    SetEnabled(IDC_WPA_PSK, true);
    // Advanced Security is enabled only with WPA-PSK checked.
    SetEnabled(IDC_ADVANCED_SECURITY, IsChecked(IDC_WPA_PSK));
}

void CPageSettings::OnAdHoc()
{
    SetModified(true);
    SetEnabled(IDC_SAVE_PROFILE, true);
    NameAfterEdit(false);
    ReadControls();
    SetEnabled(IDC_INITIATE_AD_HOC, true);
    SetEnabled(IDC_WPA_PSK, false);
    // An 802.11g filter gains the 802.11b bit for ad hoc, as TakeAdHocSettings does for the
    // dialog's modes.
    if (editProfile_.NetworkTypesDesired & Mode11g)
        editProfile_.NetworkTypesDesired |= Mode11b;
    // WPA-PSK is not offered in ad hoc: a page with it checked switches to Disable and clears the
    // passphrase quietly.
    if (!IsChecked(IDC_WPA_PSK))
        return;
    SetEnabled(IDC_ADVANCED_SECURITY, false);
    SetChecked(IDC_DISABLE, true);
    passphraseText_.clear();
    ShowKeyTexts();
    SetEnabled(IDC_PASSPHRASE, false);
    SetEnabled(IDC_PASSPHRASE_LABEL, false);
}

void CPageSettings::OnInitiateAdHoc()
{
    ReadControls();
    // The dialog starts from the edit profile; cancelling leaves the page unchanged.
    CAdHocSetting dialog(Adapter(), this);
    dialog.LoadProfile(editProfile_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetEnabled(IDC_SAVE_PROFILE, true);
    SetModified(true);
    adHocBand_ = dialog.Band();
    adHocChannel_ = dialog.Channel();
    editProfile_.StartAdhocNetworkType = static_cast<std::int32_t>(adHocBand_);
    editProfile_.DSChannel = static_cast<std::uint8_t>(adHocChannel_);
    TakeAdHocNames();
    NameAfterEdit(false);
    // Makes the next BuildProfileFromPage use the chosen band and channel once.
    adHocTaken_ = true;
}

// An ad-hoc edit profile: no power saving, the page's names.
void CPageSettings::TakeAdHocNames()
{
    editProfile_.PowerMode = 0;
    editProfile_.SSID = networkName_.toStdString();
    editProfile_.ProfileName = profileName_.toStdString();
}

void CPageSettings::OnAdvancedSettings()
{
    ReadControls();
    CAdvancedSetting dialog(Adapter(), this);
    dialog.SetAdHoc(networkTypeIndex_ == 1);
    // While the page shows "Default", the dialog starts from its own defaults.
    if (profileName_ != Text(StringDefault))
        dialog.LoadProfile(editProfile_);
    else
        dialog.UseDefaults();
    dialog.SetProfileName(profileName_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetEnabled(IDC_SAVE_PROFILE, true);
    SetModified(true);
    // Braced values go to advanced_'s members in declaration order, so this list must keep that
    // order.
    advanced_ = {dialog.CheckedModes(), dialog.PowerSaving(),       dialog.Preamble(),
                 dialog.TxPower(),      dialog.FragmentThreshold(), dialog.RtsThreshold()};
    editProfile_.NetworkTypesDesired = static_cast<std::int32_t>(advanced_.modes);
    editProfile_.PowerMode = advanced_.powerSaving;
    // Ad-hoc availability is worked out again from the new modes.
    AllowAdHocByModes();
    if (networkTypeIndex_ == 1) {
        editProfile_.DSChannel = static_cast<std::uint8_t>(adHocChannel_);
        TakeAdHocNames();
    }
    editProfile_.TXPower = advanced_.txPower;
    editProfile_.FragmentThreshold = advanced_.fragmentation;
    editProfile_.Preamble = advanced_.preamble;
    editProfile_.RTSThreshold = advanced_.rts;
    NameAfterEdit(false);
    advancedTaken_ = true;
}

// Between passphrase and typed key: the other field's text goes.
void CPageSettings::OnKeyEntryChosen(int index)
{
    // Clicking the choice already made changes nothing.
    if (keyEntryIndex_ == index)
        return;
    // ReadControls takes the new choice from the just-clicked radio into keyEntryIndex_ before
    // EnableWepControls reads it.
    ReadControls();
    EnableWepControls();
    keyText_.clear();
    // A typed key clears the passphrase too, while passphrase entry clears only the key, which
    // returns as the passphrase is typed.
    if (index == 1)
        passphraseText_.clear();
    ShowKeyTexts();
    if (index == 0)
        Item<QComboBox>(IDC_KEY_SIZE).setCurrentIndex(Item<QComboBox>(IDC_PASSPHRASE_KEY_SIZE).currentIndex());
    SetModified(true);
    SetEnabled(IDC_SAVE_PROFILE, true);
    LimitKeyField(SelectedDigits(IDC_KEY_SIZE));
}

void CPageSettings::OnUsePassphrase() { OnKeyEntryChosen(0); }

void CPageSettings::OnEnterKey() { OnKeyEntryChosen(1); }

void CPageSettings::OnPassphraseKeySize()
{
    ReadControls();
    keyText_.clear();
    ShowKeyTexts();
    SetModified(true);
    // An empty selection gives -1, clamped to the first size.
    Item<QComboBox>(IDC_KEY_SIZE).setCurrentIndex(std::max(Item<QComboBox>(IDC_PASSPHRASE_KEY_SIZE).currentIndex(), 0));
    // The key field shows the whole key the passphrase makes.
    LimitKeyField(SelectedDigits(IDC_KEY_SIZE));
}

void CPageSettings::OnPassphraseChanged()
{
    auto& field = Item<CVexaEdit>(IDC_PASSPHRASE);
    // Skipped while code writes the field or while the field is disabled.
    if (quiet_ || !field.isEnabled())
        return;
    // Once non-empty text is typed the flag stays set until a load or a save resets it.
    secretTyped_ = secretTyped_ || !field.text().isEmpty();
    if (IsChecked(IDC_WEP)) {
        // With WEP checked, every change regenerates the key for the selected slot and shows it
        // quietly, so OnKeyChanged does not run.
        keyText_ = GeneratedKey(field.text());
        const bool wasQuiet = quiet_;
        quiet_ = true;
        Item<CVexaEdit>(IDC_KEY).setText(keyText_);
        quiet_ = wasQuiet;
    }
    SetEnabled(IDC_SAVE_PROFILE, true);
    SetModified(true);
}

void CPageSettings::OnKeyIndex()
{
    const int digits = SelectedDigits(IDC_KEY_SIZE);
    // A typed key is cleared for the new slot; with a passphrase the new slot's key is derived
    // from it.
    if (keyEntryIndex_ == 1)
        keyText_.clear();
    else
        keyText_ = GeneratedKey(Item<CVexaEdit>(IDC_PASSPHRASE).text());
    LimitKeyField(digits);
    ShowKeyTexts();
    SetModified(true);
    SetEnabled(IDC_SAVE_PROFILE, true);
}

void CPageSettings::OnKeySize()
{
    // A new size empties the key field and puts focus there for a key of that length.
    keyText_.clear();
    ShowKeyTexts();
    SetModified(true);
    SetEnabled(IDC_SAVE_PROFILE, true);
    LimitKeyField(SelectedDigits(IDC_KEY_SIZE));
    Item<CVexaEdit>(IDC_KEY).setFocus();
}

void CPageSettings::OnKeyChanged()
{
    if (quiet_)
        return;
    // Only non-empty typed text counts as a new secret.
    secretTyped_ = secretTyped_ || !Item<CVexaEdit>(IDC_KEY).text().isEmpty();
    SetEnabled(IDC_SAVE_PROFILE, true);
    SetModified(true);
}

void CPageSettings::OnProfileChosen(int item)
{
    QComboBox& list = Item<QComboBox>(IDC_PROFILE_NAME);
    profileName_ = list.itemText(item);
    SetModified(true);
    SetEnabled(IDC_SAVE_PROFILE, true);
    CNICProfileManager& manager = Manager();
    const int index = manager.FindByName(profileName_.toStdString());
    // A stored profile is loaded, the pending dialog values are dropped, and the manager selects
    // it; unreadable stored secrets are reported.
    if (index >= 0) {
        const CNICProfile stored = manager.GetProfile(index);
        LoadProfileIntoPage(&stored, false);
        editProfile_ = stored;
        advancedTaken_ = false;
        adHocTaken_ = false;
        manager.Select(stored);
        if (stored.GetUnreadableSecret())
            ShowInformation(this, Text(StringSecretsUnreadable));
    } else if (item == 0) {
        editProfile_ = manager.GetTemplateProfile();
        ApplyDefaultProfileState();
        manager.Select(editProfile_);
    }
    // A disabled passphrase field is emptied, so no hidden text is built into the profile.
    if (!IsEnabled(IDC_PASSPHRASE)) {
        passphraseText_.clear();
        ShowKeyTexts();
    }
}

void CPageSettings::OnProfileTyped()
{
    ReadControls();
    if (!profileName_.isEmpty()) {
        SetEnabled(IDC_SAVE_PROFILE, true);
        // While typing, the current index stays on the last chosen row; past row 1 Delete is
        // turned off.
        if (Item<QComboBox>(IDC_PROFILE_NAME).currentIndex() > 1)
            SetEnabled(IDC_DELETE_PROFILE, false);
    }
    SetModified(true);
}

void CPageSettings::OnNetworkChosen(int item)
{
    SetModified(true);
    // Row 0 or no row means any network: security goes off and editing restarts from the template
    // profile.
    if (item <= 0) {
        ResetSecurityOff();
        editProfile_ = Manager().GetTemplateProfile();
    } else {
        // ReadControls first, so the scanned profile takes the current profile name.
        ReadControls();
        const CNICProfile scanned = ProfileFromScanEntry(item);
        LoadProfileIntoPage(&scanned, true);
        editProfile_ = scanned;
        advancedTaken_ = false;
    }
    UpdateSaveDeleteButtons();
    NameAfterEdit(false);
}

void CPageSettings::OnNetworkTyped()
{
    SetModified(true);
    SetEnabled(IDC_SAVE_PROFILE, true);
    NameAfterEdit(false);
}

void CPageSettings::OnDisable()
{
    NameAfterEdit(false);
    SetModified(true);
    ResetSecurityOff();
    // Cleared so the next WPA-PSK click empties and resets the secret fields.
    passphraseIsWpa_ = false;
}

void CPageSettings::OnWep()
{
    // A WPA passphrase is not reused as a WEP passphrase.
    if (passphraseIsWpa_) {
        passphraseText_.clear();
        ShowKeyTexts();
        passphraseIsWpa_ = false;
    }
    SetModified(true);
    SetEnabled(IDC_SAVE_PROFILE, true);
    SetEnabled(IDC_ADVANCED_SECURITY, false);
    NameAfterEdit(false);
    // The key is entered by passphrase first, and the fields follow that choice.
    SetKeyEntryIndex(0);
    EnableWepControls();
}

void CPageSettings::OnWpaPsk()
{
    SetEnabled(IDC_PASSPHRASE, true);
    SetEnabled(IDC_PASSPHRASE_LABEL, true);
    NameAfterEdit(false);
    // A passphrase already meant for WPA is kept; otherwise the WEP controls are disabled and
    // emptied.
    if (passphraseIsWpa_)
        return;
    SetModified(true);
    SetKeyEntryIndex(0);
    for (int id : {IDC_USE_PASSPHRASE, IDC_ENTER_KEY, IDC_PASSPHRASE_KEY_SIZE, IDC_KEY_INDEX, IDC_KEY, IDC_KEY_SIZE})
        SetEnabled(id, false);
    for (int id : {IDC_KEY_INDEX, IDC_KEY_SIZE, IDC_PASSPHRASE_KEY_SIZE})
        SelectFirst(id);
    keyText_.clear();
    LimitKeyField(KeyDigits64);
    passphraseText_.clear();
    ShowKeyTexts();
    passphraseIsWpa_ = true;
}

void CPageSettings::OnAdvancedSecurity()
{
    ReadControls();
    CDlgAdvSecurity dialog(this);
    dialog.LoadProfile(editProfile_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetEnabled(IDC_SAVE_PROFILE, true);
    SetModified(true);
    // The dialog's passphrase and encryption go into editProfile_, which ApplySettings uses only
    // when called with useEditProfile set.
    TakePskSettings(editProfile_, dialog.Passphrase(), static_cast<std::int32_t>(dialog.Encryption()));
    NameAfterEdit(false);
}
