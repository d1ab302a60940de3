// Creation, the per-frame order, the run's states, score, timers and the level scenery.
#include "game/OrbitraGameMgr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "ads/ADCenter.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/ColorTweens.h"
#include "game/EffectSphere.h"
#include "game/FiireSphere.h"
#include "game/FllowSphere.h"
#include "game/MapControl.h"
#include "game/SavedValue.h"
#include "shell/GameInfo.h"
#include "shell/HVMain.h"

using engine::PlayerPrefs;

// The creation step. The audio manager and the tables (steps 3 and 4) come with the scene that builds this
// manager. A step that fails is reported and the others still run, so the scene is never left half made.
void OrbitraGameMgr::Awake() {
    recordDigits_.reserve(3); // the map record's three digits, read at every death
    // The keys written at a death and as the grade bar fills: their first write in play allocates nothing.
    PlayerPrefs::Reserve({BASTSCORE, MAPDIFFCREATECIG, CURGRADEEXP, PLAYERGRADE});
    Halvard::Main::HVMain* root = Halvard::Main::HVMain::Instance();
    if (root) {
        try {
            root->SetADCenter(
                std::make_unique<NXBasic::AD::ADCenter>(Halvard::Main::GameInfo::ADCfgUrl(), &root->ICMgr()));
        } catch (const std::exception& e) {
            engine::Debug::LogError(engine::Format("the game's ad centre could not be made: {0}", e.what()));
        }
    }
    engine::Time::SetTargetFrameRate(65);
}

// The leaderboard client gets the country table and the stored country once the scene's tables are in
// (the scene builder gives them after creating this manager). The client outlives this manager, so it
// asks the tables through a handle.
void OrbitraGameMgr::GiveLeaderboardTheCountry() {
    Halvard::Main::HVMain* root = Halvard::Main::HVMain::Instance();
    if (!root) return;
    engine::Ref<OrbitraGameMgr> self = this;
    root->RankConnect().SetCountryTable([self](int32_t id) { return self && self->KnowsCountry(id); });
    root->RankConnect().SetCountryID(StoredCountry());
}

void OrbitraGameMgr::Start() {
    GiveLeaderboardTheCountry();
    CheckLevelScenes();
    ChangeView(0);
    InitSillData();
    InitSlider();
    if (txt_playerGold) txt_playerGold->SetText(std::to_string(PlayerGold()));
    ChangeLevel(0);
}

void OrbitraGameMgr::CheckLevelScenes() {
    // The scenery's animator names cover three scenes; more scenes than names, or than animators, are
    // never switched to. Fewer than two leave a random switch nothing to choose.
    levelSceneCount_ = static_cast<int>(std::min(levelScene.size(), hidaniName.size()));
    if (levelScene.size() > hidaniName.size())
        engine::Debug::LogWarning(
            engine::Format("the game scene has {0} level scenes; only the first {1} are used",
                           levelScene.size(), hidaniName.size()));
}

void OrbitraGameMgr::Update() {
    AdvanceTimers();
    UpdateSlowSub();
    UpdateSkillTime();
    AdvanceGradeBar();
}

bool OrbitraGameMgr::SoundOn() const {
    return PlayerPrefs::GetInt(SVAEVOLOUMKEY) != 1;
}

bool OrbitraGameMgr::VibrationOn() const {
    return PlayerPrefs::GetInt(SVAEVIBRATIONKEY) != 1;
}

void OrbitraGameMgr::PlayAudio(const std::string& path, GameSoundKind kind) {
    if (SoundOn() && playSound) playSound(path, kind);
}

void OrbitraGameMgr::ChangeView(int uiID) {
    engine::Ref<engine::GameObject>* views[] = {&uiBeginView, &uiDie, &uiRestGame};
    for (int i = 0; i < 3; ++i)
        if (engine::GameObject* v = views[i]->Get()) v->SetActive(i == uiID);
}

void OrbitraGameMgr::AddScore(int addscore) {
    if (addScoreAnimator) {
        addScoreAnimator->SetEnabled(true);
        addScoreAnimator->Play("AddScore");
    }
    if (txt_addScore) txt_addScore->SetText("+" + std::to_string(addscore));
    curScore += static_cast<float>(addscore);
}

void OrbitraGameMgr::UpdateScore() {
    allScore = std::max(curScore + conScore, 0.0f);
    if (!txt_curScore) return;
    // Every frame in flight: printed into a buffer, so that the label costs no allocation. to_chars gives
    // printf's "%.2f" digits, without its format parsing and locale (room for any float).
    char shown[64];
    auto printed = std::to_chars(shown, shown + sizeof shown, static_cast<double>(allScore), std::chars_format::fixed, 2);
    txt_curScore->SetText(std::string_view(shown, static_cast<size_t>(printed.ptr - shown)));
}

