/*
 * Loads queued items one at a time through a cache and checks the order, the events and the
 * loader's reference counts. Items are added first, StartDown begins with the first of them, and
 * each OnUpdate then moves the current item on, stores it once done and goes to the next. The
 * fixture records the key of each finished item and counts how often the whole queue ended. A
 * failed item counts as finished too, and Clear gives back what the items hold.
 */
#include "base/CacheCenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/CacheAsset.h"
#include "base/CacheAssetAsync.h"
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

// A loader over two real files in a temporary assets folder, with the log channels on.
class CacheCenterTest : public ::testing::Test {
protected:
    test_support::TempFolder folder{"cache"};
    std::unique_ptr<engine::AssetBundleLoader> loader;
    test_support::LogCapture log;
    // Declared after the loader and so destroyed before it, while the loader that its items were
    // built with still exists.
    CacheCenter cc;
    std::vector<std::string> loaded;
    int allLoaded = 0;

    // The files and the root folder are in place before the loader is made, and the handlers are
    // added before a test can start loading.
    void SetUp() override {
        std::filesystem::create_directories(folder.Path() / "Game");
        std::ofstream(folder.Path() / "Game" / "a.txt") << "alpha";
        std::ofstream(folder.Path() / "Game" / "b.txt") << "beta";
        engine::AssetDatabase::SetRoot(folder.Path());
        loader = engine::AssetBundleLoader::Create("Game");
        LogHelper::Init();
        cc.OnCacheDownOver.Add([this](CacheBase& item) { loaded.push_back(item.Key); });
        cc.OnDownOver.Add([this] { ++allLoaded; });
    }
    void TearDown() override { XDebug::Reset(); }

    // The key is the item's name in the cache and the path is what the loader counts, so two items
    // may share a key and still load different files.
    std::shared_ptr<CacheAsset> Asset(const std::string& key, const std::string& path) {
        return std::make_shared<CacheAsset>(key, path, *loader);
    }
    int References(const std::string& path) const { return loader->ReferenceCount(path); }
};

} // namespace

TEST_F(CacheCenterTest, LoadsItemsOneAfterAnotherWithAWaitBetween) {
    cc.AddReadyCache(Asset("a", "Assets/Game/a.txt"));
    cc.AddReadyCache(std::make_shared<CacheWait>("wait", 3));
    cc.AddReadyCache(Asset("b", "Assets/Game/b.txt"));
    cc.StartDown();
    EXPECT_TRUE(cc.HaveData());
    // The first update finishes "a", the wait of 3 takes updates two to four, and the fifth
    // finishes "b". The end of the queue is reported in the same update as its last item.
    const std::vector<std::vector<std::string>> afterUpdate = {
        {"a"}, {"a"}, {"a"}, {"a", "wait"}, {"a", "wait", "b"},
    };
    for (size_t i = 0; i < afterUpdate.size(); ++i) {
        cc.OnUpdate();
        EXPECT_EQ(loaded, afterUpdate[i]) << "after update " << i + 1;
        EXPECT_EQ(allLoaded, i + 1 == afterUpdate.size() ? 1 : 0) << "after update " << i + 1;
    }
    ASSERT_NE(cc.Get("a"), nullptr);
    EXPECT_EQ(cc.Get("a")->asset->Text(), "alpha");
    EXPECT_EQ(cc.Get("b")->asset->Text(), "beta");
    EXPECT_EQ(cc.Get("missing"), nullptr);
}

TEST_F(CacheCenterTest, StartingTwiceIsReportedAndLoadsOnce) {
    cc.AddReadyCache(Asset("a", "Assets/Game/a.txt"));
    cc.StartDown();
    cc.StartDown();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"[sys]CacheCenter Have Data"});
    // More updates than there are items, to show that a finished queue does not report its end
    // again.
    for (int i = 0; i < 3; ++i)
        cc.OnUpdate();
    EXPECT_EQ(loaded, std::vector<std::string>{"a"});
    EXPECT_EQ(allLoaded, 1);
    EXPECT_EQ(References("Assets/Game/a.txt"), 1);
}

