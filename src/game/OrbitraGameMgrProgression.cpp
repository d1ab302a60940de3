// Gold, skills, the player's grade with its bar, saved ids brought into range, and the table look-ups.
#include <climits>
#include <cmath>
#include <limits>
#include <cstdint>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/FiireSphere.h"
#include "game/FllowSphere.h"
#include "game/OrbitraGameMgr.h"
#include "game/SavedValue.h"
#include "shell/HVMain.h"

#include <algorithm>

using engine::PlayerPrefs;

void OrbitraGameMgr::UpdateGold(int changeGold) {
    // Saturating: a balance never wraps past 32 bits and never goes below 0.
    int64_t sum = static_cast<int64_t>(PlayerGold()) + changeGold;
    // A change larger than the balance is not refused: 50 gold with a change of -80 leaves 0. Code
    // that sells something has to compare the price with the balance first.
    int gold = static_cast<int>(std::clamp<int64_t>(sum, 0, INT32_MAX));
    PlayerPrefs::SetInt(GETGOLD, gold);
    if (txt_playerGold) txt_playerGold->SetText(std::to_string(PlayerGold()));
}

int OrbitraGameMgr::PlayerGold() const {
    return SavedValue::Int(GETGOLD, 0, INT32_MAX);
}

void OrbitraGameMgr::AddADCount() {
    PlayerPrefs::SetInt(LOOKADCOUNT, PlayerPrefs::GetInt(LOOKADCOUNT) + 1);
}

int OrbitraGameMgr::GetAdcount() const {
    return PlayerPrefs::GetInt(LOOKADCOUNT);
}

// The upper limit is rows itself, one past the last zero-based row: with 5 rows, 5 passes silently
// and 7 becomes 5 with a warning. A negative row count is treated as 0, since std::clamp needs its
// low bound to be no higher than its high one. The saved value is left as it is, so an
// out-of-range grade warns on each read.
int OrbitraGameMgr::ClampedGrade(int grade, int rows, const char* what) const {
    int clamped = std::clamp(grade, 0, std::max(rows, 0));
    if (clamped != grade)
        engine::Debug::LogWarning(
            engine::Format("the saved {0} {1} is out of range; {2} is used", what, grade, clamped));
    return clamped;
}

int OrbitraGameMgr::GetSkillGrade(int skillType) const {
    int stored = PlayerPrefs::GetInt(SKILLGRADEPROPERTY + std::to_string(skillType));
    return ClampedGrade(stored, static_cast<int>(tables.SkillMaxRowCount()), "skill grade");
}

int OrbitraGameMgr::GetMaxGrade() const {
    // The highest grade that has a row of its own: a purchase beyond it would buy nothing.
    return std::max(static_cast<int>(tables.SkillMaxRowCount()) - 1, 0);
}

void OrbitraGameMgr::UpgradeSkill(int skillType) {
    int g = GetSkillGrade(skillType);
    // With 5 rows the highest grade is 4, so grade 3 can still rise and grade 4 stays. No gold is
    // taken here; paying is left to the caller.
    if (g + 1 > GetMaxGrade()) return;
    PlayerPrefs::SetInt(SKILLGRADEPROPERTY + std::to_string(skillType), g + 1);
    // The new grade is also copied into the live value, so it counts at once and not only after
    // the next InitSillData. If the grade has no row, the old value stays.
    switch (skillType) {
        case 0:
            if (auto* row = GetSkillAddCofigByGrade(g + 1)) addPoints = static_cast<float>(row->addPoints);
            break;
        case 1:
            if (auto* row = GetSkillSubCofigByGrade(g + 1)) subPoints = static_cast<float>(row->subPoints);
            break;
        case 2:
            if (auto* row = GetSkillMaxConfigByGrade(g + 1))
                maxSkillPoints = static_cast<float>(row->maxSkillPoints);
            break;
        default:
            break;
    }
}

