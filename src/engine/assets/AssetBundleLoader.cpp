/*
 * Turns logical paths into reference-counted assets and into folder indexes. Each load first
 * checks that the loader is alive and has AssetDatabase resolve the path; an asset load then looks
 * for the file among those already held and reads it only if it is not there. Synchronous loads
 * read on the spot, while asynchronous ones post a job whose result the request collects when it
 * is polled. Handles and requests point weakly at state_, so resetting it both marks this loader
 * as destroyed and cuts them off.
 */
#include "engine/assets/AssetBundleLoader.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/internal/AssetWorker.h"
#include "engine/assets/internal/PendingLoads.h"
#include "engine/assets/internal/QuotedPath.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using internal::AsyncResult;

// The bundle that holds `file`: the files of its folder, named below the logical folder of the path.
std::shared_ptr<const AssetBundle> IndexBundle(const fs::path& file, const std::string& folderName) {
    // An error while listing ends the loop through ec, and the bundle then holds the names
    // gathered up to that point. Only a path that is not a regular file gives nullptr.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    std::vector<std::string> paths;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which the loop condition watches: an entry whose type cannot be read
        // is skipped and the listing goes on.
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            paths.push_back(folderName + "/" + it->path().filename().string());
    }
    return std::make_shared<const AssetBundle>(folderName, std::move(paths));
}

// Cuts at the last slash: "Assets/a/b.json" gives "Assets/a". A path without a slash would give an
// empty name, but paths that passed Resolve have at least the slash of the prefix.
std::string FolderOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(path.substr(0, slash == std::string_view::npos ? 0 : slash));
}

}  // namespace

std::unique_ptr<AssetBundleLoader> AssetBundleLoader::Create(std::string_view gameName) {
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<AssetBundleLoader>(new AssetBundleLoader(std::string(gameName)));
}

AssetBundleLoader::AssetBundleLoader(std::string gameName)
    : gameName_(std::move(gameName)), state_(std::make_shared<internal::AssetLoaderState>(gameName_)) {}

AssetBundleLoader::~AssetBundleLoader() { Destroy(); }

std::string AssetBundleLoader::Context() const { return "AssetBundleLoader '" + gameName_ + "': "; }

bool AssetBundleLoader::CheckAlive(std::string_view operation, std::string_view path) const {
    if (state_ != nullptr) return true;
    Debug::LogError(Context() + std::string(operation) + " " + internal::Quoted(path) +
                    " after the loader was destroyed");
    return false;
}

// Callers run CheckAlive first; without that, a call after Destroy() would start a new thread.
internal::AssetWorker& AssetBundleLoader::Worker() {
    if (worker_ == nullptr) worker_ = std::make_unique<internal::AssetWorker>();
    return *worker_;
}

AssetHandle AssetBundleLoader::LoadAsset(std::string_view path) {
    if (!CheckAlive("LoadAsset", path)) return {};
    AssetDatabase::Resolved resolved = AssetDatabase::Resolve(path);
    if (!resolved) {
        Debug::LogError(Context() + "refused asset path " + internal::Quoted(path) + ": " + resolved.error);
        return {};
    }
    // The resolved file is the key, not the logical path, so "Assets/a/./b.json" and
    // "Assets/a/b.json" count as references on one asset. That asset keeps the logical path of the
    // load that added it.
    std::string key = resolved.file.string();
    if (AssetHandle loaded = state_->Reference(key)) return loaded;

    internal::FileContents contents = internal::ReadWholeFile(resolved.file);
    if (!contents.Ok()) {
        Debug::LogError(state_->LoadError(path, resolved.file, contents.error));
        return {};
    }
    return state_->Add(
        key, std::make_shared<const Asset>(std::string(path), resolved.file, std::move(contents.bytes)));
}

