/*
 * Swaps alsa-lib's error handler for one that does nothing while an object of this class lives,
 * looking the setter up at run time.
 */
#include "engine/audio/internal/QuietAlsa.h"

#include <dlfcn.h>

namespace engine::internal {

namespace {
void Silent(const char*, int, const char*, int, const char*, ...) {}
} // namespace

QuietAlsa::QuietAlsa() {
    library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (library_ == nullptr) library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (library_ == nullptr) return;
    setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
    if (setHandler_) setHandler_(&Silent);
}

QuietAlsa::~QuietAlsa() {
    // Back to alsa-lib's own handler for whatever happens later.
    if (setHandler_) setHandler_(nullptr);
    // Must come last, because setHandler_ points into the library this reference keeps loaded.
    if (library_) dlclose(library_);
}

} // namespace engine::internal
