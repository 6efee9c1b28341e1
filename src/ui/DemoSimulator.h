// The simulator that `RX40 --demo` starts when none serves the machine root:
// rx40-sim beside the program, on the same root, stopped again at exit. It
// watches its standard input, a pipe this process holds the other end of, so
// it ends with the program whatever way the program ends (a kill, a crash).
//
// Starting does not wait: the window comes up at once and the simulator's
// adapter is picked up as soon as it serves.
#pragma once
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>

class DemoSimulator {
public:
    static constexpr int ReadyTimeoutMs = 10000;
    static constexpr int StopTimeoutMs = 3000;

    ~DemoSimulator();

    // Starts rx40-sim unless a simulator serves the root already. Later, on
    // the event loop, exactly one of the two calls runs: serving once it
    // serves (at once when another one did), failed with the reason when it
    // ends or stays silent past ReadyTimeoutMs.
    void Start(std::function<void()> serving, std::function<void(const QString&)> failed);
    // Blocks until the simulator started here serves (bounded); false with the reason when it does not.
    bool WaitUntilServing(QString& error);
    // Whether some simulator holds the machine root now.
    static bool IsServing();
    // rx40-sim in the program's own folder.
    static QString ProgramPath();

private:
    void OnOutput();
    void Fail();
    QString FailureText() const;

    QProcess process_;
    QTimer readyTimeout_;
    bool answered_ = false;
    std::function<void()> serving_;
    std::function<void(const QString&)> failed_;
};
