#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/NullBackends.h"
#include "support/LogCapture.h"
#include "../bench/AllocationCounter.h" // counts this program's allocations

using namespace engine;

namespace {

std::vector<std::byte> Bytes(const std::vector<unsigned char>& v) {
    std::vector<std::byte> out(v.size());
    std::memcpy(out.data(), v.data(), v.size());
    return out;
}

// Appends the lowest byte first whatever the host's byte order, as RIFF fields require: 8000
// (0x1F40) becomes 40 1F 00 00.
void PutLE32(std::vector<unsigned char>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}

// A PCM WAV of the given length: 8 kHz, mono, 16 bits.
std::vector<std::byte> Wav(double seconds) {
    // 8000 samples of 2 bytes make 16000 bytes a second, so 0.75 s gives 12000 bytes.
    uint32_t data = static_cast<uint32_t>(seconds * 16000);
    std::vector<unsigned char> v = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8
    // of data header make 36.
    PutLE32(v, 36 + data);
    for (char c : std::string("WAVEfmt "))
        v.push_back(static_cast<unsigned char>(c));
    PutLE32(v, 16);
    v.insert(v.end(), {1, 0, 1, 0}); // PCM, mono
    PutLE32(v, 8000);
    PutLE32(v, 16000);
    // Two bytes per sample frame, 16 bits per sample; both must agree with the byte rate above.
    v.insert(v.end(), {2, 0, 16, 0});
    for (char c : std::string("data"))
        v.push_back(static_cast<unsigned char>(c));
    PutLE32(v, data);
    v.resize(v.size() + data);
    return Bytes(v);
}

// MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz (417 bytes, 1152 samples each), behind an ID3v2 tag.
std::vector<std::byte> Mp3(int frames) {
    // The tag's last size byte, 5, covers the bytes 1 to 5 after the 10-byte header, so a reader
    // must skip 15 bytes to reach the first frame.
    std::vector<unsigned char> v = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 5};
    for (int i = 0; i < frames; ++i) {
        // 144 * 128000 / 44100 is 417.96, cut to 417 because the header's padding bit is clear.
        std::vector<unsigned char> f(417, 0);
        f[0] = 0xff, f[1] = 0xfb, f[2] = 0x90, f[3] = 0x64;
        v.insert(v.end(), f.begin(), f.end());
    }
    return Bytes(v);
}

} // namespace

TEST(MainThreadQueue, WorkFromAnyThreadRunsAtTheStartOfTheNextFrameInPostingOrder) {
    Engine engine;
    std::vector<int> ran;
    int phaseSeen = -1;
    auto queue = engine.mainThreadQueue();
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            queue->Post([&, i] { ran.push_back(i); });
        queue->Post([&] { phaseSeen = engine.framePhase(); });
    });
    // Joining first guarantees that all 101 posts are queued before the frame, and that the worker
    // no longer uses these locals.
    worker.join();
    EXPECT_TRUE(ran.empty());
    engine.RunFrame();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[i], i);
    EXPECT_EQ(phaseSeen, 1);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsAFrameAndAThrowIsLoggedNotFatal) {
    test_support::LogCapture log;
    Engine engine;
    auto queue = engine.mainThreadQueue();
    int second = 0;
    queue->Post([&] {
        // Posted before the throw, so it is already queued when its poster fails; it must run in
        // the second frame, not in the drain under way.
        queue->Post([&] { ++second; });
        throw std::runtime_error("worker answer broken");
    });
    engine.RunFrame();
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(log.HasPart("worker answer broken"));
    engine.RunFrame();
    EXPECT_EQ(second, 1);
}

TEST(MainThreadQueue, AWorkerThatOutlivesTheEngineIsRefused) {
    std::shared_ptr<MainThreadQueue> queue;
    bool ran = false;
    {
        Engine engine;
        queue = engine.mainThreadQueue();
        queue->Post([&] { ran = true; }); // never drained: the engine shuts down first
    }
    EXPECT_FALSE(queue->Post([&] { ran = true; }));
    EXPECT_FALSE(ran);
    // Shutdown also discards the work that was still waiting, so nothing is left that refers to
    // the dead engine.
    EXPECT_EQ(queue->pending(), 0u);
}

