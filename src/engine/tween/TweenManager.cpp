/*
 * Owns one tween store and passes calls on to it, feeding it the frame's game and unscaled time
 * from Animate, or times of the caller's choice through Advance.
 */
#include "engine/tween/TweenManager.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/internal/LerpCore.h"
#include "engine/tween/internal/TweenStore.h"

namespace engine {

namespace {
// Handles carry the serial of the manager that made them, so a handle kept from an earlier engine
// never reaches a later engine's tweens.
std::atomic<uint32_t> g_nextSerial{1};
}  // namespace

// The first serial is 1, which leaves 0 to mark a handle that no manager made.
TweenManager::TweenManager() : store_(std::make_unique<tween_internal::TweenStore>(g_nextSerial++)) {}

// Defaulted here because unique_ptr needs the full TweenStore type to delete it, and the header
// only declares it.
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Get() { return Engine::Require().System<TweenManager>(); }

TweenDefaults& TweenManager::defaults() { return store_->defaults; }

void TweenManager::Animate() { store_->Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenManager::Shutdown() { store_->Clear(); }

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) { store_->Advance(deltaTime, unscaledDeltaTime); }

int TweenManager::ActiveCount() const { return store_->ActiveCount(); }

namespace {
template <typename T> std::unique_ptr<tween_internal::ValueCore> MakeLerpCore() {
    // Spare cores only hold memory ready, so they need no getter or setter yet.
    return std::make_unique<tween_internal::LerpCore<T>>(nullptr, nullptr, T{});
}
size_t Count(int n) {
    // A negative count becomes 0; cast straight to size_t, -1 would ask for a huge reserve.
    return n > 0 ? static_cast<size_t>(n) : 0;
}
} // namespace

void TweenManager::Reserve(int tweens, int floats, int vectors, int colors) {
    store_->Reserve(Count(tweens));
    store_->ReserveSpares(&MakeLerpCore<float>, Count(floats));
    store_->ReserveSpares(&MakeLerpCore<Vector3>, Count(vectors));
    store_->ReserveSpares(&MakeLerpCore<Color>, Count(colors));
}

int TweenManager::KillAll(bool complete) { return store_->KillAll(complete); }

}  // namespace engine
