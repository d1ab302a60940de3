#include <pqxx/pqxx>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "PgStorage.h"
#include "ServiceTestSupport.h"

using namespace tetherorb::services;
using namespace services_test;

namespace {

// Makes a 32-digit machine id from a number, in lower-case hex with leading zeros: 26 ends in
// "1a". The buffer has one more byte for the terminating zero.
std::string Machine(int i) {
    char buffer[33];
    std::snprintf(buffer, sizeof buffer, "%032x", i);
    return buffer;
}

// Holds no storage, so that the skip macro can return from the test body itself.
class StorageTest : public testing::TestWithParam<Backend> {};

TEST_P(StorageTest, APlayersBestOnlyGoesUpAndNamesAndCountriesAreKept) {
    TestStorage s(GetParam());
    SERVICES_REQUIRE_STORAGE(s);
    Storage& db = *s.get();
    // The result tells whether the best went up, so repeating the same 1050 below gives false just
    // as 900 does.
    EXPECT_TRUE(db.SubmitScore(Machine(1), 1050));
    EXPECT_FALSE(db.SubmitScore(Machine(1), 900)) << "a lower submission does not replace the best";
    EXPECT_FALSE(db.SubmitScore(Machine(1), 1050));
    EXPECT_EQ(db.Player(Machine(1)).bestCents, 1050);
    EXPECT_TRUE(db.SubmitScore(Machine(1), 1051));
    EXPECT_EQ(db.Player(Machine(1)).bestCents, 1051);

    EXPECT_EQ(db.SetNickName(Machine(1), "小明😀").nickName, "小明😀");
    EXPECT_EQ(db.SetCountry(Machine(1), 12).country, 12);
    PlayerRecord p = db.Player(Machine(1));
    EXPECT_EQ(p.nickName, "小明😀");
    EXPECT_EQ(p.country, 12);
    // Setting a name creates the player if needed, and the best stays unset instead of becoming 0.
    EXPECT_EQ(db.SetNickName(Machine(2), "Bo").bestCents, std::nullopt);
    EXPECT_EQ(db.CountRows("players"), 2);
    EXPECT_FALSE(db.Player(Machine(3)).nickName) << "an unknown player has no name";
}

// Checks the ranks against a plain count over a copy of the bests kept in the test. The fixed seed
// makes a failure repeatable.
TEST_P(StorageTest, RanksFromBucketCountsMatchACountOverTheWholeBoard) {
    TestStorage s(GetParam());
    SERVICES_REQUIRE_STORAGE(s);
    Storage& db = *s.get();
    // Scores on and around bucket edges, a few below zero, and players who improve several times.
    std::mt19937 random(7);
    // Starts below any score, so the first submission becomes the best even when it is negative.
    std::vector<int64_t> best(600, INT64_MIN);
    std::vector<int64_t> edges = {0, 99, 100, 101, 9999, 10000, 10001, -1, -100, -10001, 123456};
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < best.size(); ++i) {
            // Every seventh player walks through the edge values: player 7 submits -1, -100 and
            // -10001 and must stay at -1. The others get values from -500 to 49499.
            int64_t cents =
                i % 7 == 0 ? edges[(i + round) % edges.size()] : static_cast<int64_t>(random() % 50000) - 500;
            db.SubmitScore(Machine(static_cast<int>(i)), cents);
            best[i] = std::max(best[i], cents);
        }
    }
    // A rank is one plus the number of strictly better players, so equal scores share a rank.
    auto expectedRank = [&](int64_t cents) {
        return 1 + std::count_if(best.begin(), best.end(), [&](int64_t b) { return b > cents; });
    };
    // Includes scores nobody need hold: -20000 is below all 600 players and ranks 601, and 999999
    // ranks 1.
    for (int64_t probe :
         {-20000, -10001, -100, -1, 0, 99, 100, 101, 9999, 10000, 10001, 25000, 123456, 999999})
        EXPECT_EQ(db.RankOf(probe), expectedRank(probe)) << probe;
    for (size_t i = 0; i < best.size(); i += 37) {
        RankBoard board = db.Board(Machine(static_cast<int>(i)), 10);
        EXPECT_EQ(board.own.rank, expectedRank(best[i])) << i;
    }
}

