// The game scene's pictures: the shipped atlases agree with their pictures, the scene (prefabs included)
// finds every sprite it draws in them and draws no stand-in shape, and with atlases missing, broken or
// short of a sprite the scene names each fault once, draws its shapes there and plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/scene/SceneAtlas.h"
#include "game/scene/ScenePictures.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Base names: each atlas is a .json manifest beside a .png picture of the same name.
const char* const kAtlases[] = {"GameSprites", "GameGlows", "Sky", "Scenery", "Panels"};

fs::path ShippedTextures() {
    return fs::path(TETHERORB_ASSETS_DIR) / "Tetherorb/Res/Textures";
}

// Binary mode keeps the line-end bytes in a PNG's signature unchanged on every platform. A file
// that cannot be opened gives an empty string, which the manifest parser or PngSize then turns
// into a failed check.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns. An existing file is replaced.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& png) {
    // Joins four bytes, highest first: 00 00 04 00 gives 1024. The cast to uint8_t matters because
    // char may be signed, and a byte such as 0xFF would then spread ones over the higher bits.
    auto be32 = [&](size_t at) {
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    // The 24 bytes are the signature (8), the first chunk's length and type (4 + 4), the width and
    // the height (4 + 4), which puts the width at 16 and the height at 20. The length is tested
    // first, so the reads below stay inside the string. Anything else gives 0 by 0, which matches
    // no usable manifest.
    if (png.size() < 24 || png.substr(0, 8) != "\x89PNG\r\n\x1a\n") return {0, 0};
    return {be32(16), be32(20)};
}

