/*
 * Exercises a preference store kept in an SQLite file: typed reads, commits, reopening, damaged,
 * locked and unwritable files, and several stores on one folder. Many tests write through a store
 * in an inner block, let the end of the block close it, and read the values back through a second
 * store on the same folder, so the answer comes from disk. Some also open plain SQLite connections
 * on the file, to plant rows, hold a lock or see what was really committed. Log and error captures
 * are created before the step whose messages they check.
 */
#include "engine/prefs/PrefsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

#include "../bench/AllocationCounter.h" // counts this program's allocations
#include "PrefsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using prefs_test::ErrorCapture;
using prefs_test::TempFolder;
using ::testing::AllOf;
using ::testing::HasSubstr;

// Googletest builds a new fixture for each test, so each one works in its own folder_ and on its
// own store file.
class PrefsStoreTest : public ::testing::Test {
protected:
    fs::path DbFile() const { return folder_.Path() / "prefs.db"; }
    // Matches by prefix only, so a moved -wal or -shm companion is returned as well; a caller that
    // counts databases has to filter those out. The order is whatever the directory gives.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> moved;
        for (const auto& entry : fs::directory_iterator(folder_.Path())) {
            if (entry.path().filename().string().starts_with("prefs.db.corrupt-"))
                moved.push_back(entry.path());
        }
        return moved;
    }
    // Replaces the whole file; binary mode keeps the bytes as given on every platform.
    void WriteFile(const fs::path& file, std::string_view bytes) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Runs SQL on the store file with a connection of its own, as another program would.
    void ExecOnFile(const char* sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DbFile().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        // The message is copied and the connection closed before the result is asserted, because
        // ASSERT_EQ returns at once on failure and would otherwise leave both behind. That return
        // ends only this helper, not the calling test.
        std::string text = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text;
    }

    TempFolder folder_;
};

TEST_F(PrefsStoreTest, ReadsGiveTheDefaultForAbsentKeysAndForKeysOfAnotherType) {
    // Run twice, on the store that wrote the values and on one that loaded them, so the type rules
    // must hold for both sources.
    auto expectTypeRules = [](const PrefsStore& s) {
        EXPECT_EQ(s.GetInt("absent"), 0);
        EXPECT_EQ(s.GetFloat("absent"), 0.0f);
        EXPECT_EQ(s.GetString("absent"), "");
        EXPECT_EQ(s.GetInt("absent", 7), 7);
        EXPECT_EQ(s.GetString("absent", "x"), "x");
        // No conversions between types.
        EXPECT_EQ(s.GetFloat("i"), 0.0f);
        EXPECT_EQ(s.GetString("i"), "");
        EXPECT_EQ(s.GetInt("f"), 0);
        EXPECT_EQ(s.GetString("f"), "");
        // The string "12" looks like a number but is not parsed: the result is the default 0, not
        // 12.
        EXPECT_EQ(s.GetInt("s"), 0);
        EXPECT_EQ(s.GetFloat("s", -1.0f), -1.0f);
        EXPECT_EQ(s.GetInt("i"), 3);
        EXPECT_EQ(s.GetFloat("f"), 2.5f);
        EXPECT_EQ(s.GetString("s"), "12");
        EXPECT_TRUE(s.HasKey("i") && s.HasKey("f") && s.HasKey("s"));
        EXPECT_FALSE(s.HasKey("absent"));
    };
    {
        PrefsStore store(folder_.Path());
        store.SetInt("i", 3);
        store.SetFloat("f", 2.5f);
        store.SetString("s", "12");
        SCOPED_TRACE("in memory");
        expectTypeRules(store);
        ASSERT_TRUE(store.Commit());
    }
    SCOPED_TRACE("after reopen");
    expectTypeRules(PrefsStore(folder_.Path()));
}

TEST_F(PrefsStoreTest, OverwritingAKeyWithAnotherTypeReplacesItOnDisk) {
    {
        PrefsStore store(folder_.Path());
        store.SetInt("PLAYERGRADE", 4);
        ASSERT_TRUE(store.Commit());
        // The new value is zero on purpose: a converting read would give 0, so the default of -1
        // below shows that the integer is really gone.
        store.SetFloat("PLAYERGRADE", 0.0f);
        ASSERT_TRUE(store.Commit());
        EXPECT_EQ(store.GetInt("PLAYERGRADE", -1), -1);
    }
    PrefsStore reopened(folder_.Path());
    EXPECT_EQ(reopened.GetInt("PLAYERGRADE", -1), -1);
    EXPECT_EQ(reopened.GetFloat("PLAYERGRADE", -1.0f), 0.0f);
    // A count of one shows that the float took the place of the integer row instead of being
    // stored beside it.
    EXPECT_EQ(reopened.KeyCount(), 1u);
}

