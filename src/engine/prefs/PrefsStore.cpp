/*
 * Holds all preferences in a map and writes the changed ones to a database file in batches.
 * Setters go through Put, which changes values_ and marks the key in dirty_; Commit hands both to
 * the database and clears the marks only when the write succeeded. A null database_ is what makes
 * a store memory-only. Map and set nodes are recycled through spareValues_ and spareDirty_, so
 * that keys reserved or committed before can change again without a heap call.
 */
#include "engine/prefs/PrefsStore.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/prefs/internal/PrefsDatabase.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using internal::PrefsDatabase;

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Appends to the file name itself: "prefs.db" and "-wal" give "prefs.db-wal", where the path
// operator / would name an entry in a folder.
fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Renames the store and its -wal/-shm files to "<file>.corrupt-<UTC time>[-n]" (keeping the pair
// together, so the moved copy can still be opened by hand). Gives the new name, or nullopt with error set.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    std::error_code ec;
    std::string stamp = ".corrupt-" + UtcStamp();
    fs::path target = WithSuffix(file, stamp);
    // The stamp counts whole seconds, so a second move within the same second takes "-1", the next
    // "-2". A leftover -wal under the name also rules it out, or it would be paired with the wrong
    // main file.
    for (int n = 1; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n) {
        target = WithSuffix(file, stamp + "-" + std::to_string(n));
    }
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (std::string_view side : {"-wal", "-shm"}) {
        fs::path from = WithSuffix(file, side);
        if (fs::exists(from, ec)) fs::rename(from, WithSuffix(target, side), ec);
        if (ec) {
            // The main file moved already; a stale side file that stays behind would be replayed into the
            // fresh store, so remove it rather than keep it.
            fs::remove(from, ec);
        }
    }
    return target;
}

}  // namespace

// Defined here and not in the header because destroying the unique_ptr member needs the full type
// of PrefsDatabase.
PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(const fs::path& folder) : file_(folder / kFileName) { OpenFile(); }

PrefsStore::~PrefsStore() {
    if (database_ != nullptr && HasUncommittedChanges()) Commit();
}

void PrefsStore::OpenFile() {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);

    PrefsDatabase::OpenResult opened = PrefsDatabase::Open(file_, values_);
    if (opened.status == PrefsDatabase::OpenStatus::Unreadable) {
        std::string moveError;
        std::optional<fs::path> moved = MoveAside(file_, moveError);
        if (moved) {
            Debug::LogError("Preference store '" + file_.string() + "' cannot be read (" + opened.error +
                            "); moved it to '" + moved->string() + "' and started a fresh store");
            // The second result passes through the check below as well, so a fresh store that
            // cannot be opened also ends up memory-only.
            opened = PrefsDatabase::Open(file_, values_);
        } else {
            Debug::LogError("Preference store '" + file_.string() + "' cannot be read (" + opened.error +
                            ") and cannot be moved aside (" + moveError +
                            "); preferences are kept in memory only and will not be saved");
            values_.clear();
            return;
        }
    }
    if (opened.status != PrefsDatabase::OpenStatus::Ok) {
        Debug::LogError("Preference store '" + file_.string() + "' cannot be written (" + opened.error +
                        "); preferences are kept in memory only and will not be saved");
        // Keep what the file holds, if it can still be read, so settings stay as the player left them.
        PrefsDatabase::ReadOnly(file_, values_);
        return;
    }
    // The only place that sets database_; every earlier return leaves the store memory-only.
    database_ = std::move(opened.database);
}

const PrefsStore::Value* PrefsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void PrefsStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Setting an equal value leaves the key clean, so repeating it every frame causes no
        // write. A change of type counts as a change: integer 1 and real 1 differ.
        if (it->second == value) return;
        it->second = std::move(value);
    } else if (auto spare = std::find_if(spareValues_.begin(), spareValues_.end(),
                                         [key](const ValueMap::node_type& n) { return n.key() == key; });
               spare != spareValues_.end()) {
        spare->mapped() = std::move(value);
        values_.insert(std::move(*spare));
        // The insert left this handle empty, and the search above reads the key of every handle in
        // the vector, so it must go.
        spareValues_.erase(spare);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key);
}

