#include "game/MapControl.h"

#include <algorithm>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/EffectSphere.h"
#include "game/FiireSphere.h"
#include "game/FllowSphere.h"
#include "game/OrbitraGameMgr.h"
#include "game/PillarItem.h"

using engine::Vector3;

// Scales from 20 pillars at 768 pixels and cuts the fraction: 1080 gives 28.125, so 28.
int MapControl::SpawnCountFor(int screenWidthPixels) {
    return static_cast<int>(20.0f * static_cast<float>(screenWidthPixels) / 768.0f);
}

void MapControl::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
    spawnCount = SpawnCountFor(engine::Screen::width());
}

void MapControl::Start() {
    CreateMap();
}

std::vector<PillarItem*> MapControl::PillarsInRowOrder() const {
    auto row = Row();
    return *row;
}

engine::ScratchStack<PillarItem*>::Lease MapControl::Row() const {
    auto row = rows_.Take();
    for (engine::Transform* child : transform().children())
        if (auto* p = child->GetComponent<PillarItem>()) row->push_back(p);
    return row;
}

void MapControl::CreateMap() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr) return;
    if (mapData && !mapData->mapGropData.empty()) mgr->levelMapCount = mapData->Totals();
    mgr->lastDiff = 0;
    for (int d = 0; d < 4; ++d)
        mgr->lastDiff += mgr->levelMapCount[static_cast<size_t>(d)] * showDiffMap[static_cast<size_t>(d)];
    CreateMapData();
    for (int i = 0; i < spawnCount; ++i) {
        index = i;
        engine::GameObject* made = engine::Prefabs::Instantiate(mgr->pillarItem, &transform());
        PillarItem* pillar = made ? made->GetComponent<PillarItem>() : nullptr;
        if (!pillar) {
            engine::Debug::LogError("the pillar prefab \"" + mgr->pillarItem + "\" gives no PillarItem");
            if (made) engine::Destroy(made);
            return;
        }
        made->transform().SetLocalScale(Vector3::one());
        SetPillPos(*pillar);
        pillarItems.emplace_back(pillar);
    }
    mapRady.Invoke();
    MoveOpen();
    ChangeScoreSkin(engine::PlayerPrefs::GetInt(OrbitraGameMgr::SCOREEFFECTSKIN));
    if (mgr->fireSphere) oldX = mgr->fireSphere->transform().position().x;
}

void MapControl::ResetMap() {
    indexpill = 0;
    CreateMapData();
    auto row = Row();
    for (int k = 0; k < spawnCount && k < static_cast<int>(row->size()); ++k) {
        index = k;
        SetPillPos(*(*row)[static_cast<size_t>(k)]);
    }
    // Move ignores a ball behind oldX, so the last run's distance kept here would block recycling
    // until the ball got that far again.
    oldX = 0;
    MoveOpen();
}

void MapControl::OK() {
    // Each pillar closes to the gap it was placed with (after recycling, creation order is not row order).
    int k = 0;
    for (auto& ref : pillarItems) {
        index = k++;
        if (PillarItem* p = ref.Get()) p->MoveClose(p->placedUpy, p->placedDowny, 1.5f);
    }
    // Recycle steps index by one to find the next free place, so it must end on the last pillar's
    // number.
    index = static_cast<int>(pillarItems.size()) - 1;
}

void MapControl::MoveOpen() {
    for (auto& ref : pillarItems) {
        PillarItem* p = ref.Get();
        if (!p) continue;
        p->a.Kill();
        p->b.Kill();
        if (p->upPillarItem) p->upPillarItem->transform().SetLocalPosition({0, 21, 0});
        if (p->downPillarItem) p->downPillarItem->transform().SetLocalPosition({0, -21, 0});
    }
}

void MapControl::Move() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr || !mgr->fireSphere || !mgr->setOver) return;
    const float x = mgr->fireSphere->transform().position().x;
    // oldX is the furthest x seen so far; a pass made while swinging back must not move another
    // pillar.
    if (x < oldX) return;
    oldX = x;
    Recycle();
}

