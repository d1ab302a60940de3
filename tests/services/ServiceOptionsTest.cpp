/*
 * Runs command lines through ParseServiceOptions and checks the exit status, the two text streams
 * and the options that come back. One helper builds the argument list and gathers the results, so
 * the tests differ only in their arguments and expectations. An empty status means the options can
 * be used; a set one is the exit code, 2 for a command line that cannot be used and 0 for help.
 * The last test covers how the choice of database changes the default thread count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "ServiceOptions.h"

using namespace tetherorb::services;

namespace {

struct Parsed {
    std::optional<int> status;
    ServiceOptions options;
    std::string out, err;
};

Parsed Parse(std::vector<const char*> args) {
    // The parser takes a main-style argument list, so the program name goes in place 0, ahead of
    // the first option.
    args.insert(args.begin(), "tetherorb-services");
    Parsed p;
    std::ostringstream out, err;
    p.status = ParseServiceOptions(static_cast<int>(args.size()), args.data(), p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(ServiceOptions, ACommandLineThatCannotBeUsedExitsTwoWithOnePlainMessage) {
    struct Case {
        std::vector<const char*> args;
        const char* names;
    } cases[] = {
        {{"--body-limit", "-5"}, "--body-limit"}, // once wrapped around to no limit at all
        {{"--body-limit", "0"}, "--body-limit"},
        {{"--cpu", "999"}, "--cpu"},
        {{"--cpu", "-2"}, "--cpu"},
        {{"--port", "-1"}, "--port"},
        {{"--port", "65536"}, "--port"},
        {{"--threads", "0"}, "--threads"},
        {{"--max-score", "-1"}, "--max-score"},
        {{"--list-size", "many"}, "--list-size"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"--web", "/no/such/folder"}, "--web"},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        // Ends the test when the parser accepted the arguments, because reading an empty status on
        // the next line would be undefined.
        ASSERT_TRUE(p.status) << c.names;
        EXPECT_EQ(*p.status, 2) << c.names;
        EXPECT_NE(p.err.find("tetherorb-services: "), std::string::npos) << p.err;
        EXPECT_NE(p.err.find(c.names), std::string::npos) << p.err;
        EXPECT_NE(p.err.find("--help"), std::string::npos) << p.err;
    }
}

TEST(ServiceOptions, HelpExitsZeroAndValuesThatFitAreTaken) {
    Parsed help = Parse({"--help"});
    ASSERT_TRUE(help.status);
    EXPECT_EQ(*help.status, 0);
    EXPECT_NE(help.out.find("--max-score"), std::string::npos);

    // Port 0 and CPU 0 are the lowest values that must still pass, next to the refused -1 and -2.
    // The score 123.45 is kept in hundredths, as 12345.
    Parsed p = Parse({"--body-limit", "100", "--cpu", "0", "--port", "0", "--max-score", "123.45",
                      "--threads", "3", "--threads", "2", "--db", "x.db", "--web", "/"});
    ASSERT_FALSE(p.status) << p.err;
    EXPECT_EQ(p.options.server.bodyLimit, 100u);
    EXPECT_EQ(p.options.server.cpu, 0);
    EXPECT_EQ(p.options.server.port, 0);
    EXPECT_EQ(p.options.handler.limits.maxCents, 12345);
    EXPECT_EQ(p.options.server.threads, 2) << "an option given twice takes its last value";
    EXPECT_EQ(p.options.db, "x.db");
    EXPECT_EQ(p.options.handler.webFolder, "/");

    Parsed defaults = Parse({});
    ASSERT_FALSE(defaults.status);
    EXPECT_FALSE(defaults.options.handler.limits.maxCents) << "no score limit unless asked";
    EXPECT_EQ(defaults.options.server.threads, DefaultIoThreads());
    EXPECT_EQ(defaults.options.server.port, 8750);
    EXPECT_TRUE(defaults.options.handler.webFolder.empty()) << "no files served unless asked";
}

TEST(ServiceOptionsTest, WithPostgresqlTheIoThreadsAreFewUnlessAskedFor) {
    // A machine whose default is 8 threads gives 2 here, and one whose default is 1 keeps 1.
    const int few = std::min(DefaultIoThreads(), 2);
    EXPECT_EQ(DefaultIoThreads(/*postgres=*/true), few);
    struct Case {
        std::vector<const char*> args;
        int threads;
    } cases[] = {
        {{"--db", "postgresql://u@127.0.0.1:5432/db"}, few},
        {{"--db", "postgres://u@127.0.0.1:5432/db"}, few},
        {{"--db", "postgresql://u@127.0.0.1:5432/db", "--threads", "6"}, 6},
        // The storage calls on the I/O threads: as many as for SQLite.
        {{"--db", "postgresql://u@127.0.0.1:5432/db", "--storage-threads", "0"}, DefaultIoThreads()},
        {{"--db", "x.db"}, DefaultIoThreads()},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        ASSERT_FALSE(p.status) << p.err;
        // args[1] is the database address; the size tells a row with a further option (4) from one
        // without (2).
        EXPECT_EQ(p.options.server.threads, c.threads) << c.args[1] << " " << c.args.size();
    }
}

} // namespace