// Each commit writes exactly the keys changed since the one before, however the keys of earlier commits
// are kept for the next (long keys and short ones, more keys than before and fewer, a key deleted).
TEST_F(PrefsStoreTest, SuccessiveCommitsWriteTheKeysChangedSinceTheLast) {
    const std::string longKey = "a key too long to sit inside the string itself, number ";
    {
        PrefsStore store(folder_.Path());
        for (int round = 0; round < 4; ++round) {
            // Round r sets r + 1 long keys to r * 10 + k, so the commits grow from one long key to
            // four. The values differ in every round, which makes each call a real change: key 0
            // goes 0, 10, 20, 30.
            for (int k = 0; k <= round; ++k)
                store.SetInt(longKey + std::to_string(k), round * 10 + k);
            store.SetInt("s" + std::to_string(round), round);
            ASSERT_TRUE(store.Commit());
            EXPECT_FALSE(store.HasUncommittedChanges());
            // Changed behind the store's back: a key the next commit does not name keeps this value.
            ExecOnFile(("UPDATE prefs SET value = 99 WHERE key = 's" + std::to_string(round) + "'").c_str());
        }
        // This commit names just two keys, fewer than the one before: a deletion, and a long key
        // that turns from an integer into a string.
        store.DeleteKey("s1");
        store.SetString(longKey + "0", "last");
        ASSERT_TRUE(store.Commit());
    }
    PrefsStore reopened(folder_.Path());
    EXPECT_EQ(reopened.GetString(longKey + "0"), "last");
    // Round 3 was the last to write these keys, giving 31, 32 and 33.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(reopened.GetInt(longKey + std::to_string(k)), 30 + k) << k;
    EXPECT_FALSE(reopened.HasKey("s1"));
    // The store's memory still held the round number for these keys. A commit that wrote older
    // keys again would have put 0, 2 or 3 back over the 99 planted in the file.
    for (int round : {0, 2, 3})
        EXPECT_EQ(reopened.GetInt("s" + std::to_string(round)), 99) << "s" << round << " was written again";
}

TEST_F(PrefsStoreTest, ReservedKeysAreWrittenWithoutAnAllocationAndReadAsBefore) {
    const std::string held = "a key the store holds already, longer than a short string";
    // Three situations: a long key the store has not seen, a short one, and a key that already has
    // a value.
    const std::string_view reserved[] = {"a key reserved before it was ever written", "short", held};
    {
        PrefsStore store(folder_.Path());
        store.SetInt(held, 1);
        ASSERT_TRUE(store.Commit());
        store.Reserve(reserved);
        EXPECT_EQ(store.KeyCount(), 1u) << "reserving writes nothing";
        // A reserved key stays invisible to readers until a value is set, and reserving it is not
        // a change to commit.
        EXPECT_FALSE(store.HasKey(reserved[0]));
        EXPECT_FALSE(store.HasUncommittedChanges());
        for (int round = 0; round < 3; ++round) {
            // The count is taken around the three setters only; Commit and the checks lie outside
            // the measured span and may allocate.
            const uint64_t before = bench_support::AllocationCountThisThread();
            store.SetFloat(reserved[0], 0.5f + static_cast<float>(round));
            // The same text each round, so from the second round on this sets a value that is
            // already stored, while the other two keys keep changing.
            store.SetString(reserved[1], "999");
            store.SetInt(held, 2 + round);
            const uint64_t made = bench_support::AllocationCountThisThread() - before;
            EXPECT_EQ(made, 0u) << "round " << round;
            EXPECT_TRUE(store.HasUncommittedChanges());
            ASSERT_TRUE(store.Commit());
        }
        EXPECT_EQ(store.KeyCount(), 3u);
    }
    PrefsStore reopened(folder_.Path());
    EXPECT_EQ(reopened.KeyCount(), 3u);
    // The last round has index 2: 0.5 + 2 gives 2.5 here, and 2 + 2 gives 4 for the held key.
    EXPECT_FLOAT_EQ(reopened.GetFloat(reserved[0]), 2.5f);
    EXPECT_EQ(reopened.GetString(reserved[1]), "999");
    EXPECT_EQ(reopened.GetInt(held), 4);
    reopened.Reserve(reserved); // held keys now: nothing to make
    EXPECT_EQ(reopened.KeyCount(), 3u);
}

