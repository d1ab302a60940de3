/*
 * Runs a TCP server on the loopback address, in a thread of its own, as the far end for client
 * tests. A message passes through Read, Parse, Handle and Write: bytes gather per connection,
 * whole frames are cut out and decoded, and the answer is framed and sent back. The connection
 * list belongs to the network thread, so test calls that need it go through Post, while recorded
 * messages and the options with setters are shared under the mutex. The pump functions and the
 * fixture at the end serve the client side on the test thread.
 */
#include "net/peer/GatewayTestServer.h"

#include <chrono>
#include <future>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/IdGenerater.h"
#include "net/NetworkHelper.h"
#include "net/OneThreadSynchronizationContext.h"
#include "net/PacketParser.h"

namespace NXBasic::Net::Test {

namespace {

// Low byte first: 300 (0x012C) is stored as 2C 01.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The top byte is cast before shifting because a uint8_t is promoted to int, and 0x80 shifted by
// 24 does not fit a signed 32-bit int.
uint32_t GetU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

struct GatewayTestServer::Connection {
    explicit Connection(asio::io_context& context) : socket(context) {}
    asio::ip::tcp::socket socket;
    int id = 0;
    std::array<uint8_t, 16384> chunk{};
    // Bytes received but not yet parsed; the start of an incomplete frame waits here for the next
    // read.
    std::vector<uint8_t> pending;
    // Numbers the server's own answers outside gateway mode. In gateway mode the answer's index is
    // derived from the request instead.
    uint32_t outIndex = 0;
    // Shows that this connection has already been taken off the open count, so that it is not
    // subtracted twice.
    bool closed = false;
};

GatewayTestServer::GatewayTestServer() : GatewayTestServer(Options{}) {}

GatewayTestServer::GatewayTestServer(Options o) : options(o), acceptor(context) {
    // Port 0 lets the system pick a free port, which is read back below once the acceptor is
    // bound.
    asio::ip::tcp::endpoint local(asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(local.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(local);
    acceptor.listen();
    port = acceptor.local_endpoint().port();
    // Must come before the thread starts: run() returns at once when the context has no work, and
    // the pending accept is that work.
    Accept();
    thread = std::thread([this] { context.run(); });
}

GatewayTestServer::~GatewayTestServer() {
    // Closing the acceptor and sockets ends their pending operations with an error, and those
    // handlers start no new ones. run() then runs out of work and the join can return.
    Post([this] {
        asio::error_code ignored;
        acceptor.close(ignored);
        for (auto& c : connections) c->socket.close(ignored);
        connections.clear();
    });
    thread.join();
}

IPEndPoint GatewayTestServer::EndPoint() const { return *NetworkHelper::ToIPEndPoint("127.0.0.1", port); }

void GatewayTestServer::Post(std::function<void()> action) { asio::post(context, std::move(action)); }

// Waits until the network thread has reached an action posted now, and so has run those posted
// before it. Calling it on the network thread would block forever, as that thread would wait for
// itself.
void GatewayTestServer::Sync() {
    std::promise<void> done;
    auto future = done.get_future();
    Post([&done] { done.set_value(); });
    future.wait();
}

void GatewayTestServer::Accept() {
    auto connection = std::make_shared<Connection>(context);
    acceptor.async_accept(connection->socket, [this, connection](const asio::error_code& ec) {
        // An error, such as the acceptor being closed, ends the chain, since the next Accept is
        // only started at the bottom of this handler.
        if (ec) return;
        connection->socket.set_option(asio::ip::tcp::no_delay(true));
        connection->id = ++accepted;
        ++open;
        connections.push_back(connection);
        // Works on a copy so that the mutex is not held during the blocking write. The setters
        // therefore affect connections accepted after them.
        Options now;
        {
            std::lock_guard lock(mutex);
            now = options;
        }
        // Sent before reading starts, so the bind result comes ahead of any answer. Its payload is
        // 1 + 4 + 4 = 9 bytes: the error and the two ids.
        if (now.mode == Mode::Gateway && now.sendBind) {
            std::vector<uint8_t> payload{now.bindError};
            PutU32(payload, now.socketGateway3);
            PutU32(payload, now.socketClient);
            Write(connection, Frame(Body(300, 401, 0, 0, payload)));
        }
        if (now.read) Read(connection);
        Accept();
    });
}

// The handler holds the shared pointer, which keeps the socket and chunk alive while a read is
// pending, even after the connection has left the list.
void GatewayTestServer::Read(const std::shared_ptr<Connection>& connection) {
    connection->socket.async_read_some(
        asio::buffer(connection->chunk), [this, connection](const asio::error_code& ec, std::size_t n) {
            if (ec) {
                // DropConnections sets closed and counts the connection off itself before the read
                // fails, so the count must not go down again here.
                if (!connection->closed) {
                    connection->closed = true;
                    --open;
                }
                std::erase(connections, connection);
                return;
            }
            receivedBytes += n;
            connection->pending.insert(connection->pending.end(), connection->chunk.begin(),
                                       connection->chunk.begin() + static_cast<std::ptrdiff_t>(n));
            Parse(connection);
            if (!connection->closed) Read(connection);
        });
}

// Cuts whole frames out of pending. A frame is a kind byte, a check byte, a 16-bit size that
// includes these 4 bytes, and the body. One read may bring several frames or just part of one.
void GatewayTestServer::Parse(const std::shared_ptr<Connection>& connection) {
    const ByteMap& recvMap = PacketParser::RecvByteMap(ParserSide::Server);
    std::vector<uint8_t>& bytes = connection->pending;
    std::size_t at = 0;
    while (bytes.size() - at >= 4) {
        const uint8_t kind = bytes[at];
        const uint8_t check = bytes[at + 1];
        const uint16_t size = GetU16(&bytes[at + 2]);
        // Leaves an incomplete frame for the next read. A size below 4 can't cover the header, and
        // a size of 0 would keep the loop at the same place forever.
        if (size < 4 || bytes.size() - at < size) break;
        std::vector<uint8_t> body(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        uint8_t sum = check;
        // With the lowest bit of kind set, the body is mapped back byte by byte, and the check
        // byte plus all decoded bytes must come to 0 modulo 256.
        if (kind & 1) {
            for (auto& b : body) {
                b = recvMap[b];
                sum = static_cast<uint8_t>(sum + b);
            }
        }
        // The frame is already stepped over, so a bad sum or a body shorter than its 12-byte
        // header drops this frame alone.
        if (((kind & 1) != 0 && sum != 0) || body.size() < 12) continue;
        ReceivedMessage message;
        message.connection = connection->id;
        message.mainId = GetU16(&body[0]);
        message.subId = GetU16(&body[2]);
        message.nTime = GetU32(&body[4]);
        message.nIndex = GetU32(&body[8]);
        message.body.assign(body.begin() + 12, body.end());
        Handle(connection, message);
    }
    // Erased once after the loop, because body iterators and at are offsets into the unshortened
    // buffer.
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Records the message and settles the options under the lock, then answers after releasing it.
void GatewayTestServer::Handle(const std::shared_ptr<Connection>& connection, const ReceivedMessage& message) {
    Options now;
    bool spoil = false;
    {
        std::lock_guard lock(mutex);
        received.push_back(message);
        now = options;
        // Leaves out the messages that get no echo (300 and 0 in gateway mode, the 400/1 heartbeat
        // otherwise), so that they don't use up a spoiled answer.
        const bool gameMessage = now.mode == Mode::Gateway ? message.mainId != 300 && message.mainId != 0
                                                           : !(message.mainId == 400 && message.subId == 1);
        if (gameMessage && now.echo && options.spoilAnswers > 0) {
            // Counts down in the shared options, not in the copy, so that the next message sees
            // it: a count of 2 spoils two echoes and the third is sound.
            --options.spoilAnswers;
            spoil = true;
        }
        // The body needs two 32-bit ids and a 16-bit number, 4 + 4 + 2 = 10 bytes; a shorter one
        // is kept in received but not listed as a registration.
        if (message.mainId == 300 && message.subId == 302 && message.body.size() >= 10) {
            registrations.push_back({connection->id, GetU32(&message.body[0]), GetU32(&message.body[4]),
                                     GetU16(&message.body[8]), message.nIndex});
        }
    }
    if (now.mode == Mode::Gateway) {
        if (message.mainId == 300) {
            if (message.subId == 304 && now.answerHeartbeats) Write(connection, Frame(Body(300, 410, 0, 0, {})));
            return;
        }
        if (message.mainId == 0) return;
        if (now.echo)
            Write(connection,
                  Frame(Body(message.mainId, message.subId, message.nTime, message.nIndex - 1, message.body),
                        spoil));
        return;
    }
    if (message.mainId == 400 && message.subId == 1) {
        if (now.answerHeartbeats) Write(connection, Frame(Body(400, 1, 0, connection->outIndex++, {})));
        return;
    }
    if (now.echo)
        Write(connection,
              Frame(Body(message.mainId, message.subId, message.nTime, connection->outIndex++, message.body),
                    spoil));
}

// Blocks the network thread until the bytes are handed over. An error is dropped here; the
// connection is taken off the list by its read handler, not by this call.
void GatewayTestServer::Write(const std::shared_ptr<Connection>& connection, const std::vector<uint8_t>& bytes) {
    if (connection->closed) return;
    asio::error_code ec;
    asio::write(connection->socket, asio::buffer(bytes), ec);
}

void GatewayTestServer::Broadcast(std::function<void(const std::shared_ptr<Connection>&)> action) {
    Post([this, action = std::move(action)] {
        // Goes through a copy, so the loop does not depend on the list staying unchanged while
        // action runs.
        auto targets = connections;
        for (auto& c : targets)
            if (!c->closed) action(c);
    });
}

// Returns a copy made under the lock, as the network thread may append while the test looks at the
// result.
std::vector<ReceivedMessage> GatewayTestServer::Received() const {
    std::lock_guard lock(mutex);
    return received;
}

std::vector<ReceivedMessage> GatewayTestServer::Received(uint16_t mainId, uint16_t subId) const {
    std::lock_guard lock(mutex);
    std::vector<ReceivedMessage> out;
    for (const auto& m : received)
        if (m.mainId == mainId && m.subId == subId) out.push_back(m);
    return out;
}

std::vector<RegisteredKey> GatewayTestServer::Registrations() const {
    std::lock_guard lock(mutex);
    return registrations;
}

int GatewayTestServer::OpenCount() const { return open.load(); }

void GatewayTestServer::ClearReceived() {
    std::lock_guard lock(mutex);
    received.clear();
    registrations.clear();
}

void GatewayTestServer::SetAnswerHeartbeats(bool answer) {
    std::lock_guard lock(mutex);
    options.answerHeartbeats = answer;
}

void GatewayTestServer::SetBindError(uint8_t error) {
    std::lock_guard lock(mutex);
    options.bindError = error;
}

void GatewayTestServer::SetSendBind(bool send) {
    std::lock_guard lock(mutex);
    options.sendBind = send;
}

void GatewayTestServer::SetEcho(bool echo) {
    std::lock_guard lock(mutex);
    options.echo = echo;
}

void GatewayTestServer::SetSpoilAnswers(int count) {
    std::lock_guard lock(mutex);
    options.spoilAnswers = count;
}

void GatewayTestServer::SendMessage(uint16_t mainId, uint16_t subId, uint32_t index, std::vector<uint8_t> payload) {
    // Framed once, so that all open connections get the same bytes and the same index; their own
    // outIndex is not used or advanced.
    auto frame = Frame(Body(mainId, subId, 0, index, payload));
    Broadcast([this, frame](const std::shared_ptr<Connection>& c) { Write(c, frame); });
}

// Sends a bind result to the connections already open, whatever sendBind says, with the error
// given here and the ids from the options.
void GatewayTestServer::SendBind3(uint8_t error) {
    std::vector<uint8_t> payload{error};
    PutU32(payload, options.socketGateway3);
    PutU32(payload, options.socketClient);
    SendRaw(Frame(Body(300, 401, 0, 0, payload)));
}

void GatewayTestServer::SendCloseLine(uint8_t reason) { SendRaw(Frame(Body(300, 408, 0, 0, {reason}))); }
void GatewayTestServer::SendCloseClient(uint8_t reason) { SendRaw(Frame(Body(300, 409, 0, 0, {reason}))); }
void GatewayTestServer::SendRegisterResult3(uint8_t result) { SendRaw(Frame(Body(300, 403, 0, 0, {result}))); }
void GatewayTestServer::SendRegisterResult2(uint8_t result) { SendRaw(Frame(Body(300, 404, 0, 0, {result}))); }
void GatewayTestServer::SendBind2(uint8_t error) { SendRaw(Frame(Body(300, 402, 0, 0, {error}))); }
void GatewayTestServer::SendProbe() { SendRaw(Frame(Body(0, 1, 0, 0, {}))); }

void GatewayTestServer::SendRaw(std::vector<uint8_t> bytes) {
    Broadcast([this, bytes = std::move(bytes)](const std::shared_ptr<Connection>& c) { Write(c, bytes); });
}

// Sends the bytes in pieces, to make the client put frames together from several reads: 10 bytes
// in pieces of 4 go out as 4, 4 and 2. pieceSize must be above 0, or the loop never advances.
void GatewayTestServer::SendRawSplit(std::vector<uint8_t> bytes, std::size_t pieceSize) {
    Broadcast([this, bytes = std::move(bytes), pieceSize](const std::shared_ptr<Connection>& c) {
        for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
            const std::size_t n = std::min(pieceSize, bytes.size() - at);
            Write(c, std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(at + n)));
            // Lets a piece leave before the next is written. This holds up the network thread, so
            // no other connection is served meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

void GatewayTestServer::DropConnections() {
    Post([this] {
        asio::error_code ignored;
        for (auto& c : connections) {
            if (!c->closed) {
                c->closed = true;
                --open;
            }
            c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            c->socket.close(ignored);
        }
        connections.clear();
    });
}

// Builds the 12-byte header that Parse takes apart: mainId at 0, subId at 2, time at 4 and index
// at 8, followed by the payload.
std::vector<uint8_t> GatewayTestServer::Body(uint16_t mainId, uint16_t subId, uint32_t time, uint32_t index,
                                             const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> body;
    PutU16(body, mainId);
    PutU16(body, subId);
    PutU32(body, time);
    PutU32(body, index);
    body.insert(body.end(), payload.begin(), payload.end());
    return body;
}

std::vector<uint8_t> GatewayTestServer::Frame(const std::vector<uint8_t>& body, bool badCheck) {
    const ByteMap& sendMap = PacketParser::SendByteMap(ParserSide::Server);
    uint8_t sum = 0;
    std::vector<uint8_t> frame{1, 0};
    // The size counts the 4 header bytes, so a body without payload gives 12 + 4 = 16.
    PutU16(frame, static_cast<uint16_t>(body.size() + 4));
    for (uint8_t b : body) {
        // Summed before mapping, since the receiver checks the decoded bytes.
        sum = static_cast<uint8_t>(sum + b);
        frame.push_back(sendMap[b]);
    }
    // Brings the total to 0 modulo 256. SendProbe's body adds up to 1, so its check byte is 0xFF.
    frame[1] = static_cast<uint8_t>(-sum);
    // One more makes the total 1 instead of 0, so the frame keeps its length but fails the check.
    if (badCheck) frame[1] = static_cast<uint8_t>(frame[1] + 1);
    return frame;
}

// Returns true as soon as done holds, or false once the limit has passed. A round tests done
// before the time, so even a limit of 0 gives one update, one tick and one test.
bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& tick, double limitSeconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (true) {
        OneThreadSynchronizationContext::Instance().Update();
        if (tick) tick();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void PumpFor(double seconds, const std::function<void()>& tick) {
    // The condition never holds, so this pumps for the whole time and the result carries no news.
    PumpUntil([] { return false; }, tick, seconds);
}

// Log state, synchronization context and id generator are shared by the whole process, so they are
// reset here to keep one test from seeing what another left.
void NetTest::SetUp() {
    Common::XDebug::Reset();
    Common::LogHelper::Init();
    engine::Debug::SetConsoleLevel(engine::LogType::Error);
    OneThreadSynchronizationContext::ResetInstance();
    OneThreadSynchronizationContext::Instance();
    IdGenerater::Reset();
}

void NetTest::TearDown() {
    OneThreadSynchronizationContext::Instance().Update();
    OneThreadSynchronizationContext::ResetInstance();
    Common::XDebug::Reset();
    // Undoes the Error level from SetUp, which would otherwise stay in force for later tests in
    // the same process.
    engine::Debug::SetConsoleLevel(engine::LogType::Log);
}

std::size_t LogCapture::Count(const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& line : log.Texts())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace NXBasic::Net::Test