// Goes through the current engine's components, so a harness must be alive. Classes derived from T
// are found too. The pointers are borrowed and must not outlive the scene.
template <typename T> std::vector<T*> AllComponents() {
    std::vector<T*> out;
    for (engine::Component* c : engine::Engine::Current()->components())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

// Climbs from the object to its root and puts each parent's name in front, so a failure message
// shows where the component sits, as in "LevelLine/Core".
std::string PathOf(const engine::Component& c) {
    std::string path = c.gameObject().name();
    for (const engine::Transform* t = c.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Every skin and burst the map may swap in, not only the ones the scene starts with.
void InstantiateEveryPrefab() {
    // One parent holds all 21 copies: 8 ball skins, 6 pickups, 6 bursts and a pillar. Call it
    // after the harness is built, since the objects go into the current engine.
    engine::GameObject& shelf = engine::GameObject::Create("Shelf");
    for (int i = 0; i < 8; ++i)
        engine::Prefabs::Instantiate("Tetherorb/BallSkin" + std::to_string(i), &shelf.transform());
    for (int i = 0; i < 6; ++i) {
        engine::Prefabs::Instantiate("Tetherorb/PickupSkin" + std::to_string(i), &shelf.transform());
        engine::Prefabs::Instantiate("Tetherorb/Burst" + std::to_string(i), &shelf.transform());
    }
    engine::Prefabs::Instantiate("Tetherorb/Pillar", &shelf.transform());
}

TEST(ScenePictures, TheShippedManifestsDescribeTheirPicturesWithoutOverlaps) {
    for (const char* name : kAtlases) {
        SCOPED_TRACE(name);
        SceneAtlas::Manifest manifest;
        std::string error;
        ASSERT_TRUE(SceneAtlas::ParseManifest(Read(ShippedTextures() / (std::string(name) + ".json")),
                                              manifest, error))
            << error;
        EXPECT_EQ(manifest.picture, std::string(name) + ".png");
        // The size comes from the picture itself, so a picture exported again at another size
        // without its manifest is caught.
        const auto [w, h] = PngSize(Read(ShippedTextures() / manifest.picture));
        EXPECT_EQ(w, manifest.width);
        EXPECT_EQ(h, manifest.height);
        EXPECT_FALSE(manifest.sprites.empty());
        // Sprites are drawn with bilinear filtering: they must not share a pixel.
        for (auto a = manifest.sprites.begin(); a != manifest.sprites.end(); ++a)
            for (auto b = std::next(a); b != manifest.sprites.end(); ++b) {
                const engine::TextureRect &r = a->second.rect, &s = b->second.rect;
                // Two rectangles are apart when one ends at or before the start of the other on
                // either axis. Edges may touch: x 0 with width 10 and x 10 share no pixel. The
                // inner loop starts after a, so each pair is compared once and no sprite with
                // itself.
                const bool apart = r.x + r.width <= s.x || s.x + s.width <= r.x || r.y + r.height <= s.y ||
                                   s.y + s.height <= r.y;
                EXPECT_TRUE(apart) << a->first << " overlaps " << b->first;
            }
    }
}

TEST(ScenePictures, TheSceneFindsEverySpriteItDrawsInTheShippedAtlases) {
    // Opened before the harness, so that errors logged while the scene is built are caught as
    // well.
    test_support::LogCapture log;
    test_support::GameHarnessOptions options;
    options.assets = true; // the scene gets the game's asset loader
    test_support::GameHarness game(options);
    InstantiateEveryPrefab();
    game.Step(2);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});

    const ScenePictures* pictures = ScenePictures::Find();
    ASSERT_NE(pictures, nullptr);
    for (const SceneAtlas* atlas :
         {&pictures->sprites(), &pictures->glows(), &pictures->sky(), &pictures->scenery(), &pictures->panels()})
        EXPECT_TRUE(atlas->loaded()) << atlas->name();

    const auto sprites = AllComponents<engine::SpriteRenderer>();
    // Guards the loop below, which would pass without checking a thing if few or no renderers were
    // found.
    EXPECT_GT(sprites.size(), 200u);
    for (const engine::SpriteRenderer* r : sprites) {
        const auto& sprite = r->sprite();
        if (!sprite) {
            // Only the HUD's and the sky's renderers are allowed to start without a picture: none here.
            ADD_FAILURE() << PathOf(*r) << " draws no sprite";
            // The sprite is dereferenced below, so a renderer without one is reported and passed
            // over, and the rest are still checked.
            continue;
        }
        const engine::TextureRect& rect = sprite->rect();
        ASSERT_NE(sprite->texture(), nullptr) << PathOf(*r);
        EXPECT_LE(rect.x + rect.width, static_cast<float>(sprite->texture()->width())) << PathOf(*r);
        EXPECT_LE(rect.y + rect.height, static_cast<float>(sprite->texture()->height())) << PathOf(*r);
        // The smaller of x and y covers the left and top edges in one check; the two lines above
        // cover the right and bottom.
        EXPECT_GE(std::min(rect.x, rect.y), 0.0f) << PathOf(*r);
        // A sprite with a texture made in code would pass the range checks, so the texture's name
        // has to show that it came from the atlas folder.
        EXPECT_NE(sprite->texture()->name().find("Res/Textures/"), std::string::npos)
            << PathOf(*r) << " draws " << sprite->texture()->name() << ", not an atlas";
    }
    // With every picture there, the only shapes left in the world are the thin bars: the level line's
    // core and the boost's speed lines.
    for (const engine::ShapeRenderer* shape : AllComponents<engine::ShapeRenderer>()) {
        const std::string name = shape->gameObject().name(),
                          parent = shape->transform().parent()->gameObject().name();
        // The parent's name has to match too: ball skins also have a part called Core, and that
        // one must be a sprite here.
        EXPECT_TRUE((name == "Core" && parent == "LevelLine") || (name == "Streak" && parent == "SpeedLines"))
            << PathOf(*shape) << " is drawn as a shape";
    }

    // The blocks keep their layout and take the level's tint on every piece of the face.
    PillarItem* pillar = engine::FindObjectOfType<PillarItem>();
    ASSERT_NE(pillar, nullptr);
    engine::Transform* face = pillar->upPillarItem->transform().Find("Face");
    ASSERT_NE(face, nullptr);
    // Passing 1 must give the pieces the colour at index 0 of materialsJ, as checked below.
    pillar->SetProperty(1, {0, 21, 0}, {0, -21, 0});
    // Without the exact count, a face with no pieces would pass the colour loop untested.
    ASSERT_EQ(face->childCount(), 3);
    for (engine::Transform* part : face->children()) {
        auto* r = part->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(r, nullptr) << part->gameObject().name();
        EXPECT_EQ(r->color(), pillar->materialsJ[0]) << part->gameObject().name();
    }
}

// Assets whose atlases are broken in every way the scene meets: one missing, one that is not JSON, one for
// a picture of another size, and one short of two sprites the scene draws many times.
class BrokenAtlases : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the asset root moves to the temporary folder, which gets only music and
        // textures.
        content_ = test_support::ShippedContent();
        const fs::path textures = folder_.Path() / "Tetherorb/Res/Textures";
        // This also makes Tetherorb/Res, which has to exist before the music can be copied:
        // fs::copy creates just the last folder of its target. Without the recursive option it
        // takes the files directly inside and no deeper folders.
        fs::create_directories(textures);
        fs::copy(fs::path(TETHERORB_ASSETS_DIR) / "Tetherorb/Res/Music",
                 folder_.Path() / "Tetherorb/Res/Music");
        fs::copy(ShippedTextures() / "Flags", textures / "Flags");
        // All five pictures are copied whole, so every fault lies in a manifest. GameGlows never
        // gets its .json, which makes it the missing one.
        for (const char* name : kAtlases)
            fs::copy_file(ShippedTextures() / (std::string(name) + ".png"),
                          textures / (std::string(name) + ".png"));
        fs::copy_file(ShippedTextures() / "Panels.json", textures / "Panels.json"); // the one left whole
        auto sprites = nlohmann::json::parse(Read(ShippedTextures() / "GameSprites.json"));
        // The manifest stays valid without these two entries, so the atlas still loads and only
        // the look-ups of the two names fail.
        sprites["sprites"].erase("Ball/Solid");
        sprites["sprites"].erase("Block/Cap");
        Write(textures / "GameSprites.json", sprites.dump());
        // The text breaks off after a comma, so it cannot be parsed as JSON.
        Write(textures / "Sky.json", "{ \"picture\": \"Sky.png\", ");
        auto scenery = nlohmann::json::parse(Read(ShippedTextures() / "Scenery.json"));
        // Still valid JSON, but the height is now 100 more than the picture's real one.
        scenery["height"] = scenery["height"].get<int>() + 100;
        Write(textures / "Scenery.json", scenery.dump());
        // Moved last, when every file is in place. The harness built in the test body then loads
        // from here.
        engine::AssetDatabase::SetRoot(folder_.Path());
    }
    // The root is shared by the whole program. Google Test calls this after a failed body too, so
    // later tests get the shipped assets back.
    void TearDown() override { engine::AssetDatabase::SetRoot(TETHERORB_ASSETS_DIR); }

    test_support::TempFolder folder_{"pictures"};
    GameContent content_;
};