void PrefsStore::Reserve(std::span<const std::string_view> keys) {
    size_t longest = 0;
    for (std::string_view key : keys) {
        longest = std::max(longest, key.size());
        // Searched again for each key, so a key listed twice gets one node.
        const bool spared = std::any_of(spareValues_.begin(), spareValues_.end(),
                                        [key](const ValueMap::node_type& n) { return n.key() == key; });
        if (values_.find(key) != values_.end() || spared) continue;
        ValueMap made;
        // A map node can only be made inside a map: build it in a temporary one, then extract it
        // so that it outlives that map.
        spareValues_.push_back(made.extract(made.try_emplace(std::string(key)).first));
    }
    for (const auto& [key, value] : values_)
        longest = std::max(longest, key.size());
    // Every key held or reserved may be changed within one frame.
    const size_t marks = values_.size() + spareValues_.size();
    // Room for every mark to come back at once, so that ForgetDirty does not grow the vector. With
    // 3 keys held and 1 spare value, marks is 4; if 1 key is dirty now, the loop below fills
    // spareDirty_ up to 3.
    spareDirty_.reserve(marks);
    std::set<std::string, std::less<>> made;
    while (dirty_.size() + spareDirty_.size() < marks) {
        // The text is a throwaway; MarkDirty overwrites it with the real key.
        made.emplace(std::to_string(spareDirty_.size()));
        spareDirty_.push_back(made.extract(made.begin()));
    }
    for (auto& node : spareDirty_)
        node.value().reserve(longest);
}

void PrefsStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Value* value = Find(key);
    const int32_t* i = value != nullptr ? std::get_if<int32_t>(value) : nullptr;
    return i != nullptr ? *i : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    const float* f = value != nullptr ? std::get_if<float>(value) : nullptr;
    return f != nullptr ? *f : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    const std::string* s = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return s != nullptr ? *s : std::string(defaultValue);
}

void PrefsStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) != dirty_.end()) return;
    if (spareDirty_.empty()) {
        dirty_.emplace(key);
        return;
    }
    // A node of an earlier commit, its string's room with it: the keys changed every frame allocate nothing.
    auto roomy = std::find_if(spareDirty_.rbegin(), spareDirty_.rend(),
                              [&](const auto& n) { return n.value().capacity() >= key.size(); });
    // Brings the roomy node to the back, where it can be popped cheaply. If none is wide enough,
    // the last node is used and its string grows.
    if (roomy != spareDirty_.rend()) std::iter_swap(roomy, spareDirty_.rbegin());
    std::set<std::string, std::less<>>::node_type node = std::move(spareDirty_.back());
    spareDirty_.pop_back();
    // The key may be rewritten only while the node is outside the set; inserting it then finds its
    // sorted place.
    node.value().assign(key);
    dirty_.insert(std::move(node));
}

void PrefsStore::ForgetDirty() {
    while (!dirty_.empty())
        spareDirty_.push_back(dirty_.extract(dirty_.begin()));
}

bool PrefsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // A marked key with no entry in values_ is how a deletion reaches the database.
    MarkDirty(key);
}

void PrefsStore::DeleteAll() {
    values_.clear();
    // Clearing everything covers the earlier marks. Keys set from here on are marked anew and
    // written after the clear.
    ForgetDirty();
    clearAll_ = true;
}

bool PrefsStore::Commit() {
    if (!HasUncommittedChanges()) return true;
    if (database_ == nullptr) {
        // Without a file the marks serve no purpose, and dropping them returns their nodes for
        // reuse.
        ForgetDirty();
        clearAll_ = false;
        return true;
    }
    std::string error;
    // Takes the values as they are now, so a retry after a failure writes the latest value of each
    // key, not the one that failed.
    if (!database_->Write(clearAll_, dirty_, values_, error)) {
        // Logged once per run of failures: the frame loop commits every frame.
        if (!commitFailing_) {
            Debug::LogError("Preference store '" + file_.string() + "': commit failed (" + error +
                            "); the changes are kept and written by a later commit");
        }
        commitFailing_ = true;
        return false;
    }
    if (commitFailing_) Debug::Log("Preference store '" + file_.string() + "': commits succeed again");
    commitFailing_ = false;
    ForgetDirty();
    // Left set, it would make the next commit wipe the keys just written, as they are no longer
    // marked.
    clearAll_ = false;
    return true;
}

}  // namespace engine
