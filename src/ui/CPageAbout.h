// The About page (template 105): the frame every page shares: banner, adapter
// chooser and help.
#pragma once
#include "ui/CPropertyPageAdvanced.h"

class CPageAbout : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{105, "About", 1010, "about.rtf", 3};

    explicit CPageAbout(PageHost& host, QWidget* parent = nullptr) : CPropertyPageAdvanced(Frame, host, parent) {}
};
