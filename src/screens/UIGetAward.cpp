/*
 * Spawns a burst of coins under the birth transform, picks a random point near it for each and
 * hands both lists to PlayUIAddGoldAnim. The coins stay in flying_ until the sequence it returns
 * completes. The completion callback then destroys them and takes them off the list, so a second
 * Init may start while an earlier one is still flying.
 */
#include "screens/UIGetAward.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/BallTweenManage.h"

int UIGetAward::Init(engine::Transform& birth, engine::GameObject& target) {
    std::vector<engine::GameObject*> coins;
    std::vector<engine::Vector3> points;
    const engine::Vector3 at = birth.position();
    // World units are screen pixels on the canvas: the scatter follows the canvas's scale.
    const float reach = kScatter * birth.lossyScale().x;
    for (int i = 0; i < kCoins; ++i) {
        engine::GameObject* coin = engine::Prefabs::Instantiate(goldCopy, &birth);
        // A failed instantiation ends the loop, so the returned count can be below kCoins.
        if (!coin) break;
        coin->transform().SetLocalPosition({0, 0, 0});
        coin->transform().SetLocalScale({1, 1, 1});
        coins.push_back(coin);
        // With a canvas scale of 0.5, reach is 90 * 0.5 = 45, so x and y land within 45 of the
        // birth point; z is kept.
        points.push_back({engine::Random::Range(at.x - reach, at.x + reach),
                          engine::Random::Range(at.y - reach, at.y + reach), at.z});
    }
    std::vector<engine::Ref<engine::GameObject>> made;
    for (engine::GameObject* c : coins)
        made.emplace_back(c);
    engine::Sequence last =
        Halvard::Knockorb::BallTweenManage::PlayUIAddGoldAnim(coins, points, target.transform());
    // Without a sequence no completion callback would run, so the coins are destroyed here and
    // none is counted.
    if (!last) {
        for (engine::GameObject* c : coins)
            engine::Destroy(c);
        return 0;
    }
    flying_.insert(flying_.end(), made.begin(), made.end());
    // The component may be gone when the last coin lands; the coins are destroyed either way, and
    // only the list update needs it.
    engine::Ref<UIGetAward> self(this);
    last.OnComplete([self, made] {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (engine::GameObject* c = it->Get()) engine::Destroy(c);
        if (UIGetAward* award = self.Get())
            std::erase_if(award->flying_, [&](const engine::Ref<engine::GameObject>& f) {
                return std::any_of(made.begin(), made.end(), [&](auto& m) { return m.Get() == f.Get(); });
            });
    });
    return static_cast<int>(coins.size());
}
