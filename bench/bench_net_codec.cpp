// Net codec: frame substitution and checksum, the chunked byte buffer, the command-header packer and the
// gateway message serializer, each beside a baseline measured on the same buffers in the same run
// (memcpy for byte movers, the protocol-buffers twin for messages).
//
// Allocations are counted by replacing the global operator new: "allocs/packet" is what one packet costs
// a steady connection.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "CodecTest.pb.h"
#include "base/MemoryStream.h"
#include "net/ByteMapper.h"
#include "net/CircularBuffer.h"
#include "net/GatewayMessages.h"
#include "net/MessagePacker.h"
#include "net/MessageResPool.h"
#include "net/PBPacket.h"
#include "net/PacketParser.h"
#include "RatioReport.h"


using namespace NXBasic::Net;
using NXBasic::Common::MemoryStream;

namespace {

std::vector<uint8_t> RandomBytes(size_t n) {
    std::mt19937 rng(42);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

constexpr size_t kBody = 16 * 1024;
constexpr size_t kBuffer = 64 * 1024;

// The sizes of the byte movers: a message's body, a small body, the largest body of the system, a full
// frame, a large buffer.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t n : {64, 4 << 10, 16 << 10, 64 << 10, 1 << 20})
        b->Arg(n);
}

// ---- byte movers: one memcpy call of the whole buffer is the baseline -------------------------------

void BM_Memcpy(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> src = RandomBytes(n), dst(n);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_Memcpy)->Apply(Sizes);

// Substitution and checksum from one buffer into another, by each kernel the CPU has.
void BM_Map(benchmark::State& state, ByteMapper::Kernel kernel) {
    if (!ByteMapper::Supported(kernel)) {
        state.SkipWithError("this CPU lacks the kernel");
        return;
    }
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> src = RandomBytes(n), dst(n);
    const ByteMap& map = PacketParser::g_SendByteMap;
    for (auto _ : state) {
        uint8_t sum = ByteMapper::Map(kernel, src, dst, map, false);
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK_CAPTURE(BM_Map, avx512vbmi, ByteMapper::Kernel::Avx512Vbmi)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Map, avx2, ByteMapper::Kernel::Avx2)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Map, ssse3, ByteMapper::Kernel::Ssse3)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Map, portable, ByteMapper::Kernel::Portable)->Apply(Sizes);

