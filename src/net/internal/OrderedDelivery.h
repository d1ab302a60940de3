// The receiving side's ordering of numbered messages, shared by the sessions: a message is delivered only
// when every lower index has been; one that arrives early waits, a copy of one already delivered or
// already waiting is dropped. Indices start at 0 after every Reset. Internal to the net library.
#pragma once

#include <cstdint>
#include <exception>
#include <map>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/MPInfo.h"

namespace NXBasic::Net::internal {

class OrderedDelivery {
public:
    void Reset() {
        m_nIndexReceive = 0;
        mpInfoCache.clear();
    }

    uint32_t NextIndex() const { return m_nIndexReceive; }
    std::size_t Waiting() const { return mpInfoCache.size(); }

    // Delivers the message, and the waiting ones that follow it, through deliver(const MPInfo&). An
    // exception from deliver is logged and the next waiting message still goes out: stopping there would
    // strand the waiting messages, since their successor in order is already among them.
    template <typename Deliver>
    void Receive(MPInfo info, Deliver&& deliver) {
        if (info.nIndex < m_nIndexReceive || mpInfoCache.contains(info.nIndex)) return;
        if (info.nIndex != m_nIndexReceive) {
            const uint32_t index = info.nIndex;
            mpInfoCache.emplace(index, std::move(info));
            return;
        }
        MPInfo current = std::move(info);
        while (true) {
            ++m_nIndexReceive;
            try {
                deliver(current);
            } catch (const std::exception& e) {
                Common::XDebug::LogError(e.what(), Common::LogHelper::Net);
            }
            auto next = mpInfoCache.find(m_nIndexReceive);
            if (next == mpInfoCache.end()) return;
            current = std::move(next->second);
            mpInfoCache.erase(next);
        }
    }

private:
    uint32_t m_nIndexReceive = 0;
    std::map<uint32_t, MPInfo> mpInfoCache;
};

}  // namespace NXBasic::Net::internal
