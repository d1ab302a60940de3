/*
 * Writes analytics events as JSON lines into one file per UTC day. The public calls build a
 * finished line on the caller's thread, stamp it with the time and push it to the Writer, whose
 * thread does the file work. OnStart creates the Writer and OnEnd destroys it, which writes out
 * what is queued. The state in between lives in one Session; only the Writer's queue has a lock,
 * so calls that touch the session must not overlap.
 */
#include "sdk/talkingdata/TalkingDataGA.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"
#include "engine/platform/SystemInfo.h"

namespace talkingdata {

namespace {

// The time travels with the text because it picks the file: a line queued just before midnight
// still goes to the day it happened.
struct Line {
    std::chrono::system_clock::time_point when;
    std::string text;
};

// Into a caller's buffer of 96 characters; answers the length.
int FormatIso(std::chrono::system_clock::time_point when, char (&out)[96]) {
    // Split into whole seconds and a rest: 1500000 microseconds become second 1 and fraction
    // 500000, printed as "01.500000Z".
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%06dZ", tm.tm_year + 1900,
                         tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                         static_cast<int>(micros % 1000000));
}

std::string Iso(std::chrono::system_clock::time_point when) {
    char out[96];
    FormatIso(when, out);
    return out;
}

// The file writer: owns the open day file; runs on its own thread between OnStart and OnEnd.
class Writer {
public:
    Writer(std::filesystem::path folder, uintmax_t cap) : folder_(std::move(folder)), cap_(cap) {
        // Started in the body, not in the initializer list: file_, path_ and size_ are declared
        // after thread_ and must be initialized before Run uses them.
        thread_ = std::thread([this] { Run(); });
    }
    // Set under the lock, the flag cannot slip in between the worker's check and its sleep. The
    // worker empties the queue before it ends, and only after the join may this thread touch
    // file_.
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        if (file_) std::fclose(file_);
    }
    void Push(Line line) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(line));
        }
        wake_.notify_one();
    }

private:
    // Takes the whole queue in one swap and writes with the lock released, so Push does not wait
    // for the disk. It returns only when stopping and empty.
    void Run() {
        std::vector<Line> batch;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty() && stopping_) return;
            batch.swap(queue_);
            lock.unlock();
            for (const Line& line : batch)
                Write(line);
            // Must be empty before the next swap, or the written lines would return to the queue
            // and be written again.
            batch.clear();
            lock.lock();
        }
    }
    void Write(const Line& line) {
        std::filesystem::path path = TalkingDataGA::DayFile(folder_, line.when);
        // Open stores the path even when it fails, so a file that cannot be opened is tried once
        // and not for every line.
        if (path != path_) Open(path);
        if (!file_) return;
        // The 1 is the newline. With a cap of 100 and 90 bytes used, a text of 9 still fits and
        // one of 10 is dropped whole, so no line is cut.
        if (size_ + line.text.size() + 1 > cap_) {
            if (!capWarned_)
                engine::Debug::LogWarning("TalkingData: " + path_.string() + " reached its cap of " +
                                          std::to_string(cap_) +
                                          " bytes; later events of the day are dropped");
            capWarned_ = true;
            return;
        }
        // One write and one flush per line: a line is in the file once its flush returns.
        std::fwrite(line.text.data(), 1, line.text.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
        size_ += line.text.size() + 1;
    }
    void Open(const std::filesystem::path& path) {
        if (file_) std::fclose(file_);
        path_ = path;
        capWarned_ = false;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        // Appends, so a restart on the same day continues the file.
        file_ = std::fopen(path.c_str(), "ab");
        if (!file_) {
            engine::Debug::LogError("TalkingData: cannot open " + path.string() + "; its events are lost");
            return;
        }
        // What earlier runs wrote that day counts towards the cap as well.
        size_ = std::filesystem::file_size(path, ec);
        if (ec) size_ = 0;
    }

    std::filesystem::path folder_;
    uintmax_t cap_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Line> queue_;
    bool stopping_ = false;
    std::thread thread_;
    // Worker only.
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    uintmax_t size_ = 0;
    bool capWarned_ = false;
};

struct Session {
    std::unique_ptr<Writer> writer;
    bool started = false;
    bool noFolderWarned = false;
    std::string appKey, channel;
    // 8 shifted by 20 bits is 8388608 bytes. OnStart copies the value into the Writer, so a change
    // during a session takes effect at the next start.
    uintmax_t cap = 8u << 20;
    TalkingDataGA::Clock clock;
    // Each account has its own heap object, so pointers handed out by SetAccount stay valid as the
    // map grows, until OnEnd clears it. The transparent comparison allows a lookup by string_view
    // without building a string.
    std::map<std::string, std::unique_ptr<TDGAAccount>, std::less<>> accounts;
};

Session& S() {
    static Session session;
    return session;
}

std::chrono::system_clock::time_point Now() {
    return S().clock ? S().clock() : std::chrono::system_clock::now();
}

// Takes the line by value to add the time. Without a Writer the line is dropped.
void Record(nlohmann::json line) {
    Session& s = S();
    if (!s.writer) return;
    auto when = Now();
    line["time"] = Iso(when);
    s.writer->Push({when, line.dump()});
}

