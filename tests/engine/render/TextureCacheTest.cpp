// Pictures from asset files: decoded once per file, shared, kept while asset references are held, and
// replaced by the placeholder with an error naming the asset when they cannot be read.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/PngChunks.h"
#include "engine/render/Screenshot.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace engine;

class TextureCacheTest : public ::testing::Test {
protected:
    // The fixture's members are built before this runs, so the loader already exists when the root
    // is set and the files are written. The tests therefore rely on files being looked up at Load.
    void SetUp() override {
        // The root takes the place of the leading "Assets" in an asset path:
        // "Assets/Game/Tex/Pick.png" is Game/Tex/Pick.png below it.
        std::filesystem::create_directories(root_.Path() / "Game/Tex");
        AssetDatabase::SetRoot(root_.Path());
        // A 3 x 2 picture: red, green, blue on top; white, black, half-transparent grey below.
        picture_.width = 3;
        picture_.height = 2;
        picture_.rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                         255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};
        std::string error;
        ASSERT_TRUE(SavePng(picture_, root_.Path() / "Game/Tex/Pick.png", error)) << error;
        // A valid PNG signature followed by text, so the file looks like a picture and fails only
        // when it is decoded. The unnamed stream closes at the end of the statement, which puts
        // the bytes on disk before any test reads them.
        std::ofstream(root_.Path() / "Game/Tex/Broken.png", std::ios::binary)
            << "\x89PNG\r\n\x1a\n not really";
    }

    // The first member is destroyed last, so the folder outlives the engine and the loader that
    // read from it.
    test_support::TempFolder root_{"render"};
    FramePixels picture_;
    Engine engine_{EngineOptions{.clock = ClockMode::Manual}};
    RenderSystem& render_ = engine_.AddSystem<RenderSystem>();
    // Declared after the engine, so it is destroyed before it.
    std::unique_ptr<AssetBundleLoader> loader_ = AssetBundleLoader::Create("Game");
};

TEST_F(TextureCacheTest, LoadsOfOneFileShareOneTextureUntilEveryReferenceIsReleased) {
    // Every Load takes an asset reference of its own, even when the texture is already there. Two
    // loads therefore need two releases.
    TextureRef first = render_.textures().Load(*loader_, "Assets/Game/Tex/Pick.png");
    TextureRef second = render_.textures().Load(*loader_, "Assets/Game/Tex/Pick.png");
    ASSERT_FALSE(first.placeholder);
    EXPECT_EQ(first.texture, second.texture);
    EXPECT_EQ(first.texture->width(), 3);
    EXPECT_EQ(first.texture->height(), 2);
    EXPECT_EQ(loader_->ReferenceCount("Assets/Game/Tex/Pick.png"), 2);
    // Headless: nothing will be uploaded, so only the size is kept.
    EXPECT_TRUE(first.texture->pendingPixels().empty());

    // One reference is left, so the frame that follows must keep the texture.
    loader_->Release(first.asset);
    engine_.RunFrame();
    EXPECT_TRUE(second.texture->loaded());
    EXPECT_EQ(render_.textures().size(), 1u);

    // The last reference goes and the next frame unloads the texture. The Texture object itself
    // lives on through the pointers held here, which is why loaded() can still be asked.
    loader_->Release(second.asset);
    engine_.RunFrame();
    EXPECT_FALSE(second.texture->loaded());
    EXPECT_EQ(render_.textures().size(), 0u);

    // Loading again after the unload decodes the file afresh.
    TextureRef again = render_.textures().Load(*loader_, "Assets/Game/Tex/Pick.png");
    EXPECT_TRUE(again.texture->loaded());
    // The old texture is still held, so its address cannot have been used again and the comparison
    // does prove a new object.
    EXPECT_NE(again.texture, second.texture);
}

TEST_F(TextureCacheTest, ReleasingEverythingUnloadsTheTexture) {
    TextureRef ref = render_.textures().Load(*loader_, "Assets/Game/Tex/Pick.png");
    // Drops the loader's references without naming the asset. The unload still waits for the
    // frame.
    loader_->ReleaseAll();
    engine_.RunFrame();
    EXPECT_FALSE(ref.texture->loaded());
}

