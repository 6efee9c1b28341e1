/*
 * Reads one line of a secret from a file descriptor a byte at a time, with the terminal's echo off
 * when the descriptor is a terminal. ReadSecretLine creates an EchoOff guard, writes the prompt,
 * reads the line and writes a line end; only then does the guard's destructor restore echo and the
 * previous signal handlers. The guard and the signal handler share echoFd and echoSettings at file
 * scope, so a signal that arrives during the read can still put the terminal back.
 */
#include "ctl/SecretInput.h"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

// Signals that end the program while the terminal has no echo.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// The terminal settings to put back should a signal end the program; only
// one line is read at a time.
int echoFd = -1;
termios echoSettings{};

// Restores the saved settings, then resets the handler to the default and raises the signal again,
// so the program ends as that signal would have ended it.
void RestoreEchoAndEnd(int signal)
{
    tcsetattr(echoFd, TCSANOW, &echoSettings);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Turns the terminal's echo off for its lifetime.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd)
    {
        if (tcgetattr(fd, &saved_) != 0)
            return;
        // The shared state is filled before the handlers go in, so a signal caught at once still
        // finds settings to restore.
        echoFd = fd;
        echoSettings = saved_;
        struct sigaction restore{};
        restore.sa_handler = RestoreEchoAndEnd;
        for (std::size_t i = 0; i < kEndingSignalCount; ++i)
            sigaction(kEndingSignals[i], &restore, &previous_[i]);
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        // Only a guard that set echoFd to its own descriptor restores anything, and it clears
        // echoFd again afterwards.
        if (echoFd != fd_)
            return;
        tcsetattr(fd_, TCSANOW, &saved_);
        for (std::size_t i = 0; i < kEndingSignalCount; ++i)
            sigaction(kEndingSignals[i], &previous_[i], nullptr);
        echoFd = -1;
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd_;
    termios saved_{};
    struct sigaction previous_[kEndingSignalCount]{};
};

void WriteAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

// Reads byte by byte so that nothing after the line is taken from the input.
std::optional<std::string> ReadLine(int fd)
{
    std::string line;
    for (;;) {
        char byte = 0;
        const ssize_t count = read(fd, &byte, 1);
        if (count < 0 && errno == EINTR)
            continue;
        // Input that ends after some bytes still gives them as a line: "abc" followed by end of
        // input returns "abc".
        if (count < 0 || (count == 0 && line.empty()))
            return std::nullopt;
        if (count == 0 || byte == '\n')
            break;
        line += byte;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

std::optional<std::string> ReadSecretLine(int fd, int promptFd, const std::string& prompt)
{
    if (!isatty(fd))
        return ReadLine(fd);
    const EchoOff echoOff(fd);
    WriteAll(promptFd, prompt);
    std::optional<std::string> line = ReadLine(fd);
    WriteAll(promptFd, "\n");
    return line;
}

std::optional<std::string> SecretArgument(const std::string& argument, const std::string& prompt)
{
    // Only the exact text "-" reads input; any other argument, an empty one included, is the
    // secret itself.
    if (argument != kSecretFromInput)
        return argument;
    return ReadSecretLine(STDIN_FILENO, STDERR_FILENO, prompt);
}
