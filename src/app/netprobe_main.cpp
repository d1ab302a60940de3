// tetherorb-netprobe: a diagnostic client of the TCP gateway stack. Connects to a set of gateways (or one
// server), sends game messages, and reports each line's state, round trip and loss, the messages sent,
// answered, duplicated and out of order, and the errors the session reports.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <iostream>

#include "engine/core/Debug.h"
#include "logging/LogHelper.h"
#include "net/NetworkHelper.h"
#include "net/PacketParser.h"
#include "netprobe/ProbeOptions.h"
#include "netprobe/ProbeRun.h"

namespace {

// The map is indexed by the byte itself, high hex digit as the row and low digit as the column:
// the entry for byte A3 is map[10 * 16 + 3], the fourth number of the eleventh row.
void PrintTable(const char* name, const NXBasic::Net::ByteMap& map) {
    std::printf("%s\n", name);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) std::printf(column == 0 ? "%02X" : " %02X", map[row * 16 + column]);
        std::printf("\n");
    }
}

// Plain messages instead of CLI11's ranges, which spell out the largest double; NaN and the infinities are
// no number of seconds (a NaN duration would never end).
CLI::Validator Seconds(bool zeroAllowed) {
    // Built once here and copied into the lambda, which CLI11 keeps and calls long after this
    // function has returned.
    const std::string rule = zeroAllowed ? "must be a number of seconds of at least 0"
                                         : "must be a number of seconds above 0";
    // CLI11 takes an empty string from the function as acceptance and other text as the error to
    // show.
    return CLI::Validator(
        [zeroAllowed, rule](std::string& text) -> std::string {
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(text.c_str(), &end);
            // strtod stops at the first character it cannot use, so "5s" leaves end on the s and
            // is refused. Empty text needs its own test, because there end equals the start and
            // would pass; errno catches a value out of range such as 1e999.
            const bool number = !text.empty() && end == text.c_str() + text.size() && errno == 0;
            // The words "nan" and "inf" get past strtod as valid numbers, hence the isfinite test.
            // Zero passes only where the caller allows it: --interval 0 is accepted, --duration 0
            // is not.
            if (!number || !std::isfinite(value) || value < 0 || (!zeroAllowed && value == 0)) return rule;
            return {};
        },
        "SECONDS");
}
// Both bounds are included. Only base 10 is read and all of the text must be used up, so "0x10"
// stops at the x and "2.5" at the point, and both are refused.
CLI::Validator Whole(long low, long high) {
    const std::string rule = "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, rule](std::string& text) -> std::string {
            char* end = nullptr;
            errno = 0;
            const long value = std::strtol(text.c_str(), &end, 10);
            const bool number = !text.empty() && end == text.c_str() + text.size() && errno == 0;
            if (!number || value < low || value > high) return rule;
            return {};
        },
        "N");
}

}  // namespace

// Checks run from the cheapest to the most dependent: single options while parsing, then the
// addresses, then the rules between options. Bad input ends with status 2 before logging is set up
// or a session exists.
int main(int argc, char** argv) {
    CLI::App app{"tetherorb-netprobe: probe TCP gateways with the Tetherorb gateway stack"};
    std::vector<std::string> gatewayTexts;
    std::string singleText;
    bool printTables = false;
    netprobe::ProbeOptions options;
    app.add_option("--gateway", gatewayTexts, "a gateway line as ID@HOST:PORT (numeric host; repeatable)");
    // The counts are checked as long but capped at the largest int, so a bigger number is refused
    // with the plain range message.
    const long most = std::numeric_limits<int>::max();
    app.add_option("--send-count", options.sendCount, "on how many lines each message is sent")->check(Whole(1, most));
    app.add_option("--heart", options.heart, "heartbeat interval in seconds; 0 for a short connection")
        ->check(Seconds(true));
    app.add_option("--single", singleText, "HOST:PORT of a single-line server instead of gateways");
    app.add_option("--messages", options.messages, "game messages to send")->check(Whole(0, most));
    app.add_option("--main", options.mainId, "main id of the game messages")->check(Whole(1, 65535));
    app.add_option("--sub", options.subId, "sub id of the game messages")->check(Whole(0, 65535));
    app.add_option("--size", options.size, "bytes of each message body (4 to 16364)")->check(Whole(4, 16364));
    app.add_option("--interval", options.interval, "seconds between two messages")->check(Seconds(true));
    app.add_option("--duration", options.duration, "seconds to run")->check(Seconds(false));
    app.add_flag("--print-tables", printTables, "print the two byte substitution tables and exit");
    app.add_flag("--verbose", options.verbose, "also show the stack's own log lines");
    // Command-line errors end as the game's do: one plain line and status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is itself a kind of ParseError, so it has to be caught first; otherwise
        // --help would end as an error with status 2. exit prints the help and gives the success
        // status.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "tetherorb-netprobe: " << e.what() << "\nRun with --help for more information.\n";
        return 2;
    }

    // Comes before the address checks so that the tables can be printed without naming a server.
    if (printTables) {
        PrintTable("send table (plain byte -> byte sent by a client)", NXBasic::Net::PacketParser::g_SendByteMap);
        PrintTable("receive table (byte received by a client -> plain byte)", NXBasic::Net::PacketParser::g_RecvByteMap);
        return 0;
    }
    for (const std::string& text : gatewayTexts) {
        auto gateway = netprobe::ParseGateway(text);
        if (!gateway) {
            std::cerr << "tetherorb-netprobe: bad gateway address '" << text << "': expected ID@HOST:PORT with a numeric host, e.g. 5@127.0.0.1:7000\n";
            return 2;
        }
        options.gateways.push_back(*gateway);
    }
    // An empty text counts as not given, which leaves options.single unset for the either-or test
    // below.
    if (!singleText.empty()) {
        options.single = NXBasic::Net::NetworkHelper::ToIPEndPoint(singleText);
        if (!options.single) {
            std::cerr << "tetherorb-netprobe: bad server address '" << singleText << "': expected HOST:PORT with a numeric host\n";
            return 2;
        }
    }
    // Refuses both ways of getting it wrong. With neither given the test reads true == true, with
    // both given false == false; only exactly one kind of target makes the sides differ.
    if (options.gateways.empty() == !options.single.has_value()) {
        std::cerr << "tetherorb-netprobe: give either --single HOST:PORT or at least one --gateway ID@HOST:PORT\n";
        return 2;
    }
    // 300 lies inside the range --main accepts, so the range check cannot catch it.
    if (options.mainId == 300) {
        std::cerr << "tetherorb-netprobe: main id 300 is the gateway protocol's own; pick another with --main\n";
        return 2;
    }

    NXBasic::Common::LogHelper::Init();
    // The stack's own lines ("[net]TChanne OnError:111") repeat what the probe reports in words.
    if (!options.verbose) engine::Debug::SetConsoleEnabled(false);
    // The options are moved away here, so anything main needs from them, such as verbose above,
    // must be read before this line.
    netprobe::ProbeRun run(std::move(options));
    return run.Run(std::cout);
}