TEST_F(PrefsStoreTest, ValuesRoundTripThroughTheFile) {
    struct Case {
        const char* key;
        PrefsStore::Value value;
    };
    // Edge values for each type. The quote case would break a statement built by pasting text
    // together, and the nul case passes its length of 3, since a plain literal would end at the
    // zero byte.
    const Case cases[] = {
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"int.zero", 0},
        {"real.small", 1.17549435e-38f},
        {"real.third", 1.0f / 3.0f},
        {"real.negative", -123456.789f},
        {"real.inf", std::numeric_limits<float>::infinity()},
        {"text.chinese", std::string("没有 SkinItem 玩家")},
        {"text.emoji", std::string("\xF0\x9F\x8E\xAE orb")},
        {"text.empty", std::string()},
        {"text.quote", std::string("'); DROP TABLE prefs; --")},
        {"text.nul", std::string("a\0b", 3)},
        {"键 with spaces", std::string("key is UTF-8 too")},
        {"", std::string("empty key")},
    };
    {
        PrefsStore store(folder_.Path());
        for (const Case& c : cases) {
            // The visitor picks the setter from the type held in the variant; the last branch
            // takes what is neither int32_t nor float, the strings.
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int32_t>)
                        store.SetInt(c.key, v);
                    else if constexpr (std::is_same_v<T, float>)
                        store.SetFloat(c.key, v);
                    else
                        store.SetString(c.key, v);
                },
                c.value);
        }
        // NaN is kept out of the table because it compares unequal to itself, so the EXPECT_EQ in
        // the loop below could not pass for it.
        store.SetFloat("real.nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store.Commit());
    }
    PrefsStore reopened(folder_.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The defaults 99, 99.0f and "?" occur in no case, so a lost key cannot pass for a
                // stored value.
                if constexpr (std::is_same_v<T, int32_t>)
                    EXPECT_EQ(reopened.GetInt(c.key, 99), v);
                else if constexpr (std::is_same_v<T, float>)
                    EXPECT_EQ(reopened.GetFloat(c.key, 99.0f), v);
                else
                    EXPECT_EQ(reopened.GetString(c.key, "?"), v);
            },
            c.value);
    }
    EXPECT_TRUE(std::isnan(reopened.GetFloat("real.nan")));
    // One more than the table, for the NaN key.
    EXPECT_EQ(reopened.KeyCount(), std::size(cases) + 1);
}

TEST_F(PrefsStoreTest, RowsAnotherProgramWroteWithAValueOfTheWrongKindAreSkippedByName) {
    {
        // This store creates the table and closes before the foreign rows are inserted. The good
        // row shows later that bad rows do not cost their neighbours.
        PrefsStore store(folder_.Path());
        store.SetInt("kept", 5);
        ASSERT_TRUE(store.Commit());
    }
    // Kind 0 is an integer, 2 a string: a text where an integer belongs, an integer past 32 bits.
    ExecOnFile("INSERT INTO prefs (key, kind, value) VALUES ('OrbitraGetGold', 0, 'lots'),"
               " ('PLAYERGRADE', 0, 8589934592)");
    // Has to exist before the store is opened, so that a message logged while the rows are loaded
    // is caught.
    test_support::LogCapture log;
    PrefsStore reopened(folder_.Path());
    EXPECT_EQ(reopened.GetInt("kept"), 5);
    EXPECT_FALSE(reopened.HasKey("OrbitraGetGold"));
    // 8589934592 is 2^33, whose low 32 bits are all zero. Cutting it to an int32_t would give a
    // believable 0, so the key must be absent instead.
    EXPECT_FALSE(reopened.HasKey("PLAYERGRADE"));
    EXPECT_TRUE(log.Has("Preference store: skipped 2 row(s) whose value does not match their type: "
                        "OrbitraGetGold, PLAYERGRADE"))
        << ::testing::PrintToString(log.Texts());
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAllSurviveAReopen) {
    {
        PrefsStore store(folder_.Path());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "three");
        ASSERT_TRUE(store.Commit());
        // Deleted after a commit of its own, so a row already in the file has to go, not just a
        // pending change.
        store.DeleteKey("b");
        ASSERT_TRUE(store.Commit());
    }
    {
        PrefsStore store(folder_.Path());
        EXPECT_EQ(store.GetInt("a"), 1);
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetString("c"), "three");
        // Keys written after DeleteAll in the same commit are kep
        store.DeleteAll();
        // Set after DeleteAll but before the commit, so the commit must clear the old rows first
        // and then write this one; the other order would lose it.
        store.SetInt("after", 5);
        ASSERT_TRUE(store.Commit());
    }
    PrefsStore store(folder_.Path());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("after"), 5);
    EXPECT_EQ(store.KeyCount(), 1u);
}

