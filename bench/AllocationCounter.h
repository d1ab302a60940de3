// Counts every allocation of a benchmark program by replacing the global operator new. Include it in exactly
// one file of the program (each benchmark is one file) and read AllocationCount() around the measured work.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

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
} // namespace bench_support

// Out of line, so that the compiler does not pair an inlined free() with a new-expression.
[[gnu::noinline]] void* operator new(size_t size) {
    bench_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++bench_support::t_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
