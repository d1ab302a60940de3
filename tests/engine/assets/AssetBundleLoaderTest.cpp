/*
 * Runs the asset loader against real files on disk and checks what a caller can see of it:
 * handles, reference counts, logged errors and bundle listings. One fixture works on the sample
 * assets, the other builds a temporary tree with links that point inside and outside its root.
 * Both set the static root of AssetDatabase first, because loads name files relative to it while a
 * loader is created from a game name alone. Synchronous loads give a handle at once; asynchronous
 * ones give a request that is polled until done and then asked for its result. References are
 * returned through the loader that gave them.
 */
#include "engine/assets/AssetBundleLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "AssetsTestSupport.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetDatabase.h"

namespace {

namespace fs = std::filesystem;
using assets_test::ErrorCapture;
using assets_test::PollUntilDone;
using assets_test::TempFolder;
using engine::AssetBundleLoader;
using engine::AssetDatabase;
using engine::AssetHandle;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The leading "Assets/" stands for the database root, so the first path is the file
// Tetherorb/Config/SkinConfig.json under SampleRoot().
constexpr const char* kSkins = "Assets/Tetherorb/Config/SkinConfig.json";
constexpr const char* kGrades = "Assets/Tetherorb/Config/PlayerGrade.json";
constexpr const char* kSetting = "Assets/Tetherorb/GameSetting.asset";

// Binary mode keeps the bytes as they are on disk, which the comparisons with Text() rely on. A
// file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AssetBundleLoaderTest : public ::testing::Test {
protected:
    // The root is shared by the whole process and another fixture points it elsewhere, so it is
    // set again before each test. GoogleTest calls SetUp after the members are built, so loader_
    // already exists here: creating a loader must not depend on the root.
    void SetUp() override { AssetDatabase::SetRoot(assets_test::SampleRoot()); }

    // Each test gets a new fixture and with it a new loader, so reference counts start from zero.
    std::unique_ptr<AssetBundleLoader> loader_ = AssetBundleLoader::Create("Tetherorb");
};

TEST_F(AssetBundleLoaderTest, LoadingAPathGivesTheFileBytes) {
    AssetHandle skins = loader_->LoadAsset(kSkins);
    ASSERT_TRUE(skins);
    EXPECT_EQ(skins->Path(), kSkins);
    EXPECT_EQ(skins.Text(), ReadFile(assets_test::SampleRoot() / "Tetherorb/Config/SkinConfig.json"));
    // Text() is measured in bytes, not characters, so both views of the content have the same
    // size.
    EXPECT_EQ(skins.Bytes().size(), skins.Text().size());
    EXPECT_EQ(loader_->GameName(), "Tetherorb");
}

TEST_F(AssetBundleLoaderTest, HandlesAreReferenceCounted) {
    // Two loads of one file and one of another: the skins count is 2, but the number of loaded
    // assets is 2 and not 3, since it counts distinct files.
    AssetHandle first = loader_->LoadAsset(kSkins);
    // Another spelling of the same file is the same asset.
    AssetHandle second = loader_->LoadAsset("Assets/Tetherorb/./Config//SkinConfig.json");
    AssetHandle other = loader_->LoadAsset(kGrades);
    ASSERT_TRUE(first && second && other);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(loader_->ReferenceCount(kSkins), 2);
    EXPECT_EQ(loader_->LoadedAssetCount(), 2u);

    // Takes back the reference of this handle alone. The count goes from 2 to 1, and the asset
    // stays loaded for the second handle.
    loader_->Release(first);
    EXPECT_EQ(loader_->ReferenceCount(kSkins), 1);
    EXPECT_FALSE(first) << "a released handle reads as empty";
    EXPECT_TRUE(second);
    EXPECT_EQ(second.Text(), ReadFile(assets_test::SampleRoot() / "Tetherorb/Config/SkinConfig.json"));

    // Copying takes no reference, so the count is still 1 here and releasing the copy brings it to
    // 0. The handle it was copied from goes empty too, and the grades are the one asset left.
    AssetHandle copy = second;
    loader_->Release(copy);
    EXPECT_FALSE(second) << "copies share one reference";
    EXPECT_EQ(loader_->ReferenceCount(kSkins), 0);
    EXPECT_EQ(loader_->LoadedAssetCount(), 1u);
    EXPECT_TRUE(other);
}

