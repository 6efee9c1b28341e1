// A control socket that a thread of the test serves for one exchange: it takes
// one line and answers it, or stays silent until the client goes away. Every
// wait is bounded, so a client that never comes cannot hang the test.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

class FakeControlSocket {
public:
    static constexpr int BoundMs = 5000;

    // answer: the line sent back (without "\n"); none for a server that never answers.
    FakeControlSocket(const std::filesystem::path& path, std::optional<std::string> answer)
        : answer_(std::move(answer))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string text = path.string();
        std::copy(text.begin(), text.end(), address.sun_path);
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool listening = listener_ >= 0
            && bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
            && listen(listener_, 4) == 0;
        EXPECT_TRUE(listening) << "cannot listen on " << text;
        if (listening)
            thread_ = std::thread([this] { Serve(); });
    }
    ~FakeControlSocket()
    {
        Finish();
        if (listener_ >= 0)
            close(listener_);
    }
    FakeControlSocket(const FakeControlSocket&) = delete;
    FakeControlSocket& operator=(const FakeControlSocket&) = delete;

    // The line that came (without "\n"), empty when none did; waits for the exchange to end.
    const std::string& ReceivedLine()
    {
        Finish();
        return received_;
    }

private:
    static bool Readable(int fd)
    {
        pollfd waiting{fd, POLLIN, 0};
        return poll(&waiting, 1, BoundMs) > 0;
    }

    void Finish()
    {
        if (thread_.joinable())
            thread_.join();
    }

    void Serve()
    {
        if (!Readable(listener_))
            return;
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        std::string text;
        char buffer[256];
        ssize_t count = 0;
        while (text.find('\n') == std::string::npos && Readable(client)
               && (count = recv(client, buffer, sizeof buffer, 0)) > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        received_ = text.substr(0, text.find('\n'));
        if (answer_) {
            const std::string line = *answer_ + "\n";
            send(client, line.data(), line.size(), MSG_NOSIGNAL);
        } else {
            Readable(client); // until the client gives up and closes
        }
        close(client);
    }

    std::optional<std::string> answer_;
    int listener_ = -1;
    std::string received_;
    std::thread thread_;
};
