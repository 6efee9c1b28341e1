// The Ad Hoc Setting dialog (template 152): the band and channel on which to
// start an ad hoc network, limited to what the adapter's country allows.
#pragma once
#include "profiles/CNICProfile.h"

#include <QDialog>

#include <cstdint>

class CNIC;
class QComboBox;
class QPushButton;

class CAdHocSetting : public QDialog {
public:
    static constexpr int IDD = 152;
    static constexpr int IDC_BAND = 1064;
    static constexpr int IDC_CHANNEL = 1065;
    static constexpr std::uint32_t Band24GHz = 2;
    static constexpr std::uint32_t Band5GHz = 8;
    static constexpr std::uint8_t DomainWith5GHzAdHoc = 0x10;

    CAdHocSetting(const CNIC& adapter, QWidget* parent = nullptr);

    void LoadProfile(const CNICProfile& profile);

    // Results, valid after OK: band code (2 or 8) and channel (0: automatic).
    std::uint32_t Band() const { return band_; }
    int Channel() const { return channel_; }

    QComboBox& BandList() { return *bandList_; }
    QComboBox& ChannelList() { return *channelList_; }
    QPushButton& OkButton() { return *ok_; }
    QPushButton& CancelButton() { return *cancel_; }

protected:
    void accept() override;

private:
    void FillBands();
    void FillChannels();
    bool Offers5GHz() const;
    std::uint32_t SelectedBand() const;
    int SelectedChannel() const;

    const CNIC& adapter_;
    CNICProfile profile_;
    std::uint32_t band_ = 0;
    int channel_ = 0;

    QComboBox* bandList_;
    QComboBox* channelList_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