// The obvious loop: one look-up and one add per byte, the sum in the look-up's dependency chain.
void BM_ByteLoopMap(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> src = RandomBytes(n), dst(n);
    const ByteMap& map = PacketParser::g_SendByteMap;
    for (auto _ : state) {
        uint8_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            sum = static_cast<uint8_t>(sum + src[i]);
            dst[i] = map[src[i]];
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_ByteLoopMap)->Arg(16 << 10);

// The codec's own entry points (the kernel chosen at start-up), in place.
void BM_MapperBuffer(benchmark::State& state) {
    std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(state.range(0)));
    PacketParser::HeadInfo head;
    for (auto _ : state) {
        PacketParser::MapperBuffer(bytes, head);
        benchmark::DoNotOptimize(head.cbCheckCode);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MapperBuffer)->Apply(Sizes);

void BM_UnmapperBuffer(benchmark::State& state) {
    std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(state.range(0)));
    PacketParser::HeadInfo head;
    head.cbDataKind = 1;
    for (auto _ : state) {
        bool good = PacketParser::UnmapperBuffer(bytes, head);
        benchmark::DoNotOptimize(good);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_UnmapperBuffer)->Apply(Sizes);

// A whole frame out and back: SendHandle into a send buffer, the bytes moved to a receive buffer,
// RecvHandle and GetPacket. Bytes counted once per frame.
void BM_FrameRoundTrip16K(benchmark::State& state) {
    CircularBuffer clientRecv, clientSend, serverRecv, serverSend;
    MemoryStream clientBody(65536), serverBody(65536);
    PacketParser client(clientRecv, clientSend, clientBody, ParserSide::Client);
    PacketParser server(serverRecv, serverSend, serverBody, ParserSide::Server);
    std::vector<uint8_t> body = RandomBytes(kBody), wire(kBody + 4);
    uint64_t allocations = 0;
    for (auto _ : state) {
        uint64_t before = bench_support::AllocationCount();
        client.SendHandle(body);
        clientSend.Read(wire);
        serverRecv.Write(wire);
        bool ok = server.RecvHandle();
        benchmark::DoNotOptimize(server.GetPacket().GetBuffer().data());
        if (!ok) state.SkipWithError("frame did not parse");
        allocations += bench_support::AllocationCount() - before;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBody));
    state.counters["allocs/packet"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameRoundTrip16K);

// 1,024 bodies of 64 bytes framed into a send buffer, the work of a channel's Send without the socket;
// its twin frames the same bodies with the same table and kernel into one flat buffer.
constexpr int kSmallBodies = 1024;
constexpr size_t kSmallBody = 64;

void BM_SendHandleSmallBodies(benchmark::State& state) {
    CircularBuffer recv, send;
    MemoryStream stream(65536);
    PacketParser parser(recv, send, stream, ParserSide::Client);
    const std::vector<uint8_t> body = RandomBytes(kSmallBody);
    for (auto _ : state) {
        for (int i = 0; i < kSmallBodies; ++i)
            parser.SendHandle(body);
        benchmark::ClobberMemory();
        send.Clear();
    }
    state.SetItemsProcessed(state.iterations() * kSmallBodies);
}
BENCHMARK(BM_SendHandleSmallBodies);

void BM_RawFrameSmallBodies(benchmark::State& state) {
    const std::vector<uint8_t> body = RandomBytes(kSmallBody);
    std::vector<uint8_t> out(kSmallBodies * (kSmallBody + 4));
    for (auto _ : state) {
        for (int i = 0; i < kSmallBodies; ++i) {
            uint8_t* frame = out.data() + static_cast<size_t>(i) * (kSmallBody + 4);
            const uint8_t sum = ByteMapper::Map(body, std::span<uint8_t>(frame + 4, kSmallBody),
                                                PacketParser::g_SendByteMap, false);
            frame[0] = 1;
            frame[1] = static_cast<uint8_t>(-sum);
            frame[2] = static_cast<uint8_t>(kSmallBody + 4);
            frame[3] = 0;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSmallBodies);
}
BENCHMARK(BM_RawFrameSmallBodies);

void BM_CircularBufferWrite64K(benchmark::State& state) {
    std::vector<uint8_t> src = RandomBytes(kBuffer);
    CircularBuffer buffer;
    for (auto _ : state) {
        buffer.Write(src);
        buffer.Clear(); // keeps the chunks: the next write reuses them
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBuffer));
}
BENCHMARK(BM_CircularBufferWrite64K);

// Write then read back 64 KiB: two copies per iteration, so bytes are counted twice; its twin makes the same
// two copies with memcpy through a middle buffer.
void BM_CircularBufferWriteRead64K(benchmark::State& state) {
    std::vector<uint8_t> src = RandomBytes(kBuffer), dst(kBuffer);
    CircularBuffer buffer;
    uint64_t allocations = 0;
    for (auto _ : state) {
        uint64_t before = bench_support::AllocationCount();
        buffer.Write(src);
        int32_t n = buffer.Read(dst);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
        allocations += bench_support::AllocationCount() - before;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBuffer * 2));
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CircularBufferWriteRead64K);

void BM_MemcpyThereAndBack64K(benchmark::State& state) {
    std::vector<uint8_t> src = RandomBytes(kBuffer), middle(kBuffer), dst(kBuffer);
    for (auto _ : state) {
        std::memcpy(middle.data(), src.data(), kBuffer);
        benchmark::ClobberMemory();
        std::memcpy(dst.data(), middle.data(), kBuffer);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBuffer * 2));
}
BENCHMARK(BM_MemcpyThereAndBack64K);