// A reference can be given back once, and only to the loader that counted it. Otherwise one
// caller's mistake would unload an asset that another caller still uses.
TEST_F(AssetBundleLoaderTest, ReleasingTwiceOrAnotherLoadersHandleChangesNothing) {
    AssetHandle a = loader_->LoadAsset(kSkins);
    AssetHandle b = loader_->LoadAsset(kSkins);
    // Loaders count separately: this load of the same file adds 1 to the other loader and leaves
    // the count here at 2.
    auto other = AssetBundleLoader::Create("Other");
    AssetHandle foreign = other->LoadAsset(kSkins);

    ErrorCapture capture;
    loader_->Release(a);
    // The first release took the count from 2 to 1. Were the second one counted as well, it would
    // use up the reference of b and empty that handle.
    loader_->Release(a);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_THAT(capture.Errors().back(), HasSubstr("already released"));
    EXPECT_EQ(loader_->ReferenceCount(kSkins), 1);
    EXPECT_TRUE(b);

    loader_->Release(foreign);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_THAT(capture.Errors().back(), HasSubstr("another loader"));
    // Both counts stay at 1: the refused release touches neither the loader it was passed to nor
    // the one that owns the handle.
    EXPECT_EQ(loader_->ReferenceCount(kSkins), 1);
    EXPECT_EQ(other->ReferenceCount(kSkins), 1);
    EXPECT_TRUE(foreign);

    // The handle of a failed load is empty and releasing it is harmless.
    loader_->Release(AssetHandle());
    EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(AssetBundleLoaderTest, ReleaseAllEmptiesEveryHandleAndTheLoaderStaysUsable) {
    AssetHandle a = loader_->LoadAsset(kSkins);
    AssetHandle b = loader_->LoadAsset(kGrades);
    loader_->ReleaseAll();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(loader_->LoadedAssetCount(), 0u);

    // The same path is loaded again on purpose: an old handle that looked its asset up by path
    // would wrongly come back to life here.
    AssetHandle again = loader_->LoadAsset(kSkins);
    ASSERT_TRUE(again);
    EXPECT_EQ(loader_->ReferenceCount(kSkins), 1);
    EXPECT_FALSE(a) << "an old reference does not come back with a new load";
    ErrorCapture capture;
    // Releasing the old handle logs an error and leaves the new load's count at 1, so a late
    // release cannot take a reference that belongs to someone else.
    loader_->Release(a);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(loader_->ReferenceCount(kSkins), 1);
}

TEST_F(AssetBundleLoaderTest, DestroyWithHandlesAliveLeavesThemEmpty) {
    AssetHandle setting = loader_->LoadAsset(kSetting);
    // The copy shares the reference of the original, so Destroy has to empty both.
    AssetHandle copy = setting;
    ASSERT_TRUE(setting);
    loader_->Destroy();
    EXPECT_TRUE(loader_->IsDestroyed());
    EXPECT_FALSE(setting);
    // Reading an emptied handle gives an empty string, so a handle may outlive the content it
    // pointed to.
    EXPECT_EQ(copy.Text(), "");

    // After Destroy both a load and a release of an old handle are errors, which makes two in all.
    ErrorCapture capture;
    EXPECT_FALSE(loader_->LoadAsset(kSetting));
    loader_->Release(setting);
    EXPECT_EQ(capture.Count(), 2u);
    loader_->Destroy();  // a second Destroy does nothing

    // Dropping a loader destroys it too.
    auto scoped = AssetBundleLoader::Create("Tetherorb");
    AssetHandle held = scoped->LoadAsset(kSetting);
    ASSERT_TRUE(held);
    // The handle is declared outside the loader and outlives it, so it must be able to tell that
    // the loader is gone.
    scoped.reset();
    EXPECT_FALSE(held);
}

TEST_F(AssetBundleLoaderTest, AMissingOrUnreadableFileGivesAnEmptyHandleAndAnErrorNamingBoth) {
    struct Case {
        const char* path;
        const char* file;
    };
    const Case cases[] = {
        {"Assets/Tetherorb/Config/Missing.json", "Tetherorb/Config/Missing.json"},
        {"Assets/Tetherorb/Config", "Tetherorb/Config"},  // a folder is no asset
    };
    // The capture is made anew in each round, so the expected count of 1 applies to one path and
    // does not add up over the cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ErrorCapture capture;
        EXPECT_FALSE(loader_->LoadAsset(c.path));
        ASSERT_EQ(capture.Count(), 1u);
        // The error names the resolved file, so the root is made canonical to match even when the
        // source tree is reached through a link. The rest is appended afterwards because
        // canonical() fails on a path that does not exist, as with Missing.json.
        fs::path file = fs::canonical(assets_test::SampleRoot()) / c.file;
        EXPECT_THAT(capture.Errors()[0], AllOf(HasSubstr(c.path), HasSubstr(file.string())));
        EXPECT_EQ(loader_->LoadedAssetCount(), 0u);
    }
}

