// An ad entry of the rule file bound to its unit, in one of five kinds. Banners and native ads are closed
// through their kind; the others have nothing to close. After OnUnload the entry has no unit: it cannot
// play and its loads fail at once.
#pragma once

#include <memory>
#include <string>

#include "ads/ADBase.h"
#include "ads/ADMgr.h"

namespace NXBasic::AD {

class ADCenter;

class ADOuterwear {
public:
    virtual ~ADOuterwear() = default;

    int Id = 0; // -1 while a new configuration is being matched
    ADCenter* adcenter = nullptr;
    ADMgr* admgr = nullptr;
    std::shared_ptr<ADBase> ADPlayer;

    const std::string& ADId() const;
    ADType adType() const { return ADPlayer ? ADPlayer->adType() : ADType::None; }
    bool IsPlaying() const { return ADPlayer && ADPlayer->IsPlaying(); }
    bool CanPlay() const { return ADPlayer && ADPlayer->CanPlay(); }

    virtual void Init(std::shared_ptr<ADBase> ad) { ADPlayer = std::move(ad); }
    virtual void Play() {
        if (ADPlayer) ADPlayer->Play();
    }
    virtual void Close() {}
    virtual void OnUnload();
};

class ADOuterwear_RewardedVideo : public ADOuterwear {};
class ADOuterwear_InterstitialVideo : public ADOuterwear {};
class ADOuterwear_Interstitial : public ADOuterwear {};
class ADOuterwear_Banner : public ADOuterwear {
public:
    void Close() override;
};
class ADOuterwear_Native : public ADOuterwear {
public:
    void Close() override;
};

// The kind for an ad type; none for None and any other value.
std::shared_ptr<ADOuterwear> MakeOuterwear(ADType type);

} // namespace NXBasic::AD
