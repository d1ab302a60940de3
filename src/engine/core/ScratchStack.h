// Scratch lists kept between calls, one per nesting level: a walk that snapshots what it will call (user
// code may change the original meanwhile, and may start the same walk again inside) takes a list with
// Take() and gives it back, cleared and with its capacity, when the lease ends. Leases end in the reverse
// order of their taking (scoped, or moved out of the function that took them).
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <typename T> class ScratchStack {
public:
    class Lease {
    public:
        Lease(Lease&& other) noexcept : stack_(other.stack_), list_(other.list_) { other.stack_ = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (!stack_) return;
            list_->clear();
            --stack_->depth_;
        }
        std::vector<T>& operator*() const { return *list_; }
        std::vector<T>* operator->() const { return list_; }

    private:
        friend class ScratchStack;
        Lease(ScratchStack& stack, std::vector<T>& list) : stack_(&stack), list_(&list) {}
        ScratchStack* stack_;
        std::vector<T>* list_;
    };

    [[nodiscard]] Lease Take() {
        if (depth_ == lists_.size()) lists_.emplace_back();
        std::vector<T>& list = lists_[depth_++];
        return Lease(*this, list);
    }

    // Lists for the first `levels` nesting levels, each with room for `capacity` items, so that a walk up to
    // that deep and that long takes nothing from the heap.
    void Reserve(std::size_t levels, std::size_t capacity) {
        while (lists_.size() < levels)
            lists_.emplace_back();
        for (std::size_t i = 0; i < levels; ++i)
            lists_[i].reserve(capacity);
    }

private:
    std::deque<std::vector<T>> lists_; // a deque: a deeper level's list never moves a shallower one's
    std::size_t depth_ = 0;
};

} // namespace engine
