// The Advanced Settings dialog (template 153): power saving, preamble,
// transmit power, the wireless modes the adapter may use and the
// fragmentation and RTS/CTS thresholds. It works on a copy of the profile
// and gives its results back through its accessors after OK.
#pragma once
#include "profiles/CNICProfile.h"

#include <QDialog>

#include <array>
#include <cstdint>

class CNIC;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class CAdvancedSetting : public QDialog {
public:
    static constexpr int IDD = 153;
    static constexpr int IDC_USE_DEFAULT = 3;
    static constexpr int IDC_MODE_11G = 1057;
    static constexpr int IDC_MODE_11B = 1058;
    static constexpr int IDC_POWER_SAVING = 1066;
    static constexpr int IDC_PREAMBLE = 1067;
    static constexpr int IDC_TX_POWER = 1068;
    static constexpr int IDC_FRAGMENT_SLIDER = 1069;
    static constexpr int IDC_RTS_SLIDER = 1071;
    static constexpr int IDC_FRAGMENT_VALUE = 1073;
    static constexpr int IDC_RTS_VALUE = 1074;
    static constexpr int IDC_MODE_11A = 1090;
    static constexpr int IDC_MODE_11A_TURBO = 1091;
    static constexpr int IDC_MODE_11G_TURBO = 1093;

    static constexpr int FragmentMinimum = 256;
    static constexpr int ThresholdMaximum = 2346;
    static constexpr int RtsMinimum = 0;

    CAdvancedSetting(const CNIC& adapter, QWidget* parent = nullptr);

    // Before exec(): the network type, and where the values come from.
    void SetAdHoc(bool adHoc);
    void LoadProfile(const CNICProfile& profile);
    void UseDefaults();
    void SetProfileName(const QString& name);

    // Results, valid after OK.
    std::uint8_t PowerSaving() const { return powerSaving_; }
    std::uint8_t Preamble() const { return preamble_; }
    std::uint8_t TxPower() const { return txPower_; }
    int FragmentThreshold() const { return fragmentThreshold_; }
    int RtsThreshold() const { return rtsThreshold_; }
    // The OR of the mode codes of the checked boxes.
    std::uint32_t CheckedModes() const;
    // The flag of one mode box by its mode code (0x02, 0x04, 0x08, 0x10, 0x40).
    bool IsModeChecked(std::uint32_t modeCode) const;

    // The controls by id, for the Settings page's tests and this dialog's own.
    QComboBox& PowerSavingList() { return *powerSavingList_; }
    QComboBox& PreambleList() { return *preambleList_; }
    QComboBox& TxPowerList() { return *txPowerList_; }
    QSlider& FragmentSlider() { return *fragmentSlider_; }
    QSlider& RtsSlider() { return *rtsSlider_; }
    QLabel& FragmentValue() { return *fragmentValue_; }
    QLabel& RtsValue() { return *rtsValue_; }
    QCheckBox& ModeBox(int id);
    QPushButton& OkButton() { return *ok_; }
    QPushButton& CancelButton() { return *cancel_; }
    QPushButton& UseDefaultButton() { return *useDefault_; }

    // One mode check box: its control id, caption and mode code.
    struct ModeBoxEntry {
        int id;
        const char* caption;
        std::uint32_t modeCode;
    };
    static const std::array<ModeBoxEntry, 5>& ModeBoxes();

    // Transmit-power percent of a list text, and the text for a percent.
    static std::uint8_t TxPowerOfText(const QString& text);
    static QString TxPowerText(std::uint8_t percent);

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QLayout* BuildPowerGroup();
    QLayout* BuildModeGroup();
    QLayout* BuildThresholdGroup();
    QLayout* BuildButtons();
    void FillLists();
    void InitValues();
    void TakeProfileValues();
    void TakeDefaultValues();
    void SetModeBoxes(std::uint32_t modeSet);
    void EnableSupportedModeBoxes();
    void DisableModeBoxesInAdHoc();
    void SelectPowerSaving();
    void SelectByData(QComboBox& list, int value);
    void ReadSliders();
    void ShowThresholds();
    std::uint32_t BoxModes() const;
    void TakeModeFlags();
    void OnUseDefault();

    const CNIC& adapter_;
    CNICProfile profile_;
    bool useProfile_ = false;
    bool useDefaults_ = false;
    bool adHoc_ = false;
    bool initialised_ = false;
    std::uint32_t modeSet_ = 0;

    std::uint8_t powerSaving_ = 2;
    std::uint8_t preamble_ = 1;
    std::uint8_t txPower_ = 100;
    int fragmentThreshold_ = ThresholdMaximum;
    int rtsThreshold_ = ThresholdMaximum;
    std::array<bool, 5> modeFlags_{};

    QComboBox* powerSavingList_;
    QComboBox* preambleList_;
    QComboBox* txPowerList_;
    QSlider* fragmentSlider_;
    QSlider* rtsSlider_;
    QLabel* fragmentValue_;
    QLabel* rtsValue_;
    std::array<QCheckBox*, 5> modeBoxes_{};
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* useDefault_;
};