TEST_P(StorageTest, TheBoardListsTheBestFirstSharesPlacesOnTiesAndGivesTheOwnRow) {
    TestStorage s(GetParam());
    SERVICES_REQUIRE_STORAGE(s);
    Storage& db = *s.get();
    db.SubmitScore(Machine(1), 500);
    db.SubmitScore(Machine(2), 900);
    db.SubmitScore(Machine(3), 900); // later than 2 at the same score
    db.SubmitScore(Machine(4), 100);
    db.SetNickName(Machine(4), "Dee");
    // Asks for three rows while player 4 is fourth, so the own row has to come from outside the
    // list.
    RankBoard board = db.Board(Machine(4), 3);
    ASSERT_EQ(board.top.size(), 3u);
    EXPECT_EQ(board.top[0].player.machine, Machine(2));
    EXPECT_EQ(board.top[1].player.machine, Machine(3));
    // Two players at 900 both rank 1, and the next rank is 3, not 2. Within the tie the earlier
    // submission is listed first.
    EXPECT_EQ(board.top[0].rank, 1);
    EXPECT_EQ(board.top[1].rank, 1);
    EXPECT_EQ(board.top[2].rank, 3);
    EXPECT_EQ(board.own.rank, 4);
    EXPECT_EQ(board.own.player.nickName, "Dee");
    EXPECT_EQ(db.Board(Machine(9), 3).own.rank, 0) << "no score: not on the board";
}

TEST_P(StorageTest, RecordsAreStored) {
    TestStorage s(GetParam());
    SERVICES_REQUIRE_STORAGE(s);
    s.get()->StoreStatistic(20001, Machine(1), R"({"ButtonID":3})");
    s.get()->StoreAnalytics(Machine(1), "GameLogin", R"({"MainKey":"GameLogin"})");
    EXPECT_EQ(s.get()->CountRows("statistics"), 1);
    EXPECT_EQ(s.get()->CountRows("analytics"), 1);
    // The table name is passed as text, and one that is not a known table must end in a
    // StorageError.
    EXPECT_THROW(s.get()->CountRows("players; DROP TABLE players"), StorageError);
}

TEST_P(StorageTest, AnalyticsRecordsAreListedInArrivalOrderFromATimeAndAfterAnId) {
    TestStorage s(GetParam());
    SERVICES_REQUIRE_STORAGE(s);
    for (const char* key : {"GameLogin", "Play", "GameOver"})
        s.get()->StoreAnalytics(Machine(1), key, std::string(R"({"MainKey":")") + key + "\"}");
    // The arguments are the earliest time in microseconds, the id to continue after, and the
    // largest number of records.
    auto all = s.get()->AnalyticsSince(0, 0, 10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].mainKey, "GameLogin");
    EXPECT_EQ(all[2].json, R"({"MainKey":"GameOver"})");
    EXPECT_EQ(all[1].machine, Machine(1));
    // Not strictly less, because records stored in quick succession may carry the same time.
    EXPECT_LE(all[0].receivedMicros, all[2].receivedMicros);
    // Continues after the first record with room for one, so the second comes back and the third
    // is left for the next page.
    auto page = s.get()->AnalyticsSince(0, all[0].id, 1);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].mainKey, "Play");
    EXPECT_TRUE(s.get()->AnalyticsSince(all[2].receivedMicros + 1, 0, 10).empty());
}

