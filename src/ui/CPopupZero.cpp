/*
 * Runs a modal Yes/No question for one adapter. The constructor lays out the text, the "Don't
 * show" box and the buttons. Ask runs the dialog and maps its result to IDC_YES or IDC_NO. Both
 * answers first store the check box as "StopShow" under the adapter's key in HKEY_LOCAL_MACHINE.
 * Then Yes waits ApplyDelayMs and reapplies the adapter's working profile, while No passes true to
 * SetZeroConfigControl for the device. Closing the window goes through reject to the No path. The
 * static StopShow reads the stored value back, giving 0 when the key cannot be opened.
 */
#include "ui/CPopupZero.h"

#include "adapter/CNIC.h"
#include "adapter/ZeroConfigControl.h"
#include "platform/Clock.h"
#include "profiles/CRegistry.h"
#include "ui/Resources.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const Question =
    "To fully control your RX40 adapter using the TRELVO SKYVANE - Wireless Assistant, you need to deselect the "
    "Windows XP Wireless Network Configuration Utility.\n\nTo choose the TRELVO SKYVANE - Wireless Assistant, click "
    "Yes to proceed.";

bool OpenAdapterKey(CRegistry& registry, const CNIC& adapter, bool write)
{
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    // The key is the adapter's key with a leading backslash; writing opens it with Open(key,
    // true), reading with OpenForRead.
    const std::string key = "\\" + adapter.AdapterKey();
    return write ? registry.Open(key, true) : registry.OpenForRead(key);
}

} // namespace

CPopupZero::CPopupZero(CNIC& adapter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      adapter_(adapter),
      yes_(new QPushButton(QStringLiteral("Yes"))),
      no_(new QPushButton(QStringLiteral("No"))),
      dontShow_(new QCheckBox(QStringLiteral("Don't show this message again")))
{
    setWindowTitle(QStringLiteral("Disable Windows XP Configuration Manager"));
    setWindowIcon(resources::Icon(IDR_MAINFRAME));
    auto* text = new QLabel(QString::fromLatin1(Question));
    text->setWordWrap(true);
    text->setMinimumWidth(380);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dontShow_);
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // The Yes button is the default, so Enter answers Yes.
    yes_->setDefault(true);
    connect(yes_, &QPushButton::clicked, this, &CPopupZero::OnYes);
    connect(no_, &QPushButton::clicked, this, &CPopupZero::OnNo);
}

int CPopupZero::Ask()
{
    exec();
    // result() holds the code passed to done(); any other value is reported as IDC_NO.
    return result() == IDC_YES ? IDC_YES : IDC_NO;
}

std::uint32_t CPopupZero::StopShow(const CNIC& adapter)
{
    CRegistry registry;
    return OpenAdapterKey(registry, adapter, false) ? static_cast<std::uint32_t>(registry.ReadNumber(StopShowValue)) : 0;
}

void CPopupZero::StoreDontShow()
{
    CRegistry registry;
    // If the key cannot be opened, the check box state is not stored at all.
    if (!OpenAdapterKey(registry, adapter_, true))
        return;
    // A cleared box deletes the value instead of writing 0.
    if (dontShow_->isChecked())
        registry.WriteNumber(StopShowValue, 1);
    else
        registry.DeleteValue(StopShowValue);
}

// Take the adapter: apply its working profile again once the service has let go.
void CPopupZero::OnYes()
{
    StoreDontShow();
    // This blocks the dialog's thread for 2000 ms before the profile is reapplied.
    Clock::Current().Sleep(ApplyDelayMs);
    adapter_.ReapplyWorkingProfile();
    // done(IDC_YES) ends exec in Ask with that result.
    done(IDC_YES);
}

// Closing the window answers No.
void CPopupZero::reject() { OnNo(); }

void CPopupZero::OnNo()
{
    StoreDontShow();
    ZeroConfigControl::SetZeroConfigControl(adapter_.DeviceName(), true);
    done(IDC_NO);
}
