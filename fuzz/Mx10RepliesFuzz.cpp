// Fuzzes what the program makes of its driver's answers: the input is the
// byte stream of reply frames from the adapter socket, decoded one per
// request as the socket transport does, handed back through the request
// library into an MX-10 adapter object that attaches, refreshes its static
// and dynamic properties, reads its scan list, samples its counters and
// runs its monitor timers. Once the stream runs out the driver gives no
// answer.
#include "FuzzMachineRoot.h"

#include "adapter/AdapterKeys.h"
#include "models/CNICMX10.h"
#include "platform/NdisTransport.h"
#include "platform/VirtualClock.h"
#include "profiles/CRegistry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

const std::string kGuid = "{0D1B2C3A-0000-4000-8000-000000000007}";
const std::string kAdapterKey = std::string(AdapterKeys::ClassNtKey) + "\\0007";
constexpr std::uint64_t kMonitoredMilliseconds = 30000;

class ReplyStream {
public:
    ReplyStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // The next reply; false once the stream holds no whole frame.
    bool Next(ndiswire::Reply& reply)
    {
        std::size_t consumed = 0;
        if (ndiswire::DecodeReply(data_ + at_, size_ - at_, reply, consumed) != ndiswire::Decode::Complete)
            return false;
        at_ += consumed;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Every connection reads on from where the last one stopped.
class ReplyConnector : public NdisConnector {
public:
    ReplyConnector(const std::uint8_t* data, std::size_t size) : stream_(data, size) { NdisConnector::Install(this); }
    ~ReplyConnector() override { NdisConnector::Install(nullptr); }
    std::unique_ptr<NdisEndpoint> Connect(const std::string&) override { return std::make_unique<SharedStream>(stream_); }

private:
    struct SharedStream : NdisEndpoint {
        explicit SharedStream(ReplyStream& stream) : stream(stream) {}
        bool Exchange(const ndiswire::Request&, ndiswire::Reply& reply) override { return stream.Next(reply); }
        ReplyStream& stream;
    };
    ReplyStream stream_;
};

struct IgnoredNotifications : NotificationSink {
    void OnNotification(std::uint32_t) override {}
};

void WriteAdapterKey()
{
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    if (!registry.Open("\\" + kAdapterKey, true) || !registry.WriteText("NetCfgInstanceId", kGuid)
        || !registry.WriteText("DeviceVxDs", "MX10.SYS"))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseFuzzMachineRoot();
    WriteAdapterKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScopedVirtualClock clock(5000);
    ReplyConnector driver(data, size);
    IgnoredNotifications sink;
    CNICMX10 nic;
    nic.Attach(&sink, kAdapterKey);
    bool changed = false;
    nic.RefreshStatic();
    nic.RefreshDynamic(changed);
    nic.ReadScanList();
    nic.Sample();
    std::int32_t transmitErrors = 0, receiveErrors = 0;
    nic.GetErrorCounts(transmitErrors, receiveErrors);
    clock.Advance(kMonitoredMilliseconds);
    return 0;
}
