/*
 * Lets the engine run without a screen, sound card or network. The display only remembers a size,
 * and the web side accepts transfers and fails them at the next poll. Audio reads a clip's length
 * from its WAV or MP3 data when it is loaded; Play then notes the clock time, and a voice counts
 * as playing until that length has passed. Voices are thus timed by the clock alone, with no
 * callback or thread.
 */
#include "engine/core/NullBackends.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Time.h"

namespace engine {

// ---- display ----

bool NullDisplay::Open(const DisplayMode& mode, std::string& error) {
    (void)error;
    Resize(mode.width, mode.height);
    return true;
}

// Keeps both sides at 1 or more, so a 0 by 0 mode becomes 1 by 1. Open goes through here for the
// same reason.
void NullDisplay::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

// There is never a picture; out is still cleared so that no earlier frame is left in it.
bool NullDisplay::ReadFrame(FramePixels& out) {
    out = {};
    return false;
}

// ---- audio ----

namespace {

// Puts the number together byte by byte, so neither alignment nor the machine's byte order
// matters. Needs four readable bytes: 44 AC 00 00 gives 44100.
uint32_t ReadLE32(const std::byte* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Length in seconds, or -1 if this is no usable WAV. Walks the chunks and divides the data size by
// the byte rate, so "fmt " has to come before "data": 352800 bytes at 176400 a second are 2
// seconds.
double WavLength(std::span<const std::byte> d) {
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return -1.0;
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= d.size()) {
        const std::byte* chunk = d.data() + at;
        uint32_t size = ReadLE32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= d.size()) {
            byteRate = ReadLE32(chunk + 8 + 8);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) return -1.0;
            // The header may claim more data than the file holds, so only bytes really present are
            // counted.
            size_t available = std::min<size_t>(size, d.size() - at - 8);
            return static_cast<double>(available) / byteRate;
        }
        at += 8 + size + (size & 1);
    }
    return -1.0;
}

// Walks MPEG audio frames (layers I to III, MPEG 1, 2 and 2.5) and sums their samples, less the encoder
// delay and padding that a LAME tag names.
double Mp3Length(std::span<const std::byte> d) {
    size_t at = 0;
    if (d.size() >= 10 && std::memcmp(d.data(), "ID3", 3) == 0) {
        auto b = [&](size_t i) { return static_cast<uint32_t>(d[i]) & 0x7f; };
        // The tag size uses seven bits of each byte: 00 00 02 01 is 2 * 128 + 1 = 257, so the
        // audio search starts at 267 with the 10 header bytes.
        at = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
    }
    // In kbit/s, by MPEG version, layer and header index. The zeros at both ends are not used,
    // since such headers are rejected before the lookup.
    static constexpr int kBitrates[2][3][16] = {
        // MPEG 1: layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
        // MPEG 2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
    static constexpr int kRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    double seconds = 0.0, trimmed = 0.0;
    int frames = 0, tagFrames = 0;
    while (at + 4 <= d.size()) {
        auto h = [&](size_t i) { return static_cast<unsigned>(d[at + i]); };
        if (h(0) != 0xff || (h(1) & 0xe0) != 0xe0) {
            if (frames > 0) break; // trailing tag or junk after the audio
            ++at;                  // junk before the first frame
            continue;
        }
        unsigned version = (h(1) >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
        unsigned layer = (h(1) >> 1) & 3;   // 3: I, 2: II, 1: III
        unsigned bitrateIndex = h(2) >> 4, rateIndex = (h(2) >> 2) & 3, padding = (h(2) >> 1) & 1;
        // Reserved values and headers that name no bitrate give no frame length to step by. Before
        // the first frame this is taken for a chance match and the search moves on one byte; later
        // it ends the audio.
        if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
            if (frames > 0) break;
            ++at;
            continue;
        }
        int li = 3 - static_cast<int>(layer);
        int bitrate = kBitrates[version == 3 ? 0 : 1][li][bitrateIndex] * 1000;
        int rate = kRates[version][rateIndex];
        int samples = li == 0 ? 384 : (li == 1 || version == 3) ? 1152 : 576;
        size_t length = li == 0 ? (12 * bitrate / rate + padding) * 4
                                : static_cast<size_t>(samples / 8 * bitrate / rate) + padding;
        if (length < 4) break;
        // An encoder's "Xing" or "Info" frame first is no audio; its LAME part holds the encoder delay and
        // the padding at the end, which a gapless decoder drops.
        const size_t end = std::min(d.size(), at + length);
        auto found = [&](const char* tag, size_t from, size_t to) -> size_t {
            for (size_t i = from; i + 4 <= std::min(to, end); ++i)
                if (std::memcmp(d.data() + i, tag, 4) == 0) return i;
            // 0 can mean "not found" because every search starts at least 4 bytes into the data.
            return 0;
        };
        if (frames == 0 && tagFrames == 0 && (found("Xing", at + 4, at + 40) || found("Info", at + 4, at + 40))) {
            ++tagFrames;
            if (size_t lame = found("LAME", at + 40, end); lame && lame + 24 <= end) {
                auto u = [&](size_t i) { return static_cast<unsigned>(d[lame + i]); };
                // Two 12-bit numbers packed in three bytes: 24 04 B0 holds a delay of 0x240 = 576
                // and a padding of 0x4B0 = 1200 samples, together 0.04 seconds at 44100 Hz.
                trimmed = static_cast<double>((u(21) << 4 | u(22) >> 4) + ((u(22) & 0xf) << 8 | u(23))) / rate;
            }
            at += length;
            continue;
        }
        seconds += static_cast<double>(samples) / rate;
        ++frames;
        at += length;
    }
    return frames > 0 ? std::max(seconds - trimmed, 0.0) : -1.0;
}

} // namespace

