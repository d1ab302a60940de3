/*
 * Checks how a static block manager switches between two blocks, menu and battle, that load the
 * same small asset on entry. The blocks write their steps into a log owned by the fixture, so a
 * test can compare the whole order of enter, update and end in one go. The manager's state is
 * shared between tests, which is why the fixture resets it before registering its blocks and again
 * afterwards. The asset is a real file in a temporary folder, read through the bundle loader,
 * whose reference count shows how many holders it still has.
 */
#include "base/LogicBlockMgr.h"

#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/CacheAsset.h"
#include "base/CacheWait.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetDatabase.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace NXBasic::Common;

namespace {

// A block that preloads one asset and a wait when it is entered, and notes what it sees.
class Block : public LogicBlockBase {
public:
    // Keeps references only, so the loader and the log must outlive every use of the block.
    Block(std::string name, engine::AssetBundleLoader& loader, std::vector<std::string>& log)
        : LogicBlockBase(std::move(name)), loader_(loader), log_(log) {}

    void OnEnter() override {
        std::any& p = LogicBlockMgr::Parameter();
        // any_cast throws if the parameter holds another type, so callers must pass a std::string;
        // a bare literal would be stored as const char* and fail here.
        log_.push_back("enter " + Id + (p.has_value() ? " with " + std::any_cast<std::string>(p) : ""));
        cc = std::make_unique<CacheCenter>();
        cc->AddReadyCache(std::make_shared<CacheAsset>("a", "Assets/Game/a.txt", loader_));
        cc->AddReadyCache(std::make_shared<CacheWait>("w", 5));
        cc->StartDown();
    }
    void OnUpdate() override {
        LogicBlockBase::OnUpdate();
        log_.push_back("update " + Id);
    }
    void OnEnd() override {
        LogicBlockBase::OnEnd();
        // Written after the base call, so the text shows the state of the flag that call left
        // behind.
        log_.push_back("end " + Id + (clearing ? " clearing" : " cleared"));
    }

private:
    engine::AssetBundleLoader& loader_;
    std::vector<std::string>& log_;
};

class LogicBlockMgrTest : public ::testing::Test {
protected:
    test_support::TempFolder folder{"blocks"};
    std::unique_ptr<engine::AssetBundleLoader> loader;
    test_support::LogCapture capture;
    std::vector<std::string> log;

    void SetUp() override {
        std::filesystem::create_directories(folder.Path() / "Game");
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the loader is created. This file, in Game under the root, is what the blocks ask
        // for as Assets/Game/a.txt.
        std::ofstream(folder.Path() / "Game" / "a.txt") << "alpha";
        engine::AssetDatabase::SetRoot(folder.Path());
        loader = engine::AssetBundleLoader::Create("Game");
        LogHelper::Init();
        LogicBlockMgr::Reset();
        LogicBlockMgr::AddState(std::make_shared<Block>("menu", *loader, log));
        LogicBlockMgr::AddState(std::make_shared<Block>("battle", *loader, log));
    }
    void TearDown() override {
        LogicBlockMgr::Reset();
        XDebug::Reset();
    }
};

} // namespace

TEST_F(LogicBlockMgrTest, TheParameterReachesTheNextBlockAndIsGoneAfterTheSwitch) {
    LogicBlockMgr::SetParameter(std::string("level 3"));
    LogicBlockBase* menu = LogicBlockMgr::Goto("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Id, "menu");
    EXPECT_FALSE(LogicBlockMgr::Parameter().has_value());

    // Neither of the two calls below enters a block, so the parameter is not consumed and the log
    // keeps its single entry.
    LogicBlockMgr::SetParameter(std::string("kept"));
    EXPECT_EQ(LogicBlockMgr::Goto("menu"), menu) << "the current block's name changes nothing";
    EXPECT_EQ(LogicBlockMgr::Goto("nowhere"), menu);
    EXPECT_TRUE(capture.Has("[pxx]StateMachine no state:nowhere"));
    EXPECT_EQ(std::any_cast<std::string>(LogicBlockMgr::Parameter()), "kept");
    EXPECT_EQ(LogicBlockMgr::LastCloseBlock(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"enter menu with level 3"}));
}

TEST_F(LogicBlockMgrTest, ALeftBlockReleasesItsCacheAtOnceAndIsForgottenOneUpdateLater) {
    LogicBlockBase* menu = LogicBlockMgr::Goto("menu");
    LogicBlockMgr::OnUpdate(); // "a" loaded, the wait begins
    ASSERT_TRUE(menu->HaveCache());
    ASSERT_NE(menu->GetRes<CacheAsset>("a"), nullptr);
    EXPECT_EQ(menu->GetRes<CacheAsset>("a")->asset->Text(), "alpha");
    EXPECT_EQ(menu->GetRes<CacheWait>("a"), nullptr) << "an item of another type";
    EXPECT_EQ(loader->ReferenceCount("Assets/Game/a.txt"), 1);

    LogicBlockMgr::Goto("battle");
    EXPECT_EQ(LogicBlockMgr::LastCloseBlock(), menu);
    EXPECT_FALSE(menu->HaveCache());
    EXPECT_EQ(menu->GetRes<CacheAsset>("a"), nullptr);
    // Only the battle block holds the asset now.
    EXPECT_EQ(loader->ReferenceCount("Assets/Game/a.txt"), 1);
    LogicBlockMgr::OnUpdate();
    EXPECT_EQ(LogicBlockMgr::LastCloseBlock(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"enter menu", "update menu", "end menu cleared", "enter battle",
                                             "update battle"}));
}
