// One cell of a shop page (a ball skin, UIOBSkinItem, or a score effect, UIScoreItem): whether its item
// is owned and, if not, its price in gold or its count of watched rewarded videos; pressing it equips an
// owned item, buys a gold item the player can afford, and takes a video item once enough videos are
// watched. The two cells differ only in their table, models, stored keys and milestone events
// (ShopCellKind).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
} // namespace engine

class OrbitraGameMgr;

// A table row of a shop: how the item is had (1: bought with gold; any other value: watched videos) and
// the price or the number of videos.
struct ShopRow {
    int getWay = 0;
    int maxCount = 0;
};

class ShopCell : public engine::Component {
public:
    engine::Ref<engine::Image> skin;      // the item's look: selectSprite 0 while not owned, 1 when owned
    int skinId = 0;
    engine::Event<void(int)> select;      // asks the page to equip and mark the item
    bool canClick = false;                // owned
    engine::Ref<engine::Image> tickImage; // badge of the way of obtaining, while not owned
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;
    engine::Ref<engine::Text> downInfo;
    // Badge and bar fill per way: index 1 for gold, 0 for videos (every other stored way).
    std::array<std::shared_ptr<engine::Sprite>, 2> ticks, upColor;
    int getWay = 0;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Image> sliderFill;
    engine::Ref<engine::GameObject> back; // shown while owned

    // The picture index of a way: 1 for gold, 0 for any other value.
    static int WayIndex(int way) { return way == 1 ? 1 : 0; }

    void UpdateData();
    void SelectSkin();
    bool GetCanSelect() const;
    int AddCount();
    void ClickAudio();
    // The table's row for skinId, if it has one.
    virtual std::optional<ShopRow> Row() const = 0;

protected:
    struct Kind {
        std::string_view ownedKey;   // followed by the id in decimal; 1: owned
        std::string_view counterKey; // counted presses
    };
    virtual Kind kind() const = 0;
    // The milestone event of the c-th counted press (empty: none).
    virtual std::string_view Milestone(int c) const = 0;
    // The prefab names of the models whose selectSprite gives the look.
    virtual const std::vector<std::string>& Models() const = 0;
    virtual engine::Button* button() const = 0;

    void Awake() override;
    void OnDestroy() override;

private:
    void Take();
    // The key and the looks of the item, found again when skinId has changed.
    void Know();

    int known_ = -1; // the skinId whose key and looks are below
    std::string ownedKey_;
    std::array<std::shared_ptr<engine::Sprite>, 2> looks_;
};
