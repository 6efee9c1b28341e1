// The Settings page (template 101): the frame every page shares: banner, adapter
// chooser and help.
#pragma once
#include "ui/CPropertyPageAdvanced.h"

class CPageSettings : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{101, "Settings", 1002, "settings.rtf", 0};

    explicit CPageSettings(PageHost& host, QWidget* parent = nullptr) : CPropertyPageAdvanced(Frame, host, parent) {}
};
