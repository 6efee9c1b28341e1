// A child process for tests, with its output on pipes; every wait is bounded.
#pragma once
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Declared so posix_spawn can hand the child this process's environment.
extern char** environ;

// args[0] is the program's path.
class ChildProcess {
public:
    // Both pipes are close-on-exec so the parent's read ends do not stay open in the child. dup2
    // onto 1 and 2 gives the child copies without that flag. If a pipe cannot be made, the
    // constructor returns with no child started.
    explicit ChildProcess(std::vector<std::string> args)
    {
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write ends so that reads see end of stream once the child, the
        // last writer, exits.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    // Kills and reaps a child that Wait did not collect. After a successful Wait, pid_ is -1 and
    // this step is skipped.
    ~ChildProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        close(err_);
    }

    // Returns one line without its newline and keeps any further bytes for the next call. End of
    // stream or the deadline gives nullopt, and a partial line stays in the buffer.
    std::optional<std::string> OutputLine(std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (output_.find('\n') == std::string::npos)
            if (!ReadFrom(out_, output_, until))
                return std::nullopt;
        std::string line = output_.substr(0, output_.find('\n'));
        output_.erase(0, line.size() + 1);
        return line;
    }

    // The exit code once the program ends (both pipes closed); -1 when it does not in time.
    int Wait(std::chrono::milliseconds deadline = std::chrono::seconds(10))
    {
        const auto until = std::chrono::steady_clock::now() + deadline;
        // The short-circuit drains standard output before standard error on each pass. The loop
        // ends only when both reads return false, at end of stream or at the deadline.
        while (ReadFrom(out_, output_, until) || ReadFrom(err_, errors_, until)) {
        }
        // On timeout the child is not reaped and pid_ is kept, so the destructor still kills it.
        if (std::chrono::steady_clock::now() >= until)
            return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        // A signalled child reports 128 plus the signal number.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void Signal(int signal) const { kill(pid_, signal); }
    const std::string& Output() const { return output_; }
    const std::string& Errors() const { return errors_; }

private:
    // False at end of stream or deadline.
    static bool ReadFrom(int fd, std::string& into, std::chrono::steady_clock::time_point until)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLIN, 0};
        // A deadline already past returns at once. A hang-up also makes poll return 1, and then
        // read returns 0, which ends the stream.
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) != 1)
            return false;
        char buffer[4096];
        const ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count > 0)
            into.append(buffer, static_cast<std::size_t>(count));
        return count > 0;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string output_;
    std::string errors_;
};

