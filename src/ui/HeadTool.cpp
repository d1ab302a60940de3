/*
 * Loads pictures by web address, scales them to one size and hands them out as sprites through the
 * OnFinsh event. Load answers at once from memory or with the default head where it can; otherwise
 * it starts a routine that steps a Job through cache file, download, saving and showing. The tool
 * and its jobs share one State, whose alive flag and generation tell a job whether its result is
 * still wanted. All work on the maps happens in these steps, a frame apart.
 */
#include "ui/HeadTool.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "base/CommonTool.h"
#include "base/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/WebBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "logging/XDebug.h"
#include "ui/internal/PictureCodec.h"

namespace NXBasic::UI {

using NXBasic::Common::Texture2D;
using NXBasic::Common::XDebug;
using SpritePtr = std::shared_ptr<engine::Sprite>;

// Held by shared pointer in the tool and in each job, so a job that outlives the tool can still
// read `alive` and stop.
struct HeadTool::State {
    bool alive = true;
    int generation = 0; // ClearAll starts a new one: loads of an older one end silently
    int downloads = 0;
    engine::Event<FinishHandler> OnFinsh;
    SpritePtr defaultHead;
    std::map<std::string, SpritePtr> headDic;
    // The presence of a key marks a running load; the stored value is not read.
    std::map<std::string, bool> loadDic;
    engine::Ref<engine::Component> mono;
    int _w = 256, _h = 256;
    std::filesystem::path filePath;

