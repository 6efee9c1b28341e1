// The Settings page (template 101): the user picks or names a profile, sets
// the network name, the network type and the security, opens the advanced
// and ad-hoc dialogs, saves and deletes profiles, and applies the result to
// the selected adapter through the main window's Apply button. The page
// edits a private copy of a profile (the edit profile); nothing reaches the
// adapter or the profile store before Apply or Save Profile.
#pragma once
#include "adapter/CNICBSSDescription.h"
#include "profiles/CNICProfile.h"
#include "ui/CPropertyPageAdvanced.h"
#include "ui/ProfileListModel.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDlgPopShow;
class CNIC;
class CNICProfileManager;
class QLineEdit;

class CPageSettings : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{101, "Settings", 1002, "settings.rtf", 0};
    static constexpr int IDD = 101;
    static constexpr int IDC_PROFILE_NAME = 1044;
    static constexpr int IDC_SAVE_PROFILE = 1045;
    static constexpr int IDC_DELETE_PROFILE = 1046;
    static constexpr int IDC_SSID = 1047;
    static constexpr int IDC_ADVANCED_SETTINGS = 1048;
    static constexpr int IDC_INFRASTRUCTURE = 1049;
    static constexpr int IDC_AD_HOC = 1050;
    static constexpr int IDC_INITIATE_AD_HOC = 1051;
    static constexpr int IDC_USE_PASSPHRASE = 1053;
    static constexpr int IDC_ENTER_KEY = 1054;
    static constexpr int IDC_PASSPHRASE = 1055;
    static constexpr int IDC_PASSPHRASE_KEY_SIZE = 1059;
    static constexpr int IDC_KEY_INDEX = 1060;
    static constexpr int IDC_KEY = 1061;
    static constexpr int IDC_KEY_SIZE = 1062;
    static constexpr int IDC_ADVANCED_SECURITY = 1063;
    static constexpr int IDC_PASSPHRASE_LABEL = 1070;
    static constexpr int IDC_SECURITY_ICON = 1077;
    static constexpr int IDC_AD_HOC_ICON = 1078;
    static constexpr int IDC_INFRASTRUCTURE_ICON = 1079;
    static constexpr int IDC_INFRASTRUCTURE_LABEL = 1080;
    static constexpr int IDC_AD_HOC_LABEL = 1081;
    static constexpr int IDC_DISABLE = 1087;
    static constexpr int IDC_WEP = 1088;
    static constexpr int IDC_WPA_PSK = 1089;
    static constexpr int IDB_AD_HOC = 163;
    static constexpr int IDB_INFRASTRUCTURE = 164;
    static constexpr int IDB_SECURITY = 165;
    // The item data of the key-size lists: hexadecimal digits of the key.
    static constexpr int KeyDigits64 = 10;
    static constexpr int KeyDigits128 = 26;
    static constexpr int SsidLimit = 32;
    static constexpr int PassphraseLimit = 64;
    // The machine setting that replaces the built-in default WPA-PSK passphrase.
    static constexpr const char* DefaultPskPassphraseValue = "DefaultPskPassphrase";

    explicit CPageSettings(PageHost& host, QWidget* parent = nullptr);
    ~CPageSettings() override;

    // The main window's Apply (false) and the Networks page after loading a
    // scanned network (true): validates, then makes the profile the
    // adapter's working profile and connects. False when nothing was applied.
    bool ApplySettings(bool useEditProfile);
    // Shows a profile (or, without one, the profile list's selection).
    void LoadProfileIntoPage(const CNICProfile* profile, bool fromScan);
    // The name and the Save/Delete buttons after an edit; with the flag,
    // Delete is also disabled for the working profile's name.
    void NameAfterEdit(bool flag);
    QString ProfileNameText() const { return profileName_; }
    // "New profile" when Save is enabled or the name is empty.
    void NameUnsavedProfile();
    // Re-selects the profile name text in the profile list.
    void SelectProfileName();
    // The stored profiles' names, "Default" first; shows the working profile.
    void RefreshProfileList();
    // The profile notification: RefreshProfileList, unless there are
    // unapplied changes, which stay (only the list follows).
    void OnProfilesChanged();
    // The network names of the scan list; with reset, the working profile shown.
    void RefreshSsidList(bool reset);
    // Save Profile for the main window's Close: false when it was refused.
    bool SaveProfileWithResult();
    // The adapter's working profile shown again when there are unapplied changes.
    void RevertSettings();
    // Loads the working profile and applies it without the splash, except
    // while the program starts.
    void LoadWorkingProfileAndApply();
    // The program has started: adapters coming up from now on are applied.
    void EndStartUp() { skipApplyWithoutPopup_ = false; }
    bool IsModified() const { return modified_; }
    void SetModified(bool on);

    // The page's controls by template id.
    template <class Control>
    Control& Item(int id) const
    {
        return *static_cast<Control*>(controls_.at(id));
    }
    const CNICProfile& EditProfile() const { return editProfile_; }
    CDlgPopShow& Splash() { return *splash_; }
    ProfileListModel& Profiles() { return *profiles_; }

