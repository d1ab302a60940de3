/*
 * Hands out process-wide handler ids and writes exceptions caught in handlers to the log.
 */
#include "engine/core/Event.h"

#include <atomic>
#include <string>

#include "engine/core/Debug.h"

namespace engine::detail {

uint64_t NextEventTokenId() {
    // Starting at 1 keeps 0 free to mean no handler.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void LogHandlerException(const char* context, const std::exception* error) {
    if (error) {
        Debug::LogException(context, *error);
    } else {
        Debug::LogError(std::string("Exception in ") + context + ": unknown exception");
    }
}

} // namespace engine::detail