// Several service processes share one PostgreSQL database; one process owns an SQLite file.
TEST(PostgresStorage, TwoProcessesTakingScoresAtOnceKeepTheCountsRight) {
    TestStorage s(Backend::Postgres);
    SERVICES_REQUIRE_STORAGE(s);
    // A second storage on the same database stands in for another process. It is declared after s
    // and so closes before s drops the database.
    auto other = s.OpenAnother();
    // Both connections raise the same players' bests in turns.
    auto submit = [](Storage& db, int offset) {
        // Scores rise with the round, so both threads keep raising the same ten players and their
        // updates collide.
        for (int round = 0; round < 40; ++round)
            for (int p = 0; p < 10; ++p)
                db.SubmitScore(Machine(p), round * 100 + offset + p * 3);
    };
    std::thread a([&] { submit(*s.get(), 0); });
    std::thread b([&] { submit(*other, 50); });
    a.join();
    b.join();
    for (int p = 0; p < 10; ++p) {
        // The highest submission comes from the last round of the thread with offset 50: player 9
        // ends at 3977 and ranks 1, player 0 at 3950 and ranks 10.
        int64_t best = 39 * 100 + 50 + p * 3;
        EXPECT_EQ(s.get()->Player(Machine(p)).bestCents, best);
        EXPECT_EQ(s.get()->RankOf(best), 10 - p) << "every player is counted once, in the right bucket";
    }
    // All ten bests lie above -1, so the rank is 11. A player counted twice or left behind in an
    // old bucket would raise it.
    EXPECT_EQ(s.get()->RankOf(-1), 11);
}

// Each open storage changes the bucket counts in a shard of its own, so that processes never queue for each
// other's counter rows; a closed storage's shard is free for the next one to start.
TEST(PostgresStorage, ProcessesCountInShardsOfTheirOwn) {
    TestStorage s(Backend::Postgres);
    SERVICES_REQUIRE_STORAGE(s);
    auto shardOf = [](Storage& storage) { return dynamic_cast<PgStorage&>(storage).Shard(); };
    std::vector<std::unique_ptr<Storage>> others;
    std::vector<int32_t> shards{shardOf(*s.get())};
    for (int i = 0; i < 3; ++i) {
        others.push_back(s.OpenAnother());
        shards.push_back(shardOf(*others.back()));
    }
    auto sorted = shards;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two storages share a shard";

    for (size_t i = 0; i < others.size(); ++i)
        others[i]->SubmitScore(Machine(static_cast<int>(i)), 150 + static_cast<int64_t>(i));
    pqxx::connection c(s.db());
    pqxx::nontransaction n(c);
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(n.exec_params1("SELECT COALESCE(SUM(players), 0) FROM score_bucket_shards WHERE shard = $1 "
                                 "AND level = 0 AND bucket = 1",
                                 shards[i + 1])[0]
                      .as<int64_t>(),
                  1)
            << "storage " << i << " counted its best in its own shard";

    int32_t freed = shards[2];
    others[1].reset();
    auto next = s.OpenAnother();
    EXPECT_EQ(shardOf(*next), freed);
}

// Scores handed over without waiting are each answered once, after their own commit, from the storage's
// committing thread; an answer may hand over another score from inside itself, and closing the storage
// commits and answers every score still waiting.
TEST(PostgresStorage, ScoresHandedOverWithoutWaitingAreAnsweredOnceAfterTheirCommit) {
    TestStorage s(Backend::Postgres);
    SERVICES_REQUIRE_STORAGE(s);
    auto closing = s.OpenAnother();
    Storage* other = closing.get(); // reset() empties the pointer before the storage closes
    ASSERT_TRUE(other->CommitsInTheBackground());
    constexpr int kThreads = 4, kPlayersPerThread = 5, kRounds = 10;
    constexpr int kScores = kThreads * kPlayersPerThread * kRounds;
    std::vector<std::atomic<int>> answers(kScores + 1);
    std::atomic<int> notRaised{0}, notYetStored{0}, failed{0};
    auto check = [&](int index, const std::string& machine, int64_t cents, bool raised, const std::string& error) {
        answers[static_cast<size_t>(index)]++;
        if (!error.empty()) failed++;
        if (!raised) notRaised++;
        // Read through another storage's connection: the commit is visible before the answer.
        auto best = s.get()->Player(machine).bestCents;
        if (!best || *best < cents) notYetStored++;
    };
    const std::string followUp = Machine(999);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (int p = 0; p < kPlayersPerThread; ++p) {
                    int player = t * kPlayersPerThread + p, index = round * kThreads * kPlayersPerThread + player;
                    std::string machine = Machine(player);
                    int64_t cents = 1000 + round * 150 + player;
                    other->SubmitScoreThen(machine, cents, [&, index, machine, cents](bool raised,
                                                                                  const std::string& error) {
                        check(index, machine, cents, raised, error);
                        if (index == 0) // the committer's list of answers is walked while this adds a score
                            other->SubmitScoreThen(followUp, 777, [&](bool r, const std::string& e) {
                                check(kScores, followUp, 777, r, e);
                            });
                    });
                }
        });
    for (auto& t : threads)
        t.join();
    closing.reset(); // without waiting for the answers: closing commits and answers what still waits

    for (size_t i = 0; i < answers.size(); ++i)
        ASSERT_EQ(answers[i].load(), 1) << "score " << i << " was answered " << answers[i] << " times";
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(notRaised.load(), 0) << "every score sent was above its player's last";
    EXPECT_EQ(notYetStored.load(), 0) << "a score was answered before its commit";
    for (int player = 0; player < kThreads * kPlayersPerThread; ++player)
        EXPECT_EQ(s.get()->Player(Machine(player)).bestCents, 1000 + (kRounds - 1) * 150 + player);
    EXPECT_EQ(s.get()->Player(followUp).bestCents, 777);
    EXPECT_EQ(s.get()->RankOf(777), kThreads * kPlayersPerThread + 1);
}

