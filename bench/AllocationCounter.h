// Counts every allocation of a benchmark program by replacing the global operator new. Include it in exactly
// one file of the program (each benchmark is one file) and read AllocationCount() around the measured work;
// the program's other files read the counts through AllocationCount.h.
#pragma once

#include <cstdlib>
#include <new>

#include "AllocationCount.h"

// Out of line, so that the compiler does not pair an inlined free() with a new-expression.
[[gnu::noinline]] void* operator new(size_t size) {
    bench_support::CountAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t size) {
    return operator new(size);
}
// Types aligned past the default (alignas(64)) come here: without these their allocations would go to the
// library's own aligned operator new, uncounted.
[[gnu::noinline]] void* operator new(size_t size, std::align_val_t align) {
    bench_support::CountAllocation();
    const size_t alignment = static_cast<size_t>(align);
    const size_t rounded = size ? (size + alignment - 1) / alignment * alignment : alignment; // as aligned_alloc asks
    if (void* p = std::aligned_alloc(alignment, rounded)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t size, std::align_val_t align) {
    return operator new(size, align);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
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
