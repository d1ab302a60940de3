// Tables written into a temporary assets folder and read through a real asset-bundle loader.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetDatabase.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameTables.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

// Gives each test its own assets folder, empty until Write or WriteShipped fills it, with a loader
// and a manager that read from it.
class ConfigFixture : public ::testing::Test {
protected:
    // The manager starts without a loader and is replaced in the body, because the loader is
    // created only after the asset root points at the temporary folder.
    ConfigFixture() : manager_(GameTables::kConfigPath, nullptr) {
        engine::AssetDatabase::SetRoot(folder_.Path());
        loader_ = engine::AssetBundleLoader::Create("Tetherorb");
        manager_ = NXBasic::Common::ConfigManager(GameTables::kConfigPath, loader_.get());
        NXBasic::Common::LogHelper::Init();
    }
    ~ConfigFixture() override {
        loader_->Destroy();
        NXBasic::Common::XDebug::Reset();
    }

    // Replaces any earlier file of that table, so a test can write one table several times.
    void Write(const std::string& table, const std::string& json) {
        auto file = folder_.Path() / "Tetherorb" / "Config" / (table + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << json;
    }
    // Copies the shipped tables.
    void WriteShipped() {
        auto from = std::filesystem::path(TETHERORB_ASSETS_DIR) / "Tetherorb" / "Config";
        auto to = folder_.Path() / "Tetherorb" / "Config";
        std::filesystem::create_directories(to);
        std::filesystem::copy(from, to,
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
    }

    // Declared first and so destroyed last, after the loader and the manager that read from it.
    test_support::TempFolder folder_{"config"};
    std::unique_ptr<engine::AssetBundleLoader> loader_;
    NXBasic::Common::ConfigManager manager_;
    test_support::LogCapture log_;
};
