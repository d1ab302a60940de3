// The hub of the game scene: drives the run (armed, flying, dead, revived, restarted), keeps score and
// timers, switches the three screens and the level scenery, and holds progression (gold, skills, grade
// and its bar), the skill bar with its boost and the death record that adapts the map's difficulty.
// Every gameplay component finds it once, when it is created, and then uses its fields directly.
//
// Index of the implementation:
//   OrbitraGameMgr.cpp             creation, per-frame order, run, score, timers, level scenes
//   OrbitraGameMgrProgression.cpp  gold, skills, grade and the grade bar, saved ids
//   OrbitraGameMgrSkill.cpp        the skill bar and the boost
//   OrbitraGameMgrMapDiff.cpp      the death record and the difficulty adaptation
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analytics/IcSdkEnum.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/config/GameTables.h"

class MapControl;
class FiireSphere;
class FllowSphere;
class EffectSphere;

// How a sound is played: an overlapping effect, or the one background sound.
enum class GameSoundKind { Effect, Background };

class OrbitraGameMgr final : public engine::Component {
public:
    // --- tuning (editor values) ---
    float sphereDrag = 0.2f;
    float addforce = 3.0f;
    float lineSpeed = 0.1f;
    int levelCount = 220;
    int addLevelScore = 10;
    float lineShrinkTime = 1.0f;
    float forceRangeCoefficient = 20.0f;
    static constexpr float lineShrinkLength = -14.5f;

    // --- scene references ---
    engine::Ref<MapControl> mapCon;
    engine::Ref<FiireSphere> fireSphere;
    engine::Ref<engine::GameObject> mainCamera;
    std::vector<engine::Ref<engine::LineRenderer>> lrs;
    std::string pillarItem;                  // prefab of one pillar
    std::vector<std::string> sphereGo;       // ball skin prefabs, by skin id
    std::vector<std::string> scorSkin;       // pickup skin prefabs, by score-effect skin id
    std::vector<std::string> eatScoreEffect; // pickup burst prefabs, by score-effect skin id
    std::vector<std::shared_ptr<engine::Sprite>> flags; // flag pictures, by country id (none: not loaded)
    engine::Ref<engine::Text> txt_curScore, txt_addScore, txt_playerGold, _sjAdTime;
    engine::Ref<engine::Animator> addScoreAnimator; // the "+N" label's animator
    engine::Ref<engine::GameObject> uiBeginView, uiDie, uiRestGame;
    engine::Ref<engine::GameObject> sjAdButton;               // the start screen's bonus-offer button
    std::vector<std::shared_ptr<engine::Sprite>> backSprites; // the sky of each level scene
    engine::Ref<engine::SpriteRenderer> backGroupimage;       // the sky behind the world
    std::vector<engine::Ref<engine::Animator>> levelScene;
    engine::Ref<engine::Slider> skillPointsPro;
    engine::Ref<engine::Image> skillPointsFill;            // the bar's fill picture, showing one of backBg
    std::array<std::shared_ptr<engine::Sprite>, 2> backBg; // the fill while charged, while empty
    engine::Ref<engine::GameObject> sliderEffect, skillEffect;
    engine::Ref<engine::Slider> gradeSlider;
    engine::Ref<engine::Text> leveltext;

    // --- run state ---
    engine::Ref<engine::LineRenderer> lr;
    bool setOver = false;
    bool cameraFoll = false;
    float curScore = 0, conScore = 0, allScore = 0, curAllScore = 0;
    bool showNewRecord = false;
    int sphereDifIng = 0;
    float oneRoundTime = 0, curCpTime = 0, curSjTime = 0;
    bool beginCount = false;
    float time = 30;
    int curTime = 0;
    int curBackSeaSonState = -1;
    bool isHide = true;
    int dieBackGround = 0;
    std::array<std::string, 3> hidaniName{"Level2AniHide", "Level1AniHide", "Level2AniHide"};
    std::array<std::string, 3> showaniName{"Level2AniShow", "Level1AniShow", "Level2AniShow"};
    int dieCount = 0;

    // --- map difficulty ---
    // Pillars in one pass through each difficulty's groups: the map sets them from its data when it builds
    // the row (the shipped data holds these).
    std::array<int, 6> levelMapCount{116, 119, 80, 64, 211, 160};
    int lastDiff = 0;

    // --- skill bar ---
    float maxSkillPoints = 0, addPoints = 0, subPoints = 0, curSkillPoints = 0;
    bool isCanUseSkill = false;
    int getScoreCount = 0, useSkillCount = 0, curSphereState = 0;

    // --- grade bar ---
    float oldExp = 0, oldGradeMAxExp = 0, curExp = 0, getExp = 0;
    bool isUpExp = false;

    // --- preference keys ---
    inline static const std::string BASTSCORE = "OrbitraBaseGold111", GETGOLD = "OrbitraGetGold",
                                    LOOKADCOUNT = "OrbitraLookADCount", SELECTSPHERE = "OrbitraSelectSphere",
                                    SKINITEMS = "OrbitraSkinID", SkinCount = "OrbitraSkinCount",
                                    SCOREEFFECTSKIN = "SCOREEFFECTSKIN", SCORETEMS = "scoretemsID",
                                    ScoreCount = "OrbitraScoreCount",
                                    SKILLGRADEPROPERTY = "SKILLGRADEPROPERTY", PLAYERGRADE = "PLAYERGRADE",
                                    CURGRADEEXP = "CURGRADEEXP", Country = "OBCountry",
                                    PLAYERNAME = "PLAYERNAME", MAPDIFFCREATECIG = "MAPDIFFCREATECIG",
                                    SVAEVOLOUMKEY = "OBVOLOUM", SVAEVIBRATIONKEY = "OBVIBRATION";

