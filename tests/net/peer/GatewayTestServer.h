// A gateway for the tests: the server side of the TCP gateway protocol on 127.0.0.1 with an ephemeral
// port, on a thread of its own, written straight on Asio so that it shares no code with the client stack
// beyond the substitution tables.
//
// Gateway mode: sends the bind result (main 300, sub 401) on every new connection, records registrations,
// answers gateway heartbeats (304 -> 410) and echoes every game message back with index - 1 (so that the
// copies a client sends on several lines come back with the same index). Single mode: answers the
// platform heartbeat (400, 1) and echoes game messages, numbering its own messages 0, 1, 2... per
// connection. Commands inject the protocol's events and faults: line and client closes, register
// failures, probes, silence, a bad checksum, a frame of size 3, split frames and batched frames; options
// spoil the check byte of the first answers or stop the server reading at all.
//
// Also: PumpUntil, which drains the main-thread hand-off while a test waits for a condition, and
// LogCapture, which collects the engine's log lines.
#pragma once

#include <asio.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "net/IPEndPoint.h"
#include "support/LogCapture.h"

namespace NXBasic::Net::Test {

struct ReceivedMessage {
    int connection = 0;
    uint16_t mainId = 0;
    uint16_t subId = 0;
    uint32_t nTime = 0;
    uint32_t nIndex = 0;
    std::vector<uint8_t> body;
};

struct RegisteredKey {
    int connection = 0;
    uint32_t nIDSocketGateway3 = 0;
    uint32_t nIDSocketClient = 0;
    uint16_t nIDGateway3 = 0;
    uint32_t nIndex = 0;
};

class GatewayTestServer {
public:
    enum class Mode { Gateway, Single };
    struct Options {
        Mode mode = Mode::Gateway;
        bool sendBind = true;
        uint8_t bindError = 0;
        uint32_t socketGateway3 = 7001;
        uint32_t socketClient = 9002;
        bool answerHeartbeats = true;
        bool echo = true;
        bool read = true;     // false: accepts, sends its bind result (gateway mode) and never reads
        int spoilAnswers = 0; // the server's first N echoed game answers go out with a bad check byte
    };

    GatewayTestServer();
    explicit GatewayTestServer(Options options);
    ~GatewayTestServer();
    GatewayTestServer(const GatewayTestServer&) = delete;
    GatewayTestServer& operator=(const GatewayTestServer&) = delete;

    uint16_t Port() const { return port; }
    IPEndPoint EndPoint() const;
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

    // Observations (thread-safe copies).
    std::vector<ReceivedMessage> Received() const;
    std::vector<ReceivedMessage> Received(uint16_t mainId, uint16_t subId) const;
    std::vector<RegisteredKey> Registrations() const;
    int AcceptedCount() const { return accepted.load(); }
    int OpenCount() const;
    std::size_t ReceivedBytes() const { return receivedBytes.load(); }
    void ClearReceived();

    // Settings that apply from now on.
    void SetAnswerHeartbeats(bool answer);
    void SetBindError(uint8_t error);
    void SetSendBind(bool send);
    void SetEcho(bool echo);
    void SetSpoilAnswers(int count);

    // Commands to every open connection (one the server has accepted: a client's connect can complete
    // before that, so wait for OpenCount first); each runs on the server's thread, in the order given.
    void SendMessage(uint16_t mainId, uint16_t subId, uint32_t index, std::vector<uint8_t> payload = {});
    void SendBind3(uint8_t error);
    void SendCloseLine(uint8_t reason);      // 300/408
    void SendCloseClient(uint8_t reason);    // 300/409
    void SendRegisterResult3(uint8_t result);  // 300/403
    void SendRegisterResult2(uint8_t result);  // 300/404
    void SendBind2(uint8_t error);           // 300/402
    void SendProbe();                        // 0/1
    void SendRaw(std::vector<uint8_t> bytes);
    // The bytes in pieces of the given size, each written on its own after a short pause.
    void SendRawSplit(std::vector<uint8_t> bytes, std::size_t pieceSize);
    void DropConnections();
    // Waits until every command given so far has run.
    void Sync();

    // Wire helpers: a 12-byte command header and payload; a frame of a body (mapped with the server's
    // send table, check byte optionally spoiled).
    static std::vector<uint8_t> Body(uint16_t mainId, uint16_t subId, uint32_t time, uint32_t index,
                                     const std::vector<uint8_t>& payload);
    static std::vector<uint8_t> Frame(const std::vector<uint8_t>& body, bool badCheck = false);

private:
    struct Connection;
    void Accept();
    void Read(const std::shared_ptr<Connection>& connection);
    void Parse(const std::shared_ptr<Connection>& connection);
    void Handle(const std::shared_ptr<Connection>& connection, const ReceivedMessage& message);
    void Write(const std::shared_ptr<Connection>& connection, const std::vector<uint8_t>& bytes);
    void Broadcast(std::function<void(const std::shared_ptr<Connection>&)> action);
    void Post(std::function<void()> action);

    Options options;
    asio::io_context context;
    asio::ip::tcp::acceptor acceptor;
    std::vector<std::shared_ptr<Connection>> connections;  // server thread only
    std::thread thread;
    uint16_t port = 0;
    std::atomic<int> accepted{0};
    std::atomic<int> open{0};
    std::atomic<std::size_t> receivedBytes{0};
    mutable std::mutex mutex;
    std::vector<ReceivedMessage> received;
    std::vector<RegisteredKey> registrations;
};

// Drains the main-thread hand-off (and runs tick, when given) until done() holds or the wall-clock limit
// passes; answers done().
bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& tick = {},
               double limitSeconds = 5.0);
// Drains for a short wall-clock time, for checks that something does not happen.
void PumpFor(double seconds, const std::function<void()>& tick = {});

// Every test of the stack starts from fresh process-wide state: logging channels on, an empty main-thread
// hand-off owned by the test's thread, ids from 0.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The log lines seen while it lives; Contains and Count match a part of a line.
class LogCapture {
public:
    bool Contains(const std::string& text) const { return Count(text) > 0; }
    std::size_t Count(const std::string& text) const;
    std::vector<std::string> Lines() const { return log.Texts(); }

private:
    test_support::LogCapture log;
};

}  // namespace NXBasic::Net::Test
