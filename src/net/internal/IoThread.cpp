/*
 * Runs an Asio context on its own thread until the work guard goes, and lends operations one fixed
 * block, with the heap as fallback.
 */
#include "net/internal/IoThread.h"

namespace NXBasic::Net::internal {

IoThread::IoThread() : work(asio::make_work_guard(context)), thread([this] { context.run(); }) {}

IoThread::~IoThread() { Stop(); }

void IoThread::Stop() {
    // run() returns only when no work is left, so the guard must go before the join.
    work.reset();
    if (thread.joinable()) thread.join();
}

void* HandlerMemory::Allocate(std::size_t size) {
    bool expected = false;
    if (size <= sizeof(storage) && inUse.compare_exchange_strong(expected, true, std::memory_order_acquire))
        return storage;
    return ::operator new(size);
}

void HandlerMemory::Deallocate(void* pointer) {
    if (pointer == storage) {
        inUse.store(false, std::memory_order_release);
        return;
    }
    ::operator delete(pointer);
}

}  // namespace NXBasic::Net::internal