// A database whose counts were kept before there were shards (all in score_buckets) goes on with them: the
// ranks sum the old counts and the shards' moves out of them.
TEST(PostgresStorage, CountsKeptBeforeTheShardsStillCount) {
    TestStorage s(Backend::Postgres);
    SERVICES_REQUIRE_STORAGE(s);
    {
        pqxx::connection c(s.db());
        pqxx::work w(c);
        w.exec(
            "INSERT INTO players(machine, best_cents, best_seq) SELECT lpad(to_hex(i), 32, '0'), i * 2500, i "
            "FROM generate_series(0, 39) AS i");
        w.exec("INSERT INTO score_buckets(level, bucket, players) SELECT 0, best_cents / 100, COUNT(*) FROM "
               "players GROUP BY 1, 2");
        w.exec(
            "INSERT INTO score_buckets(level, bucket, players) SELECT 1, best_cents / 10000, COUNT(*) FROM "
            "players GROUP BY 1, 2");
        w.commit();
    }
    auto other = s.OpenAnother();
    for (int p = 0; p < 40; p += 3)
        other->SubmitScore(Machine(p), 60000 - p * 7);
    s.get()->SubmitScore(Machine(41), 4321);
    std::vector<int64_t> bests;
    for (int p = 0; p <= 41; ++p)
        if (auto best = s.get()->Player(Machine(p)).bestCents) bests.push_back(*best);
    ASSERT_EQ(bests.size(), 41u);
    for (int64_t best : bests) {
        auto above = std::count_if(bests.begin(), bests.end(), [&](int64_t b) { return b > best; });
        EXPECT_EQ(s.get()->RankOf(best), above + 1) << best;
    }
}

