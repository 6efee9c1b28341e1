// The application object: the single-instance mutex, the demo simulator when
// asked for, and the main dialog, kept for the life of the process.
#pragma once
#include "ui/DemoSimulator.h"
#include "ui/InstanceMutex.h"

#include <QString>

#include <memory>
#include <optional>

class CTrelvoUTLDlg;

struct AppOptions {
    bool demo = false;
    bool show = false;
    bool reportReady = false;
    QString screenshots; // a folder; empty for none
};

class CTrelvoUTLApp {
public:
    explicit CTrelvoUTLApp(AppOptions options);
    ~CTrelvoUTLApp();

    // Before the Qt application exists: false when another instance runs
    // (which is then asked to show its window).
    bool AcquireInstance();
    // Start-up once the Qt application exists; false when the program should end.
    bool InitInstance();
    // Deletes the main dialog; the simulator, if started here, stops.
    void ExitInstance();
    // Writes the window's pictures, page by page, with and without help; the exit code.
    int WriteScreenshots();

    CTrelvoUTLDlg* MainDialog() { return dialog_.get(); }

    // Parses the command line; nullopt for a wrong one.
    static std::optional<AppOptions> ParseOptions(const QStringList& arguments);
    static const char* Usage();

private:
    void StartDemoSimulator();
    // The Settings page with a WEP and with a WPA-PSK profile loaded.
    bool WriteSettingsScreenshots();

    AppOptions options_;
    InstanceMutex mutex_;
    std::unique_ptr<DemoSimulator> simulator_;
    std::unique_ptr<CTrelvoUTLDlg> dialog_;
};
