// A bundle: the folder that holds an asset, with the list of the files in it (not those of sub-folders),
// as AssetBundleLoader::LoadBundleAsync indexes it. It is only an index: its assets are loaded through the
// loader as usual.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetBundle {
public:
    // assetPaths: logical paths of the files of the folder, in any order.
    AssetBundle(std::string name, std::vector<std::string> assetPaths)
        : name_(std::move(name)), assetPaths_(std::move(assetPaths)) {
        std::sort(assetPaths_.begin(), assetPaths_.end());
    }

    // The folder's logical path: "Assets/Tetherorb/Config".
    const std::string& Name() const { return name_; }
    // Logical paths of its files, sorted.
    const std::vector<std::string>& AssetPaths() const { return assetPaths_; }
    bool Contains(std::string_view path) const {
        return std::binary_search(assetPaths_.begin(), assetPaths_.end(), path, std::less<>());
    }

private:
    std::string name_;
    std::vector<std::string> assetPaths_;
};

}  // namespace engine