AssetRequest AssetBundleLoader::LoadAssetAsync(std::string_view path) {
    auto request = std::make_shared<internal::AssetRequestState>();
    // Starts out done so that every early return hands back a finished request; it is set to false
    // only once there is a job to wait for.
    request->done = true;
    if (!CheckAlive("LoadAssetAsync", path)) return AssetRequest(request);
    AssetDatabase::Resolved resolved = AssetDatabase::Resolve(path);
    if (!resolved) {
        Debug::LogError(Context() + "refused asset path " + internal::Quoted(path) + ": " + resolved.error);
        return AssetRequest(request);
    }
    // Already loaded: done at once, with one more reference.
    if (AssetHandle loaded = state_->Reference(resolved.file.string())) {
        request->handle = loaded;
        return AssetRequest(request);
    }
    request->done = false;
    request->loader = state_;
    request->generation = state_->Generation();
    request->path = std::string(path);
    request->file = resolved.file;
    request->read = std::make_shared<AsyncResult<internal::FileContents>>();
    // The job captures the shared result slot and its own copy of the file path, not the loader or
    // the request, so dropping the request while the read runs leaves the job with valid data.
    Worker().Post([read = request->read, file = resolved.file] { read->Set(internal::ReadWholeFile(file)); });
    return AssetRequest(request);
}

BundleRequest AssetBundleLoader::LoadBundleAsync(std::string_view path) {
    auto request = std::make_shared<internal::BundleRequestState>();
    request->done = true;
    if (!CheckAlive("LoadBundleAsync", path)) return BundleRequest(request);
    AssetDatabase::Resolved resolved = AssetDatabase::Resolve(path);
    if (!resolved) {
        Debug::LogError(Context() + "refused bundle path " + internal::Quoted(path) + ": " + resolved.error);
        return BundleRequest(request);
    }
    request->done = false;
    request->loader = state_;
    request->generation = state_->Generation();
    request->index = std::make_shared<AsyncResult<std::shared_ptr<const AssetBundle>>>();
    // The folder name is built here, as an owned string, because path is only a view and may be
    // gone when the job runs. It comes from the logical path, so the names in the bundle can be
    // passed to LoadAsset. Nothing is looked up beforehand: each call indexes the folder again.
    Worker().Post([index = request->index, file = resolved.file, folder = FolderOf(path)] {
        index->Set(IndexBundle(file, folder));
    });
    return BundleRequest(request);
}

void AssetBundleLoader::Release(const AssetHandle& handle) {
    if (handle.reference_ == 0) return;
    if (state_ == nullptr) {
        Debug::LogError(Context() + "Release after the loader was destroyed");
        return;
    }
    // Two weak pointers share an owner when neither orders before the other. This also works for a
    // handle whose loader is already gone, where lock() would give only null. Without the test, a
    // reference number from another loader would be looked up in this one.
    std::weak_ptr<internal::AssetLoaderState> mine = state_;
    bool sameLoader = !mine.owner_before(handle.loader_) && !handle.loader_.owner_before(mine);
    if (!sameLoader) {
        Debug::LogError(Context() + "Release of a handle that another loader gave; nothing released");
        return;
    }
    if (!state_->Release(handle.reference_)) {
        Debug::LogError(Context() + "Release of a handle that was already released; nothing released");
    }
}

void AssetBundleLoader::ReleaseAll() {
    if (state_ != nullptr) state_->ReleaseAll();
}

// A second call returns at once, so the destructor may follow an explicit Destroy(). The state
// goes before the worker, so by the time the wait for a running read begins, handles and requests
// already see no loader.
void AssetBundleLoader::Destroy() {
    if (state_ == nullptr) return;
    state_->ReleaseAll();
    state_.reset();
    // Waits for the file being read, if any; queued jobs are dropped.
    worker_.reset();
}

// Resolves the path as the loads do, so that the count belongs to the file whichever spelling is
// asked for.
int AssetBundleLoader::ReferenceCount(std::string_view path) const {
    if (state_ == nullptr) return 0;
    AssetDatabase::Resolved resolved = AssetDatabase::Resolve(path);
    return resolved ? state_->ReferenceCount(resolved.file.string()) : 0;
}

size_t AssetBundleLoader::LoadedAssetCount() const { return state_ != nullptr ? state_->AssetCount() : 0; }

}  // namespace engine