void OrbitraGameMgr::SaveScore() {
    curAllScore = curScore + conScore;
    if (curAllScore >= SavedValue::Real(BASTSCORE, 0.0f, std::numeric_limits<float>::max())) {
        PlayerPrefs::SetFloat(BASTSCORE, curAllScore);
        showNewRecord = true;
    } else {
        showNewRecord = false;
    }
}

int OrbitraGameMgr::GetCurGold() const {
    return static_cast<int>(allScore);
}

void OrbitraGameMgr::RestScore() {
    curScore = conScore = 0;
    // The shown score goes too: a death before the next frame in flight would pay the last run's gold.
    allScore = 0;
    if (txt_curScore) txt_curScore->SetText(engine::Format("{0:F2}", allScore));
    if (addScoreAnimator) addScoreAnimator->SetEnabled(false);
}

void OrbitraGameMgr::DieCount() {
    if (stopSound) stopSound(ChongCi, 1.0f);
    dieBackGround = curBackSeaSonState;
    if (mapCon) ChangeMapDif(mapCon->GetCurMapDiff());
}

void OrbitraGameMgr::RestartGame() {
    sphereDifIng = 1;
    cameraFoll = false;
    RestBack();
    // The boost ends before the pillars are placed again, or they would come back open and empty.
    RestSkillPoinrs();
    if (mapCon) mapCon->ResetMap();
    if (fireSphere) fireSphere->ResetFireSphere();
    RestScore();
    oneRoundTime = 0;
}

void OrbitraGameMgr::ArmRun() {
    if (mapCon) mapCon->OK();
    setOver = true;
    if (skillPointsPro) skillPointsPro->gameObject().SetActive(HasBoost());
}

void OrbitraGameMgr::BeginCount(float ttime, bool begin) {
    if (begin == beginCount) return;
    beginCount = begin;
    time = ttime;
    curTime = 0;
    if (_sjAdTime) {
        // Stopping hides the label, as the countdown's own end does.
        _sjAdTime->gameObject().SetActive(begin);
        _sjAdTime->SetText(engine::Format("{0}", ttime));
    }
}

void OrbitraGameMgr::AdvanceTimers() {
    const float dt = engine::Time::deltaTime();
    curCpTime += dt;
    curSjTime += dt;
    oneRoundTime += dt;
    if (!beginCount) return;
    time -= dt;
    if (time <= 0) {
        beginCount = false;
        time = 30;
        if (sjAdButton) sjAdButton->SetActive(false);
        if (_sjAdTime) _sjAdTime->gameObject().SetActive(false);
        curTime = static_cast<int>(time);
    } else if (static_cast<int>(time) != curTime) {
        curTime = static_cast<int>(time);
        if (_sjAdTime) _sjAdTime->SetText(std::to_string(curTime));
    }
}

void OrbitraGameMgr::HideCurrentDecoration() {
    if (isHide || curBackSeaSonState < 0 || curBackSeaSonState >= levelSceneCount_) return;
    if (engine::Animator* a = levelScene[static_cast<size_t>(curBackSeaSonState)].Get())
        a->Play(hidaniName[static_cast<size_t>(curBackSeaSonState)]);
    isHide = true;
}

void OrbitraGameMgr::ChangeLevel(int lv) {
    if (lv < 0) {
        if (levelSceneCount_ < 2) return;
        do {
            lv = engine::Random::Range(0, levelSceneCount_);
        } while (lv == curBackSeaSonState);
    }
    if (lv == curBackSeaSonState) return;
    HideCurrentDecoration();
    curBackSeaSonState = lv;
    FadePanel(lv);
}

void OrbitraGameMgr::FadePanel(int i) {
    engine::SpriteRenderer* back = backGroupimage.Get();
    if (!back) return;
    fadeTween_.Kill();
    fadeToSky_ = i;
    // Made once: a pillar's pass starts this fade, and a new callback each time would allocate.
    if (!skyFadedOut_)
        skyFadedOut_ = std::make_shared<const std::function<void()>>([this] {
            engine::SpriteRenderer* p = backGroupimage.Get();
            if (!p) return;
            if (fadeToSky_ >= 0 && fadeToSky_ < static_cast<int>(backSprites.size()))
                p->SetSprite(backSprites[static_cast<size_t>(fadeToSky_)]);
            fadeTween_ = engine::ColorTweens::DOColor(*p, engine::Color::white(), 2.0f);
        });
    fadeTween_ = engine::ColorTweens::DOColor(*back, engine::Color::black(), 1.0f).OnComplete(skyFadedOut_);
}

void OrbitraGameMgr::RestBack() {
    HideCurrentDecoration();
    ChangeLevel(dieBackGround);
}

EffectSphere* OrbitraGameMgr::CurrentSkin() const {
    FiireSphere* ball = fireSphere.Get();
    if (!ball || !ball->fllowSphere) return nullptr;
    return ball->fllowSphere->go.Get();
}