    // --- sound clips ---
    inline static const std::string ClickBtnAudio = "Assets/Tetherorb/Res/Music/ClickBtn.mp3",
                                    DieAudio = "Assets/Tetherorb/Res/Music/Dei.mp3",
                                    ThrowAudio = "Assets/Tetherorb/Res/Music/Throw.mp3",
                                    CatchAudio = "Assets/Tetherorb/Res/Music/Catch.mp3",
                                    EatPowerAudio = "Assets/Tetherorb/Res/Music/EatPower.mp3",
                                    ChongCi = "Assets/Tetherorb/Res/Music/ChongCi.wav",
                                    GetGold = "Assets/Tetherorb/Res/Music/GetGold.mp3",
                                    GuangPinPoSui = "Assets/Tetherorb/Res/Music/Posui.wav";

    // The loaded tables (read-only after the creation step).
    GameTables tables;
    // Answers the reset key (F) only when set: a developer's switch, off for players.
    static inline bool developerKeys = false;
    // Where sounds go (the audio manager); none plays while it is empty or the sound switch is off.
    std::function<void(const std::string& path, GameSoundKind kind)> playSound;
    std::function<void(const std::string& path, float fadeOut)> stopSound;

    // --- run, score, time ---
    void ChangeView(int uiID);
    // Analytics events through the root's analytics manager (nothing is sent without a root). `eventSent`
    // hears each one first, with its parameters (empty for a plain event) and its targets.
    engine::Event<void(const std::string& name, const std::map<std::string, std::string>& parameters,
                       InformationCollection::IcSdkEnum target)>
        eventSent;
    void SendEvent(const std::string& key,
                   InformationCollection::IcSdkEnum target = InformationCollection::IcSdkEnum::All);
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict,
                   InformationCollection::IcSdkEnum target = InformationCollection::IcSdkEnum::All);
    void AddScore(int addscore);
    void UpdateScore();
    void SaveScore();
    int GetCurGold() const;
    void RestScore();
    void RestTime() { oneRoundTime = 0; }
    void DieCount();
    void RestartGame();
    float MaxSpeed() const { return sphereDifIng * 0.2f + 8.0f; }
    void BeginCount(float ttime, bool begin);
    void ChangeLevel(int lv);
    void FadePanel(int i);
    void RestBack();
    // The steps the start screen's Play takes: the map closes to its gaps, the run is armed, the bar shows.
    void ArmRun();
    // The number of level scenes that can be switched to, as CheckLevelScenes found it.
    int levelSceneCount() const { return levelSceneCount_; }
    // Counts the level scenes that can be used (run once before the first frame).
    void CheckLevelScenes();
    void PlayAudio(const std::string& path, GameSoundKind kind = GameSoundKind::Effect);
    bool SoundOn() const;
    bool VibrationOn() const;

    // --- progression ---
    void UpdateGold(int changeGold);
    int PlayerGold() const;
    void AddADCount();
    int GetAdcount() const;
    int GetSkillGrade(int skillType) const;
    int GetMaxGrade() const;
    void UpgradeSkill(int skillType);
    void InitSillData();
    int GetCurGrade() const;
    float GetCurEXP() const;
    void InitSlider();
    void AddEXP(float addExp);
    void UpGrade();
    // The stored ball skin id, brought into range of the skins (0, with a warning, when it is not).
    int StoredSphereId() const;
    // A stored country id that the country table knows, else 0 (with a warning).
    int StoredCountry() const;
    // A country id of the country table (false without a table).
    bool KnowsCountry(int id) const;
    void GiveLeaderboardTheCountry();

    // --- table look-ups ---
    const SkinItem* GetSkinConfigById(int id) const;
    const ScoreItem* GetScoreItemById(int id) const;
    const MaxValueItem* GetSkillMaxConfigByGrade(int grade) const;
    const AddPointsItem* GetSkillAddCofigByGrade(int grade) const;
    const SubPointsItem* GetSkillSubCofigByGrade(int grade) const;
    const GradeItem* GetGradeItemByGrade(int grade) const;
    const CountryItem* GetCountryByID(int id) const;
    std::vector<const CountryItem*> GetCountryByContinent(const std::string& name) const;

    // --- skill bar ---
    float CurSkillPoints() const;
    void SetCurSkillPoints(float v) { curSkillPoints = v; }
    void GetSkillPoints();
    void UpdateSkillPoints();
    // False without a usable capacity or drain: the bar would fill at once or never empty, so there is
    // no boost and the bar stays empty and hidden.
    bool HasBoost() const;
    void ChangeSphereState(int state);
    void UseSkill();
    void UpdateSlowSub();
    void UpdateSkillTime();
    void RestSkillPoinrs();

    // --- death record ---
    void ChangeMapDif(int dieDiff);
    std::string GetMapDiffData(int index) const;
    static int GetArraySameValue(const std::vector<int>& array);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    EffectSphere* CurrentSkin() const;
    void AdvanceTimers();
    void AdvanceGradeBar();
    void HideCurrentDecoration();
    int ClampedGrade(int grade, int rows, const char* what) const;

    int levelSceneCount_ = 0;
    engine::Tween fadeTween_;
    int fadeToSky_ = 0;                         // the sky FadePanel shows once the world is black
    engine::Tween::SharedCallback skyFadedOut_; // FadePanel's completion
    std::vector<int> recordDigits_;             // ChangeMapDif's, kept for its capacity
    std::map<std::string, std::string> roleLevelEvent_{{"level", ""}}; // UpGrade's event parameters, kept for their room
};
