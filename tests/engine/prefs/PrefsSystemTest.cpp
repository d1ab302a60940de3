/*
 * Runs an engine for three frames with a component that stores the frame number in each Update,
 * then opens a second store on the same folder and expects to read 3 there. PlayerPrefs is static,
 * so it is bound to the store before the frames run and unbound before the store goes out of
 * scope.
 */
#include "engine/prefs/PrefsSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"

namespace {

class Writer : public engine::Component {
protected:
    void Update() override { engine::PlayerPrefs::SetInt("frame", engine::Time::frameCount()); }
};

}  // namespace

TEST(PrefsSystem, EveryFramesWritesAreOnDiskWhenTheFrameEnds) {
    test_support::TempFolder temp("prefs-system");
    const std::filesystem::path& folder = temp.Path();
    {
        engine::PrefsStore store(folder);
        engine::PlayerPrefs::Bind(&store);
        engine::Engine engine;
        engine.AddSystem<engine::PrefsSystem>();
        engine::GameObject::Create("W").AddComponent<Writer>();
        engine.Run(3);
        EXPECT_FALSE(store.HasUncommittedChanges());
        engine::PrefsStore reader(folder);  // a second connection sees only what was committed
        EXPECT_EQ(reader.GetInt("frame"), 3);
        engine::PlayerPrefs::Bind(nullptr);
    }
}
