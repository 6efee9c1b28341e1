/*
 * Starts rx40-sim as a child process unless a simulator already holds the run folder's lock. It
 * then waits, on the event loop or blocking, for the child's first output line. Start's two
 * callbacks report the outcome. answered_ makes sure that only one of them runs: a good first
 * line, an exit, a process error or the ready timeout all end the wait, and whichever comes first
 * decides. The destructor stops a child that is still running.
 */
#include "ui/DemoSimulator.h"

#include "platform/MachineRoot.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DemoSimulator::~DemoSimulator()
{
    // Set before terminate, so the finished signal it causes reaches Fail and returns without
    // calling failed_.
    answered_ = true; // stopping it here is no failure to report
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // The child gets StopTimeoutMs to end after terminate and is then killed; the second wait lets
    // the kill take effect.
    if (!process_.waitForFinished(StopTimeoutMs))
        process_.kill();
    process_.waitForFinished(StopTimeoutMs);
}

// rx40-sim holds run/rx40-sim.lock for as long as it runs.
bool DemoSimulator::IsServing()
{
    const int fd = open((MachineRoot::RunDirectory() / "rx40-sim.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A non-blocking exclusive flock fails while another process holds the lock, and that failure
    // is the answer. When this call does get the lock, close releases it at once. A missing lock
    // file means nothing serves.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

QString DemoSimulator::ProgramPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/rx40-sim"); }

void DemoSimulator::Start(std::function<void()> serving, std::function<void(const QString&)> failed)
{
    serving_ = std::move(serving);
    failed_ = std::move(failed);
    if (IsServing()) {
        answered_ = true;
        // The callback is deferred to the event loop, so it runs after Start has returned, just as
        // it would for a freshly started child.
        QTimer::singleShot(0, [serving = serving_] { serving(); });
        return;
    }
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { OnOutput(); });
    QObject::connect(&process_, &QProcess::finished, [this] { Fail(); });
    QObject::connect(&process_, &QProcess::errorOccurred, [this] { Fail(); });
    readyTimeout_.setSingleShot(true);
    QObject::connect(&readyTimeout_, &QTimer::timeout, [this] { Fail(); });
    readyTimeout_.start(ReadyTimeoutMs);
    // Only standard output is read for the serving line; the child's stderr goes straight to this
    // process's stderr.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(ProgramPath(), {QStringLiteral("--demo"), QStringLiteral("--root"),
                                   QString::fromStdString(MachineRoot::Path().string()), QStringLiteral("--parent-fd"),
                                   QStringLiteral("0")});
}

bool DemoSimulator::WaitUntilServing(QString& error)
{
    QElapsedTimer waited;
    waited.start();
    // Each wait takes only the time left of ReadyTimeoutMs. waitForReadyRead emits readyRead,
    // which runs OnOutput and can set answered_, ending the loop.
    while (!answered_ && waited.elapsed() < ReadyTimeoutMs)
        if (!process_.waitForReadyRead(static_cast<int>(ReadyTimeoutMs - waited.elapsed())))
            break;
    // The lock decides, not answered_: a child that printed its line but does not hold the lock
    // counts as failed here.
    if (IsServing())
        return true;
    error = FailureText();
    return false;
}

// The simulator's first line says it serves.
void DemoSimulator::OnOutput()
{
    // Only the first complete line counts. A partial line waits for more output, and once
    // answered_ is set any later output is ignored.
    if (answered_ || !process_.canReadLine())
        return;
    if (!process_.readLine().contains("serving")) {
        Fail();
        return;
    }
    answered_ = true;
    readyTimeout_.stop();
    serving_();
}

void DemoSimulator::Fail()
{
    if (answered_)
        return;
    answered_ = true;
    readyTimeout_.stop();
    failed_(FailureText());
}

QString DemoSimulator::FailureText() const
{
    // Uses the process's last error string, so an exit with no Qt error gives only QProcess's
    // generic text.
    return QStringLiteral("%1 did not start: %2").arg(ProgramPath(), process_.errorString());
}
