/*
 * Builds each Settings dialog on a sample ad-hoc WPA-PSK profile, shows it and saves a grab of it
 * as a PNG in the folder. Every file name is printed, and the overall result is false if any save
 * failed. The splash is first stepped through its reveal by calling Tick directly. The dialogs are
 * local objects, parented to the main window, and are destroyed when the function returns.
 */
#include "ui/DialogScreenshots.h"

#include "adapter/CNIC.h"
#include "ui/CAdHocSetting.h"
#include "ui/CAdvancedSetting.h"
#include "ui/CDlgAdvSecurity.h"
#include "ui/CDlgPopShow.h"
#include "ui/CDlgValidate.h"
#include "ui/Resources.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

constexpr int DefaultPassphraseText = 53;

bool Save(QWidget& widget, const QString& folder, const char* name)
{
    widget.show();
    // Lets the newly shown widget lay itself out and paint before grab, so the picture is not
    // blank or half drawn.
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    const bool written = widget.grab().save(file);
    // The path is printed even when save failed; only the return value reports the failure.
    std::printf("%s\n", qPrintable(file));
    return written;
}

// An ad-hoc WPA-PSK profile on channel 6 with the adapter's defaults, as the
// dialogs would be handed one.
CNICProfile SampleProfile(const CNIC& adapter)
{
    CNICProfile profile;
    profile.NICType = adapter.GetModelCode();
    profile.Reset();
    profile.PowerMode = 2;
    profile.NetworkMode = CNICProfile::kAdHoc;
    profile.StartAdhocNetworkType = 2;
    profile.DSChannel = 6;
    profile.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    profile.SetWpaEncryptionStatus(CNICProfileWPA::kEncryptionAes);
    profile.SetPskPassphrase(resources::Text(DefaultPassphraseText).toStdString());
    return profile;
}

// The splash fully revealed, as it shows before it hides.
bool SaveSplash(QWidget& mainWindow, const QString& folder)
{
    CDlgPopShow splash(&mainWindow);
    splash.ShowSplash();
    // Calls Tick in a tight loop instead of waiting on timers, until the reveal ends or the hold
    // starts, so the grab shows the finished splash.
    while (splash.IsRevealing() && !splash.IsHolding())
        splash.Tick();
    const bool written = Save(splash, folder, "validate-splash");
    splash.FinishHold();
    return written;
}

} // namespace

bool WriteDialogScreenshots(const CNIC& adapter, QWidget& mainWindow, const QString& folder)
{
    const CNICProfile profile = SampleProfile(adapter);
    bool written = true;

    CAdvancedSetting advanced(adapter, &mainWindow);
    advanced.LoadProfile(profile);
    advanced.SetProfileName(QStringLiteral("Home"));
    // Save comes first in each &&, so every dialog is still written after an earlier failure;
    // written && Save would skip the rest.
    written = Save(advanced, folder, "advanced-settings") && written;

    CAdHocSetting adHoc(adapter, &mainWindow);
    adHoc.LoadProfile(profile);
    written = Save(adHoc, folder, "adhoc-setting") && written;

    CDlgAdvSecurity security(&mainWindow);
    security.LoadProfile(profile);
    written = Save(security, folder, "advanced-security") && written;

    CDlgValidate prompt(&mainWindow);
    written = Save(prompt, folder, "save-changes") && written;

    // The splash is saved last, and its result is combined with those of the four dialogs before
    // it.
    return SaveSplash(mainWindow, folder) && written;
}
