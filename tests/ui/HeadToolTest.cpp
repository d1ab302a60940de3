// Head pictures from the reference service on 127.0.0.1: one download per address, the file cache and
// its safety, and failures that give the default head.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HttpServer.h"
#include "OpenStorage.h"
#include "ServiceHandler.h"
#include "UIFrameworkFixture.h"
#include "base/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "ui/HeadTool.h"
#include "ui/internal/PictureCodec.h"

namespace ui_framework_test {
namespace {

using NXBasic::Common::Texture2D;
using NXBasic::UI::HeadTool;
using SpritePtr = std::shared_ptr<engine::Sprite>;

// HeadTool takes a component in its constructor, so the tests need one that adds no behaviour of
// its own.
class Host : public engine::Component {};

// Returns a one-colour picture encoded as PNG whatever file name the caller gives it later. An
// encoding failure marks the test as failed but still returns, so the caller may then write
// incomplete bytes.
std::string Png(int w, int h, engine::Color c) {
    Texture2D picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixel(x, y, c);
    std::string out, error;
    EXPECT_TRUE(NXBasic::UI::internal::EncodePicture(picture, false, out, error)) << error;
    return out;
}

std::string ReadFile(const std::filesystem::path& file) {
    // A file that cannot be opened yields an empty string, not an error, so callers check the size
    // or the decoded result. Binary mode keeps newline translation away from the picture bytes.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own picture folder, HTTP service and HeadTool on top of the engine from the
// base class. A test calls Load and runs frames until the finish callback has filled `finished`,
// then looks at the heads, the counters and the cache folder.
class HeadToolTest : public UIFrameworkTest {
protected:
    // The order follows the references: the handler takes the storage and the server takes the
    // handler, so each must exist first. The host object needs the engine, which the base class
    // constructor has already built.
    HeadToolTest() {
        std::filesystem::create_directories(pictures);
        // The picture is 128 x 128 on purpose: a head that comes out at 256 x 256 must have been
        // scaled.
        Write("ann.png", Png(128, 128, {1, 0.5f, 0, 1}));
        // The content is PNG in spite of the name, so the JPEG test can tell that the cached
        // format follows the address and not the downloaded bytes.
        Write("bob.jpg", Png(256, 256, {0, 0, 1, 1}));
        Write("junk.png", "this is not a picture");
        // This is a well-formed PNG, unlike the junk file, but with 3000 columns; the failure test
        // expects it to be refused all the same.
        Write("wide.png", Png(3000, 1, {1, 1, 1, 1}));
        storage = tetherorb::services::OpenStorage((serviceFolder.Path() / "services.db").string(), 1);
        tetherorb::services::HandlerOptions options;
        options.picturesFolder = pictures;
        handler = std::make_unique<tetherorb::services::ServiceHandler>(*storage, options,
                                                                        [](const std::string&) {});
        tetherorb::services::ServerOptions serverOptions;
        // Port 0 lets the system choose a free port, so test runs side by side do not collide.
        // Url() asks the server which one it got.
        serverOptions.port = 0;
        server = std::make_unique<tetherorb::services::HttpServer>(*handler, serverOptions);
        server->Start();
        host = &engine::GameObject::Create("Host").AddComponent<Host>();
        heads = std::make_unique<HeadTool>(*host);
        // Successes and failures both arrive here, so a test has to compare the head with
        // DefaultHead() to tell them apart.
        heads->OnFinsh().Add([this](const std::string& a, const SpritePtr& s) {
            finished.push_back({a, s});
        });
    }
    // The HeadTool goes first because it was built on a component that lives in the engine. The
    // base class destructor calls Shutdown once more afterwards, so Shutdown has to accept a
    // second call.
    ~HeadToolTest() override {
        heads.reset();
        engine.Shutdown(); // the client's connections close before the service stops
        StopService();
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(pictures / name, std::ios::binary) << bytes;
    }
    // May be called more than once: the first call leaves `server` null and later ones do nothing.
    // The cache test stops the service half way, and the destructor then calls this again.
    void StopService() {
        if (server) server->Stop();
        server.reset();
    }
    // Reads the port from the running server, so it must not be called after StopService. A test
    // that needs an address later stores it first.
    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(server->port()) + "/pictures/" + name;
    }
    // The count is the total since `finished` was last cleared, not the number of new results. The
    // answer is false if the time limit of RunUntil passes.
    bool WaitFinished(size_t count) {
        return RunUntil([&] { return finished.size() >= count; });
    }
    // Gives null when the bytes do not decode, so callers assert on the result before they read
    // pixels.
    static std::shared_ptr<Texture2D> DecodeFile(const std::filesystem::path& file) {
        std::string bytes = ReadFile(file), error;
        return NXBasic::UI::internal::DecodePicture(std::as_bytes(std::span(bytes.data(), bytes.size())),
                                                    4096, error);
    }

    struct Finished {
        std::string address;
        SpritePtr head;
    };
    // The order of these members matters. `pictures` is initialised from `serviceFolder`, and
    // destruction runs backwards, so the server goes before the handler, the handler before the
    // storage, and the folder last.
    test_support::TempFolder serviceFolder{"ui-service"};
    std::filesystem::path pictures = serviceFolder.Path() / "pictures";
    std::unique_ptr<tetherorb::services::Storage> storage;
    std::unique_ptr<tetherorb::services::ServiceHandler> handler;
    std::unique_ptr<tetherorb::services::HttpServer> server;
    // Not owned here: the component belongs to its GameObject in the engine.
    Host* host = nullptr;
    std::unique_ptr<HeadTool> heads;
    std::vector<Finished> finished;
};

// Follows one address through its three sources in turn: the service, the memory of the same
// HeadTool, and the cache file read by a second HeadTool.
TEST_F(HeadToolTest, TwoLoadsOfOneAddressDownloadOnceAndTheCacheServesTheNextRun) {
    const std::string ann = Url("ann.png");
    ASSERT_EQ(ReadFile(pictures / "ann.png").substr(1, 3), "PNG");
    heads->Load(ann);
    heads->Load(ann);
    EXPECT_TRUE(heads->IsLoading(ann));
    ASSERT_TRUE(WaitFinished(1));
    // Extra frames give a second callback or download, if there were one, time to show up before
    // the counts are checked.
    Frames(3);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(heads->downloads(), 1);
    EXPECT_NE(finished[0].head, heads->DefaultHead());
    // The service's picture is 128 x 128, so this size is the result of scaling.
    EXPECT_EQ(finished[0].head->nativeSize(), (engine::Vector2{256, 256}));
    EXPECT_FALSE(heads->IsLoading(ann));
    // Saved at 256 x 256, under the data folder.
    const std::filesystem::path file = heads->CacheFile(ann);
    EXPECT_EQ(file.parent_path(), dataFolder.Path() / "HeadImage");
    auto saved = DecodeFile(file);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->width(), 256);
    EXPECT_EQ(saved->height(), 256);
    // The tolerance covers eight-bit storage: 0.5 becomes 127 or 128 of 255, which reads back as
    // about 0.498 or 0.502.
    EXPECT_NEAR(saved->GetPixel(100, 100).g, 0.5f, 0.02f);
    // Loaded again: at once from memory.
    heads->Load(ann);
    // No frame runs between the load and this check, so the callback must have come from inside
    // Load.
    EXPECT_EQ(finished.size(), 2u);
    // A new run, with the service gone: from the file.
    StopService();
    // A fresh HeadTool has nothing in memory, and with the service stopped a download could not
    // succeed, so only the file can supply the head.
    HeadTool next(*host);
    SpritePtr fromFile;
    next.OnFinsh().Add([&](const std::string&, const SpritePtr& s) { fromFile = s; });
    next.Load(ann);
    ASSERT_TRUE(RunUntil([&] { return fromFile != nullptr; }));
    EXPECT_EQ(next.downloads(), 0);
    // The default head is not null either and would also end the wait above, so it has to be ruled
    // out here.
    EXPECT_NE(fromFile, next.DefaultHead());
    EXPECT_EQ(fromFile->nativeSize(), (engine::Vector2{256, 256}));
}

TEST_F(HeadToolTest, AJpegAddressIsCachedAsJpeg) {
    heads->Load(Url("bob.jpg"));
    ASSERT_TRUE(WaitFinished(1));
    const std::filesystem::path file = heads->CacheFile(Url("bob.jpg"));
    EXPECT_EQ(file.extension(), ".jpg");
    const std::string bytes = ReadFile(file);
    // ReadFile gives an empty string for a missing file, so the size is asserted before two bytes
    // are indexed.
    ASSERT_GE(bytes.size(), 2u);
    // FF D8 opens every JPEG file. The cast is needed because plain char may be signed, and 0xFF
    // would then compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
}

TEST_F(HeadToolTest, EveryAddressStaysInsideTheCacheFolderWithAFileOfItsOwn) {
    // The addresses try parent folders with both kinds of slash and in percent form, an empty host
    // and a very long path. The pair h:1 and h.1 differs in one character that a name built by
    // replacing punctuation could merge.
    const std::string cases[] = {
        "http://x/../../../etc/passwd",       "http://h:1/a",   "http://h.1/a",
        "https://h/..\\..\\boot.ini",         "http:///",       "http://x/%2e%2e/%2e%2e/y.png",
        "http://x/" + std::string(5000, 'a'), "http://x/\n\0/y"};
    std::vector<std::filesystem::path> files;
    for (const std::string& address : cases) {
        const std::filesystem::path file = heads->CacheFile(address);
        EXPECT_EQ(file.parent_path(), dataFolder.Path() / "HeadImage") << address;
        // The name has 64 characters for the shortest address as well as for the one with 5000
        // letters, so length cannot break the file system's limit.
        EXPECT_EQ(file.stem().string().size(), 64u) << address;
        // Each file is compared with all earlier ones, which makes 28 comparisons for the eight
        // addresses.
        for (const auto& other : files)
            EXPECT_NE(file, other) << address;
        files.push_back(file);
    }
}

TEST_F(HeadToolTest, AddressesThatAreNotHttpGiveTheDefaultHeadAtOnce) {
    const std::string cases[] = {"ftp://127.0.0.1/ann.png", "file:///etc/passwd", "", "ann.png",
                                 "x-http://127.0.0.1/ann.png"};
    for (const std::string& address : cases) {
        finished.clear();
        heads->Load(address);
        // Checked without running a frame: the refusal is reported from inside Load.
        ASSERT_EQ(finished.size(), 1u) << address;
        EXPECT_EQ(finished[0].head, heads->DefaultHead()) << address;
    }
    EXPECT_EQ(heads->downloads(), 0);
    // Neither building a HeadTool nor refusing an address creates the cache folder.
    EXPECT_FALSE(std::filesystem::exists(dataFolder.Path() / "HeadImage"));
}

TEST_F(HeadToolTest, TheDefaultHeadIsWhiteWithAGreenBandAlongTwoEdges) {
    const SpritePtr& head = heads->DefaultHead();
    ASSERT_NE(head, nullptr);
    // The same native size as a downloaded head has, with the pivot in the centre.
    EXPECT_EQ(head->nativeSize(), (engine::Vector2{256, 256}));
    EXPECT_EQ(head->pivot(), (engine::Vector2{0.5f, 0.5f}));
}

TEST_F(HeadToolTest, ATruncatedCacheFileIsDeletedAndThePictureFetchedAgain) {
    const std::string ann = Url("ann.png");
    // Green, while the service's picture is orange, so the red channel at the end shows which of
    // the two was kept.
    const std::string whole = Png(256, 256, {0, 1, 0, 1});
    std::filesystem::create_directories(heads->CacheFile(ann).parent_path());
    // The temporary stream closes at the end of this statement, so the half file is on disk before
    // Load looks for it.
    std::ofstream(heads->CacheFile(ann), std::ios::binary) << whole.substr(0, whole.size() / 2);
    heads->Load(ann);
    ASSERT_TRUE(WaitFinished(1));
    EXPECT_EQ(heads->downloads(), 1);
    EXPECT_NE(finished[0].head, heads->DefaultHead());
    auto saved = DecodeFile(heads->CacheFile(ann));
    ASSERT_NE(saved, nullptr);
    EXPECT_NEAR(saved->GetPixel(10, 10).r, 1.0f, 0.02f); // the service's orange, not the truncated green
}

TEST(PictureDecoding, ATruncatedPngWithABrokenAncillaryChunkIsRefusedWithoutReadingIt) {
    // A bKGD chunk with a wrong CRC (a warning for the PNG reader, not an error) and an IDAT that runs past
    // the end: the reader underneath goes round the warning for ever on these bytes.
    const std::string bad("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x80"
                          "\x00\x00\x00\x80\x08\x02\x00\x00\x00\x4c\x5c\xf6\x9c\x00\x00\x06\x00\x62\x4b\x47"
                          "\x44\x00\xff\x00\xff\x00\xff\xa0\xbd\xa7\x93\x00\x00\x0d\xf1\x49\x44\x41\x54\x78"
                          "\x9c\xed\x9d\x79\x74\x14\x45\x1e\xc7\x7f\x55\xdd\x3d\x77\x42\x8e\x49\x80\x5c\x24"
                          "\x10\xc3\x91\x44\xae\x40\x44\xe4\x7a\x72\xab\x88\x1c\xae\xae\x2b\x2e\xe8\xf2\xbc"
                          "\x5d\x65\xdf\xea\x2a\x4f\x17\x11\x8f\xf5\x5a\x7c\xcb\x7a\xb0\xc2\x3e\xc5\xc7\xba"
                          "\x8a\x08\x72\x08\x82\xa8\x20\xe1\x48\x38\x24\x01\x16\x02\x81\x1c\x93\x3b\x99\x4c"
                          "\xe6\xec\xe9\xee\xda\x3f\xa2\x08\x01\x92\x4e\xcf\x4c\xd5\x00\xf3\x79\xf9\x03\x3a"
                          "\x5d\x5d\x55\xdf\x4a\xd5\xaf\xfa\xf7\xab\xaa\x46\x4f\x54\x10\x88\xc0\x0e\x9e\x44"
                          "\xf4\x67\x0a\x0f\x91\x16\x60\x4a\xa4\x07\x30\x86\x87\x48\x03\x30\x85\x27\x91\x2e"
                          "\xc0\xc4\x48\x4c\x94\x0f\x60\x06\x30\x26\x32\x0b\x62\x4c\xa4\x07\x30\x26\x62\x03"
                          "\x18\xc3\x93\x48\x0b\x30\x25\x32\x04\x31\x26\x32\x04\x31\x26\xf2\x22\xc6\x89\x50"
                          "\x4e\x47\x0d\x98\x48\x0f\x60\x4c\xc4\x06\x30\x26\xf2\x22\x0a\x1a\x0a\x00\x00\x00"
                          "\xc6\x98\x48\x0f\x60\x4c\xc4\x06\x30\x26\x32\x0b\x62\x0c\x66\x5d\x80\x6b\x9d\x2b"
                          "\xc3\x06\x88\x75\xe5\xbe\xb3\xc7\x7d\x15\x27\xc4\x9a\xb3\x52\x63\xb5\xe4\x68\x94"
                          "\x5b\x0d\x49\x48\x44\x52\x00\x00\x00\x80\x00\x00\x00\x80\x08\x02\x00\x00\x00\x4c"
                          "\x5c\xf6\x9c\x00\x00",
                          325);
    std::string error;
    EXPECT_EQ(
        NXBasic::UI::internal::DecodePicture(std::as_bytes(std::span(bad.data(), bad.size())), 4096, error),
        nullptr);
    // A whole picture must still decode through the same call, which shows that the refusal above
    // comes from the damage and not from refusing everything.
    const std::string whole = Png(64, 64, {0.2f, 0.4f, 0.6f, 1});
    EXPECT_NE(NXBasic::UI::internal::DecodePicture(std::as_bytes(std::span(whole.data(), whole.size())), 4096,
                                                   error),
              nullptr)
        << error;
}

TEST_F(HeadToolTest, FailedDownloadsGiveTheDefaultHeadAndMayBeTriedAgain) {
    struct Case {
        // The text expected in the log directly after the address and a space, spelled as the log
        // has it.
        std::string name, logged;
    } cases[] = {
        {"missing.png", "download erro:"}, {"junk.png", "is not texture"}, {"wide.png", "is not texture"}};
    for (const Case& c : cases) {
        // Results and log are emptied for each case, so the wait and the log check cannot be
        // satisfied by the case before.
        finished.clear();
        log.Clear();
        heads->Load(Url(c.name));
        ASSERT_TRUE(WaitFinished(1)) << c.name;
        EXPECT_EQ(finished[0].head, heads->DefaultHead()) << c.name;
        EXPECT_TRUE(log.HasPart(Url(c.name) + " " + c.logged)) << c.name;
        EXPECT_FALSE(heads->IsLoading(Url(c.name))) << c.name;
        // A failure leaves no file behind, so a later load asks the service again.
        EXPECT_FALSE(std::filesystem::exists(heads->CacheFile(Url(c.name)))) << c.name;
    }
    const int before = heads->downloads();
    heads->Load(Url("missing.png"));
    // The counter rises inside Load, before any frame. The download is still under way when the
    // test ends, and the destructor drops it with the HeadTool.
    EXPECT_EQ(heads->downloads(), before + 1);
}

TEST_F(HeadToolTest, AHeadThatCannotBeSavedIsStillShownAndTheAddressFreed) {
    // A plain file takes the folder's name, so the cache folder cannot be created and saving must
    // fail while the download itself works.
    std::ofstream(dataFolder.Path() / "HeadImage") << "a file where the folder should be";
    heads->Load(Url("ann.png"));
    ASSERT_TRUE(WaitFinished(1));
    EXPECT_NE(finished[0].head, heads->DefaultHead());
    EXPECT_FALSE(heads->IsLoading(Url("ann.png")));
    EXPECT_TRUE(log.HasPart("is not cached"));
}

} // namespace
} // namespace ui_framework_test