bool MapControl::Recycle() {
    // The ball may swing past the pillar whose anchor holds its line; moved to the front of the row, the
    // anchor would drag the ball the length of the row in one step. That pillar stays behind until the line
    // lets go, and the next oldest goes in its place.
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    const FiireSphere* ball = mgr ? mgr->fireSphere.Get() : nullptr;
    auto holdsTheLine = [ball](const PillarItem& p) {
        return ball && p.hold && ball->temp == p.hold && (ball->isCnt || ball->isWait);
    };
    // The line has one anchor, so if the oldest pillar holds it the second is free and two tries
    // are enough.
    for (int k = 0; k < 2 && k < transform().childCount(); ++k) {
        engine::Transform* oldest = transform().GetChild(k);
        PillarItem* pillar = oldest->GetComponent<PillarItem>();
        if (!pillar) return false;
        if (holdsTheLine(*pillar)) continue;
        // Moving the child to the end keeps child order equal to row order. In a row of 28, index
        // goes from 27 to 28 and the pillar lands 1.5 * 28 = 42 from the map's origin.
        oldest->SetAsLastSibling();
        ++index;
        SetPillPos(*pillar);
        return true;
    }
    return false;
}

void MapControl::KeepRowAhead(OrbitraGameMgr& mgr) {
    // A pass is seen when the follower meets a pillar's trigger; at boost speed it can skip pillars, and
    // each one skipped would leave the row one pillar shorter ahead of the ball for the rest of the run.
    if (!mgr.setOver || !mgr.fireSphere || spawnCount < 3) return;
    // With 28 pillars the foremost must stand at least 1.5 * 25 = 37.5 ahead of the ball.
    const float lead = jiange * static_cast<float>(spawnCount - 3);
    const float ballX = mgr.fireSphere->transform().position().x;
    // The guard limits one call to a single turn of the row.
    for (int guard = 0; guard < spawnCount; ++guard) {
        const int n = transform().childCount();
        engine::Transform* front = n > 0 ? transform().GetChild(n - 1) : nullptr;
        if (!front || front->position().x >= ballX + lead) break;
        oldX = std::max(oldX, ballX);
        if (!Recycle()) break;
    }
}

void MapControl::SetPillPos(PillarItem& pillar) {
    // Without any gaps the pillar stays where it is, since there is nothing to read at indexpill.
    if (allPillCount == 0) return;
    // A run that outlasts the sequence goes on from difficulty 5 instead of returning to the first
    // groups.
    if (indexpill >= allPillCount) indexpill = wrapIndex_;
    pillar.transform().SetPosition({transform().position().x + jiange * static_cast<float>(index), 0, 6});
    pillar.SetProperty(index, {0, upyLists[static_cast<size_t>(indexpill)], 0},
                       {0, downyLists[static_cast<size_t>(indexpill)], 0});
    ++indexpill;
}

void MapControl::ChangeScoreSkin(int typeID) {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr) return;
    // An id needs both a pickup and a burst prefab: with 5 of one and 4 of the other, only 0 to 3
    // are valid.
    const int skins = static_cast<int>(std::min(mgr->scorSkin.size(), mgr->eatScoreEffect.size()));
    if (typeID < 0 || typeID >= skins) {
        engine::Debug::LogWarning(
            engine::Format("there is no score-effect skin {0}; skin 0 is used", typeID));
        if (skins == 0) return;
        typeID = 0;
    }
    // Storing the id in use also replaces a bad saved one with 0, so the next start does not meet
    // it again.
    engine::PlayerPrefs::SetInt(OrbitraGameMgr::SCOREEFFECTSKIN, typeID);
    for (auto& ref : pillarItems)
        if (PillarItem* p = ref.Get())
            p->ChangeScoreSkin(mgr->scorSkin[static_cast<size_t>(typeID)],
                               mgr->eatScoreEffect[static_cast<size_t>(typeID)]);
}

// Gives the zero-based number of the last difficulty whose pillars have all been placed, by the
// foremost pillar and not the ball. With single repeats the ends are 116, 235, 315, 379, 590 and
// 750, so index 250 gives 1 and anything below 235 gives 0.
int MapControl::GetCurMapDiff() const {
    const OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr) return 0;
    int c = 0, reached = 0;
    for (int k = 0; k < 6; ++k) {
        c += mgr->levelMapCount[static_cast<size_t>(k)] * showDiffMap[static_cast<size_t>(k)];
        if (index >= c) reached = k;
    }
    return reached;
}

