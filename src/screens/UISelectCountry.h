// The country picker: the flags of one continent at a time (five tabs), a tick on the chosen flag and its
// English name; closing sends the choice to the leaderboard, whose answer stores it. The flag buttons are
// a pool made once and reused for every continent; a continent with more countries grows it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine

class CountryItem;
class OrbitraGameMgr;

class UISelectCountry final : public engine::Component {
public:
    static constexpr int kContinents = 5;

    engine::Ref<engine::Button> close;
    engine::Ref<engine::Transform> flagParent;
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;
    std::string copyItem; // the prefab of one flag button
    std::vector<engine::Ref<engine::Button>> listBtn;
    int curSelectContinent = 0;
    std::array<std::shared_ptr<engine::Sprite>, kContinents> select, noSelect;
    std::array<engine::Ref<engine::Image>, kContinents> BtnGrop; // each tab's second child is its mark
    std::array<std::string, kContinents> _continentName{"Asia", "Europe", "Africa", "America", "Oceania"};
    int initCount = 20;
    int selectCountryId = -1;
    engine::Ref<engine::Text> countryName;
    engine::Ref<engine::GameObject> selecyTick;

    void CloseUI();
    void ClickContinent(const std::string& continentName);
    void ChangeSelect(int selectID);
    void CreateFlag(const std::vector<const CountryItem*>& data);
    void InitFlag();
    engine::Routine Delay();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void AddFlagButton();
    void Choose(const CountryItem& country, engine::Button& button);
    void PutTickOn(engine::Button& button);

    // The country each button of the pool stands for now (none: hidden), which its one click listener
    // chooses; and the continent's countries, kept from switch to switch.
    std::vector<const CountryItem*> shown_;
    std::vector<const CountryItem*> continent_;
};
