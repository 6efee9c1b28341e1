/*
 * Checks ReadSecretLine on pipes, where it returns one line without its \n or \r\n and leaves the
 * rest for the next call. It also checks it on a pseudo-terminal, where the prompt shows, the
 * typed secret is not echoed and echo is on again afterwards. SecretArgument returns any argument
 * other than "-" unchanged.
 */
#include "ctl/SecretInput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The read end of a pipe that holds text and then ends.
class PipeWithText {
public:
    // The write end is closed before any read, so readers see the text and then end of file; the
    // text must fit the pipe buffer or write blocks.
    explicit PipeWithText(const std::string& text)
    {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(ends[1]);
        fd_ = ends[0];
    }
    ~PipeWithText() { close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

TEST(SecretInputTest, ReadsOneLineWithoutItsEnd)
{
    // An empty line gives an empty string, while no input at all gives nullopt.
    const std::pair<std::string, std::optional<std::string>> kCases[] = {
        {"hunter2\nnext line\n", "hunter2"},
        {"windows line\r\n", "windows line"},
        {"no line end", "no line end"},
        {" spaces kept \n", " spaces kept "},
        {"\n", ""},
        {"", std::nullopt},
    };
    for (const auto& [input, expected] : kCases) {
        PipeWithText input_(input);
        EXPECT_EQ(ReadSecretLine(input_.fd(), -1, "unused: "), expected) << testing::PrintToString(input);
    }
}

TEST(SecretInputTest, TakesNothingAfterTheLine)
{
    PipeWithText input("first\nsecond\n");
    // Finding "second" shows the first call read nothing past its newline.
    EXPECT_EQ(ReadSecretLine(input.fd(), -1, ""), "first");
    EXPECT_EQ(ReadSecretLine(input.fd(), -1, ""), "second");
}

TEST(SecretInputTest, AnArgumentOtherThanDashIsTheSecretItself)
{
    EXPECT_EQ(SecretArgument("--not-stdin", "unused"), "--not-stdin");
    EXPECT_EQ(SecretArgument("", "unused"), "");
}

// Text that arrives on the master side of a pseudo-terminal within a bound.
std::string ReadUntil(int master, const std::string& wanted)
{
    std::string seen;
    char buffer[256];
    pollfd waiting{master, POLLIN, 0};
    // Ends when the wanted text is seen, after 5 seconds without data, or on end of file or a read
    // error.
    while (seen.find(wanted) == std::string::npos && poll(&waiting, 1, 5000) == 1) {
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0)
            break;
        seen.append(buffer, static_cast<std::size_t>(count));
    }
    return seen;
}

// On a terminal the prompt shows, the typed secret does not, and the
// terminal echoes again afterwards.
TEST(SecretInputTest, TerminalInputIsNotEchoed)
{
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    std::optional<std::string> secret;
    // The read runs on a thread because it blocks until the master side writes the typed line.
    std::thread reader([&] { secret = ReadSecretLine(terminal, terminal, "Passphrase: "); });
    EXPECT_NE(ReadUntil(master, "Passphrase: ").find("Passphrase: "), std::string::npos);
    const std::string typed = "hunter2\n";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    reader.join();
    EXPECT_EQ(secret, "hunter2");
    const std::string shown = ReadUntil(master, "\n");
    EXPECT_EQ(shown.find("hunter2"), std::string::npos) << shown;
    termios settings{};
    ASSERT_EQ(tcgetattr(terminal, &settings), 0);
    EXPECT_NE(settings.c_lflag & ECHO, 0u);
    close(terminal);
    close(master);
}

} // namespace