void OrbitraGameMgr::InitSillData() {
    if (auto* row = GetSkillAddCofigByGrade(GetSkillGrade(0))) addPoints = static_cast<float>(row->addPoints);
    if (auto* row = GetSkillSubCofigByGrade(GetSkillGrade(1))) subPoints = static_cast<float>(row->subPoints);
    if (auto* row = GetSkillMaxConfigByGrade(GetSkillGrade(2)))
        maxSkillPoints = static_cast<float>(row->maxSkillPoints);
    if (!HasBoost())
        engine::Debug::LogWarning("the skill tables give no usable capacity or drain: the game runs without "
                                  "the boost");
}

// The grade is a count, not a row: past the table's rows it goes on counting, and only the look-ups use
// the last row. It stops one short of the integer's end so that the next grade can still be stored.
int OrbitraGameMgr::GetCurGrade() const {
    return SavedValue::Int(PLAYERGRADE, 0, INT32_MAX - 1);
}

// Experience within the grade stays below the grade's need: the bar lands at most one grade a run, so a
// larger stored value would hand out a grade on every run.
float OrbitraGameMgr::GetCurEXP() const {
    const GradeItem* row = GetGradeItemByGrade(GetCurGrade());
    float need = row && row->nextNeedExp > 0 ? std::nextafter(static_cast<float>(row->nextNeedExp), 0.0f)
                                              : std::numeric_limits<float>::max();
    return SavedValue::Real(CURGRADEEXP, 0.0f, need);
}

void OrbitraGameMgr::InitSlider() {
    const GradeItem* row = GetGradeItemByGrade(GetCurGrade());
    // The check on nextNeedExp prevents a division by zero; a grade without a usable row leaves
    // the slider where it was. The bar shows the saved experience, not a gain that is still
    // running.
    if (gradeSlider && row && row->nextNeedExp > 0)
        gradeSlider->SetValue(GetCurEXP() / static_cast<float>(row->nextNeedExp));
    if (leveltext) leveltext->SetText("LV" + std::to_string(GetCurGrade()));
}

// Only sets up the animation. The gain reaches the saved experience when AdvanceGradeBar finishes,
// or when the next AddEXP lands it early. The negated test also turns away NaN, which a plain
// "addExp <= 0" would let through.
void OrbitraGameMgr::AddEXP(float addExp) {
    // A run that scored nothing (or less) gains nothing: experience never goes down.
    if (!(addExp > 0)) return;
    // A gain while the bar still runs first lands the one before it.
    if (isUpExp) {
        isUpExp = false;
        if (curExp >= oldGradeMAxExp) {
            PlayerPrefs::SetFloat(CURGRADEEXP, 0.0f);
            UpGrade();
        } else {
            PlayerPrefs::SetFloat(CURGRADEEXP, curExp);
        }
    }
    // Read after the pending gain has landed, because UpGrade may just have raised the grade and
    // with it the experience needed.
    const GradeItem* row = GetGradeItemByGrade(GetCurGrade());
    if (!row || row->nextNeedExp <= 0) return;
    oldExp = GetCurEXP();
    oldGradeMAxExp = static_cast<float>(row->nextNeedExp);
    getExp = addExp;
    // oldExp is the moving end of the bar and curExp its target. With 30 saved and a gain of 50,
    // the bar runs from 30 to 80.
    curExp = oldExp + addExp;
    isUpExp = true;
}

// Moves the bar one step per call and saves the result once it arrives. A step is 1 % of the
// grade's need, so a whole bar takes about 100 calls at any grade. With a need of 200, going from
// 150 to 190 takes about 20 steps of 2.
void OrbitraGameMgr::AdvanceGradeBar() {
    if (developerKeys && engine::Input::GetKeyDown(engine::KeyCode::F)) {
        PlayerPrefs::SetFloat(CURGRADEEXP, 0.0f);
        PlayerPrefs::SetInt(PLAYERGRADE, 0);
    }
    if (!isUpExp) return;
    // Cannot be 0 while a gain runs, since AddEXP refuses rows whose nextNeedExp is not positive;
    // the division below relies on that.
    const float n = oldGradeMAxExp;
    oldExp += 0.01f * n;
    if (gradeSlider) gradeSlider->SetValue(oldExp / n);
    // The target lies at or beyond the end of the bar, so the run stops at the end and raises the
    // grade. One gain raises the grade by one at most.
    if (curExp >= n) {
        if (oldExp >= n) {
            PlayerPrefs::SetFloat(CURGRADEEXP, oldExp - n);
            isUpExp = false;
            UpGrade();
        }
    } else if (oldExp >= curExp) {
        PlayerPrefs::SetFloat(CURGRADEEXP, curExp);
        isUpExp = false;
    }
}