TEST_F(AssetBundleLoaderTest, AsyncLoadsFinishWhenPolledAndShareTheAsset) {
    // Loaded first so that the asynchronous request for the same file further down finds it in
    // memory and is done without polling. That request still takes a reference, which makes 2.
    AssetHandle sync = loader_->LoadAsset(kGrades);
    engine::AssetRequest first = loader_->LoadAssetAsync(kSkins);
    // Asked for while the first request may still be reading. Both must end with the same asset
    // and one reference each, not with two copies.
    engine::AssetRequest second = loader_->LoadAssetAsync(kSkins);
    engine::AssetRequest loaded = loader_->LoadAssetAsync(kGrades);
    EXPECT_TRUE(loaded.IsDone()) << "an asset already loaded needs no read";
    EXPECT_EQ(loaded.Handle().Get(), sync.Get());
    EXPECT_EQ(loader_->ReferenceCount(kGrades), 2);

    ASSERT_TRUE(PollUntilDone(first));
    ASSERT_TRUE(PollUntilDone(second));
    AssetHandle a = first.Handle();
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), second.Handle().Get());
    EXPECT_EQ(a.Get(), first.Handle().Get()) << "asking again gives the same handle, not a new reference";
    EXPECT_EQ(a.Text(), ReadFile(assets_test::SampleRoot() / "Tetherorb/Config/SkinConfig.json"));
    // Handle() has been called several times by now, yet the count is 2: a reference belongs to a
    // request, not to a call.
    EXPECT_EQ(loader_->ReferenceCount(kSkins), 2);
    loader_->Release(first.Handle());
    loader_->Release(second.Handle());
    EXPECT_EQ(loader_->ReferenceCount(kSkins), 0);
}

TEST_F(AssetBundleLoaderTest, AsyncLoadOfAMissingFileFinishesEmptyWithAnError) {
    ErrorCapture capture;
    engine::AssetRequest request = loader_->LoadAssetAsync("Assets/Tetherorb/Nothing.json");
    ASSERT_TRUE(PollUntilDone(request));
    EXPECT_FALSE(request.Handle());
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_THAT(capture.Errors()[0], HasSubstr("Assets/Tetherorb/Nothing.json"));

    // A request that was never started counts as done with an empty result, so a loop polling it
    // ends at once.
    EXPECT_TRUE(engine::AssetRequest().IsDone());
    EXPECT_FALSE(engine::AssetRequest().Handle());
}

// A cancelled request still has to become done, or a caller polling it would wait for ever. Its
// result is then empty.
TEST_F(AssetBundleLoaderTest, ReleaseAllAndDestroyCancelLoadsInFlight) {
    engine::AssetRequest beforeReleaseAll = loader_->LoadAssetAsync(kSkins);
    engine::BundleRequest bundleBeforeReleaseAll = loader_->LoadBundleAsync(kSkins);
    loader_->ReleaseAll();
    ASSERT_TRUE(PollUntilDone(beforeReleaseAll));
    ASSERT_TRUE(PollUntilDone(bundleBeforeReleaseAll));
    EXPECT_FALSE(beforeReleaseAll.Handle());
    EXPECT_EQ(bundleBeforeReleaseAll.Bundle(), nullptr);
    // A read that finishes after ReleaseAll must not put its asset back into the loader.
    EXPECT_EQ(loader_->LoadedAssetCount(), 0u);

    engine::AssetRequest beforeDestroy = loader_->LoadAssetAsync(kGrades);
    loader_->Destroy();
    ASSERT_TRUE(PollUntilDone(beforeDestroy));
    EXPECT_FALSE(beforeDestroy.Handle());
}

TEST_F(AssetBundleLoaderTest, TheBundleOfAPathIsItsFolder) {
    // The path given is that of an asset, and the answer is the bundle that holds it: the folder
    // the file lies in, named with its "Assets/" prefix.
    engine::BundleRequest request = loader_->LoadBundleAsync(kSkins);
    ASSERT_TRUE(PollUntilDone(request));
    std::shared_ptr<const engine::AssetBundle> bundle = request.Bundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->Name(), "Assets/Tetherorb/Config");
    // Files of sub-folders belong to their own bundles.
    EXPECT_THAT(bundle->AssetPaths(), ElementsAre(kGrades, kSkins));
    EXPECT_TRUE(bundle->Contains(kSkins));
    EXPECT_FALSE(bundle->Contains("Assets/Tetherorb/Config/Sub/Inner.json"));
    // The bundle is an index; its assets load as usual.
    AssetHandle grades = loader_->LoadAsset(bundle->AssetPaths()[0]);
    EXPECT_TRUE(grades);
}

