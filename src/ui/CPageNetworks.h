// The Networks page (template 103): the networks of the current adapter's
// last scan, one row each in a sortable list; a scan shown with a five-second
// progress bar, after which the list is refilled; Connect (and a double
// click) hands the chosen network to the Settings page, which applies an
// open one at once and waits for the key of a secured one.
#pragma once
#include "ui/CPropertyPageAdvanced.h"
#include "ui/ScanListModel.h"

#include <cstdint>

class CNIC;
class CNICBSSDescription;
class CNICProfile;
class CSortListCtrl;
class CTrelvoSheet;
class QLabel;
class QProgressBar;

// What the Networks page asks of the main dialog besides what every page asks.
class NetworksHost {
public:
    // Set when the window is shown and when its pages are put back: the page
    // scans anew on its next activation.
    virtual bool IsRescanOnActivation() const = 0;
    virtual void SetRescanOnActivation(bool rescan) = 0;
    // Where Connect finds the Settings page.
    virtual CTrelvoSheet& Sheet() = 0;

protected:
    ~NetworksHost() = default;
};

class CPageNetworks : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{103, "Networks", 1008, "networks.rtf", 1};
    static constexpr int IDC_NETWORK_LIST = 1016;
    static constexpr int IDC_SCAN_PROGRESS = 1019;
    static constexpr int IDC_SCAN_STATUS = 1021;
    static constexpr std::uint32_t ScanTimerId = 100;
    static constexpr std::uint32_t ScanTickMs = 50;
    // The progress bar's last position; a scan display lasts one tick more.
    static constexpr int LastScanTick = 100;
    static constexpr int StringScanning = 8;
    static constexpr int StringScanCompleted = 9;

    CPageNetworks(PageHost& host, NetworksHost& networksHost, QWidget* parent = nullptr);
    ~CPageNetworks() override;

    // With the main dialog's rescan flag set: an empty list and a new scan.
    void OnSetActive() override;
    // Asks the adapter to scan and shows the progress (restarting the timer
    // of a scan display that runs, without resetting its count).
    void StartScan();
    // Rows from the scan list, the selection on the current network's row.
    void RefillList();
    // Hands the marked row's network to the Settings page: 1 when it did.
    int ConnectSelected();

    // The profile a network of the scan list gives before the Settings page names it.
    static CNICProfile ProfileFor(const CNICBSSDescription& network, int modelCode);

    ScanListModel& Networks() { return *networks_; }
    CSortListCtrl& List() { return *list_; }
    QProgressBar& Progress() { return *progress_; }
    QString StatusText() const { return statusText_; }
    bool IsScanning() const { return scanning_; }
    // The one count of scan ticks in the program.
    static int ScanTickCounter() { return scanTicks_; }

private:
    void LayOutBody();
    void OnScanTick();
    void ShowStatus(int stringId);
    QString RowToSelect(const CNIC& adapter) const;
    void HandToSettings(CNICProfile& profile);

    static inline int scanTicks_ = 0;

    NetworksHost& networksHost_;
    ScanListModel* networks_;
    CSortListCtrl* list_;
    QProgressBar* progress_;
    QLabel* status_;
    QString statusText_;
    bool scanning_ = false;
};
