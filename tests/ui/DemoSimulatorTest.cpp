// The simulator that RX40 --demo starts ends with the program, however the
// program ends: killed here, so that no exit code of its own runs.
#include "ChildProcess.h"
#include "TempMachineRoot.h"
#include "UiTest.h"

#include "ui/DemoSimulator.h"

#include <QTest>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

// The process serving the simulator's control socket; -1 when none does.
pid_t SimulatorProcess()
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (MachineRoot::RunDirectory() / "rx40-sim.ctl").string();
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    close(fd);
    return known ? peer.pid : -1;
}

} // namespace

class DemoSimulatorTest : public QObject {
    Q_OBJECT

private slots:
    void theSimulatorEndsWhenTheProgramIsKilled()
    {
        TempMachineRoot root;
        setenv("RX40_ROOT", root.path().c_str(), 1);
        ChildProcess program({RX40_PATH, "--demo", "--report-ready"});
        const std::optional<std::string> ready = program.OutputLine();
        unsetenv("RX40_ROOT");
        QVERIFY2(ready && *ready == "RX40: ready", program.Errors().c_str());
        QTRY_VERIFY_WITH_TIMEOUT(DemoSimulator::IsServing(), 10000); // it starts beside the window
        const pid_t simulator = SimulatorProcess();
        QVERIFY(simulator > 0);

        program.Signal(SIGKILL);
        const bool ended = QTest::qWaitFor([] { return !DemoSimulator::IsServing(); }, 5000);
        if (!ended)
            kill(simulator, SIGKILL); // leave nothing behind, even when failing
        QVERIFY(ended);
    }
};

RX40_UI_TEST(DemoSimulatorTest)
#include "DemoSimulatorTest.moc"