TEST_F(AssetBundleLoaderTest, NoBundleHoldsAPathWithoutAFile) {
    ErrorCapture capture;
    // One path has no file behind it and the other is a folder. Both requests finish with a null
    // bundle.
    for (const char* path : {"Assets/Tetherorb/GameMain.scene", "Assets/Tetherorb/Config"}) {
        SCOPED_TRACE(path);
        engine::BundleRequest request = loader_->LoadBundleAsync(path);
        ASSERT_TRUE(PollUntilDone(request));
        EXPECT_EQ(request.Bundle(), nullptr);
    }
    EXPECT_EQ(capture.Count(), 0u) << "no bundle is an answer, not an error";

    // A path that climbs out of the root is an error, unlike a missing file, and is answered at
    // once without polling.
    engine::BundleRequest refused = loader_->LoadBundleAsync("Assets/../etc/passwd");
    EXPECT_TRUE(refused.IsDone());
    EXPECT_EQ(refused.Bundle(), nullptr);
    EXPECT_EQ(capture.Count(), 1u);
}

// A root with a file beside it (outside) and links that lead out of the root or stay inside.
class AssetPathRefusalTest : public ::testing::Test {
protected:
    // Builds assets/Game beside outside/ in the temporary folder. The folders come first because
    // ofstream does not create them. Each stream is a temporary that closes at the end of its
    // statement, so the text is on disk before a test reads it.
    void SetUp() override {
        fs::create_directories(root_ / "Game");
        fs::create_directories(outside_);
        std::ofstream(outside_ / "secret.txt") << "secret";
        std::ofstream(root_ / "Game/inside.txt") << "inside";
        fs::create_directory_symlink(outside_, root_ / "Game/linkdir");
        fs::create_symlink(outside_ / "secret.txt", root_ / "Game/linkfile.txt");
        fs::create_symlink(root_ / "Game/inside.txt", root_ / "Game/alias.txt");
        AssetDatabase::SetRoot(root_);
    }

    // Must stay above the two paths: members are initialized in the order of declaration, and both
    // paths are built from this one.
    TempFolder temp_;
    fs::path root_ = temp_.Path() / "assets";
    fs::path outside_ = temp_.Path() / "outside";
};

TEST_F(AssetPathRefusalTest, PathsThatLeaveTheAssetsFolderAreRefusedWithoutOpeningAnything) {
    // The cases cover climbing with "..", absolute paths, a missing or wrongly cased prefix, the
    // bare root, and links that lead outside. An absolute path after "Assets/" matters because
    // joining it to a root with the / of std::filesystem would replace the root. The length 27 is
    // 22 characters, the zero byte and ".png"; without it the string would end at the zero and
    // name a real file.
    const std::string paths[] = {
        "Assets/../outside/secret.txt",
        "Assets/Game/../../outside/secret.txt",
        "Assets/Game/..",
        (temp_.Path() / "outside/secret.txt").string(),
        "Assets/" + (temp_.Path() / "outside/secret.txt").string(),
        "assets/Game/inside.txt",
        "Game/inside.txt",
        "Assets",
        "Assets/",
        "",
        std::string("Assets/Game/inside.txt\0.png", 27),
        "Assets/Game/linkdir/secret.txt",
        "Assets/Game/linkfile.txt",
    };
    auto loader = AssetBundleLoader::Create("Tetherorb");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ErrorCapture capture;
        EXPECT_FALSE(loader->LoadAsset(path));
        engine::AssetRequest async = loader->LoadAssetAsync(path);
        EXPECT_TRUE(async.IsDone()) << "a refused path is never read";
        EXPECT_FALSE(async.Handle());
        EXPECT_FALSE(AssetDatabase::Resolve(path));
        // Three calls are refused but two errors are expected, so making every one of them log
        // would break this check.
        ASSERT_EQ(capture.Count(), 2u);
        EXPECT_THAT(capture.Errors()[0], HasSubstr("refused"));
    }
    EXPECT_EQ(loader->LoadedAssetCount(), 0u);
}

TEST_F(AssetPathRefusalTest, LinksThatStayInsideTheFolderAreFollowed) {
    auto loader = AssetBundleLoader::Create("Tetherorb");
    AssetHandle direct = loader->LoadAsset("Assets/Game/inside.txt");
    // The link is resolved before the asset is looked up, so both names lead to one entry, and the
    // count asked for under the direct name includes this load: 2.
    AssetHandle viaLink = loader->LoadAsset("Assets/Game/alias.txt");
    ASSERT_TRUE(direct && viaLink);
    EXPECT_EQ(viaLink.Text(), "inside");
    EXPECT_EQ(direct.Get(), viaLink.Get()) << "one file, one asset";
    EXPECT_EQ(loader->ReferenceCount("Assets/Game/inside.txt"), 2);
}

}  // namespace