// An event whose names and values all need no escaping, written as Record writes it (members in the order of
// their names) straight into the line: one allocation instead of one per member. False, with nothing
// written, for any other event.
bool RecordPlainEvent(Writer& writer, std::string_view eventId,
                      const std::map<std::string, std::string>& parameters) {
    namespace jt = engine::json_text;
    // Room for the fixed text. Each parameter below adds 6: four quotes, a colon and a comma.
    size_t size = 64 + eventId.size();
    if (!jt::IsPlain(eventId)) return false;
    for (const auto& [key, value] : parameters) {
        // Leaves before anything is pushed, so the caller can fall back to Record without writing
        // the event twice.
        if (!jt::IsPlain(key) || !jt::IsPlain(value)) return false;
        size += key.size() + value.size() + 6;
    }
    auto when = Now();
    char time[96];
    const int timeLength = FormatIso(when, time);
    std::string text;
    text.reserve(size + static_cast<size_t>(timeLength));
    text += '{';
    jt::AppendMember(text, "event", eventId);
    text += ',';
    jt::AppendMember(text, "kind", "event");
    text += ",\"params\":{";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) text += ',';
        first = false;
        jt::AppendMember(text, key, value);
    }
    text += "},";
    jt::AppendMember(text, "time", std::string_view(time, static_cast<size_t>(timeLength)));
    text += '}';
    writer.Push({when, std::move(text)});
    return true;
}

} // namespace

// One object per id: a repeated id returns the same pointer and records nothing new.
TDGAAccount* TDGAAccount::SetAccount(std::string_view accountId) {
    auto& accounts = S().accounts;
    auto it = accounts.find(accountId);
    if (it == accounts.end()) {
        auto account = std::make_unique<TDGAAccount>();
        account->id_ = std::string(accountId);
        // The key is read from inside the account's heap object, which stays where it is when the
        // pointer to it is moved.
        it = accounts.emplace(account->id_, std::move(account)).first;
        Record({{"kind", "account"}, {"account", it->second->id_}});
    }
    return it->second.get();
}

void TDGAAccount::SetAccountType(AccountType type) {
    type_ = type;
    Record({{"kind", "accountType"},
            {"account", id_},
            {"type", type == AccountType::ANONYMOUS ? "ANONYMOUS" : "REGISTERED"}});
}

void TalkingDataGA::OnStart(std::string_view appKey, std::string_view channelId) {
    Session& s = S();
    if (s.started) return;
    // Set even when there is no data folder: the session then counts as started, but has no Writer
    // and drops its events.
    s.started = true;
    s.appKey = std::string(appKey);
    s.channel = std::string(channelId);
    const std::filesystem::path& data = engine::Application::persistentDataPath();
    if (data.empty()) {
        if (!s.noFolderWarned)
            engine::Debug::LogWarning(
                "TalkingData: no data folder is set; analytics events are not recorded");
        s.noFolderWarned = true;
        return;
    }
    s.writer = std::make_unique<Writer>(data, s.cap);
    Record({{"kind", "start"}, {"appKey", s.appKey}, {"channel", s.channel}, {"device", GetDeviceId()}});
}

std::string TalkingDataGA::GetDeviceId() {
    // FNV-1a: stable across runs and builds, and the raw machine id stays out of the vendor's files.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : engine::SystemInfo::deviceUniqueIdentifier()) {
        // XOR first, then multiply. Swapping the two would give every device a new id.
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char out[24];
    std::snprintf(out, sizeof out, "TD%016llx", static_cast<unsigned long long>(hash));
    return out;
}

void TalkingDataGA::OnEvent(std::string_view eventId, const std::map<std::string, std::string>& parameters) {
    Session& s = S();
    if (!s.started) return;
    // True means the line is already queued. Names or values that need escaping take the slower
    // way through Record.
    if (s.writer && RecordPlainEvent(*s.writer, eventId, parameters)) return;
    Record({{"kind", "event"}, {"event", eventId}, {"params", parameters}});
}

void TalkingDataGA::OnEnd() {
    Session& s = S();
    if (!s.started) return;
    // Queued before the reset, whose destructor waits until this last line has been handled.
    // Clearing the accounts then ends the life of every pointer SetAccount gave out.
    Record({{"kind", "end"}});
    s.writer.reset();
    s.accounts.clear();
    s.started = false;
}

bool TalkingDataGA::isStarted() {
    return S().started;
}

void TalkingDataGA::SetDailyCap(uintmax_t bytes) {
    S().cap = bytes;
}

void TalkingDataGA::SetClock(Clock clock) {
    S().clock = std::move(clock);
}

// Also called by the Writer for each line to see whether the day has changed. The day is UTC: an
// event at 23:30 in a zone five hours behind goes into the next day's file.
std::filesystem::path TalkingDataGA::DayFile(const std::filesystem::path& dataFolder,
                                             std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char name[64];
    std::snprintf(name, sizeof name, "td-%04d-%02d-%02d.jsonl", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return dataFolder / "TalkingData" / name;
}

} // namespace talkingdata
