/*
 * Reduces text, bytes, the host's address and pictures to the forms that callers share. Text
 * becomes plain ASCII before it is hashed, both address getters rest on the same host lookup, and
 * the two SDK getters give empty text while there is no SDK object. The machine id is the one
 * result kept between calls.
 */
#include "base/CommonTool.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/NXSDK.h"
#include "engine/platform/SystemInfo.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::Common {

namespace {

// One '?' for every UTF-16 unit a non-ASCII character takes; a byte that is not UTF-8 is one '?' too.
std::string AsciiOf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence, and 0 marks a byte that cannot start
        // one. For example 0xE4 >> 4 is 0xE, so three bytes are expected.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool complete = length > 0 && i + length <= text.size();
        for (size_t k = 1; complete && k < length; ++k)
            complete = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // Only the one bad byte is consumed, so decoding resumes right after it: 0xE4 followed by
        // 'a' gives "?a".
        if (!complete) {
            out.push_back('?');
            ++i;
            continue;
        }
        // A four-byte character lies above U+FFFF and takes a surrogate pair in UTF-16, hence two
        // marks; two- and three-byte ones take a single unit.
        if (length == 1)
            out.push_back(static_cast<char>(c));
        else
            out.append(length == 4 ? 2 : 1, '?');
        i += length;
    }
    return out;
}

bool InvalidInPath(unsigned char c) {
    return c < 32 || c == '"' || c == '<' || c == '>' || c == '|';
}

// The first IPv4 address of this host's own name, as its four bytes.
bool FirstIPv4(uint8_t out[4]) {
    // Zeroed, with the last byte withheld from gethostname, so the name stays terminated even when
    // it is cut short.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    // Frees the whole list on both ways out of the loop below.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
    for (addrinfo* a = found; a; a = a->ai_next) {
        // AF_UNSPEC lets IPv6 entries into the list as well; they are passed over here.
        if (a->ai_family != AF_INET) continue;
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        // The address is stored in network order, so out[0] is the first number of the dotted
        // form.
        std::memcpy(out, &v4->sin_addr, 4);
        return true;
    }
    return false;
}

} // namespace

const std::string& CommonTool::GetMachineID() {
    if (!machineID_) machineID_ = GetMD5String(engine::SystemInfo::deviceUniqueIdentifier());
    return *machineID_;
}

std::string CommonTool::GetMD5String(std::string_view strText) {
    std::string bytes = AsciiOf(strText);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) {
        XDebug::LogError("CommonTool: the MD5 digest is not available", LogHelper::SYS);
        return {};
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // The high half comes first: a byte of 0x3F becomes "3f".
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0xF]);
    }
    return hex;
}

uint32_t CommonTool::GetIP() {
    uint8_t b[4];
    if (!FirstIPv4(b)) return 0;
    // The first byte goes lowest: 1, 2, 3, 4 gives 0x04030201. The last byte is widened to
    // unsigned before its shift, because a value of 128 or more moved up by 24 does not fit an
    // int.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

std::string CommonTool::LocalIPAddress() {
    uint8_t b[4];
    if (!FirstIPv4(b)) return {};
    // Room for the longest case: four numbers of three digits, three dots and the terminator make
    // 16.
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

std::string CommonTool::GetOperators() {
    SDK::NXSDK* sdk = SDK::NXSDK::Ins();
    return sdk ? sdk->GetOperators() : std::string();
}

std::string CommonTool::GetPhoneBrand() {
    SDK::NXSDK* sdk = SDK::NXSDK::Ins();
    return sdk ? sdk->GetPhoneBrand() : std::string();
}

std::string CommonTool::GetOsVersion() {
    return engine::SystemInfo::operatingSystem();
}

std::string CommonTool::ByteToString(std::span<const uint8_t> bytes, bool istrim) {
    size_t begin = 0, end = bytes.size();
    if (istrim) {
        while (begin < end && InvalidInPath(bytes[begin]))
            ++begin;
        // Stops at begin, so input made up only of trimmed characters ends as an empty range and
        // gives "".
        while (end > begin && InvalidInPath(bytes[end - 1]))
            --end;
    }
    std::string text;
    text.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
        text.push_back(bytes[i] < 0x80 ? static_cast<char>(bytes[i]) : '?');
    return text;
}

std::shared_ptr<Texture2D> CommonTool::ScaleTexure(const std::shared_ptr<Texture2D>& source, int targetW,
                                                   int targetH) {
    if (!source || targetW < 1 || targetH < 1) {
        XDebug::LogError("CommonTool.ScaleTexure: needs a picture and a size of at least 1 x 1, not " +
                             std::to_string(targetW) + " x " + std::to_string(targetH),
                         LogHelper::SYS);
        return nullptr;
    }
    // The result is then the same object as the source, so a caller that changes one changes both.
    if (source->width() == targetW && source->height() == targetH) return source;
    auto scaled = std::make_shared<Texture2D>(targetW, targetH, source->format(), false);
    // Each target pixel samples the source at x / targetW and y / targetH, which stay below 1: a
    // target width of 4 reads at 0, 0.25, 0.5 and 0.75.
    for (int y = 0; y < targetH; ++y)
        for (int x = 0; x < targetW; ++x)
            scaled->SetPixel(
                x, y,
                source->GetPixelBilinear(static_cast<float>(x) / targetW, static_cast<float>(y) / targetH));
    scaled->Apply();
    return scaled;
}

} // namespace NXBasic::Common
