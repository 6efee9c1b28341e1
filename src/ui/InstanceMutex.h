// The single-instance mutex: a lock file in the machine root's run/ folder,
// named after the mutex, held with flock for the life of the process (so a
// crash never leaves it taken). The holder also listens on a socket beside
// it, where a later start can ask it to show its window.
#pragma once
#include <QObject>

#include <filesystem>
#include <memory>

class QSocketNotifier;

class InstanceMutex : public QObject {
    Q_OBJECT
public:
    static constexpr const char* Name = "{F5EFF56A-ECC3-14d1-A18D-DCB3C85EBD3E-RX40}";

    InstanceMutex();
    ~InstanceMutex() override;

    // False when another process holds the mutex.
    bool Acquire();
    // Listens for show requests (once the Qt application exists).
    void Listen();
    void StopListening();
    // Asks the holder to show its window; false when none listens.
    static bool RequestShow();

    static std::filesystem::path LockPath();
    static std::filesystem::path ShowSocketPath();

signals:
    void ShowRequested();

private:
    void AcceptRequest();

    int lock_ = -1;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
