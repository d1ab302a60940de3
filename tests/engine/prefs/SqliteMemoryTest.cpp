/*
 * Checks that a preference store commits without heap allocations once warmed up. One test
 * installs the recycling allocator, runs ten warm-up rounds of writes and commits, then measures
 * thirty more through two counters: the allocator's own statistics and the test program's
 * allocation count. It then reopens the folder to compare the stored values.
 */
#include "engine/prefs/SqliteMemory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "../bench/AllocationCount.h"
#include "PrefsTestSupport.h"
#include "engine/prefs/PrefsStore.h"

namespace {

// A round of what a game writes at a death: a few numbers, a record growing and shrinking, a key dropped.
void WriteRound(engine::PrefsStore& store, int round) {
    for (int i = 0; i < 6; ++i)
        store.SetInt("score" + std::to_string(i), round * 10 + i);
    store.SetFloat("best", static_cast<float>(round) / 4.0f);
    // The length cycles through 200, 3200, 6200, 9200 and 12200 characters, so the value
    // repeatedly grows and then drops back.
    store.SetString("record", std::string(static_cast<size_t>(200 + (round % 5) * 3000), static_cast<char>('a' + round % 26)));
    if (round % 2 == 0) store.DeleteKey("dropped");
    else store.SetInt("dropped", round);
}

TEST(SqliteMemoryTest, CommitsAfterTheFirstTakeNothingFromTheHeapAndStoreTheSame) {
    // SQLite takes its allocator when it starts: stop it first (no database of another test is open).
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
    ASSERT_TRUE(engine::UseRecycledSqliteMemory());
    prefs_test::TempFolder folder;
    std::string keys[8];
    for (int i = 0; i < 6; ++i)
        keys[i] = "score" + std::to_string(i);
    keys[6] = "record";
    keys[7] = "dropped";
    {
        engine::PrefsStore store(folder.Path());
        ASSERT_FALSE(store.IsMemoryOnly());
        const std::string_view reserved[] = {keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6], keys[7], "best"};
        store.Reserve(reserved);
        // Ten rounds meet each record length twice, and both the setting and the deleting of
        // "dropped".
        for (int round = 0; round < 10; ++round) { // the first commits find what SQLite needs
            WriteRound(store, round);
            ASSERT_TRUE(store.Commit());
        }
        uint64_t commitAllocations = 0;
        const engine::SqliteMemoryStats before = engine::GetSqliteMemoryStats();
        for (int round = 10; round < 40; ++round) {
            WriteRound(store, round);
            store.SetString("record", std::string(static_cast<size_t>(200 + (round % 5) * 3000), 'x'));
            // Read after the writes, so the strings built for them are not charged to the commit.
            const uint64_t allocations = bench_support::AllocationCount();
            ASSERT_TRUE(store.Commit());
            commitAllocations += bench_support::AllocationCount() - allocations;
        }
        const engine::SqliteMemoryStats after = engine::GetSqliteMemoryStats();
        EXPECT_TRUE(after.installed);
        // Without this, the zero counts below could pass merely because SQLite was using another
        // allocator.
        EXPECT_GT(after.requests - before.requests, 30u * 20u) << "SQLite's commits did not come to the allocator";
        EXPECT_EQ(after.systemAllocations, before.systemAllocations);
        EXPECT_EQ(commitAllocations, 0u);
    }
    engine::PrefsStore reopened(folder.Path());
    // The last round is 39: 39 * 10 + 5 = 395, and being odd it sets "dropped" rather than
    // deleting it.
    EXPECT_EQ(reopened.GetInt("score5"), 395);
    EXPECT_FLOAT_EQ(reopened.GetFloat("best"), 39.0f / 4.0f);
    EXPECT_EQ(reopened.GetString("record"), std::string(200 + 4 * 3000, 'x'));
    EXPECT_EQ(reopened.GetInt("dropped", -1), 39);
}

} // namespace
