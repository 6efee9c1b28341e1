#include "ui/DemoSimulator.h"

#include "platform/MachineRoot.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DemoSimulator::~DemoSimulator()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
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
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

QString DemoSimulator::ProgramPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/rx40-sim"); }

bool DemoSimulator::Start(QString& error)
{
    if (IsServing())
        return true;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(ProgramPath(), {QStringLiteral("--demo"), QStringLiteral("--root"),
                                   QString::fromStdString(MachineRoot::Path().string()), QStringLiteral("--parent-fd"),
                                   QStringLiteral("0")});
    QElapsedTimer waited;
    waited.start();
    while (!process_.canReadLine() && waited.elapsed() < ReadyTimeoutMs)
        if (!process_.waitForReadyRead(static_cast<int>(ReadyTimeoutMs - waited.elapsed())))
            break;
    const QByteArray ready = process_.readLine();
    if (ready.contains("serving"))
        return true;
    error = QStringLiteral("%1 did not start: %2").arg(ProgramPath(), process_.errorString());
    return false;
}
