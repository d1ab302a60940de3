// The shared state of an asynchronous load (AssetRequest) and of a bundle query (BundleRequest): the
// worker thread fills the AsyncResult, the request finishes on the main thread when it is polled.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetHandle.h"
#include "engine/assets/internal/AssetLoaderState.h"
#include "engine/assets/internal/FileReading.h"

namespace engine::internal {

struct AssetRequestState {
    std::weak_ptr<AssetLoaderState> loader;
    uint64_t generation = 0;
    std::string path;
    std::filesystem::path file;
    std::shared_ptr<AsyncResult<FileContents>> read;  // while the read is in flight
    bool done = false;
    AssetHandle handle;
};

struct BundleRequestState {
    std::weak_ptr<AssetLoaderState> loader;
    uint64_t generation = 0;
    std::shared_ptr<AsyncResult<std::shared_ptr<const AssetBundle>>> index;  // while indexing
    bool done = false;
    std::shared_ptr<const AssetBundle> bundle;
};

}  // namespace engine::internal