// The failed item stands first on purpose: the others can load only if the queue moves past it.
// The two items with the key "a" then show that the duplicate is logged, yet still loaded and
// stored.
TEST_F(CacheCenterTest, AMissingAssetIsStoredWithItsErrorAndLoadingGoesOn) {
    cc.AddReadyCache(Asset("gone", "Assets/Game/none.txt"));
    cc.AddReadyCache(Asset("a", "Assets/Game/a.txt"));
    cc.AddReadyCache(Asset("a", "Assets/Game/b.txt"));
    cc.StartDown();
    for (int i = 0; i < 3; ++i)
        cc.OnUpdate();
    EXPECT_EQ(loaded, (std::vector<std::string>{"gone", "a", "a"}));
    ASSERT_NE(cc.Get("gone"), nullptr);
    EXPECT_EQ(cc.Get("gone")->Error(), "no asset");
    EXPECT_EQ(cc.Get("a")->asset->Text(), "beta") << "a later item with the same key replaces the first";
    EXPECT_TRUE(log.Has("[sys]no asset:gone"));
    EXPECT_TRUE(log.Has("[sys]CacheCenter Have Data:a"));
    EXPECT_EQ(allLoaded, 1);
}

TEST_F(CacheCenterTest, ClearUnloadsEveryItemAndLeavesNothingToFinish) {
    cc.AddReadyCache(Asset("gone", "Assets/Game/none.txt"));
    cc.AddReadyCache(Asset("a", "Assets/Game/a.txt"));
    cc.AddReadyCache(Asset("b", "Assets/Game/b.txt"));
    cc.StartDown();
    cc.OnUpdate();
    cc.OnUpdate(); // "b" is being loaded: it holds its handle but is not stored yet
    // Proves that the load really is under way, since otherwise the zero after Clear would say
    // nothing about the unfinished item.
    ASSERT_EQ(References("Assets/Game/b.txt"), 1);
    int overs = 0;
    // The callback has run by the time Clear returns, so no update is needed to finish clearing.
    cc.Clear([&] { ++overs; });
    EXPECT_EQ(overs, 1);
    EXPECT_FALSE(cc.HaveData());
    EXPECT_EQ(References("Assets/Game/a.txt"), 0);
    EXPECT_EQ(References("Assets/Game/b.txt"), 0);
    EXPECT_EQ(cc.Get("a"), nullptr);
    cc.OnUpdate();
    EXPECT_EQ(loaded, (std::vector<std::string>{"gone", "a"})) << "the item being loaded is dropped";
    EXPECT_EQ(allLoaded, 0);

    cc.AddReadyCache(Asset("b", "Assets/Game/b.txt"));
    cc.StartDown();
    cc.OnUpdate();
    EXPECT_EQ(allLoaded, 1) << "a cleared cache fills and loads again";
}

TEST_F(CacheCenterTest, AHandlerThatClearsTheCacheStopsTheLoading) {
    cc.AddReadyCache(Asset("a", "Assets/Game/a.txt"));
    cc.AddReadyCache(Asset("b", "Assets/Game/b.txt"));
    // Added after the fixture's own handler, so "a" is recorded before the cache is cleared. The
    // clearing happens inside OnUpdate, which must not go on to "b" afterwards.
    cc.OnCacheDownOver.Add([this](CacheBase&) { cc.Clear(); });
    cc.StartDown();
    cc.OnUpdate();
    cc.OnUpdate();
    EXPECT_EQ(loaded, std::vector<std::string>{"a"});
    EXPECT_EQ(allLoaded, 0);
    EXPECT_EQ(References("Assets/Game/b.txt"), 0);
}

TEST_F(CacheCenterTest, AsyncItemsAreDoneOnceTheirLoadHasFinished) {
    auto a = std::make_shared<CacheAssetAsync>("a", "Assets/Game/a.txt", *loader);
    auto gone = std::make_shared<CacheAssetAsync>("gone", "Assets/Game/none.txt", *loader);
    cc.AddReadyCache(a);
    cc.AddReadyCache(gone);
    cc.StartDown();
    // The first item is started by StartDown itself, before any update. The state reads 1 while
    // loading and 2 once done.
    EXPECT_EQ(a->state, 1);
    // How many updates an asynchronous load takes is not fixed, so the loop runs until the queue
    // reports its end. The limit of 10 s turns a load that never finishes into a failure and not a
    // hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (allLoaded == 0 && std::chrono::steady_clock::now() < deadline) {
        cc.OnUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(allLoaded, 1);
    EXPECT_EQ(a->state, 2);
    EXPECT_EQ(a->asset->Text(), "alpha");
    // A missing file ends an asynchronous item with the same error as a direct one, and the queue
    // still completes.
    EXPECT_EQ(gone->Error(), "no asset");
    cc.Clear();
    EXPECT_EQ(References("Assets/Game/a.txt"), 0);
}