TEST_F(BrokenAtlases, EachFaultIsNamedOnceAndTheSceneDrawsItsShapesAndPlaysOn) {
    test_support::LogCapture log;
    test_support::GameHarnessOptions options;
    options.assets = true;
    options.autoplay = true;
    test_support::GameHarness game(options, content_);
    InstantiateEveryPrefab();
    // Plays until the bot's first run is recorded. The limit lets a bot that never finishes fail
    // the check on runs below, where an open loop would hang.
    for (int frame = 0; frame < 20000 && game.runs.empty(); ++frame)
        game.Step();

    // Counts the errors that hold both texts, so a file named in one message and a reason given in
    // another do not add up to a match.
    auto count = [&](const std::string& a, const std::string& b) {
        int n = 0;
        for (const std::string& e : log.Errors())
            n += e.find(a) != std::string::npos && e.find(b) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("GameGlows.json", "cannot load"), 1);
    EXPECT_EQ(count("Sky.json", "cannot be used"), 1);
    EXPECT_EQ(count("Scenery.json", "is for a picture of"), 1);
    // Many objects ask for these two sprites, so a count of one shows that repeated look-ups do
    // not log again.
    EXPECT_EQ(count("GameSprites", "'Ball/Solid'"), 1);
    EXPECT_EQ(count("GameSprites", "'Block/Cap'"), 1);
    // Three atlas faults and two sprite faults make five. The total catches any error that the
    // counts above do not look for.
    EXPECT_EQ(log.Errors().size(), 5u) << ::testing::PrintToString(log.Errors());
    EXPECT_FALSE(game.runs.empty()) << "the bot played no run to its end";

    const ScenePictures* pictures = ScenePictures::Find();
    ASSERT_NE(pictures, nullptr);
    // Being short of two sprites does not reject the atlas, unlike the three faults below.
    EXPECT_TRUE(pictures->sprites().loaded());
    EXPECT_FALSE(pictures->glows().loaded());
    EXPECT_FALSE(pictures->sky().loaded());
    EXPECT_FALSE(pictures->scenery().loaded());

    // Where a picture is missing its shapes stand in; the rest of the atlas is still drawn.
    engine::GameObject* solid = engine::GameObject::Find("BallSkinSolid");
    ASSERT_NE(solid, nullptr);
    // Ball/Solid was taken out, so this skin's core is a shape, while the star's core below still
    // comes from the same atlas.
    EXPECT_NE(solid->transform().Find("Body")->Find("Core")->GetComponent<engine::ShapeRenderer>(), nullptr);
    engine::GameObject* star = engine::GameObject::Find("BallSkinStar");
    ASSERT_NE(star, nullptr);
    EXPECT_NE(star->transform().Find("Body")->Find("Core")->GetComponent<engine::SpriteRenderer>(), nullptr);
    // The glow belongs to the atlas without a manifest, so one skin mixes a sprite core with a
    // shape glow.
    EXPECT_NE(star->transform().Find("Body")->Find("Glow")->GetComponent<engine::ShapeRenderer>(), nullptr);
    PillarItem* pillar = engine::FindObjectOfType<PillarItem>();
    ASSERT_NE(pillar, nullptr);
    EXPECT_NE(pillar->upPillarItem->transform().Find("Edge"), nullptr);
    // With Block/Cap gone the face is a single shape with an Edge beside it, where the whole atlas
    // gives a face of three sprite pieces.
    EXPECT_NE(pillar->upPillarItem->transform().Find("Face")->GetComponent<engine::ShapeRenderer>(), nullptr);
    EXPECT_NE(engine::GameObject::Find("Stars"), nullptr) << "the code-made sky has no stars";
    const auto& back = game.mgr().backSprites;
    // The sky atlas was refused, yet all three backgrounds must exist. The size is asserted first
    // because the next line indexes the list.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]->name(), "Back/Level1");
}

