// The row of pillars: made once, recycled forward as the ball passes, each placed with the next gap of a
// sequence built from the authored groups. How often each difficulty's groups repeat adapts to where
// the player keeps dying.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/ScratchStack.h"
#include "game/config/MapData.h"

class OrbitraGameMgr;
class PillarItem;

class MapControl final : public engine::Component {
public:
    float jiange = 1.5f;
    int index = 0;
    int spawnCount = 0;
    engine::Event<void()> mapRady;
    float scoreRate = 0.15f;
    std::vector<engine::Ref<PillarItem>> pillarItems;
    float oldX = 0;
    const MapData* mapData = nullptr;
    std::vector<int> mapConfig;
    std::vector<float> upyLists, downyLists;
    int allPillCount = 0;
    int indexpill = 0;
    std::array<int, 6> showDiffMap{1, 1, 1, 1, 1, 1};
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;

    // The number of pillar objects for a screen of this width in pixels.
    static int SpawnCountFor(int screenWidthPixels);

    void CreateMap();
    void ResetMap();
    void OK();
    void MoveOpen();
    void Move();
    void SetPillPos(PillarItem& pillar);
    void ChangeScoreSkin(int typeID);
    int GetCurMapDiff() const;
    void CreateMapData();
    std::vector<int> GetDifMapData(int dif);
    const MapStruct* GetMaoGropByID(int gropID) const;
    static void DisorderArray(std::vector<int>& array);
    void RetUpy();
    void RetDowny();
    // The pillars in the order they stand along the row (the map's children), oldest first.
    std::vector<PillarItem*> PillarsInRowOrder() const;
    // The same in one of the map's kept lists, held while the lease lives: what play calls each time a
    // pillar is placed or the boost starts and ends allocates nothing.
    engine::ScratchStack<PillarItem*>::Lease Row() const;
    // Where the sequence continues once it runs out: the start of difficulty 5 as it was built.
    int wrapIndex() const { return wrapIndex_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Moves the oldest pillar to the front of the row with the next gap.
    // Moves the oldest pillar to the front of the row, or the next oldest while the ball's line holds the
    // oldest; false when there is none to move.
    bool Recycle();
    // Recycles until the row reaches as far ahead of the ball as one kept by every pass would.
    void KeepRowAhead(OrbitraGameMgr& mgr);

    int wrapIndex_ = 0;
    mutable engine::ScratchStack<PillarItem*> rows_;
};
