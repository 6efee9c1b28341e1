// A page host for pages tried on their own: it hands out one adapter object.
#pragma once
#include "ui/CPropertyPageAdvanced.h"

namespace uitest {

class StubPageHost : public PageHost {
public:
    explicit StubPageHost(CNIC& adapter) : adapter_(adapter) {}

    void UpdateButtons(int) override {}
    bool IsHelpVisible() const override { return false; }
    void SelectAdapter(int) override {}
    CNIC& CurrentAdapter() override { return adapter_; }
    void EnableApply(bool) override {}
    void RefreshStatus() override {}

private:
    CNIC& adapter_;
};

} // namespace uitest
