// Player head pictures from web addresses, with a file cache on the device under the data folder's
// "/HeadImage/": the first load of an address downloads it (one download however many loads ask), scales
// it to 256 x 256 and saves it; later loads, in this run or the next, read the file. OnFinsh reports every
// head that is ready, and the default head (white with a green band along two edges) for an address that
// cannot be had.
//
//   HeadTool heads(hostComponent);
//   heads.OnFinsh.Add([](const std::string& address, const std::shared_ptr<engine::Sprite>& head) { ... });
//   heads.Load("http://127.0.0.1:8750/pictures/ann.png");
//
// Safety of the cache: only "http://" and "https://" addresses are loaded; a cache file is named by the
// SHA-256 of its address, so no address can name a path outside the folder or share another's file;
// files are written to a temporary file and renamed; a cache file that does not decode is deleted and the
// picture downloaded again. A download is capped at kMaxBytes and a picture at kMaxSide pixels a side.
// Any failure (network, decoding, disk) gives the default head and leaves the address free to load again.
//
// Loads run as routines of the host component; they end silently when the host or the tool goes, or when
// ClearAll forgets them. Main thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Component;
class Sprite;
} // namespace engine

namespace NXBasic::UI {

class HeadTool {
public:
    static constexpr size_t kMaxBytes = 2 * 1024 * 1024;
    static constexpr int kMaxSide = 2048;
    static constexpr const char* kFolder = "/HeadImage/";

    using FinishHandler = void(const std::string& address, const std::shared_ptr<engine::Sprite>& head);

    explicit HeadTool(engine::Component& host);
    ~HeadTool();
    HeadTool(const HeadTool&) = delete;
    HeadTool& operator=(const HeadTool&) = delete;

    engine::Event<FinishHandler>& OnFinsh();

    void Load(const std::string& address);
    void ClearAll();
    // Writes the bytes to the path by a temporary file and a rename, making the folder when missing.
    static bool Save(std::span<const std::byte> bytes, const std::filesystem::path& path);

    // The cache file of an address (sets up the folder path on first use).
    std::filesystem::path CacheFile(const std::string& address);
    const std::shared_ptr<engine::Sprite>& DefaultHead();
    bool IsLoading(const std::string& address) const;
    // Downloads started so far (each a real HTTP request).
    int downloads() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace NXBasic::UI