// A write waiting for the file's write lock (here held by another connection) does not hold up the rank
// lists: they read the last commit on connections of their own.
TEST(SqliteStorage, RankListsDoNotWaitBehindAWriteInProgress) {
    TestStorage s(Backend::Sqlite);
    SERVICES_REQUIRE_STORAGE(s);
    s.get()->SubmitScore(Machine(1), 500);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(s.db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::atomic<bool> started{false}, done{false};
    std::thread writer([&] {
        started = true;
        // Waits for the lock (up to the storage's busy time-out) inside the storage's writer.
        try {
            s.get()->SubmitScore(Machine(2), 700);
        } catch (const StorageError&) { // gave up waiting
        }
        done = true;
    });
    while (!started)
        std::this_thread::yield();
    for (int i = 0; i < 2000 && !done; ++i) {
        RankBoard board = s.get()->Board(Machine(1), 10);
        ASSERT_EQ(board.top.size(), 1u);
        EXPECT_EQ(board.own.rank, 1);
    }
    EXPECT_FALSE(done) << "the rank lists waited for the write to give up or finish";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    writer.join();
    EXPECT_EQ(s.get()->RankOf(500), 2) << "the write went through once the lock was free";
}

// Processes that start together on one database, each with a pool of connections and group commits from
// many threads, raising the bests of a shared set of players: no start fails, no group meets a deadlock, and
// every player ends with the highest score sent for it, counted once in the buckets.
void ManyProcessesTakeScoresOfTheSamePlayers(int processes) {
    TestStorage first(Backend::Postgres);
    SERVICES_REQUIRE_STORAGE(first);
    constexpr int kPlayers = 60, kThreads = 8, kPerThread = 150;
    for (int round = 0; round < 2; ++round) { // the second round starts again over the tables it made
        std::vector<std::unique_ptr<Storage>> storages(static_cast<size_t>(processes));
        std::vector<std::string> failures(storages.size());
        {
            std::vector<std::thread> starts;
            for (size_t p = 0; p < storages.size(); ++p)
                starts.emplace_back([&, p] {
                    try {
                        storages[p] = first.OpenAnother();
                    } catch (const std::exception& e) {
                        failures[p] = e.what();
                    }
                });
            for (auto& t : starts)
                t.join();
        }
        for (size_t p = 0; p < storages.size(); ++p)
            ASSERT_TRUE(storages[p]) << "round " << round << ", process " << p << ": " << failures[p];

        std::vector<std::thread> submitters;
        for (int p = 0; p < processes; ++p)
            for (int t = 0; t < kThreads; ++t)
                submitters.emplace_back([&, p, t] {
                    std::mt19937 random(static_cast<unsigned>(round * 1000 + p * 10 + t));
                    for (int i = 0; i < kPerThread; ++i) {
                        int player = static_cast<int>(random() % kPlayers);
                        // Every player climbs through the same buckets at about the same time, so the groups
                        // of both processes keep changing the same counter rows.
                        int64_t cents =
                            (round * kPerThread + i) * 700 + static_cast<int64_t>(random() % 3000);
                        storages[static_cast<size_t>(p)]->SubmitScore(Machine(player), cents);
                    }
                });
        for (auto& t : submitters)
            t.join();
        uint64_t retried = 0;
        for (auto& storage : storages)
            retried += dynamic_cast<PgStorage&>(*storage).RetriedGroups();
        EXPECT_EQ(retried, 0u) << "round " << round << ": score groups of two processes deadlocked";
    }

    // The bucket ranks agree with a plain count over the stored bests.
    std::vector<int64_t> bests;
    for (int p = 0; p < kPlayers; ++p)
        if (auto best = first.get()->Player(Machine(p)).bestCents) bests.push_back(*best);
    ASSERT_EQ(bests.size(), static_cast<size_t>(kPlayers));
    EXPECT_EQ(first.get()->CountRows("players"), static_cast<int64_t>(bests.size()));
    for (int64_t best : bests) {
        auto above = std::count_if(bests.begin(), bests.end(), [&](int64_t b) { return b > best; });
        ASSERT_EQ(first.get()->RankOf(best), above + 1) << best;
    }
    EXPECT_EQ(first.get()->RankOf(-1), static_cast<int32_t>(bests.size()) + 1);
}

TEST(PostgresStorage, TwoProcessesStartTogetherAndTakeScoresWithoutDeadlocks) {
    ManyProcessesTakeScoresOfTheSamePlayers(2);
}

TEST(PostgresStorage, FourProcessesStartTogetherAndTakeScoresWithoutDeadlocks) {
    ManyProcessesTakeScoresOfTheSamePlayers(4);
}

TEST(PostgresStorage, ProcessesStartingTogetherOnAnEmptyDatabaseAllStart) {
    for (int round = 0; round < 4; ++round) {
        TestStorage empty(Backend::Postgres, /*open=*/false);
        SERVICES_REQUIRE_STORAGE(empty);
        std::vector<std::thread> starts;
        std::atomic<int> started{0};
        std::vector<std::string> failures(4);
        for (size_t p = 0; p < 4; ++p)
            starts.emplace_back([&, p] {
                try {
                    auto storage = empty.OpenAnother();
                    ++started;
                } catch (const std::exception& e) {
                    failures[p] = e.what();
                }
            });
        for (auto& t : starts)
            t.join();
        EXPECT_EQ(started, 4) << failures[0] << failures[1] << failures[2] << failures[3];
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

} // namespace