TEST(ScenePictures, WithoutALoaderTheSceneDrawsItsShapesSilently) {
    test_support::LogCapture log;
    // The options are left at their defaults, so assets is not switched on and no atlas is asked
    // for. That is a normal way to run, not a fault, hence no errors.
    test_support::GameHarness game;
    game.Arm();
    game.Press();
    // Holds the press for 30 frames and then runs 60 after the release, so the silence covers play
    // as well as building.
    game.Step(30);
    game.Release();
    game.Step(60);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    engine::GameObject* skin = engine::GameObject::Find("BallSkinSolid");
    ASSERT_NE(skin, nullptr);
    EXPECT_NE(skin->transform().Find("Body")->Find("Core")->GetComponent<engine::ShapeRenderer>(), nullptr);
}

TEST(ScenePictures, ManifestsThatDoNotFitTheirPictureAreRefused) {
    // Only the inside of a sprite entry; the lambda below adds the braces around it.
    const std::string sprite =
        R"("x": 2, "y": 2, "width": 10, "height": 10, "pivot": [0.5, 0.5], "pixelsPerUnit": 50)";
    // Builds a whole manifest with one sprite named A. The three closing braces end the entry, the
    // sprites object and the document.
    auto manifest = [](const std::string& head, const std::string& entry) {
        return "{" + head + R"(, "sprites": { "A": {)" + entry + "} } }";
    };
    const std::string head = R"("picture": "A.png", "width": 64, "height": 32)";
    struct Case {
        std::string text;
        bool ok;
    };
    // The first case is accepted, and each one built with the helper changes a single thing in it,
    // so a refusal can only come from that change. In the 64 by 32 picture, x 60 + 10 = 70 and y
    // 30 + 10 = 40 run over the edge. A width written as 64.0 is refused because it is not an
    // integer.
    const Case cases[] = {
        {manifest(head, sprite), true},
        {"[1, 2]", false},
        {"{\"picture\": \"A.png\", \"width\": 64, \"height\": 32}", false},
        {manifest(R"("picture": "../A.png", "width": 64, "height": 32)", sprite), false},
        {manifest(R"("picture": "A.png", "width": 64.0, "height": 32)", sprite), false},
        {manifest(R"("picture": "A.png", "width": 0, "height": 32)", sprite), false},
        {manifest(head,
                  R"("x": 60, "y": 2, "width": 10, "height": 10, "pivot": [0.5, 0.5], "pixelsPerUnit": 50)"),
         false},
        {manifest(head,
                  R"("x": 2, "y": 30, "width": 10, "height": 10, "pivot": [0.5, 0.5], "pixelsPerUnit": 50)"),
         false},
        {manifest(head,
                  R"("x": -1, "y": 2, "width": 10, "height": 10, "pivot": [0.5, 0.5], "pixelsPerUnit": 50)"),
         false},
        {manifest(head, R"("x": 2, "y": 2, "width": 10, "height": 10, "pivot": 0.5, "pixelsPerUnit": 50)"),
         false},
        {manifest(head,
                  R"("x": 2, "y": 2, "width": 10, "height": 10, "pivot": [0.5, 0.5], "pixelsPerUnit": 0)"),
         false},
        {manifest(head, R"("x": 2, "y": 2, "width": 10, "height": 10, "pivot": [0.5, 0.5])"), false},
    };
    for (const Case& c : cases) {
        SceneAtlas::Manifest out;
        std::string error;
        EXPECT_EQ(SceneAtlas::ParseManifest(c.text, out, error), c.ok) << c.text;
        // The error text must be empty exactly when the manifest is accepted, so a refusal always
        // gives a reason.
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        if (c.ok) {
            // Asserted before at(), which throws when the key is missing.
            ASSERT_EQ(out.sprites.count("A"), 1u);
            EXPECT_EQ(out.sprites.at("A").rect.width, 10.0f);
            EXPECT_EQ(out.sprites.at("A").pixelsPerUnit, 50.0f);
        }
    }
}

} // namespace