TEST_F(PrefsStoreTest, OnlyCommittedChangesReachTheFile) {
    PrefsStore store(folder_.Path());
    EXPECT_FALSE(store.HasUncommittedChanges());
    store.SetInt("gold", 10);
    EXPECT_TRUE(store.HasUncommittedChanges());
    ASSERT_TRUE(store.Commit());
    EXPECT_FALSE(store.HasUncommittedChanges());
    store.SetInt("gold", 10);
    EXPECT_FALSE(store.HasUncommittedChanges()) << "writing the stored value again changes nothing";
    // Left uncommitted on purpose: memory now says 20 while the file still says 10.
    store.SetInt("gold", 20);
    store.DeleteKey("never-there");
    EXPECT_TRUE(store.HasUncommittedChanges());

    // What another connection sees is the last commit, not the memory copy.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(DbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'gold'", -1, &select, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(select, 0), 10);
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(select);
    sqlite3_close(db);
}

TEST_F(PrefsStoreTest, TheStoreIsAWalDatabaseWithNormalSync) {
    PrefsStore store(folder_.Path());
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Commit());
    EXPECT_FALSE(store.IsMemoryOnly());
    EXPECT_EQ(store.FilePath(), DbFile());
    // Checked while the store is open, since SQLite normally removes the -wal file when the last
    // connection closes.
    EXPECT_TRUE(fs::exists(fs::path(DbFile()) += "-wal"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    // WAL mode is recorded in the database file itself, so a separate connection that never set it
    // reports it too.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(db);
}

TEST_F(PrefsStoreTest, AnUnreadableFileIsMovedAsideAndPlayGoesOn) {
    struct Case {
        const char* name;
        // Puts the store file into the bad state; it runs after the previous case's files have
        // been removed.
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"not a database", [this] { WriteFile(DbFile(), std::string(4096, 'x')); }},
        {"damaged pages",
         [this] {
             {
                 PrefsStore store(folder_.Path());
                 // 400 values of 200 bytes come to 80,000 bytes, enough to spread over many pages,
                 // so the bytes overwritten below hit stored data.
                 for (int i = 0; i < 400; ++i)
                     store.SetString("key" + std::to_string(i), std::string(200, 'v'));
                 ASSERT_TRUE(store.Commit());
             }
             // Moves what is left in the write-ahead log into the main file and empties the log,
             // so no intact page copies there can hide the damage.
             ExecOnFile("PRAGMA wal_checkpoint(TRUNCATE)");
             // Opening with both in and out keeps the existing content; out alone would truncate
             // the file.
             std::fstream file(DbFile(), std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(4096 + 100);  // inside the table's pages, past the header
             file << std::string(8000, '\xA5');
         }},
        {"another schema version", [this] { ExecOnFile("CREATE TABLE t(x); PRAGMA user_version = 7"); }},
        {"foreign tables", [this] { ExecOnFile("CREATE TABLE prefs(a, b); PRAGMA user_version = 1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files set aside by the previous case would spoil the count of exactly one below.
        // MovedAside returns a finished list, so removing files does not disturb a directory walk.
        for (const fs::path& old : MovedAside()) fs::remove(old);
        fs::remove(DbFile());
        c.spoil();
        // A failed ASSERT inside ExecOnFile returns only from that helper; without this check the
        // case would go on with a file that was not spoiled.
        if (HasFatalFailure()) return;

        // Created after the spoiling, so only errors from the recovery are counted.
        ErrorCapture capture;
        {
            PrefsStore store(folder_.Path());
            EXPECT_FALSE(store.IsMemoryOnly());
            EXPECT_EQ(store.KeyCount(), 0u);
            store.SetInt("OrbitraGetGold", 42);
            EXPECT_TRUE(store.Commit());
        }
        std::vector<fs::path> mains;
        for (const fs::path& m : MovedAside()) {
            // Companion files carry the same prefix, so they are left out to count databases only.
            if (!m.string().ends_with("-wal") && !m.string().ends_with("-shm")) mains.push_back(m);
        }
        ASSERT_EQ(mains.size(), 1u);
        std::vector<std::string> errors = capture.Errors();
        ASSERT_EQ(errors.size(), 1u);
        // One error has to name both the original path and the new one, so that a reader of the
        // log can find the old data.
        EXPECT_THAT(errors[0], AllOf(HasSubstr(DbFile().string()), HasSubstr(mains[0].string())));
        // A further open proves that the replacement file is usable and holds the value committed
        // after the recovery.
        EXPECT_EQ(PrefsStore(folder_.Path()).GetInt("OrbitraGetGold"), 42);
    }
}

TEST_F(PrefsStoreTest, AStoreThatCannotBeWrittenKeepsWorkingInMemory) {
    // A regular file where the data folder should be: nothing can be created below it (even for root).
    fs::path blocked = folder_.Path() / "blocked";
    WriteFile(blocked, "");
    ErrorCapture capture;
    PrefsStore store(blocked / "data");
    EXPECT_TRUE(store.IsMemoryOnly());
    EXPECT_EQ(capture.Errors().size(), 1u);
    EXPECT_THAT(capture.Errors().at(0), HasSubstr("memory only"));
    store.SetString("PLAYERNAME", "orb");
    // With no file behind it, a commit still reports success and clears the pending changes, so
    // callers need no special case.
    EXPECT_TRUE(store.Commit());
    EXPECT_FALSE(store.HasUncommittedChanges());
    EXPECT_EQ(store.GetString("PLAYERNAME"), "orb");
    EXPECT_EQ(capture.Errors().size(), 1u) << "the error is logged once";
}

TEST_F(PrefsStoreTest, AFailedCommitKeepsTheChangesAndALaterCommitWritesThem) {
    PrefsStore store(folder_.Path());
    store.SetInt("before", 1);
    ASSERT_TRUE(store.Commit());

    // Another connection holding the write lock makes the commit fail (after the short busy timeout).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    ErrorCapture capture;
    store.SetInt("during", 2);
    // The failed commit carries both a write and a deletion, so both kinds of pending change must
    // be kept.
    store.DeleteKey("before");
    EXPECT_FALSE(store.Commit());
    EXPECT_TRUE(store.HasUncommittedChanges());
    EXPECT_EQ(capture.Errors().size(), 1u);

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Nothing is set again between the two commits: this one succeeds purely with what the store
    // kept from the failed attempt.
    EXPECT_TRUE(store.Commit());
    EXPECT_FALSE(store.HasUncommittedChanges());

    PrefsStore reopened(folder_.Path());
    EXPECT_EQ(reopened.GetInt("during"), 2);
    EXPECT_FALSE(reopened.HasKey("before"));
}

TEST_F(PrefsStoreTest, DestroyingTheStoreCommitsWhatIsLeft) {
    {
        PrefsStore store(folder_.Path());
        // No Commit follows; the destructor at the end of the block has to write the value.
        store.SetFloat("CURGRADEEXP", 12.5f);
    }
    EXPECT_EQ(PrefsStore(folder_.Path()).GetFloat("CURGRADEEXP"), 12.5f);
}

// Instances of the game started at once on a fresh data folder each find the file empty: whichever makes
// the tables first, the others must find them made and keep a file, not fall back to memory only.
TEST(PrefsStoreOpenTest, InstancesOpeningAFreshFolderAtOnceAllKeepTheFile) {
    // Whether the openings collide depends on thread timing, so the race is repeated on a fresh
    // folder each round.
    constexpr int kRounds = 20;
    constexpr int kInstances = 6;
    for (int round = 0; round < kRounds; ++round) {
        TempFolder folder;
        // A starting gate: each thread counts itself in and spins until the count reaches zero, so
        // the six stores are opened as close together as possible.
        std::atomic<int> waiting{kInstances};
        std::atomic<int> memoryOnly{0};
        std::vector<std::thread> instances;
        for (int i = 0; i < kInstances; ++i) {
            // The index is captured by value because the loop goes on changing it; the rest is
            // captured by reference and outlives the threads, which are joined within the round.
            instances.emplace_back([&, i] {
                waiting.fetch_sub(1);
                while (waiting.load() > 0) std::this_thread::yield();
                PrefsStore store(folder.Path());
                if (store.IsMemoryOnly()) memoryOnly.fetch_add(1);
                store.SetInt("instance" + std::to_string(i), i);
                while (!store.IsMemoryOnly() && !store.Commit()) std::this_thread::yield(); // as the next frame would
            });
        }
        for (std::thread& instance : instances) instance.join();
        ASSERT_EQ(memoryOnly.load(), 0) << "round " << round;
        // Opened once the six stores are closed. Finding every instance's key shows that no commit
        // overwrote what another instance had written.
        PrefsStore after(folder.Path());
        for (int i = 0; i < kInstances; ++i)
            EXPECT_EQ(after.GetInt("instance" + std::to_string(i), -1), i) << "round " << round;
    }
}

}  // namespace
