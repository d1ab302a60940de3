#include "engine/core/Event.h"

#include <atomic>

namespace engine::detail {

uint64_t NextEventTokenId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::detail
