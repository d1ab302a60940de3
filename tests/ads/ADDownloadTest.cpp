// The rule file downloaded over real HTTP on 127.0.0.1.
#include <atomic>
#include <chrono>
#include <thread>

#include "AdsFixture.h"
#include "engine/web/CurlWeb.h"
#include "support/HttpTestServer.h"

namespace ads_test {
namespace {

// Sets the real HTTP client and leaves the other backends as they are by default.
engine::EngineBackends CurlBackends() {
    engine::EngineBackends backends;
    backends.web = std::make_unique<engine::CurlWeb>();
    return backends;
}

class AdsDownloadTest : public AdsTest {
protected:
    AdsDownloadTest() : AdsTest(CurlBackends()) {}
    // Runs before the servers are destroyed, so a handler still waiting returns after its current
    // 50 ms sleep instead of holding up the end of the test.
    ~AdsDownloadTest() override { stall_ = false; }

    void StartServers() {
        reference_.http().Get(kPath, [](const httplib::Request&, httplib::Response& r) {
            r.set_content(Rules(R"({"Id": 5, "Ads": [2]})"), "application/json");
        });
        reference_.Start();
        // Answers nothing until the test ends.
        stalling_.http().Get(kPath, [this](const httplib::Request&, httplib::Response& r) {
            // 300 waits of 50 ms bound the stall to about 15 seconds even if the flag stays up.
            for (int i = 0; i < 300 && stall_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            r.set_content("{}", "application/json");
        });
        stalling_.Start();
    }
    // Frames until the centre stops downloading; the seconds of real time that took.
    double WaitForDownload() {
        auto start = std::chrono::steady_clock::now();
        auto seconds = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // Each turn moves the engine by 0.05 seconds but sleeps for only 5 ms, so engine time can
        // run well ahead of real time. The result is therefore measured on the steady clock, and
        // 30 real seconds end the wait if the download hangs.
        while (center->downloading() && seconds() < 30) {
            Step(0.05);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return seconds();
    }

    static constexpr const char* kPath = "/Config/8/1/ADRuleCfg_Android.json";
    test_support::HttpTestServer reference_, stalling_;
    std::atomic<bool> stall_{true};
};

TEST_F(AdsDownloadTest, ADeadFirstAddressFallsThroughToTheServiceAndItsFileReplacesTheBuiltInOne) {
    StartServers();
    Make("", {"http://127.0.0.1:1" + std::string(kPath), reference_.Url(kPath)});
    center->Load(0); // before the download: the built-in file serves
    ASSERT_NE(center->GetRule(0), nullptr);
    WaitForDownload();
    EXPECT_FALSE(center->downloading());
    // The downloaded file has rule 5 alone. That rule 0 is gone shows that the file replaces the
    // built-in one and is not merged into it.
    EXPECT_EQ(center->GetRule(0), nullptr);
    ASSERT_NE(center->GetRule(5), nullptr);
    EXPECT_EQ(center->GetRule(5)->Ads.front()->ADId(), "945000002");
}

TEST_F(AdsDownloadTest, AnAddressThatDoesNotAnswerIsGivenUpAfterTenSeconds) {
    StartServers();
    Make("", {stalling_.Url(kPath), reference_.Url(kPath)});
    const double took = WaitForDownload();
    // The lower bound is in real seconds, so a timeout counted in the faster engine time would end
    // too early and fail here. The upper bound leaves 5 seconds for the second address to answer.
    EXPECT_GE(took, NXBasic::AD::ADCenter::kDownloadTimeout - 0.5);
    EXPECT_LT(took, NXBasic::AD::ADCenter::kDownloadTimeout + 5);
    EXPECT_NE(center->GetRule(5), nullptr);
}

} // namespace
} // namespace ads_test
