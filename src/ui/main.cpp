// RX40: the wireless assistant's window and tray icon.
#include "platform/Clock.h"
#include "platform/MachineRoot.h"
#include "ui/CTrelvoUTLApp.h"
#include "ui/QtClock.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Pictures are taken on a machine root of their own, whatever else runs.
std::filesystem::path UseTemporaryRoot()
{
    // mkdtemp overwrites the trailing XXXXXX of the buffer in place, so pattern ends up naming the
    // directory it created; when it fails, the empty path is returned and the machine root is left
    // as it was.
    std::string pattern = (std::filesystem::temp_directory_path() / "rx40-screenshots-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    MachineRoot::Use(pattern);
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    std::optional<AppOptions> options = CTrelvoUTLApp::ParseOptions(arguments);
    if (!options) {
        std::fputs(CTrelvoUTLApp::Usage(), stderr);
        return 2;
    }
    std::filesystem::path temporaryRoot;
    // Screenshot mode must choose the offscreen platform before the QApplication below is built,
    // and it always runs in demo mode.
    if (!options->screenshots.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        options->demo = true;
        temporaryRoot = UseTemporaryRoot();
    }
    int code = 1;
    {
        // The app is built and asked for its single instance before any QApplication exists; when
        // it does not get it, the process ends with 0 and creates no window.
        CTrelvoUTLApp theApp(*options);
        if (!theApp.AcquireInstance())
            return 0;
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        QtClock clock;
        // The clock is uninstalled before the QtClock on the stack is destroyed at the end of this
        // block, so Clock is never left pointing at a dead object.
        Clock::Install(&clock);
        if (theApp.InitInstance())
            code = options->screenshots.isEmpty() ? QApplication::exec() : theApp.WriteScreenshots();
        theApp.ExitInstance();
        Clock::Install(nullptr);
    }
    // The temporary root is removed only after the block, once the app and the QApplication that
    // used it are gone.
    if (!temporaryRoot.empty())
        std::filesystem::remove_all(temporaryRoot);
    return code;
}
