// One item of a CacheCenter's load list: a key to find it by, and the loaded asset once it is loaded.
//
// The base item loads nothing and is done at once; CacheAsset, CacheAssetAsync and CacheWait load an asset,
// load it in the background, or only space out the items after them.
#pragma once

#include <string>

namespace engine {
class Asset;
}

namespace NXBasic::Common {

class CacheBase {
public:
    explicit CacheBase(std::string key) : Key(std::move(key)) {}
    virtual ~CacheBase() = default;
    CacheBase(const CacheBase&) = delete;
    CacheBase& operator=(const CacheBase&) = delete;

    // The failure text; empty when the item loaded well.
    virtual const std::string& Error() const { return error_; }
    virtual void SetError(std::string error) { error_ = std::move(error); }
    // Asked once per CacheCenter::OnUpdate while the item is the one being loaded.
    virtual bool IsDone() { return true; }
    virtual void OnLoad() {}
    // Gives back whatever OnLoad took; runs for every item when the cache is cleared.
    virtual void OnUnload() {}

    bool HasError() const { return !Error().empty(); }

    const std::string Key;
    // The loaded resource, or none.
    const engine::Asset* asset = nullptr;

private:
    std::string error_;
};

} // namespace NXBasic::Common
