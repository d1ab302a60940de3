// The backends of headless mode: no window, no sound device, no network. Each keeps the behaviour game
// code relies on: the display has a size (the UI lays itself out against it), a voice plays for its clip's
// length on the game clock, a request fails cleanly at the next frame.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/AudioBackend.h"
#include "engine/core/DisplayBackend.h"
#include "engine/core/WebBackend.h"

namespace engine {

class NullDisplay final : public DisplayBackend {
public:
    std::string_view name() const override { return "null"; }
    bool drawable() const override { return false; }
    bool Open(const DisplayMode& mode, std::string& error) override;
    void Close() override {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    void PollEvents() override {}
    void Present() override {}
    bool ReadFrame(FramePixels& out) override;
    // A headless "window" of another size (tests of layout at several screen sizes).
    void Resize(int width, int height);

private:
    int width_ = DisplayMode{}.width;
    int height_ = DisplayMode{}.height;
};

class NullAudio final : public AudioBackend {
public:
    // Room for as many voices at once as the mixer starts with, so that playing allocates nothing.
    NullAudio() { voices_.reserve(16); }
    std::string_view name() const override { return "null"; }
    // Reads the length of WAV (RIFF PCM) and MP3 (MPEG audio frames, ID3 tags skipped) files.
    AudioClipInfo LoadClip(std::span<const std::byte> data, std::string_view label,
                           std::string& error) override;
    void ReleaseClip(AudioClipId clip) override;
    AudioVoiceId Play(AudioClipId clip, float volume, bool loop) override;
    void Stop(AudioVoiceId voice) override;
    void SetPaused(AudioVoiceId voice, bool paused) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    bool IsPlaying(AudioVoiceId voice) const override;

private:
    struct Voice {
        AudioClipId clip;
        double length = 0.0;
        double started = 0.0;   // unscaled game time the voice started, moved on by pauses
        double pausedAt = -1.0; // unscaled game time of the pause, -1 while playing
        bool loop = false;
    };
    static double Now();
    // The voice's played time so far, by the game clock.
    double Played(const Voice& voice) const;
    Voice* Find(AudioVoiceId voice);
    const Voice* Find(AudioVoiceId voice) const;

    std::map<uint32_t, double> clips_; // id to length in seconds
    // By id, in the order played; voices that have ended leave when the next one starts, so the list
    // stays as long as what sounds at once and playing allocates nothing once it has grown.
    std::vector<std::pair<uint32_t, Voice>> voices_;
    uint32_t nextClip_ = 1;
    uint32_t nextVoice_ = 1;
};

class NullWeb final : public WebBackend {
public:
    static constexpr std::string_view kError = "no network: the engine runs without a web backend";
    std::string_view name() const override { return "null"; }
    std::shared_ptr<WebTransfer> Start(WebRequest request) override;
    void Abort(const std::shared_ptr<WebTransfer>& transfer) override;
    void PollFinished() override;
    void Shutdown() override;

private:
    std::vector<std::shared_ptr<WebTransfer>> pending_;
};

// Reads a sound file's length without decoding it: WAV from its header, MP3 by walking its frames.
// Negative when the bytes are neither.
double SoundFileLength(std::span<const std::byte> data);

} // namespace engine
