// Random requests, network outcomes and timing against the ad centre: every request is answered exactly
// once and, once the requests stop, no rule is left playing or loading.
#include <array>
#include <random>
#include <set>

#include "AdsFixture.h"
#include "ads/ADRule.h"
#include "engine/core/Random.h"

namespace ads_test {
namespace {

// Rules 0-2 share their units; rule 3 is the banner, which answers at every refresh and ends by Close.
const std::string kFileA = Rules(
    R"({"Id": 0, "Ads": [1, 2]}, {"Id": 1, "Ads": [3, 4], "PlayDur": 5}, {"Id": 2, "Ads": [2, 3, 4], "PlayDur": 1},
       {"Id": 3, "Ads": [5]})");
// The same units under new ids, fewer rules: rule 2 and the banner rule are gone.
const std::string kFileB = Rules(R"({"Id": 0, "Ads": [12]}, {"Id": 1, "Ads": [11, 14], "PlayDur": 2})", R"(
    {"Id": 11, "ADMgrType": 3, "ADId": "945000001"}, {"Id": 12, "ADMgrType": 3, "ADId": "945000002"},
    {"Id": 14, "ADMgrType": 3, "ADId": "945000021"})");
constexpr int kBanner = 3;
constexpr int kUnknown = 9;

class AdsRandomTest : public AdsTest {
protected:
    struct Tally {
        int loadsOwed = 0; // requests made while the rule loads share its one answer
        int playsOwed = 0;
    };

    void Wire() {
        center->OnLoadResult.Add([this](int id, const std::string&) {
            Tally& t = tally[id];
            if (applying && reloaded.count(id))
                answeredInApply.insert(id);
            else
                ASSERT_GT(t.loadsOwed, 0) << "unrequested load answer, rule " << id;
            t.loadsOwed = 0;
        });
        center->OnResult.Add([this](int id, const std::string&) {
            if (id == kBanner) return;
            ASSERT_GT(tally[id].playsOwed, 0) << "unrequested play result, rule " << id;
            --tally[id].playsOwed;
        });
    }
    // Applying a configuration loads again the rules that were loading or ready: each is owed an answer,
    // given during the apply or later.
    template <typename F> void Applying(F&& change) {
        reloaded.clear();
        answeredInApply.clear();
        for (int id = 0; id <= kUnknown; ++id)
            if (auto* r = center->GetRule(id); r && (!r->loaded || r->cur)) reloaded.insert(id);
        const bool wasWaiting = center->configWaiting();
        applying = true;
        change();
        applying = false;
        const bool applied = (wasWaiting || center->hasConfig()) && !center->configWaiting();
        if (!applied) return;
        for (int id : reloaded)
            if (center->GetRule(id) && !answeredInApply.count(id))
                tally[id].loadsOwed = std::max(tally[id].loadsOwed, 1);
    }
    void ApplyFile(const std::string& file) {
        Applying([&] { Apply(file); });
    }
    void StepChecked(double seconds) {
        if (center->configWaiting())
            Applying([&] { Step(seconds); });
        else
            Step(seconds);
    }

    void Run(uint32_t seed, int requests) {
        engine::Random::InitState(seed);
        std::mt19937 rng(seed);
        auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto& s = net().settings();
        s.fillRate = 0.6;
        s.latencyMin = 0.0;
        s.latencyMax = 2.0;
        s.errorMessages = {"", "no ad fill", "timeout"};
        s.watchToEndRate = 0.5;
        s.videoSeconds = 3.0;
        s.earlyCloseSeconds = 1.0;
        s.showFailRate = 0.1;
        s.nativeViewSeconds = 2.0;

        Make(kFileA);
        Wire();
        for (int done = 0; done < requests;) {
            const int rule = chance(0.05) ? kUnknown : pick(0, 3);
            if (chance(0.002)) net().ScriptLoad(Fill(1e6)); // never answers: the unit gives up
            if (chance(0.4)) {
                ++tally[rule].loadsOwed;
                center->Load(rule);
                ++done;
            } else if (chance(0.6)) {
                if (rule != kBanner) ++tally[rule].playsOwed;
                center->Play(rule);
                ++done;
            }
            if (chance(0.05)) center->Close(kBanner);
            if (chance(0.01)) engine::DesktopNativeAdManager::CloseBanner();
            if (chance(0.01)) ApplyFile(chance(0.5) ? kFileA : kFileB);
            StepChecked(chance(0.03) ? pick(2, 40) : pick(1, 30) / 100.0);
            if (HasFatalFailure()) return;
        }
        // Quiet: the banner is closed, and long enough passes for every load to answer or be given up.
        center->Close(kBanner);
        for (int i = 0; i < 700; ++i)
            StepChecked(1.0);
        for (auto& [id, t] : tally) {
            EXPECT_EQ(t.loadsOwed, 0) << "rule " << id << " seed " << seed;
            EXPECT_EQ(t.playsOwed, 0) << "rule " << id << " seed " << seed;
        }
        for (int id = 0; id <= kUnknown; ++id)
            if (auto* r = center->GetRule(id)) {
                EXPECT_FALSE(r->isPlaying) << "rule " << id << " seed " << seed;
                EXPECT_TRUE(r->loaded) << "rule " << id << " seed " << seed;
            }
        EXPECT_FALSE(center->configWaiting());
    }

    std::map<int, Tally> tally;
    std::set<int> reloaded, answeredInApply;
    bool applying = false;
};

TEST_F(AdsRandomTest, TenThousandRandomRequestsLeaveNoRuleStuckAndAnswerEachOnce) {
    for (uint32_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
        SCOPED_TRACE(seed);
        tally.clear();
        Run(seed, 2000);
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace ads_test