// Negative when the data is neither format. A WAV whose length cannot be read also goes on to the
// MP3 search.
double SoundFileLength(std::span<const std::byte> data) {
    double wav = WavLength(data);
    return wav >= 0.0 ? wav : Mp3Length(data);
}

// Keeps only the length, not the sound data. On failure error is set and an empty info comes back.
AudioClipInfo NullAudio::LoadClip(std::span<const std::byte> data, std::string_view label,
                                  std::string& error) {
    double length = SoundFileLength(data);
    if (length < 0.0) {
        error = std::string(label) + " is not a WAV or MP3 sound";
        return {};
    }
    AudioClipId id{nextClip_++};
    clips_[id.value] = length;
    return {id, length};
}

void NullAudio::ReleaseClip(AudioClipId clip) {
    clips_.erase(clip.value);
    // Voices of a released clip end with it, so none outlives its clip.
    std::erase_if(voices_, [&](const auto& v) { return v.second.clip == clip; });
}

AudioVoiceId NullAudio::Play(AudioClipId clip, float volume, bool loop) {
    (void)volume;
    auto it = clips_.find(clip.value);
    if (it == clips_.end()) return {};
    // Finished voices are cleared here, so sounds that nobody stops do not pile up. Looping voices
    // stay until Stop or the release of their clip.
    std::erase_if(voices_,
                  [this](const auto& v) { return !v.second.loop && Played(v.second) >= v.second.length; });
    AudioVoiceId id{nextVoice_++};
    voices_.emplace_back(id.value, Voice{clip, it->second, Now(), -1.0, loop});
    return id;
}

// The pointer is good only until voices_ next changes, so use it at once and do not keep it.
NullAudio::Voice* NullAudio::Find(AudioVoiceId voice) {
    for (auto& [id, v] : voices_)
        if (id == voice.value) return &v;
    return nullptr;
}

const NullAudio::Voice* NullAudio::Find(AudioVoiceId voice) const {
    return const_cast<NullAudio*>(this)->Find(voice);
}

void NullAudio::Stop(AudioVoiceId voice) {
    std::erase_if(voices_, [&](const auto& v) { return v.first == voice.value; });
}

void NullAudio::SetPaused(AudioVoiceId voice, bool paused) {
    Voice* found = Find(voice);
    if (!found) return;
    Voice& v = *found;
    double now = Now();
    if (paused && v.pausedAt < 0.0) {
        v.pausedAt = now;
    } else if (!paused && v.pausedAt >= 0.0) {
        // Moves the start forward by the length of the pause. Started at 10, paused at 12, resumed
        // at 15: the start becomes 13, and at 16 the voice has played 3 seconds.
        v.started += now - v.pausedAt;
        v.pausedAt = -1.0;
    }
}

void NullAudio::SetVolume(AudioVoiceId voice, float volume) {
    (void)voice;
    (void)volume;
}

// A sound card plays at its own pace whatever the game's time scale: so does a null voice.
double NullAudio::Now() {
    return Time::Clock().UnscaledTime();
}

// The time stands still at pausedAt during a pause. For a looping voice the result grows past the
// clip's length.
double NullAudio::Played(const Voice& v) const {
    double now = v.pausedAt >= 0.0 ? v.pausedAt : Now();
    return now - v.started;
}

// A voice paused before its end still counts as playing; an unknown or stopped one does not.
bool NullAudio::IsPlaying(AudioVoiceId voice) const {
    const Voice* v = Find(voice);
    return v && (v->loop || Played(*v) < v->length);
}

// ---- web ----

std::shared_ptr<WebTransfer> NullWeb::Start(WebRequest request) {
    (void)request;
    // Nothing is sent. The transfer stays unfinished until PollFinished, so callers go through the
    // same waiting state as with a real request.
    auto transfer = std::make_shared<WebTransfer>();
    pending_.push_back(transfer);
    return transfer;
}

void NullWeb::Abort(const std::shared_ptr<WebTransfer>& transfer) {
    // A finished transfer keeps its result, so aborting late or twice changes nothing.
    if (!transfer || transfer->done) return;
    std::erase(pending_, transfer);
    transfer->done = true;
    transfer->aborted = true;
    transfer->error = "aborted";
}

void NullWeb::PollFinished() {
    auto finished = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    pending_.clear();
    for (auto& t : finished) {
        t->done = true;
        t->error = std::string(kError);
    }
}

void NullWeb::Shutdown() {
    // Abort erases from pending_, which would upset a loop running over that same list, so the
    // loop runs over a list moved out beforehand.
    auto running = std::move(pending_);
    pending_.clear();
    for (auto& t : running)
        Abort(t);
}

} // namespace engine
