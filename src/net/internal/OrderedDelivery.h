// The receiving side's ordering of numbered messages, shared by the sessions: a message is delivered only
// when every lower index has been; one that arrives early waits, a copy of one already delivered or
// already waiting is dropped. Indices start at 0 after every Reset. Internal to the net library.
//
// A gap (messages waiting, the next one missing) is timed from when it opened at its current index: a
// session that finds it older than its bound treats the missing message as lost instead of waiting for it
// for ever.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <optional>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/MPInfo.h"

namespace NXBasic::Net::internal {

class OrderedDelivery {
public:
    void Reset() {
        m_nIndexReceive = 0;
        mpInfoCache.clear();
        gapSince.reset();
    }

    uint32_t NextIndex() const { return m_nIndexReceive; }
    std::size_t Waiting() const { return mpInfoCache.size(); }
    // When the current gap opened (the clock reading given to Receive), or none while nothing waits.
    std::optional<float> GapSince() const { return gapSince; }

    // Delivers the message, and the waiting ones that follow it, through deliver(const MPInfo&); now is the
    // session's clock reading, for the gap timing. An exception from deliver is logged and the next waiting
    // message still goes out: stopping there would strand the waiting messages, since their successor in
    // order is already among them. deliver may Reset the delivery: the walk then ends.
    template <typename Deliver> void Receive(MPInfo info, float now, Deliver&& deliver) {
        if (info.nIndex < m_nIndexReceive || mpInfoCache.contains(info.nIndex)) return;
        if (info.nIndex != m_nIndexReceive) {
            const uint32_t index = info.nIndex;
            mpInfoCache.emplace(index, std::move(info));
            NoteGap(now);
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
            if (next == mpInfoCache.end()) break;
            current = std::move(next->second);
            mpInfoCache.erase(next);
        }
        NoteGap(now);
    }

private:
    void NoteGap(float now) {
        if (mpInfoCache.empty()) {
            gapSince.reset();
        } else if (!gapSince || gapIndex != m_nIndexReceive) {
            gapSince = now;
            gapIndex = m_nIndexReceive;
        }
    }

    uint32_t m_nIndexReceive = 0;
    std::map<uint32_t, MPInfo> mpInfoCache;
    std::optional<float> gapSince;
    uint32_t gapIndex = 0;
};

}  // namespace NXBasic::Net::internal
