// The Statistics page (template 104): the frame every page shares: banner, adapter
// chooser and help.
#pragma once
#include "ui/CPropertyPageAdvanced.h"

class CPageStatistics : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{104, "Statistics", 1009, "statistics.rtf", 2};

    explicit CPageStatistics(PageHost& host, QWidget* parent = nullptr) : CPropertyPageAdvanced(Frame, host, parent) {}
};
