/*
 * Checks the asset generators against the files in the assets folder and against the code that
 * reads them. The first two tests compare generated bytes with the committed ones and write a set
 * into a temporary folder. The other two read the committed sounds and flag pictures, checking
 * their headers and either their playing length or their pixel size. Files are read whole through
 * Read, mostly at paths built by Shipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "assetgen/Generated.h"
#include "game/config/MapData.h"
#include "support/TempFolder.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/NullBackends.h"

namespace {

std::filesystem::path Shipped(const std::string& path) {
    return std::filesystem::path(TETHERORB_ASSETS_DIR) / "Tetherorb" / path;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a missing file shows up as a failed comparison or size check in the tests.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

TEST(AssetGenerators, MakeExactlyTheCommittedFiles) {
    std::vector<assetgen::GeneratedFile> files = assetgen::All();
    // The loop below covers only what the generators return, so the count is what notices one that
    // dropped out.
    EXPECT_EQ(files.size(), 14u);
    for (const auto& f : files)
        EXPECT_TRUE(Read(Shipped(f.path)) == f.bytes) << f.path << " differs: run tetherorb-assetgen";
}

TEST(AssetGenerators, WriteTheMapDataOnlyWhenAskedSoThatAuthoredGroupsStay) {
    test_support::TempFolder folder("assetgen");
    const std::string authored = R"({"authored": true})";
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // WriteAll runs.
        std::ofstream(folder.Path() / "MapData.asset") << authored;
    }
    std::string error;
    ASSERT_TRUE(assetgen::WriteAll(assetgen::All(), folder.Path(), error)) << error;
    EXPECT_EQ(Read(folder.Path() / "MapData.asset"), authored);
    // Shows that the first call did write the other files, and so left the map alone by choice.
    EXPECT_FALSE(Read(folder.Path() / "Config/SkinConfig.json").empty());

    // With true the set includes the map data, which now replaces the authored text in the same
    // folder.
    ASSERT_TRUE(assetgen::WriteAll(assetgen::All(true), folder.Path(), error)) << error;
    auto map = MapData::FromJson(Read(folder.Path() / "MapData.asset"), &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->Totals(), (MapData::PillarCounts{116, 119, 80, 64, 211, 160}));
}

TEST(AssetGenerators, TheSoundsAreShortFilesOfTheFormatTheirNamesSay) {
    // Must be set before Open, because SDL reads it when it starts audio; the dummy driver needs
    // no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<engine::AudioBackend> audio = engine::SdlMixerAudio::Open();
    for (const char* name :
         {"ClickBtn.mp3", "Dei.mp3", "EatPower.mp3", "ChongCi.wav", "GetGold.mp3", "Posui.wav", "Throw.mp3",
          "Catch.mp3"}) {
        SCOPED_TRACE(name);
        std::string bytes = Read(Shipped(std::string("Res/Music/") + name));
        // Stops here on a missing or tiny file, so the fixed positions read below exist.
        ASSERT_GT(bytes.size(), 44u);
        if (std::string_view(name).ends_with(".wav")) {
            EXPECT_EQ(bytes.substr(0, 4), "RIFF");
            EXPECT_EQ(bytes.substr(8, 4), "WAVE");
        } else {
            // An MPEG audio frame header: eleven set sync bits, layer III.
            EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
            // The mask keeps the last three sync bits and the two layer bits, and ignores the
            // version and checksum bits. For example, 0xFB and 0xF3 both give 0xE2. A file that
            // starts with a tag instead of a frame fails.
            EXPECT_EQ(static_cast<uint8_t>(bytes[1]) & 0xE6, 0xE2);
        }
        std::string error;
        auto clip = audio->LoadClip(std::as_bytes(std::span(bytes)), name, error);
        ASSERT_TRUE(clip.id) << error;
        EXPECT_GE(clip.lengthSeconds, 0.05);
        EXPECT_LE(clip.lengthSeconds, 0.6);
        // The silent backend of headless runs times the clip as the sound card plays it: the MP3s without
        // their encoder's delay and padding. (The clips are made at the mixer's rate: a resampled clip
        // would lose its last block.)
        EXPECT_NEAR(engine::SoundFileLength(std::as_bytes(std::span(bytes))), clip.lengthSeconds, 0.001);
        audio->ReleaseClip(clip.id);
    }
    // Later tests in this process should not inherit the driver choice.
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AssetGenerators, EveryCountryHasItsFlagPicture) {
    auto rows = nlohmann::json::parse(Read(Shipped("Config/CountryConfig.json")));
    // Without a minimum, an empty list would pass with no flag examined.
    ASSERT_GE(rows.size(), 40u);
    for (const auto& row : rows) {
        int id = row["ID"].get<int>();
        std::string png = Read(Shipped("Res/Textures/Flags/" + std::to_string(id) + ".png"));
        // The height ends at byte 23, so 24 bytes are the least that be32 below needs.
        ASSERT_GE(png.size(), 24u) << id;
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << id;
        // PNG stores numbers with the highest byte first. The cast to uint8_t comes before the
        // shift because char may be signed, and a byte of 0x80 or more would then spread ones over
        // the higher bits. Bytes 0, 0, 0, 96 give 96.
        auto be32 = [&](size_t at) {
            return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
                   (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
        };
        // The header chunk comes first: after 8 signature bytes, 4 of length and 4 of type, the
        // width is at 16 and the height at 20.
        EXPECT_EQ(be32(16), 96) << id;
        EXPECT_EQ(be32(20), 72) << id;
    }
}