// A sweep with nothing released skips its walk; each way of releasing must still reach the next one.
TEST_F(TextureCacheTest, EveryWayOfReleasingIsSeenByTheSweepAfterFramesThatReleasedNothing) {
    struct Case {
        const char* name;
        void (*release)(AssetBundleLoader&, const TextureRef&);
    };
    const Case cases[] = {
        {"Release", [](AssetBundleLoader& l, const TextureRef& r) { l.Release(r.asset); }},
        {"ReleaseAll", [](AssetBundleLoader& l, const TextureRef&) { l.ReleaseAll(); }},
        {"Destroy", [](AssetBundleLoader& l, const TextureRef&) { l.Destroy(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loader = AssetBundleLoader::Create("Game");
        TextureRef ref = render_.textures().Load(*loader, "Assets/Game/Tex/Pick.png");
        engine_.RunFrame();
        engine_.RunFrame();
        ASSERT_TRUE(ref.texture->loaded());
        const uint64_t releases = AssetHandle::ReleaseCount();
        c.release(*loader, ref);
        EXPECT_NE(AssetHandle::ReleaseCount(), releases);
        engine_.RunFrame();
        EXPECT_FALSE(ref.texture->loaded());
        EXPECT_EQ(render_.textures().size(), 0u);
    }
}

TEST_F(TextureCacheTest, AMissingOrCorruptPictureIsThePlaceholderAndAnErrorNamingTheAsset) {
    // Two ways to fail: no file at all, and a file that is there but cannot be decoded.
    for (const char* path : {"Assets/Game/Tex/Nowhere.png", "Assets/Game/Tex/Broken.png"}) {
        SCOPED_TRACE(path);
        // A new capture for each path, so the error of the first cannot satisfy the checks of the
        // second.
        test_support::LogCapture log;
        TextureRef ref = render_.textures().Load(*loader_, path);
        EXPECT_TRUE(ref.placeholder);
        EXPECT_EQ(ref.texture, render_.textures().placeholder());
        EXPECT_TRUE(log.HasPart(std::string("Picture '") + path + "'"))
            << testing::PrintToString(log.Errors());
        EXPECT_FALSE(log.Errors().empty());
    }
    // The corrupt file's reference is the caller's, like any asset's.
    EXPECT_EQ(loader_->ReferenceCount("Assets/Game/Tex/Broken.png"), 1);
}

std::vector<char> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A truncated PNG whose bKGD chunk has a bad CRC: SDL_image's reader goes round that chunk's warning for
// ever. It must be refused before any decoder sees it, drawn or headless.
TEST_F(TextureCacheTest, ATruncatedPngIsRefusedBeforeItIsDecoded) {
    const auto truncated =
        std::filesystem::path(TETHERORB_SOURCE_DIR) / "fuzz/corpus/fuzz_picture_decode/truncated-bkgd.png";
    std::filesystem::copy_file(truncated, root_.Path() / "Game/Tex/Truncated.png");
    const std::vector<char> bytes = ReadAll(truncated);
    ASSERT_EQ(bytes.size(), 325u);

    std::string error;
    EXPECT_EQ(TextureCache::Decode(std::as_bytes(std::span(bytes)), "t", error), nullptr);
    EXPECT_EQ(error, "a truncated PNG: its chunks run past the end of the file");

    test_support::LogCapture log;
    TextureRef ref = render_.textures().Load(*loader_, "Assets/Game/Tex/Truncated.png");
    EXPECT_TRUE(ref.placeholder);
    EXPECT_TRUE(log.HasPart("Picture 'Assets/Game/Tex/Truncated.png' is not a PNG or JPEG picture (a truncated PNG"))
        << testing::PrintToString(log.Errors());
}

TEST(PictureFilesTest, TheTextureDecoderReadsPngAndJpegOnly) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    std::vector<char> bmp(4096);
    SDL_RWops* rw = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    ASSERT_EQ(SDL_SaveBMP_RW(surface, rw, 0), 0) << SDL_GetError();
    bmp.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2'><rect width='2' height='2'/></svg>";
    for (std::span<const char> bytes : {std::span<const char>(bmp), std::span<const char>(svg)}) {
        std::string error;
        EXPECT_EQ(TextureCache::Decode(std::as_bytes(bytes), "other", error), nullptr);
        EXPECT_EQ(error, "neither a PNG nor a JPEG file");
    }
    // A JPEG's first bytes do not make SDL_image's guess a JPEG: the picture is read as one or refused.
    const std::string disguised = "\xff\xd8\xff\xe0" + svg;
    std::string error;
    EXPECT_EQ(TextureCache::Decode(std::as_bytes(std::span(disguised)), "disguised", error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(PngChunksTest, OnlyAPngWithEveryChunkUpToIendInsideTheBytesIsComplete) {
    test_support::TempFolder folder("render");
    FramePixels picture;
    picture.width = 2;
    picture.height = 2;
    picture.rgba.assign(16, 200);
    std::string error;
    ASSERT_TRUE(SavePng(picture, folder.Path() / "p.png", error)) << error;
    const std::vector<char> whole = ReadAll(folder.Path() / "p.png");
    const auto view = [](const std::vector<char>& v, size_t n) { return std::as_bytes(std::span(v.data(), n)); };
    ASSERT_TRUE(PngChunksComplete(view(whole, whole.size())));
    // Every shorter prefix cuts a chunk or leaves out IEND.
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(PngChunksComplete(view(whole, n))) << n << " of " << whole.size() << " bytes";
    // Bytes after IEND do not matter; a file without the signature is no PNG at all.
    std::vector<char> longer = whole;
    longer.insert(longer.end(), {'x', 'y'});
    EXPECT_TRUE(PngChunksComplete(view(longer, longer.size())));
    std::vector<char> unsigned_ = whole;
    unsigned_[1] = 'Q';
    EXPECT_FALSE(IsPng(view(unsigned_, unsigned_.size())));
    EXPECT_FALSE(PngChunksComplete(view(unsigned_, unsigned_.size())));
    // A chunk whose length runs past the end, even by far, is not complete.
    std::vector<char> huge = whole;
    huge[8] = huge[9] = huge[10] = huge[11] = '\xff';
    EXPECT_FALSE(PngChunksComplete(view(huge, huge.size())));
}

TEST(PictureFilesTest, PngAndJpegDecodeToRowsFromTheTop) {
    test_support::TempFolder folder("render");
    FramePixels picture;
    picture.width = 16;
    picture.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Rows 0 to 7 are reddish and rows 8 to 15 bluish, so a picture read upside down swaps
            // the two colours and fails.
            bool top = y < 8;
            picture.rgba.insert(picture.rgba.end(),
                                {uint8_t(top ? 250 : 10), 20, uint8_t(top ? 10 : 240), 255});
        }
    std::string error;
    ASSERT_TRUE(SavePng(picture, folder.Path() / "p.png", error)) << error;
    // SDL does not copy these pixels: the surface points into picture.rgba, which must stay alive
    // and unchanged until the surface is freed. A row is 16 pixels of 4 bytes, hence the pitch of
    // 64.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.rgba.data(), 16, 16, 32, 64, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SaveJPG(surface, (folder.Path() / "p.jpg").c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    for (const char* name : {"p.png", "p.jpg"}) {
        SCOPED_TRACE(name);
        FramePixels read;
        ASSERT_TRUE(LoadPicture(folder.Path() / name, read, error)) << error;
        ASSERT_EQ(read.width, 16);
        ASSERT_EQ(read.height, 16);
        // Row 2, column 8: (2 * 16 + 8) * 4 = byte 160. Rows 2 and 13 keep away from the colour
        // edge at row 8, where JPEG smears, and the tolerance of 8 allows for its loss elsewhere.
        const uint8_t* top = &read.rgba[(2 * 16 + 8) * 4];
        const uint8_t* bottom = &read.rgba[(13 * 16 + 8) * 4];
        EXPECT_NEAR(top[0], 250, 8);
        EXPECT_NEAR(top[2], 10, 8);
        EXPECT_NEAR(bottom[0], 10, 8);
        EXPECT_NEAR(bottom[2], 240, 8);
    }
}

} // namespace
