// Puts a text on the test process's standard input for as long as it lives,
// for the commands that read a secret given as "-".
#pragma once
#include <string>
#include <unistd.h>

class StandardInputFeed {
public:
    explicit StandardInputFeed(const std::string& text)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        // Small texts fit in the pipe's buffer, so nothing waits for a reader.
        [[maybe_unused]] const ssize_t written = write(ends[1], text.data(), text.size());
        close(ends[1]);
        saved_ = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
    }
    ~StandardInputFeed()
    {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    StandardInputFeed(const StandardInputFeed&) = delete;
    StandardInputFeed& operator=(const StandardInputFeed&) = delete;

private:
    int saved_ = -1;
};