private:
    // The results of the Advanced Settings dialog last confirmed.
    struct AdvancedResults {
        std::uint32_t modes = 0;
        std::uint8_t powerSaving = 0;
        std::uint8_t preamble = 0;
        std::uint8_t txPower = 0;
        int fragmentation = 0;
        int rts = 0;
    };

    void CreateControls();
    void LayOutControls();
    void PlaceIcons();
    void ConnectHandlers();
    template <class Control>
    Control* Add(int id, Control* control);
    CNIC& Adapter() const;
    CNICProfileManager& Manager() const;
    QString WorkingProfileName() const;

    // Page state from and to the controls.
    void ReadControls();
    void ShowKeyTexts();
    void ShowProfileName();
    void ShowNetworkName();
    void SetNetworkTypeIndex(int index);
    void SetKeyEntryIndex(int index);
    void EnableWepControls();
    void LimitKeyField(int digits);
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    void SetEnabled(int id, bool enabled);
    bool IsEnabled(int id) const;
    int SelectedDigits(int listId) const;
    void SelectFirst(int listId);
    void SelectKeySize(int listId, int digits);
    static void FocusAndSelect(QLineEdit& field);
    static QString DisplayName(const std::string& profileName);
    static QString NetworkText(const std::string& ssid);
    static QString DefaultPskPassphrase();
    QString GeneratedKey(const QString& passphrase) const;

    // The look of profiles.
    void ResetToDefaults();
    void ApplyDefaultProfileState();
    void ResetSecurityOff();
    void LoadSsidChoiceOfWorkingProfile();
    std::optional<CNICProfile> ProfileToLoad(const CNICProfile* given) const;
    void SetSecurityRadios(const CNICProfile& profile);
    void LoadWepDetails(const CNICProfile& profile, bool fromScan);
    void LoadPskDetails(const CNICProfile& profile, bool fromScan);
    void AllowAdHocByModes();
    void UpdateSaveDeleteButtons();

    // Building, checking and saving.
    CNICProfile BuildProfileFromPage();
    void TakeRadioSettings(CNICProfile& profile);
    void TakeAdHocSettings(CNICProfile& profile);
    void TakeWepSettings(CNICProfile& profile);
    static void TakePskSettings(CNICProfile& profile, const QString& passphrase, std::int32_t encryption);
    void TakeAdHocNames();
    CNICProfile ProfileFromScanEntry(int item) const;
    bool SaveProfile();
    // Each check shows its refusal and answers false.
    bool CheckProfileName();
    bool CheckAdHocName(bool refuseAny);
    bool CheckWepSecret();
    bool CheckPskPassphrase();
    bool CheckSecretsRetyped();
    void Refuse(int textId, QWidget& focus, const QStringList& arguments = {});

    // Control handlers.
    void OnInfrastructure();
    void OnAdHoc();
    void OnInitiateAdHoc();
    void OnAdvancedSettings();
    void OnKeyEntryChosen(int index);
    void OnUsePassphrase();
    void OnEnterKey();
    void OnPassphraseKeySize();
    void OnPassphraseChanged();
    void OnKeyIndex();
    void OnKeySize();
    void OnKeyChanged();
    void OnProfileChosen(int item);
    void OnProfileTyped();
    void OnNetworkChosen(int item);
    void OnNetworkTyped();
    void OnDisable();
    void OnWep();
    void OnWpaPsk();
    void OnAdvancedSecurity();
    void OnDeleteProfile();

    std::map<int, QWidget*> controls_;
    ProfileListModel* profiles_;
    std::unique_ptr<CDlgPopShow> splash_;
    CNICProfile editProfile_;
    int networkTypeIndex_ = 0;
    int keyEntryIndex_ = 0;
    QString keyText_;
    QString passphraseText_;
    QString profileName_;
    QString networkName_;
    bool modified_ = false;
    bool advancedTaken_ = false;
    bool adHocTaken_ = false;
    bool passphraseIsWpa_ = false;
    bool quiet_ = false;
    bool saveResult_ = false;
    bool noPopup_ = false;
    // Applying without the splash does nothing while the program starts
    // (the program has one Settings page).
    bool skipApplyWithoutPopup_ = true;
    // A secret field was typed in since the last profile was loaded or saved.
    bool secretTyped_ = false;
    // The scan entry behind each network-name item after "Any" (item 0).
    std::vector<CNICBSSDescription> scanEntries_;
    AdvancedResults advanced_;
    // The Ad Hoc Setting dialog's last band and channel.
    std::uint32_t adHocBand_ = 0;
    int adHocChannel_ = 0;
};
