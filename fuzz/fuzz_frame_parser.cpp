// The frame parser over arbitrary received bytes, fed through a CircularBuffer in arbitrary pieces.
//
// Input: byte 0 seeds the piece sizes, the rest is the TCP stream a client receives. Every body that comes
// out is framed again by a server-side parser and must come back unchanged through a second client parser;
// the receive buffer must account for every byte written and taken.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "FuzzSupport.h"
#include "base/MemoryStream.h"
#include "net/CircularBuffer.h"
#include "net/Define.h"
#include "net/MessagePacker.h"
#include "net/PacketParser.h"

using namespace NXBasic::Net;
using NXBasic::Common::MemoryStream;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint32_t state = data[0] * 2654435761u + 1;
    std::span<const uint8_t> stream(data + 1, size - 1);

    CircularBuffer recv, send;
    MemoryStream body;
    PacketParser client(recv, send, body, ParserSide::Client);

    CircularBuffer echoRecv, echoSend;
    MemoryStream echoBody;
    PacketParser server(echoRecv, echoSend, echoBody, ParserSide::Server);
    CircularBuffer backRecv, backSend;
    MemoryStream backBody;
    PacketParser checker(backRecv, backSend, backBody, ParserSide::Client);
    MessagePacker packer;

    int64_t buffered = 0;
    size_t at = 0;
    try {
        while (at < stream.size()) {
            state = state * 1103515245u + 12345u;
            size_t piece = 1 + (state >> 16) % (state & 0x100 ? 9000 : 64);
            piece = std::min(piece, stream.size() - at);
            recv.Write(stream.subspan(at, piece));
            at += piece;
            buffered += static_cast<int64_t>(piece);
            fuzzsupport::Check(recv.Length() == buffered, "receive buffer length after write");
            while (true) {
                int64_t before = recv.Length();
                bool ready = client.RecvHandle();
                buffered = recv.Length();
                fuzzsupport::Check(buffered <= before, "parser only takes bytes");
                if (!ready) {
                    // A dropped body was taken whole; otherwise the parser waits for more.
                    if (buffered == before) break;
                    continue;
                }
                MemoryStream& got = client.GetPacket();
                fuzzsupport::Check(got.Length() <= Define::MaxBodySize, "body fits a frame");
                std::vector<uint8_t> plain = got.ToArray();
                (void)packer.DeserializeFrom(got);

                server.SendHandle(got);
                fuzzsupport::Check(got.ToArray() == plain, "framing leaves the caller's stream alone");
                std::vector<uint8_t> framed(static_cast<size_t>(echoSend.Length()));
                echoSend.Read(framed);
                backRecv.Write(framed);
                fuzzsupport::Check(checker.RecvHandle(), "a framed body parses");
                fuzzsupport::Check(checker.GetPacket().ToArray() == plain,
                                   "a framed body comes back unchanged");
            }
        }
    } catch (const std::runtime_error&) {
        // A size field below 4: the stream cannot be resynchronised and the channel gives up on it.
    }
    return 0;
}
