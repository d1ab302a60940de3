// tetherorb-netprobe's run against the gateway test peer on loopback, as an operator would use it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ProgramRun.h"
#include "net/NetworkHelper.h"
#include "net/OneThreadSynchronizationContext.h"
#include "net/peer/GatewayTestServer.h"
#include "netprobe/ProbeOptions.h"
#include "netprobe/ProbeRun.h"

using NXBasic::Net::Test::GatewayTestServer;

namespace {

// For the tests that run the probe inside this process; the tests of its command line start the
// built program instead and need no fixture.
class Netprobe : public NXBasic::Net::Test::NetTest {
protected:
    static std::string LastLine(const std::string& text) {
        // Trailing newlines go first, or the last line would come out empty. For "a\nb\n" the
        // trimmed text is "a\nb" and the result is "b". With no newline left, npos + 1 wraps to 0
        // and the whole text is returned.
        std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
        return trimmed.substr(trimmed.find_last_of('\n') + 1);
    }
};

}  // namespace

TEST_F(Netprobe, TwoGatewaysAnswerEveryMessageOnceAndTheRunSucceeds) {
    GatewayTestServer first, second;
    netprobe::ProbeOptions options;
    // Each server's address is joined to an id before the @, so the two gateways are 5 and 7. The
    // servers must exist first, as their addresses are read here.
    options.gateways = {*netprobe::ParseGateway("5@" + first.Address()),
                        *netprobe::ParseGateway("7@" + second.Address())};
    // Two copies of each message for two gateways, so 10 messages make 20 arrivals in the sum
    // checked below.
    options.sendCount = 2;
    options.messages = 10;
    // Ten messages 0.02 seconds apart take about 0.2 seconds to send, which leaves most of the 1.5
    // seconds for the echoes.
    options.interval = 0.02;
    options.duration = 1.5;
    std::ostringstream out;
    int status = netprobe::ProbeRun(options).Run(out);
    EXPECT_EQ(status, 0) << out.str();
    // Each message went out on both lines and was echoed twice, but counts once.
    EXPECT_EQ(first.Received(200, 1).size() + second.Received(200, 1).size(), 20u);
    // The second echo of a message shows up neither in received nor in duplicated.
    std::string summary = out.str();
    EXPECT_NE(summary.find("sent=10 received=10 duplicated=0 out-of-order=0"), std::string::npos) << summary;
}

TEST_F(Netprobe, AGatewayThatIsNotThereEndsInAnError) {
    uint16_t closedPort;
    {
        // This server lives only to obtain a port number. It is destroyed at the end of the block,
        // before the probe connects, which is why closedPort is declared outside.
        GatewayTestServer gone;
        closedPort = gone.Port();
    }
    netprobe::ProbeOptions options;
    options.gateways = {*netprobe::ParseGateway("1@127.0.0.1:" + std::to_string(closedPort))};
    options.duration = 0.5;
    options.messages = 3;
    options.interval = 0;
    std::ostringstream out;
    EXPECT_EQ(netprobe::ProbeRun(options).Run(out), 1);
    EXPECT_NE(LastLine(out.str()).find("no connection"), std::string::npos) << out.str();
    // Handed to the session, but no line ever reached the gateway: nothing was sent.
    EXPECT_NE(out.str().find(" sent=0 unsent=3 received=0"), std::string::npos) << out.str();
    // The last line has to carry both the reason, checked above, and this count.
    EXPECT_NE(LastLine(out.str()).find("; none of the 3 messages was sent"), std::string::npos) << out.str();
}

TEST(NetprobeOptions, GatewayAddresses) {
    auto ok = netprobe::ParseGateway("5@127.0.0.1:7000");
    // An assertion rather than an expectation, because the lines below dereference the result.
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->nID, 5);
    EXPECT_EQ(ok->strAddress, "127.0.0.1");
    EXPECT_EQ(ok->nPort, 7000);
    // In order: empty text, no id, a host name instead of a numeric address, no port, a port above
    // 65535, an id that is not a number and a negative port.
    for (const char* bad : {"", "127.0.0.1:7000", "5@localhost:7000", "5@127.0.0.1", "5@127.0.0.1:99999",
                            "x@127.0.0.1:1", "5@127.0.0.1:-1"})
        EXPECT_FALSE(netprobe::ParseGateway(bad)) << bad;
}

// Run as a program: a value it cannot use is one plain line and status 2, as with the game.
TEST(NetprobeCommandLine, AValueItCannotUseStopsWithOnePlainLineAndStatus2) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--duration", "0"}, "tetherorb-netprobe: --duration: must be a number of seconds above 0\n"},
        {{"--duration", "nan"}, "tetherorb-netprobe: --duration: must be a number of seconds above 0\n"},
        {{"--duration", "inf"}, "tetherorb-netprobe: --duration: must be a number of seconds above 0\n"},
        {{"--interval", "-1"}, "tetherorb-netprobe: --interval: must be a number of seconds of at least 0\n"},
        {{"--send-count", "0"}, "tetherorb-netprobe: --send-count: must be a whole number from 1 to 2147483647\n"},
        {{"--size", "3"}, "tetherorb-netprobe: --size: must be a whole number from 4 to 16364\n"},
        {{"--no-such-option"},
         "tetherorb-netprobe: The following argument was not expected: --no-such-option\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from a usable gateway, so the refusal can come only from the option
        // appended to it.
        std::vector<std::string> args{"--single", "127.0.0.1:1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        app_test::ProgramResult r = app_test::RunProgram(TETHERORB_NETPROBE, args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        // Only the first line is compared. If stderr holds no newline, npos + 1 becomes 0 and the
        // empty result fails the comparison.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.message) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
    }
}

// Without --verbose the stack's own log lines stay off the console: the probe says the same in words.
TEST(NetprobeCommandLine, AnUnreachableServerIsReportedOnceInWords) {
    app_test::ProgramResult r = app_test::RunProgram(
        TETHERORB_NETPROBE, {"--single", "127.0.0.1:1", "--duration", "0.2", "--messages", "1"});
    EXPECT_EQ(r.status, 1);
    // The failed connection is a result of the probe, so it is told on stdout and by status 1,
    // with stderr left empty.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("TChanne"), std::string::npos) << r.out;
    // 111 is Linux's number for ECONNREFUSED. The newline in the pattern makes the reason end its
    // line.
    EXPECT_NE(r.out.find("error 111 (Connection refused)\n"), std::string::npos) << r.out;
}
