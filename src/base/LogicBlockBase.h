// A logic block: one part of an application that is active alone, with its own preloaded resources.
//
//   class Battle : public LogicBlockBase {
//   public:
//       Battle() : LogicBlockBase("battle") {}
//       void OnEnter() override {
//           cc = std::make_unique<CacheCenter>();
//           cc->AddReadyCache(std::make_shared<CacheAsset>("map", "Assets/Game/map.json", loader));
//           cc->StartDown();
//       }
//   };
//
// While the block is current its cache is served every update; when it is left, its cache is released.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/CacheCenter.h"
#include "base/StateBase.h"

namespace NXBasic::Common {

class LogicBlockBase : public StateBase<std::string> {
public:
    explicit LogicBlockBase(std::string name) : StateBase(std::move(name)) {}

    // Serves the cache, when there is one.
    void OnUpdate() override;
    // Releases the cache, when there is one.
    void OnEnd() override;

    // It has a cache and the cache has data.
    bool HaveCache() const { return cc && cc->HaveData(); }
    bool IsClearing() const { return clearing; }
    // The loaded item under key as a T; none without a cache, for a missing key or an item of another type.
    template <typename T> T* GetRes(std::string_view key) const {
        return cc ? dynamic_cast<T*>(cc->Get(key)) : nullptr;
    }

protected:
    std::unique_ptr<CacheCenter> cc;
    bool clearing = false;
};

} // namespace NXBasic::Common