void MapControl::CreateMapData() {
    mapConfig.clear();
    std::array<size_t, 6> startOf{};
    for (int d = 1; d <= 6; ++d) {
        std::vector<int> ids = GetDifMapData(d);
        startOf[static_cast<size_t>(d - 1)] = mapConfig.size();
        for (int n = 0; n < showDiffMap[static_cast<size_t>(d - 1)]; ++n) {
            // Each repeat is shuffled again, so the same groups come back in another order.
            DisorderArray(ids);
            mapConfig.insert(mapConfig.end(), ids.begin(), ids.end());
        }
    }
    // The height lists come before the wrap point, which is checked against the allPillCount set
    // here.
    RetUpy();
    RetDowny();
    // The wrap point is the start of difficulty 5 in this very sequence, counted in pillars.
    wrapIndex_ = 0;
    // startOf counts groups, so their pillar counts are summed. With the default diffIndex and
    // single repeats, startOf[4] is 45 groups.
    for (size_t i = 0; i < startOf[4] && i < mapConfig.size(); ++i)
        if (const MapStruct* g = GetMaoGropByID(mapConfig[i])) wrapIndex_ += g->count;
    // If difficulties 5 and 6 add nothing, the wrap point would lie past the end, so the sequence
    // restarts from 0.
    if (wrapIndex_ >= allPillCount) wrapIndex_ = 0;
}

std::vector<int> MapControl::GetDifMapData(int dif) {
    std::vector<int> ids;
    // Difficulty dif needs the bound after it as well: seven entries serve 1 to 6, and 4 takes ids
    // 30 to 44 by default.
    if (!mapData || dif < 1 || dif >= static_cast<int>(mapData->diffIndex.size())) return ids;
    for (int id = mapData->diffIndex[static_cast<size_t>(dif - 1)];
         id < mapData->diffIndex[static_cast<size_t>(dif)]; ++id)
        ids.push_back(id);
    DisorderArray(ids);
    return ids;
}

const MapStruct* MapControl::GetMaoGropByID(int gropID) const {
    if (!mapData || mapData->mapGropData.empty()) return nullptr;
    for (const MapStruct& g : mapData->mapGropData)
        if (g.groupID == gropID) return &g;
    engine::Debug::LogError("没有此组 MapStruct:" + std::to_string(gropID));
    // An unknown id borrows the first group, so the sequence still gets pillars for it.
    return &mapData->mapGropData.front();
}

void MapControl::DisorderArray(std::vector<int>& array) {
    // A random cyclic permutation (Sattolo): no element stays where it was.
    const int n = static_cast<int>(array.size());
    for (int i = 1; i <= n - 1; ++i) {
        // j starts at i, one past the slot being filled, so a slot cannot swap with itself. Range
        // must exclude n, which is already outside the array.
        int j = engine::Random::Range(i, n);
        std::swap(array[static_cast<size_t>(i - 1)], array[static_cast<size_t>(j)]);
    }
}

void MapControl::RetUpy() {
    upyLists.clear();
    for (int id : mapConfig)
        if (const MapStruct* g = GetMaoGropByID(id))
            for (int i = 0; i < g->count && i < static_cast<int>(g->upy.size()); ++i)
                upyLists.push_back(g->upy[static_cast<size_t>(i)]);
    // The count comes from the upper heights alone, yet SetPillPos reads both lists at one index,
    // so each group needs as many lower heights as upper ones.
    allPillCount = static_cast<int>(upyLists.size());
}

void MapControl::RetDowny() {
    downyLists.clear();
    for (int id : mapConfig)
        if (const MapStruct* g = GetMaoGropByID(id))
            for (int i = 0; i < g->count && i < static_cast<int>(g->downy.size()); ++i)
                downyLists.push_back(g->downy[static_cast<size_t>(i)]);
}

// The camera trails the follower (itself a smoothed copy of the ball, which draws the ball's skin) along the
// row only, and never back: a swing back or a bounce does not shake the view. It moves after every Update,
// so it shows the follower where this frame leaves it: a frame's lag would let the ball wobble against the
// view by each frame's step, which the fixed physics steps make uneven.
void MapControl::LateUpdate() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr || !mgr->cameraFoll || !mgr->mainCamera) return;
    FiireSphere* ball = mgr->fireSphere.Get();
    FllowSphere* follower = ball ? ball->fllowSphere.Get() : nullptr;
    if (!follower) return;
    engine::Transform& camera = mgr->mainCamera->transform();
    camera.SetPosition({std::max(camera.position().x, follower->transform().position().x), 0, 0});
}

void MapControl::Update() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr || !mgr->cameraFoll) return;
    FiireSphere* ball = mgr->fireSphere.Get();
    FllowSphere* follower = ball ? ball->fllowSphere.Get() : nullptr;
    if (!follower) return;
    Vector3 f = follower->transform().position();
    KeepRowAhead(*mgr);
    float rate = follower->go ? follower->go->spherePro.getsocreRate : 1.0f;
    mgr->conScore = f.x * scoreRate * rate;
    mgr->UpdateScore();
}
