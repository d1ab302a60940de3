#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/ScratchStack.h"

using engine::BlockPool;
using engine::ScratchStack;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

} // namespace

TEST(ScratchStack, NestedLeasesHaveTheirOwnListsAndGiveThemBackClearedWithTheirCapacity) {
    ScratchStack<int> stack;
    const int* kept = nullptr;
    {
        auto outer = stack.Take();
        outer->assign({1, 2, 3});
        kept = outer->data();
        {
            auto inner = stack.Take(); // a walk started again from inside the first
            inner->assign(100, 7);
            EXPECT_NE(inner->data(), outer->data());
            for (int depth = 0; depth < 8; ++depth) {
                auto deeper = stack.Take(); // deeper levels never move the shallower lists
                deeper->push_back(depth);
            }
            EXPECT_EQ(outer->data(), kept);
            EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
        }
        auto moved = std::move(outer); // a lease handed out of a function ends once
        EXPECT_EQ(moved->size(), 3u);
    }
    auto again = stack.Take();
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->data(), kept) << "the first level's list comes back with its storage";
    EXPECT_GE(again->capacity(), 3u);
}

TEST(ScratchStack, ReservedLevelsTakeTheirItemsWithoutGrowing) {
    ScratchStack<int> stack;
    stack.Reserve(2, 50);
    stack.Reserve(1, 10); // a smaller reserve later takes no room away
    auto outer = stack.Take();
    const int* outerStorage = outer->data();
    ASSERT_NE(outerStorage, nullptr);
    outer->assign(50, 1);
    auto inner = stack.Take();
    const int* innerStorage = inner->data();
    ASSERT_NE(innerStorage, nullptr);
    inner->assign(50, 2);
    EXPECT_EQ(outer->data(), outerStorage);
    EXPECT_EQ(inner->data(), innerStorage);
    auto third = stack.Take(); // beyond the reserved levels: an empty list of its own
    EXPECT_EQ(third->capacity(), 0u);
}

TEST(BlockPool, AFreedBlockServesTheNextObjectOfItsSizeAndLargeOnesGoToTheHeap) {
    if (kSanitized) GTEST_SKIP() << "blocks go to the heap under AddressSanitizer";
    void* a = BlockPool::Allocate(40);
    BlockPool::Free(a, 40);
    void* b = BlockPool::Allocate(48); // the same 16-byte class
    EXPECT_EQ(b, a);
    void* c = BlockPool::Allocate(64); // another class
    EXPECT_NE(c, a);
    BlockPool::Free(b, 48);
    BlockPool::Free(c, 64);

    void* big = BlockPool::Allocate(4096);
    static_cast<char*>(big)[4095] = 1;
    BlockPool::Free(big, 4096);
}

TEST(BlockPool, BlocksMayBeFreedOnAnotherThreadAndThreadsGiveTheirsBack) {
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(BlockPool::Allocate(static_cast<std::size_t>(16 + i * 8)));
    std::thread other([&] {
        for (std::size_t i = 0; i < blocks.size(); ++i)
            BlockPool::Free(blocks[i], 16 + i * 8);
        void* own = BlockPool::Allocate(24); // taken from what this thread was given
        BlockPool::Free(own, 24);
    }); // its kept blocks are released when it ends (the leak checker of sanitized builds would see them)
    other.join();
    auto life = engine::BlockPool::MakeShared<std::pair<int, double>>();
    life->first = 3;
    EXPECT_EQ(life.use_count(), 1);
}