// ---- messages: the protocol-buffers twin is the baseline ------------------------------------------

template <typename M> void Fill(M&) {}
void Fill(ClientConnectKey& key) {
    key = ClientConnectKey(0x01020304, 0x0A0B0C0D, 7);
}
void Fill(CMD_GW_S_ResultBind3& bind) {
    bind.eError = GatewayErrorType::GatewayErrorType_ConnectFull;
    bind.nIDSocketGateway3 = 0x01020304;
    bind.nIDSocketClient = 0x0A0B0C0D;
}
void Fill(CMD_GW_C_Register2& reg) {
    reg.nKey = ClientConnectKey(0x01020304, 0x0A0B0C0D, 7);
}
void Fill(tetherorb::codectest::ConnectKeyPb& key) {
    key.set_socket_gateway3(0x01020304);
    key.set_socket_client(0x0A0B0C0D);
    key.set_gateway3(7);
}
void Fill(tetherorb::codectest::Register2Pb& reg) {
    Fill(*reg.mutable_key());
}
void Fill(tetherorb::codectest::ResultBind3Pb& bind) {
    bind.set_error(8);
    bind.set_socket_gateway3(0x01020304);
    bind.set_socket_client(0x0A0B0C0D);
}

template <typename M> M& ValueOf(M& m) {
    return m;
}
template <typename T> T& ValueOf(PBPacket<T>& p) {
    return p.Value;
}

template <typename P> void BM_Serialize(benchmark::State& state) {
    P packet;
    Fill(ValueOf(packet));
    std::vector<uint8_t> buffer(64);
    for (auto _ : state) {
        int64_t size = 0;
        benchmark::DoNotOptimize(packet.ToData(buffer, size));
        benchmark::ClobberMemory();
    }
}

template <typename P> void BM_Read(benchmark::State& state) {
    P source;
    Fill(ValueOf(source));
    std::vector<uint8_t> buffer(64);
    int64_t size = 0;
    source.ToData(buffer, size);
    P target;
    for (auto _ : state) {
        int64_t consumed =
            target.FromData(std::span<const uint8_t>(buffer).first(static_cast<size_t>(size)), size);
        target.OnDeserialize(size);
        benchmark::DoNotOptimize(consumed);
        benchmark::ClobberMemory();
    }
}

using tetherorb::codectest::ConnectKeyPb;
using tetherorb::codectest::Register2Pb;
using tetherorb::codectest::ResultBind3Pb;
BENCHMARK(BM_Serialize<ClientConnectKey>);
BENCHMARK(BM_Serialize<PBPacket<ConnectKeyPb>>);
BENCHMARK(BM_Serialize<CMD_GW_S_ResultBind3>);
BENCHMARK(BM_Serialize<PBPacket<ResultBind3Pb>>);
BENCHMARK(BM_Serialize<CMD_GW_C_Register2>);
BENCHMARK(BM_Serialize<PBPacket<Register2Pb>>);
BENCHMARK(BM_Read<ClientConnectKey>);
BENCHMARK(BM_Read<PBPacket<ConnectKeyPb>>);
BENCHMARK(BM_Read<CMD_GW_S_ResultBind3>);
BENCHMARK(BM_Read<PBPacket<ResultBind3Pb>>);
BENCHMARK(BM_Read<CMD_GW_C_Register2>);
BENCHMARK(BM_Read<PBPacket<Register2Pb>>);

