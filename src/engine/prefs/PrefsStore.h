// The preference store: typed values (32-bit integer, 32-bit real, UTF-8 string) by key, kept in a SQLite
// file "prefs.db" in the data folder.
//
// Every value is read into memory when the store opens, so reads never touch the disk. Writes change the
// memory copy and mark the key dirty; Commit() writes every change since the last commit in one
// transaction (WAL journal, synchronous NORMAL: a committed transaction survives the process being
// killed). The frame loop commits at the end of every frame and on quit.
//
// Failures never stop play: a file that cannot be read as a store is moved aside ("prefs.db.corrupt-<UTC
// time>") and a fresh store is created; a store that cannot be written at all keeps working in memory only
// (IsMemoryOnly()); a commit that fails keeps its changes dirty and is retried by the next Commit().
//
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

namespace internal {
class PrefsDatabase;
}

class PrefsStore {
public:
    static constexpr std::string_view kFileName = "prefs.db";

    // A store that lives in memory only (tools, tests, the fallback of PlayerPrefs).
    PrefsStore();
    // Opens or creates "<folder>/prefs.db"; the folder is created when it is missing.
    explicit PrefsStore(const std::filesystem::path& folder);
    // Commits what is still dirty.
    ~PrefsStore();

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Reading an absent key, or a key stored with another type, gives the default: values are never
    // converted between types (an integer key read as a real gives 0).
    void SetInt(std::string_view key, int32_t value);
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Makes room for writing these keys (held or not yet) later without taking anything from the heap: a node
    // for each key not held yet and a change mark for each key of the store, wide enough for the longest.
    // Nothing is written or marked: the store reads the same.
    void Reserve(std::span<const std::string_view> keys);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    size_t KeyCount() const { return values_.size(); }

    // Writes every change since the last successful commit in one transaction. Returns false when the
    // write failed; the changes then stay dirty for the next call. A memory-only store has nothing to write
    // to: its changes are simply marked clean.
    bool Commit();
    bool HasUncommittedChanges() const { return clearAll_ || !dirty_.empty(); }

    // True when the store has no file behind it (made so, or its file could not be opened for writing).
    bool IsMemoryOnly() const { return database_ == nullptr; }
    // "<folder>/prefs.db", or empty for a store made in memory.
    const std::filesystem::path& FilePath() const { return file_; }

    using Value = std::variant<int32_t, float, std::string>;
    using ValueMap = std::map<std::string, Value, std::less<>>;

    // The stored value with its kind, for code that checks what it reads; nullptr for an absent key.
    // Valid until the next write to the store.
    const Value* Find(std::string_view key) const;

private:
    void Put(std::string_view key, Value value);
    void MarkDirty(std::string_view key);
    void ForgetDirty();
    void OpenFile();

    std::filesystem::path file_;
    std::unique_ptr<internal::PrefsDatabase> database_;
    ValueMap values_;
    // Keys changed or deleted since the last commit; clearAll_ when DeleteAll() came first.
    std::set<std::string, std::less<>> dirty_;
    std::vector<std::set<std::string, std::less<>>::node_type> spareDirty_; // dirty_'s nodes, for reuse
    std::vector<ValueMap::node_type> spareValues_; // nodes made by Reserve for keys not held yet
    bool clearAll_ = false;
    bool commitFailing_ = false;
};

}  // namespace engine
