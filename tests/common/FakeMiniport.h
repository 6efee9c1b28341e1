// An in-process driver for tests: answers each OID from a scripted handler,
// records what was asked, and can be unplugged. Installed for its lifetime.
#pragma once
#include "platform/NdisStatus.h"
#include "platform/NdisTransport.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FakeMiniport : public NdisConnector {
public:
    using Handler = std::function<ndiswire::Reply(const ndiswire::Request&)>;

    explicit FakeMiniport(std::string adapterName = "") : name_(std::move(adapterName)) { NdisConnector::Install(this); }
    ~FakeMiniport() override { NdisConnector::Install(nullptr); }

    // Answers queries of oid with these bytes (bytes needed when the buffer is smaller).
    void Answer(std::uint32_t oid, std::vector<std::uint8_t> value)
    {
        handlers_[oid] = [value](const ndiswire::Request& request) { return Fit(request, value); };
    }
    void Handle(std::uint32_t oid, Handler handler) { handlers_[oid] = std::move(handler); }
    void Remove(std::uint32_t oid) { handlers_.erase(oid); }
    // Requests of oid are answered with a failure status.
    void Fail(std::uint32_t oid)
    {
        handlers_[oid] = [](const ndiswire::Request&) {
            ndiswire::Reply failed;
            failed.status = NDIS_STATUS_FAILURE;
            return failed;
        };
    }
    // Requests of oid get no answer, as from a driver that stalled: the
    // transport gives up (at once here; it would after its time bound).
    void Silence(std::uint32_t oid) { silenced_.insert(oid); }
    void SetPresent(bool present) { present_ = present; }
    // One adapter of several goes away (or comes back).
    void SetAbsent(const std::string& adapterName, bool absent)
    {
        if (absent)
            absent_.insert(adapterName);
        else
            absent_.erase(adapterName);
    }

    const std::vector<ndiswire::Request>& Requests() const { return requests_; }
    std::vector<ndiswire::Request> RequestsFor(std::uint32_t oid) const
    {
        std::vector<ndiswire::Request> found;
        std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(found),
                     [oid](const ndiswire::Request& r) { return r.oid == oid; });
        return found;
    }
    void ClearRequests() { requests_.clear(); }
    int Connects() const { return connects_; }

    // A query answer: the value when it fits, else a failure that says what it needs.
    static ndiswire::Reply Fit(const ndiswire::Request& request, const std::vector<std::uint8_t>& value)
    {
        ndiswire::Reply reply;
        if (request.buffer.size() < value.size()) {
            reply.status = NDIS_STATUS_INVALID_LENGTH;
            reply.bytesNeeded = static_cast<std::uint32_t>(value.size());
            return reply;
        }
        reply.data = value;
        reply.bytesWritten = static_cast<std::uint32_t>(value.size());
        return reply;
    }

    std::unique_ptr<NdisEndpoint> Connect(const std::string& adapterName) override
    {
        if (!present_ || (!name_.empty() && adapterName != name_) || absent_.count(adapterName))
            return nullptr;
        ++connects_;
        return std::make_unique<Endpoint>(*this, adapterName);
    }

private:
    class Endpoint : public NdisEndpoint {
    public:
        Endpoint(FakeMiniport& owner, std::string adapterName) : owner_(owner), adapterName_(std::move(adapterName)) {}
        bool Exchange(const ndiswire::Request& request, ndiswire::Reply& reply) override
        {
            if (!owner_.present_ || owner_.absent_.count(adapterName_))
                return false;
            owner_.requests_.push_back(request);
            if (owner_.silenced_.count(request.oid))
                return false;
            const auto handler = owner_.handlers_.find(request.oid);
            if (handler == owner_.handlers_.end()) {
                reply = {};
                reply.status = NDIS_STATUS_NOT_SUPPORTED;
                return true;
            }
            reply = handler->second(request);
            return true;
        }

    private:
        FakeMiniport& owner_;
        std::string adapterName_;
    };

    std::string name_;
    bool present_ = true;
    int connects_ = 0;
    std::set<std::string> absent_;
    std::set<std::uint32_t> silenced_;
    std::map<std::uint32_t, Handler> handlers_;
    std::vector<ndiswire::Request> requests_;
};