// One message as a session handles it: header and 10-byte body packed into the packer's stream, then a
// received body unpacked into a new MPInfo (whose body array is the one allocation a packet may cost).
void BM_MessagePackerRoundTrip(benchmark::State& state) {
    MessagePacker packer;
    ClientConnectKey key(1, 2, 3);
    int64_t size = 0;
    std::span<const uint8_t> body = key.ByteArray(size);
    MPInfo info(body, size, 300, 302, 0, 302, 0);
    MemoryStream received(64);
    uint64_t allocations = 0;
    for (auto _ : state) {
        uint64_t before = bench_support::AllocationCount();
        MemoryStream& out = packer.SerializeTo(info);
        received.SetPosition(0);
        received.SetLength(0);
        received.Write(out.View());
        std::optional<MPInfo> back = packer.DeserializeFrom(received);
        benchmark::DoNotOptimize(back->dataSize);
        allocations += bench_support::AllocationCount() - before;
    }
    state.counters["allocs/packet"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MessagePackerRoundTrip);

// A steady connection's codec work for one small message each way: serialize, pack, frame, parse, unpack.
void BM_SteadyPacket(benchmark::State& state) {
    auto recv = MessageResPool::CreatCBuffer();
    auto send = MessageResPool::CreatCBuffer();
    auto peerRecv = MessageResPool::CreatCBuffer();
    auto peerSend = MessageResPool::CreatCBuffer();
    auto body = MessageResPool::CreatMemoryStream("message", 65535);
    auto peerBody = MessageResPool::CreatMemoryStream("message", 65535);
    PacketParser client(*recv, *send, *body, ParserSide::Client);
    PacketParser server(*peerRecv, *peerSend, *peerBody, ParserSide::Server);
    MessagePacker packer;
    CMD_GW_C_Register2 reg;
    Fill(reg);
    std::vector<uint8_t> wire(256);
    uint64_t allocations = 0;
    for (auto _ : state) {
        uint64_t before = bench_support::AllocationCount();
        int64_t size = 0;
        std::span<const uint8_t> bytes = reg.ByteArray(size);
        MPInfo info(bytes, size, 300, 302, 0, 302, 0); // the body array handed over: one allocation
        client.SendHandle(packer.SerializeTo(info));
        int32_t n = send->Read(wire);
        peerRecv->Write(std::span<const uint8_t>(wire).first(static_cast<size_t>(n)));
        server.RecvHandle();
        std::optional<MPInfo> got = packer.DeserializeFrom(server.GetPacket()); // and its twin on arrival
        benchmark::DoNotOptimize(got->dataSize);
        allocations += bench_support::AllocationCount() - before;
    }
    state.counters["allocs/packet"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SteadyPacket);

} // namespace

int main(int argc, char** argv) {
    std::vector<bench_support::Twin> twins;
    for (const char* size : {"64", "4096", "16384", "65536", "1048576"}) {
        const std::string memcpy = std::string("BM_Memcpy/") + size;
        for (const char* name :
             {"BM_Map/avx512vbmi/", "BM_Map/avx2/", "BM_Map/ssse3/", "BM_Map/portable/", "BM_MapperBuffer/", "BM_UnmapperBuffer/"})
            twins.push_back({name + std::string(size), memcpy});
    }
    twins.push_back({"BM_ByteLoopMap/16384", "BM_Memcpy/16384"});
    twins.push_back({"BM_SendHandleSmallBodies", "BM_RawFrameSmallBodies"});
    twins.push_back({"BM_CircularBufferWrite64K", "BM_Memcpy/65536"});
    twins.push_back({"BM_CircularBufferWriteRead64K", "BM_MemcpyThereAndBack64K"});
    // The gateway records against their protocol-buffers twins.
    for (const auto& [record, pb] :
         {std::pair{"ClientConnectKey", "ConnectKeyPb"}, std::pair{"CMD_GW_S_ResultBind3", "ResultBind3Pb"},
          std::pair{"CMD_GW_C_Register2", "Register2Pb"}}) {
        for (const std::string op : {"BM_Serialize", "BM_Read"})
            twins.push_back({op + "<" + record + ">", op + "<PBPacket<" + pb + ">>"});
    }
    return bench_support::RunWithRatios(argc, argv, std::move(twins));
}
