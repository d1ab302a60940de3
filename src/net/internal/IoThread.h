// The worker thread of a service: one Asio io_context run on a thread of its own. Sockets wait and
// complete there; their completions are posted to the main thread. Internal to the net library.
#pragma once

#include <asio.hpp>

#include <optional>
#include <thread>

namespace NXBasic::Net::internal {

class IoThread {
public:
    IoThread();
    ~IoThread();
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

    asio::io_context& Context() { return context; }
    // Lets the thread finish the operations still queued (closed sockets complete at once) and joins it.
    void Stop();

private:
    asio::io_context context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
};

// Storage for one outstanding Asio operation at a time, so that a steady connection does not allocate per
// operation. Larger or overlapping requests fall back to the heap.
class HandlerMemory {
public:
    void* Allocate(std::size_t size);
    void Deallocate(void* pointer);

private:
    alignas(std::max_align_t) unsigned char storage[512];
    std::atomic<bool> inUse{false};
};

template <typename T>
class HandlerAllocator {
public:
    using value_type = T;
    explicit HandlerAllocator(HandlerMemory& memory) : memory(&memory) {}
    template <typename U>
    HandlerAllocator(const HandlerAllocator<U>& other) noexcept : memory(other.memory) {}

    T* allocate(std::size_t n) { return static_cast<T*>(memory->Allocate(sizeof(T) * n)); }
    void deallocate(T* p, std::size_t) { memory->Deallocate(p); }

    template <typename U>
    bool operator==(const HandlerAllocator<U>& other) const noexcept { return memory == other.memory; }
    template <typename U>
    bool operator!=(const HandlerAllocator<U>& other) const noexcept { return memory != other.memory; }

private:
    template <typename>
    friend class HandlerAllocator;
    HandlerMemory* memory;
};

}  // namespace NXBasic::Net::internal
