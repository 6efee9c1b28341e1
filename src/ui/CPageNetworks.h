// The Networks page (template 103): the frame every page shares: banner, adapter
// chooser and help.
#pragma once
#include "ui/CPropertyPageAdvanced.h"

class CPageNetworks : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{103, "Networks", 1008, "networks.rtf", 1};

    explicit CPageNetworks(PageHost& host, QWidget* parent = nullptr) : CPropertyPageAdvanced(Frame, host, parent) {}
};
