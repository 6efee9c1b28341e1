// The Networks page (template 103): the frame every page shares: banner, adapter
// chooser and help, and the rows of the scan list.
#pragma once
#include "ui/CPropertyPageAdvanced.h"
#include "ui/ScanListModel.h"

class CPageNetworks : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{103, "Networks", 1008, "networks.rtf", 1};

    explicit CPageNetworks(PageHost& host, QWidget* parent = nullptr)
        : CPropertyPageAdvanced(Frame, host, parent), networks_(new ScanListModel(this))
    {
    }

    ScanListModel& Networks() { return *networks_; }

private:
    ScanListModel* networks_;
};
