/*
 * Reads the first word of the system's machine id file and returns its MD5 as hex text.
 */
#include "shell/internal/MachineId.h"

#include <openssl/evp.h>

#include <fstream>

#include "engine/core/Debug.h"

namespace Halvard::Main::internal {

std::string MachineId() {
    std::string id;
    std::ifstream("/etc/machine-id") >> id;
    // A missing file and an empty one both leave the string empty and end here.
    if (id.empty()) {
        engine::Debug::LogWarning("no /etc/machine-id: the leaderboard does not know this player");
        return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(id.data(), id.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3f becomes "3f".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

} // namespace Halvard::Main::internal