void OrbitraGameMgr::UpGrade() {
    int grade = GetCurGrade() + 1;
    PlayerPrefs::SetInt(PLAYERGRADE, grade);
    if (leveltext) leveltext->SetText("LV" + std::to_string(grade));
    if (gradeSlider) gradeSlider->SetValue(0);
    // Into the parameters made at the start: a level-up in play allocates nothing for its event.
    roleLevelEvent_.begin()->second = std::to_string(grade);
    SendEvent("RoleLevel", roleLevelEvent_, InformationCollection::IcSdkEnum::WGR);
}

void OrbitraGameMgr::SendEvent(const std::string& key, InformationCollection::IcSdkEnum target) {
    static const std::map<std::string, std::string> kNone;
    eventSent.Invoke(key, kNone, target);
    if (auto* root = Halvard::Main::HVMain::Instance()) root->ICMgr().SendEvent(key, target);
}

void OrbitraGameMgr::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict,
                               InformationCollection::IcSdkEnum target) {
    eventSent.Invoke(eventName, dict, target);
    if (auto* root = Halvard::Main::HVMain::Instance()) root->ICMgr().SendEvent(eventName, dict, target);
}

// Only the returned id is corrected, not the saved one. With an empty sphereGo the result is still
// 0, so a caller has to check the list before indexing it.
int OrbitraGameMgr::StoredSphereId() const {
    int id = PlayerPrefs::GetInt(SELECTSPHERE);
    if (id < 0 || id >= static_cast<int>(sphereGo.size())) {
        engine::Debug::LogWarning(
            engine::Format("the saved ball skin {0} does not exist; skin 0 is used", id));
        return 0;
    }
    return id;
}

bool OrbitraGameMgr::KnowsCountry(int id) const {
    return tables.countries && std::any_of(tables.countries->items.begin(), tables.countries->items.end(),
                                           [id](const CountryItem& c) { return c.ID == id; });
}

int OrbitraGameMgr::StoredCountry() const {
    int id = PlayerPrefs::GetInt(Country);
    bool known = KnowsCountry(id);
    // Once flags are loaded, the id must also be a valid index into them, not just a row in the
    // table. With no flags, the table alone decides.
    if (!flags.empty() && (id < 0 || id >= static_cast<int>(flags.size()))) known = false;
    if (known) return id;
    // Country 0 is the fallback itself, so an unknown 0 passes without a warning.
    if (id != 0)
        engine::Debug::LogWarning(engine::Format("the saved country {0} is unknown; country 0 is used", id));
    return 0;
}

// The look-ups from here on only forward to tables. A grade or an id may have no row, so test the
// pointer before using it, as the callers above do.
const SkinItem* OrbitraGameMgr::GetSkinConfigById(int id) const {
    return tables.GetSkinConfigById(id);
}
const ScoreItem* OrbitraGameMgr::GetScoreItemById(int id) const {
    return tables.GetScoreItemById(id);
}
const MaxValueItem* OrbitraGameMgr::GetSkillMaxConfigByGrade(int grade) const {
    return tables.GetSkillMaxConfigByGrade(grade);
}
const AddPointsItem* OrbitraGameMgr::GetSkillAddCofigByGrade(int grade) const {
    return tables.GetSkillAddCofigByGrade(grade);
}
const SubPointsItem* OrbitraGameMgr::GetSkillSubCofigByGrade(int grade) const {
    return tables.GetSkillSubCofigByGrade(grade);
}
const GradeItem* OrbitraGameMgr::GetGradeItemByGrade(int grade) const {
    return tables.GetGradeItemByGrade(grade);
}
const CountryItem* OrbitraGameMgr::GetCountryByID(int id) const {
    return tables.GetCountryByID(id);
}
std::vector<const CountryItem*> OrbitraGameMgr::GetCountryByContinent(const std::string& name) const {
    return tables.GetCountryByContinent(name);
}
