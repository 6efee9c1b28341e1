// The simulator that `RX40 --demo` starts when none serves the machine root:
// rx40-sim beside the program, on the same root, stopped again at exit. It
// watches its standard input, a pipe this process holds the other end of, so
// it ends with the program whatever way the program ends (a kill, a crash).
#pragma once
#include <QProcess>
#include <QString>

class DemoSimulator {
public:
    static constexpr int ReadyTimeoutMs = 10000;
    static constexpr int StopTimeoutMs = 3000;

    ~DemoSimulator();

    // True when a simulator serves the root, this one or another; the reason when not.
    bool Start(QString& error);
    // Whether some simulator holds the machine root now.
    static bool IsServing();
    // rx40-sim in the program's own folder.
    static QString ProgramPath();

private:
    QProcess process_;
};
