// The counts that AllocationCounter.h keeps. Any file may read them; the one file of the program that
// includes AllocationCounter.h does the counting.
#pragma once

#include <atomic>
#include <cstdint>

namespace bench_support {
inline std::atomic<uint64_t> g_allocations{0};
inline thread_local uint64_t t_allocations = 0;
inline uint64_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}
// The calling thread's alone: what the main thread pays, without the workers and servers of the process.
inline uint64_t AllocationCountThisThread() {
    return t_allocations;
}
inline void CountAllocation() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
}
} // namespace bench_support