TEST(NullBackends, AnEngineWithoutBackendsRunsOnTheNullOnes) {
    Engine engine;
    EXPECT_EQ(engine.display().name(), "null");
    EXPECT_FALSE(engine.display().drawable());
    EXPECT_EQ(engine.display().width(), 720);
    EXPECT_EQ(engine.display().height(), 1280);
    FramePixels pixels;
    EXPECT_FALSE(engine.display().ReadFrame(pixels));
    EXPECT_EQ(engine.audio().name(), "null");
    EXPECT_EQ(engine.web().name(), "null");
}

TEST(NullBackends, ARequestFailsCleanlyAtTheNextFrameAndAnAbortIsFinal) {
    Engine engine;
    WebRequest request;
    request.url = "http://127.0.0.1:1/";
    auto failed = engine.web().Start(request);
    auto aborted = engine.web().Start(request);
    EXPECT_FALSE(failed->done);
    // Aborted before the frame that fails the other request; that frame must not replace the
    // "aborted" error.
    engine.web().Abort(aborted);
    engine.RunFrame();
    EXPECT_TRUE(failed->done);
    EXPECT_EQ(failed->status, 0);
    EXPECT_FALSE(failed->error.empty());
    EXPECT_TRUE(aborted->aborted);
    EXPECT_EQ(aborted->error, "aborted");
}

TEST(NullBackends, SoundLengthsAreReadFromWavHeadersAndMp3Frames) {
    EXPECT_NEAR(SoundFileLength(Wav(0.75)), 0.75, 1e-4);
    // 38 frames last about 0.9927 s; one frame is 26 ms, so a single miscounted frame fails the
    // check.
    EXPECT_NEAR(SoundFileLength(Mp3(38)), 38 * 1152 / 44100.0, 1e-6);
    std::vector<std::byte> junk(64, std::byte{0x41});
    // A negative length means unreadable, which keeps it apart from a sound of zero length.
    EXPECT_LT(SoundFileLength(junk), 0.0);
    EXPECT_LT(SoundFileLength({}), 0.0);
}

TEST(NullBackends, AVoicePlaysForItsClipsLengthOnTheGameClockAndPausesHoldIt) {
    Engine engine({.clock = ClockMode::Manual});
    AudioBackend& audio = engine.audio();
    std::string error;
    auto bad = audio.LoadClip(std::vector<std::byte>(10), "Res/Music/broken.mp3", error);
    EXPECT_FALSE(bad.id);
    EXPECT_NE(error.find("Res/Music/broken.mp3"), std::string::npos);

    auto wav = Wav(1.0);
    auto clip = audio.LoadClip(wav, "click.wav", error);
    ASSERT_TRUE(clip.id);
    AudioVoiceId once = audio.Play(clip.id, 1.0f, false);
    AudioVoiceId looped = audio.Play(clip.id, 1.0f, true);
    AudioVoiceId paused = audio.Play(clip.id, 1.0f, false);
    engine.clock().Advance(0.5);
    // Paused with 0.5 s played. The next 0.6 s ends the unpaused voice at 1.1 s but does not count
    // here; after resuming, 0.4 s brings this one to 0.9 s and 0.2 s more takes it past its end.
    audio.SetPaused(paused, true);
    engine.clock().Advance(0.6);
    EXPECT_FALSE(audio.IsPlaying(once));
    EXPECT_TRUE(audio.IsPlaying(looped));
    EXPECT_TRUE(audio.IsPlaying(paused));
    audio.SetPaused(paused, false);
    engine.clock().Advance(0.4);
    EXPECT_TRUE(audio.IsPlaying(paused));
    engine.clock().Advance(0.2);
    EXPECT_FALSE(audio.IsPlaying(paused));
    // Releasing the clip ends even a looping voice, and its id starts no new ones.
    audio.ReleaseClip(clip.id);
    EXPECT_FALSE(audio.IsPlaying(looped));
    EXPECT_FALSE(audio.Play(clip.id, 1.0f, false));
}

TEST(NullBackends, SoundingAsManyVoicesAtOnceAsTheMixerStartsWithAllocatesNothing) {
    Engine engine({.clock = ClockMode::Manual});
    AudioBackend& audio = engine.audio();
    std::string error;
    auto wav = Wav(1.0);
    auto clip = audio.LoadClip(wav, "click.wav", error);
    ASSERT_TRUE(clip.id);
    // Read after the clip is loaded, so that only the allocations made by Play are counted.
    const uint64_t before = bench_support::AllocationCountThisThread();
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(audio.Play(clip.id, 1.0f, true));
    EXPECT_EQ(bench_support::AllocationCountThisThread() - before, 0u);
}
