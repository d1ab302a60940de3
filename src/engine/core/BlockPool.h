// Recycled memory for objects that come and go with play (components, life records): a freed block waits
// on its thread's list for the next object of its size class, so a game that has warmed up stops asking
// the heap while it plays; a miss takes its block from the global operator new. Blocks are 16-byte
// granules up to 1 KiB; larger objects, and every object in a build with AddressSanitizer (so that a use
// after free is still caught), go to the heap directly.
#pragma once

#include <cstddef>
#include <memory>

namespace engine {

class BlockPool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;

    // For std::allocate_shared: the control block and the object in one recycled block.
    template <typename T> struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <typename U> Allocator(const Allocator<U>&) {}
        T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
        void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
        template <typename U> bool operator==(const Allocator<U>&) const { return true; }
    };

    template <typename T> static std::shared_ptr<T> MakeShared() {
        return std::allocate_shared<T>(Allocator<T>{});
    }
};

} // namespace engine