    bool Current(int gen) const { return alive && generation == gen; }
    void Finish(const std::string& address, const SpritePtr& head) {
        // Erased before the handlers run, so that a handler may call Load for the same address
        // again without being turned away as already loading.
        loadDic.erase(address);
        OnFinsh.Invoke(address, head);
    }
};

namespace {

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3f becomes "3f", and the 32 byte digest 64 characters.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

bool IsJpegAddress(std::string_view address) {
    // The query and fragment are cut off first, so "b.JPG?s=64" counts as a JPEG. An address
    // ending in ".jpeg" does not, and is cached as PNG.
    address = address.substr(0, address.find_first_of("?#"));
    if (address.size() < 4) return false;
    std::string tail(address.substr(address.size() - 4));
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".jpg";
}

SpritePtr MakeSprite(const Texture2D& picture, const std::string& name) {
    return engine::Sprite::Create(internal::ToTexture(picture, name));
}

// The whole file when it is no larger than the cap; nothing otherwise.
bool ReadCapped(const std::filesystem::path& file, std::string& out) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size is checked before reading, so an oversized file never gets into memory.
    if (ec || size > HeadTool::kMaxBytes) return false;
    std::ifstream in(file, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

std::span<const std::byte> Bytes(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

// One load's data, kept on the heap: the routine's frame holds only this pointer across its waits.
struct Job {
    std::shared_ptr<HeadTool::State> s;
    std::string address;
    std::filesystem::path file;
    int gen = 0;
    SpritePtr fallback;
    std::shared_ptr<Texture2D> picture;
    std::shared_ptr<engine::WebTransfer> www;
    bool failed = false;
    enum class Stage { Start, Download, Save, Show } stage = Stage::Start;

    bool Current() const { return s->Current(gen); }
    void Fail(const std::string& why) {
        XDebug::LogError("HeadTool: loading " + address + " failed: " + why);
        failed = true;
        if (Current()) s->Finish(address, fallback);
    }
    // Leaves `picture` null when there is no usable file, which sends Advance on to the download.
    // A cached picture is not scaled, as TakeDownload did that before it was saved.
    void ReadCache() {
        if (!std::filesystem::exists(file)) return;
        std::string bytes, error;
        if (ReadCapped(file, bytes))
            picture = internal::DecodePicture(Bytes(bytes), HeadTool::kMaxSide, error);
        if (picture) return;
        // A truncated or foreign file: gone, and the picture is fetched again.
        XDebug::LogWarning("HeadTool: dropping the unreadable cache file " + file.string() + " of " +
                           address);
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    void StartDownload() {
        engine::WebRequest request;
        request.url = address;
        request.maxAnswerBytes = HeadTool::kMaxBytes;
        // Counts downloads started, whether or not they succeed; cache hits leave it alone.
        ++s->downloads;
        www = engine::Engine::Require().web().Start(std::move(request));
    }
    // False when the download gave no picture (reported).
    bool TakeDownload() {
        if (www->failed()) {
            XDebug::LogErrorFormat(XDebug::kDefaultKey, "{0} download erro:{1}", address, www->errorText());
            failed = true;
            // The fallback is reported but not put in headDic, so a later Load of this address
            // tries again.
            s->Finish(address, fallback);
            return false;
        }
        std::string error;
        picture = internal::DecodePicture(Bytes(www->body), HeadTool::kMaxSide, error);
        www.reset();
        if (!picture) {
            XDebug::LogErrorFormat(XDebug::kDefaultKey, "{0} is not texture", address);
            XDebug::LogWarning("HeadTool: " + address + ": " + error);
            failed = true;
            s->Finish(address, fallback);
            return false;
        }
        if (picture->width() != s->_w || picture->height() != s->_h) {
            picture = NXBasic::Common::CommonTool::ScaleTexure(picture, s->_w, s->_h);
            // Caught in Advance, which reports it through Fail.
            if (!picture) throw std::runtime_error("the picture could not be scaled");
        }
        return true;
    }
    // A failure here is only a warning: the picture is already in memory and is shown all the
    // same.
    void SaveCache() {
        std::string encoded, error;
        if (!internal::EncodePicture(*picture, IsJpegAddress(address), encoded, error) ||
            !HeadTool::Save(Bytes(encoded), file))
            XDebug::LogWarning("HeadTool: the head of " + address + " is not cached: " +
                               (error.empty() ? "the file could not be written" : error));
    }
    void Done() {
        SpritePtr head = MakeSprite(*picture, address);
        // Stored before the event, so a handler that calls Load again is answered from memory.
        s->headDic[address] = head;
        s->Finish(address, head);
    }
};

// The load, one step a frame: true once it is over (reported, or forgotten by ClearAll or the tool going).
bool Advance(Job& job) {
    // Checked before each step. A job from before ClearAll must not touch loadDic, where a newer
    // job may hold the same address.
    if (!job.Current()) return true;
    try {
        switch (job.stage) {
            case Job::Stage::Start:
                job.s->loadDic[job.address] = true;
                job.ReadCache();
                if (job.picture) {
                    job.stage = Job::Stage::Show; // a frame after the file was read
                    return false;
                }
                job.StartDownload();
                job.stage = Job::Stage::Download;
                return false;
            case Job::Stage::Download:
                // Polled once a frame; the stage stays the same until the transfer is done.
                if (!job.www->done) return false;
                if (!job.TakeDownload()) return true;
                job.stage = Job::Stage::Save;
                return false;
            case Job::Stage::Save:
                job.SaveCache();
                job.stage = Job::Stage::Show;
                return false;
            case Job::Stage::Show:
                job.Done();
                return true;
        }
    } catch (const std::exception& e) {
        job.Fail(e.what());
    }
    return true;
}

// Kept to one wait in a loop: the load's state lives in the Job, never in the routine's frame.
engine::Routine LoadRoutine(std::shared_ptr<Job> job) {
    while (!Advance(*job))
        co_await engine::NextFrame();
}

} // namespace

HeadTool::HeadTool(engine::Component& host) : state_(std::make_shared<State>()) {
    state_->mono = &host;
}

HeadTool::~HeadTool() {
    state_->alive = false;
}

engine::Event<HeadTool::FinishHandler>& HeadTool::OnFinsh() {
    return state_->OnFinsh;
}

const SpritePtr& HeadTool::DefaultHead() {
    // Built on first use and then kept: white, with a green band 8 pixels wide along x 0 to 7 and
    // y 0 to 7.
    if (!state_->defaultHead) {
        Texture2D picture(state_->_w, state_->_h);
        const engine::Color green{0, 1, 0, 1};
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.SetPixel(x, y, x <= 7 || y <= 7 ? green : engine::Color::white());
        picture.Apply();
        state_->defaultHead = MakeSprite(picture, "default head");
    }
    return state_->defaultHead;
}

std::filesystem::path HeadTool::CacheFile(const std::string& address) {
    if (state_->filePath.empty())
        state_->filePath = engine::Application::persistentDataPath().string() + kFolder;
    // Hashing turns an address of any length and characters into a valid file name. The extension
    // follows the same test that picks the encoding in SaveCache.
    return state_->filePath / (Sha256Hex(address) + (IsJpegAddress(address) ? ".jpg" : ".png"));
}

bool HeadTool::IsLoading(const std::string& address) const {
    return state_->loadDic.count(address) > 0;
}

int HeadTool::downloads() const {
    return state_->downloads;
}

// Each early return but one reports through OnFinsh before Load returns, so listeners must be
// registered before the call.
void HeadTool::Load(const std::string& address) {
    const std::filesystem::path file = CacheFile(address);
    const SpritePtr& fallback = DefaultHead();
    if (!address.starts_with("http://") && !address.starts_with("https://")) {
        state_->OnFinsh.Invoke(address, fallback);
        return;
    }
    if (auto it = state_->headDic.find(address); it != state_->headDic.end()) {
        state_->OnFinsh.Invoke(address, it->second);
        return;
    }
    // No event here: the running load's single event answers this caller too.
    if (IsLoading(address)) return;
    engine::Component* host = state_->mono.Get();
    if (!host) {
        state_->OnFinsh.Invoke(address, fallback);
        return;
    }
    auto job = std::make_shared<Job>();
    job->s = state_;
    job->address = address;
    job->file = file;
    // The generation at the start of the load; once ClearAll raises the tool's number, the two
    // differ and the job ends.
    job->gen = state_->generation;
    job->fallback = fallback;
    host->StartCoroutine(LoadRoutine(std::move(job)));
}

// Dropped loads raise no event. Cache files and the default head stay, so the next Load of an
// address may still be served from disk.
void HeadTool::ClearAll() {
    ++state_->generation;
    state_->headDic.clear();
    state_->loadDic.clear();
}

// Writes to a ".part" file beside the target and renames it, so that a failed write never leaves
// half a picture under the final name.
bool HeadTool::Save(std::span<const std::byte> bytes, const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out write errors still held back by the buffer, and a file that never
        // opened fails here too. The stream is closed before the remove, since some systems refuse
        // to delete an open file.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}

} // namespace NXBasic::UI
