// TCP over loopback: 64-byte packet bodies through one TChannel against raw Asio clients, all into the
// same byte-counting sink. Each iteration sends a batch and waits until the sink has read all of it, so
// the rate is end to end. allocs/msg counts heap allocations on the steady connection (the TChannel path
// must make none).
//
// The channel's raw twin is BM_RawAsioFramedBatch: it frames the same bodies with the same tables and the
// same substitution kernel into one buffer and writes it in one call, the work the channel does without
// its machinery. The other two raw clients are for reference: pre-built frames in one write (no framing
// at all), and one blocking write per frame.
#include <benchmark/benchmark.h>

#include <asio.hpp>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "base/MemoryStream.h"
#include "net/AChannel.h"
#include "net/ByteMapper.h"
#include "net/NetworkHelper.h"
#include "net/OneThreadSynchronizationContext.h"
#include "AllocationCounter.h"
#include "net/PacketParser.h"
#include "net/TService.h"
#include "RatioReport.h"


namespace {

using namespace NXBasic::Net;

constexpr int kBodySize = 64;
constexpr int kFrameSize = kBodySize + 4;
constexpr int kBatch = 1024;

// Accepts connections on 127.0.0.1 and reads everything, counting bytes.
class Sink {
public:
    Sink() : acceptor(context, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        Accept();
        thread = std::thread([this] { context.run(); });
    }
    ~Sink() {
        asio::post(context, [this] {
            asio::error_code ignored;
            acceptor.close(ignored);
            for (auto& s : sockets) s->close(ignored);
        });
        thread.join();
    }
    uint16_t Port() const { return acceptor.local_endpoint().port(); }
    std::size_t Bytes() const { return bytes.load(std::memory_order_acquire); }

private:
    struct Socket {
        explicit Socket(asio::io_context& c) : socket(c) {}
        asio::ip::tcp::socket socket;
        std::array<uint8_t, 1 << 16> buffer{};
        void close(asio::error_code& ec) { socket.close(ec); }
    };
    void Accept() {
        auto s = std::make_shared<Socket>(context);
        acceptor.async_accept(s->socket, [this, s](const asio::error_code& ec) {
            if (ec) return;
            sockets.push_back(s);
            Read(s);
            Accept();
        });
    }
    void Read(const std::shared_ptr<Socket>& s) {
        s->socket.async_read_some(asio::buffer(s->buffer), [this, s](const asio::error_code& ec, std::size_t n) {
            if (ec) return;
            bytes.fetch_add(n, std::memory_order_release);
            Read(s);
        });
    }

    asio::io_context context;
    asio::ip::tcp::acceptor acceptor;
    std::vector<std::shared_ptr<Socket>> sockets;
    std::atomic<std::size_t> bytes{0};
    std::thread thread;
};

std::vector<uint8_t> Body() {
    std::vector<uint8_t> body(kBodySize);
    for (int i = 0; i < kBodySize; ++i) body[i] = static_cast<uint8_t>(i * 7);
    return body;
}

// The frame a client sends for the body: header, then the substituted bytes.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> frame(4 + body.size());
    uint8_t sum = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        sum = static_cast<uint8_t>(sum + body[i]);
        frame[4 + i] = PacketParser::g_SendByteMap[body[i]];
    }
    frame[0] = 1;
    frame[1] = static_cast<uint8_t>(-sum);
    frame[2] = static_cast<uint8_t>(frame.size());
    frame[3] = static_cast<uint8_t>(frame.size() >> 8);
    return frame;
}

void BM_TChannelSend(benchmark::State& state) {
    OneThreadSynchronizationContext::ResetInstance();
    auto& context = OneThreadSynchronizationContext::Instance();
    Sink sink;
    TService service;
    AChannel* channel = service.ConnectChannel(*NetworkHelper::ToIPEndPoint("127.0.0.1", sink.Port()));
    channel->Start();
    while (!channel->IsConnect()) context.Update();
    NXBasic::Common::MemoryStream body;
    body.Write(Body());
    std::size_t expected = 0;
    auto sendBatch = [&] {
        for (int i = 0; i < kBatch; ++i) channel->Send(body);
        expected += static_cast<std::size_t>(kBatch) * kFrameSize;
        service.Update();
        while (sink.Bytes() < expected) context.Update();
    };
    for (int i = 0; i < 8; ++i) sendBatch();  // warm the buffers and pools
    const std::size_t allocationsBefore = bench_support::AllocationCount();
    for (auto _ : state) sendBatch();
    const std::size_t allocations = bench_support::AllocationCount() - allocationsBefore;
    const double messages = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<int64_t>(messages));
    state.counters["allocs/msg"] = static_cast<double>(allocations) / messages;
    service.Dispose();
    context.Update();
}
BENCHMARK(BM_TChannelSend)->UseRealTime();

// One blocking write per message, as a plain client would send each message as it is made.
void BM_RawAsioSend(benchmark::State& state) {
    Sink sink;
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), sink.Port()));
    socket.set_option(asio::ip::tcp::no_delay(true));
    const std::vector<uint8_t> frame = Frame(Body());
    std::size_t expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) asio::write(socket, asio::buffer(frame));
        expected += static_cast<std::size_t>(kBatch) * kFrameSize;
        while (sink.Bytes() < expected) {
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_RawAsioSend)->UseRealTime();

// Frames every body as the channel does (header, substitution and checksum through the same tables and
// kernel) into one buffer, and writes the batch in one call.
void BM_RawAsioFramedBatch(benchmark::State& state) {
    Sink sink;
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), sink.Port()));
    socket.set_option(asio::ip::tcp::no_delay(true));
    const std::vector<uint8_t> body = Body();
    std::vector<uint8_t> batch(static_cast<std::size_t>(kBatch) * kFrameSize);
    std::size_t expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            uint8_t* frame = batch.data() + static_cast<std::size_t>(i) * kFrameSize;
            const uint8_t sum = ByteMapper::Map(body, std::span<uint8_t>(frame + 4, kBodySize),
                                                PacketParser::g_SendByteMap, false);
            frame[0] = 1;
            frame[1] = static_cast<uint8_t>(-sum);
            frame[2] = static_cast<uint8_t>(kFrameSize);
            frame[3] = static_cast<uint8_t>(kFrameSize >> 8);
        }
        asio::write(socket, asio::buffer(batch));
        expected += batch.size();
        while (sink.Bytes() < expected) {
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_RawAsioFramedBatch)->UseRealTime();

// Pre-built frames gathered into one write per batch: the ceiling of the loopback path, for reference.
void BM_RawAsioSendBatched(benchmark::State& state) {
    Sink sink;
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), sink.Port()));
    socket.set_option(asio::ip::tcp::no_delay(true));
    const std::vector<uint8_t> frame = Frame(Body());
    std::vector<uint8_t> batch;
    for (int i = 0; i < kBatch; ++i) batch.insert(batch.end(), frame.begin(), frame.end());
    std::size_t expected = 0;
    for (auto _ : state) {
        asio::write(socket, asio::buffer(batch));
        expected += batch.size();
        while (sink.Bytes() < expected) {
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK(BM_RawAsioSendBatched)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(argc, argv,
                                   {{"BM_TChannelSend", "BM_RawAsioFramedBatch"},
                                    {"BM_TChannelSend", "BM_RawAsioSendBatched"},
                                    {"BM_TChannelSend", "BM_RawAsioSend"}});
}
