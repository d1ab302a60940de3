// The owner of a set of channels: creates them, finds them by id, removes (and so disposes) them, and
// flushes their sends once per frame. TService is the TCP implementation; a service in listening mode
// also accepts connections and announces each new channel through AcceptCallback.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Event.h"
#include "net/IPEndPoint.h"

namespace NXBasic::Net {

class AChannel;

class AService {
public:
    using AcceptEvent = engine::Event<void(AChannel& channel)>;

    AService() = default;
    virtual ~AService() = default;
    AService(const AService&) = delete;
    AService& operator=(const AService&) = delete;

    AcceptEvent& AcceptCallback() { return acceptCallback; }
    bool IsDisposed() const { return isDisposed; }
    void OnAccept(AChannel& channel) { acceptCallback.Invoke(channel); }

    // The channel with this id, or none.
    virtual AChannel* GetChannel(int64_t id) = 0;
    // A new, unstarted channel to the end point; the caller attaches its handlers and calls Start().
    virtual AChannel* ConnectChannel(const IPEndPoint& remote) = 0;
    // The same for "host:port" text; none (with an error logged) when the text is not a numeric address.
    virtual AChannel* ConnectChannel(std::string_view address) = 0;
    virtual void Remove(int64_t id) = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;

protected:
    bool isDisposed = false;

private:
    AcceptEvent acceptCallback;
};

}  // namespace NXBasic::Net
