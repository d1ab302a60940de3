// A running engine over a built-in resource folder of the test's own, with the analytics configurations
// the test writes into it, and back ends that record what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analytics/ICMgr.h"
#include "analytics/ICMgrRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/platform/Settings.h"
#include "support/TempFolder.h"

namespace analytics_test {

using namespace InformationCollection;

// Appends "<name>:<event>[:k=v...]" to a shared list for each call.
class RecordingBackEnd : public ICMgrBase {
public:
    // The list is held by reference, so it must outlive the back end, which still writes to it
    // when closed.
    RecordingBackEnd(std::string name, IcSdkEnum flag, std::vector<std::string>& seen)
        : name_(std::move(name)), flag_(flag), seen_(seen) {}
    IcSdkEnum GetIcSdkEnum() const override { return flag_; }
    // Accepts any configuration and records nothing, so a list of expected calls needs no entry
    // for the start.
    bool Init(const ICConfigBase&) override { return true; }
    void SendEvent(const std::string& key) override { seen_.push_back(name_ + ":" + key); }
    void SendEvent(const std::string& key, const std::string& value) override {
        seen_.push_back(name_ + ":" + key + ":" + value);
    }
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict) override {
        std::string line = name_ + ":" + eventName;
        // A map runs in key order, so duration and coin given in either order come out as
        // "GameOver:coin=12:duration=40".
        for (const auto& [k, v] : dict)
            line += ":" + k + "=" + v;
        seen_.push_back(line);
    }
    void Close() override { seen_.push_back(name_ + ":closed"); }
    void OnAppPause(bool paused) override { seen_.push_back(name_ + (paused ? ":paused" : ":resumed")); }

private:
    std::string name_;
    IcSdkEnum flag_;
    std::vector<std::string>& seen_;
};

class AnalyticsFixture : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_.Path() / "Resources");
        // With the root on the test's own folder, the engine finds only the configurations the
        // test has written.
        engine::AssetDatabase::SetRoot(folder_.Path());
        engine::Settings::Set("StatisticsServiceUrl", "http://127.0.0.1:1");
    }
    void TearDown() override {
        // Goes first because ending the engine closes the back ends; the settings and asset root
        // are put back after that for later tests.
        engine_.reset();
        engine::Settings::Clear();
        engine::AssetDatabase::SetRoot(TETHERORB_ASSETS_DIR);
    }

public:
    // Opening the file truncates it, so writing a name again replaces the earlier text. Public, as
    // are the two members below, because code outside the fixture's subclasses calls them through
    // a reference.
    void WriteResource(const std::string& file, const std::string& text) {
        std::ofstream(folder_.Path() / "Resources" / file) << text;
    }
    std::vector<std::string>& seen() { return seen_; }
    // Both files are written even when disabled, with the flag inside. The Url holds a placeholder
    // that the setting made in SetUp fills.
    void WriteConfigs(bool talkingData, bool wgr) {
        WriteResource("TalkingDataConfig.json", std::string(R"({"$type":"TalkingDataConfig","isEnabled":)") +
                                                    (talkingData ? "true" : "false") +
                                                    R"(,"Appkey":"k","ChannleId":"c"})");
        WriteResource("IcWgrConfig.json", std::string(R"({"$type":"IcWgrConfig","isEnabled":)") +
                                              (wgr ? "true" : "false") +
                                              R"(,"TypeID":8,"Url":"${StatisticsServiceUrl}/IcWgr/Record"})");
    }

protected:
    // Recording back ends under the two real class names.
    void RecordInsteadOfSending() {
        // Call this before ICMgr::Creat, which makes the back ends from whatever the registry then
        // holds.
        ICMgrRegistry::Register("IC.Analytics.TalkingDataMgr", [this] {
            return std::make_unique<RecordingBackEnd>("TD", IcSdkEnum::TalkingData, seen_);
        });
        ICMgrRegistry::Register("IC.IcWgr.IcWgrMgr", [this] {
            return std::make_unique<RecordingBackEnd>("WGR", IcSdkEnum::WGR, seen_);
        });
    }
    void StartEngine(engine::EngineBackends backends = {}) {
        // The old engine goes before the new one is built, so two never exist at once and the old
        // manager is closed first.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{}, std::move(backends));
    }

    test_support::TempFolder folder_{"analytics"};
    std::unique_ptr<engine::Engine> engine_;
    // Declared after the engine and so destroyed before it; TearDown has ended the engine by then,
    // so closing back ends still find the list.
    std::vector<std::string> seen_;
};

} // namespace analytics_test
