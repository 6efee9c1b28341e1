// One program per machine root: a second start ends at once and asks the
// first to show its window.
#include "ChildProcess.h"
#include "TempMachineRoot.h"
#include "UiTest.h"

#include "ui/InstanceMutex.h"

#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <sys/stat.h>

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void theMutexIsHeldOnceAndItsHolderHearsShowRequests()
    {
        // Each test works on its own temporary root, so the mutex and the show socket start
        // unheld.
        TempMachineRoot root;
        InstanceMutex first;
        QVERIFY(first.Acquire());
        first.Listen();
        InstanceMutex second;
        // A second InstanceMutex on the same root must fail to acquire while the first still holds
        // it.
        QVERIFY(!second.Acquire());
        QSignalSpy shown(&first, &InstanceMutex::ShowRequested);
        QVERIFY(InstanceMutex::RequestShow());
        // RequestShow reaches the holder through the socket Listen opened, and the spy waits up to
        // five seconds for ShowRequested.
        QVERIFY(shown.wait(5000));
    }

    void theShowSocketIsTheUsersOwnWhateverTheUmask()
    {
        TempMachineRoot root;
        InstanceMutex mutex;
        QVERIFY(mutex.Acquire());
        // With a umask of 0 a new socket would be open to everyone; the test requires mode 0600
        // all the same.
        const mode_t previous = umask(0);
        mutex.Listen();
        // The old mask comes back right after Listen so the rest of the process is unaffected.
        umask(previous);
        struct stat status{};
        QCOMPARE(stat(InstanceMutex::ShowSocketPath().c_str(), &status), 0);
        QCOMPARE(status.st_mode & 0777u, 0600u);
    }

    void aSecondInstanceEndsAtOnceWithoutOutput()
    {
        TempMachineRoot root;
        setenv("RX40_ROOT", root.path().c_str(), 1);
        ChildProcess first({RX40_PATH, "--report-ready"});
        const std::optional<std::string> ready = first.OutputLine();
        QVERIFY2(ready && *ready == "RX40: ready", first.Errors().c_str());
        // The second start inherits RX40_ROOT, finds the first instance's mutex held, and must
        // exit 0 without printing anything.
        ChildProcess second({RX40_PATH});
        QCOMPARE(second.Wait(), 0);
        QCOMPARE(second.Output(), std::string());
        QCOMPARE(second.Errors(), std::string());
        first.Signal(SIGTERM);
        QCOMPARE(first.Wait(), 0);
        // RX40_ROOT stays set until both children have ended, since each reads it at start.
        unsetenv("RX40_ROOT");
    }
};

RX40_UI_TEST(SingleInstanceTest)
#include "SingleInstanceTest.moc"
