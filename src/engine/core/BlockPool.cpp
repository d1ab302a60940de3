#include "engine/core/BlockPool.h"

#include <new>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxBlock = 1024;
constexpr std::size_t kClasses = kMaxBlock / kGranule;
// Blocks kept per class once freed; beyond that they go back to the heap.
constexpr unsigned kKeep = 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that it stays readable while the thread's other thread-locals are destroyed.
struct Lists {
    FreeBlock* heads[kClasses];
    unsigned counts[kClasses];
    bool closed; // the thread is ending: blocks go back to the heap
};
thread_local Lists t_lists{};

// Gives the kept blocks back when the thread ends.
struct Drain {
    bool armed = false;
    ~Drain() {
        t_lists.closed = true;
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeBlock* b = t_lists.heads[c]) {
                t_lists.heads[c] = b->next;
                ::operator delete(b);
            }
    }
};
thread_local Drain t_drain;

std::size_t ClassOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

} // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (!kPooled || size > kMaxBlock) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    if (FreeBlock* b = t_lists.heads[c]) {
        t_lists.heads[c] = b->next;
        --t_lists.counts[c];
        return b;
    }
    t_drain.armed = true; // the first use in a thread arranges for its lists to be drained when it ends
    return ::operator new((c + 1) * kGranule);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (!kPooled || size > kMaxBlock || t_lists.closed) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    if (t_lists.counts[c] >= kKeep) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = t_lists.heads[c];
    t_lists.heads[c] = b;
    ++t_lists.counts[c];
}

} // namespace engine
