// The Settings page (template 101): the frame every page shares: banner, adapter
// chooser and help, and the rows of the saved profiles.
#pragma once
#include "ui/CPropertyPageAdvanced.h"
#include "ui/ProfileListModel.h"

class CPageSettings : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{101, "Settings", 1002, "settings.rtf", 0};

    explicit CPageSettings(PageHost& host, QWidget* parent = nullptr)
        : CPropertyPageAdvanced(Frame, host, parent), profiles_(new ProfileListModel(this))
    {
    }

    ProfileListModel& Profiles() { return *profiles_; }

private:
    ProfileListModel* profiles_;
};
