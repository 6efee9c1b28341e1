// Where the request library sends an adapter's requests: by default the
// driver process's socket for that adapter; tests install an in-process fake.
#pragma once
#include "platform/NdisWire.h"

#include <memory>
#include <string>

// One open adapter.
class NdisEndpoint {
public:
    virtual ~NdisEndpoint() = default;
    // One request and its reply; false when the driver could not be reached
    // or did not answer in time (2 s).
    virtual bool Exchange(const ndiswire::Request& request, ndiswire::Reply& reply) = 0;
};

class NdisConnector {
public:
    virtual ~NdisConnector() = default;
    // The adapter's endpoint, or none when no driver serves that adapter.
    virtual std::unique_ptr<NdisEndpoint> Connect(const std::string& adapterName) = 0;

    // The connector in use; nullptr installs the socket connector again.
    static NdisConnector& Current();
    static void Install(NdisConnector* connector);
};

// Talks to the driver process over run/<adapter>.sock. A driver that takes
// no connections fails the open at once; a request whose reply does not come
// within the bound fails, and only that one: the next request reconnects.
// Once the driver has closed the connection (its device went away, if only to
// restart), every request on that endpoint fails at once.
class SocketNdisConnector : public NdisConnector {
public:
    // How long a reply may take before the request fails.
    static constexpr int ReplyTimeoutMs = 2000;

    explicit SocketNdisConnector(int replyTimeoutMs = ReplyTimeoutMs) : replyTimeoutMs_(replyTimeoutMs) {}
    std::unique_ptr<NdisEndpoint> Connect(const std::string& adapterName) override;

private:
    int replyTimeoutMs_;
};
