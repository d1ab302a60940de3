/*
 * Answers ad loads from the simulated network. The three load methods go through Answer, which
 * draws the outcome at once and queues its delivery after the drawn latency; the listener then
 * gets either its error or a freshly made ad object. For native ads, the answer is built as
 * Java-like objects whose methods are lambdas.
 */
#include "sdk/union/AdNative.h"

#include <vector>

#include "engine/platform/AndroidJavaException.h"
#include "sdk/union/FullScreenVideoAd.h"
#include "sdk/union/RewardVideoAd.h"
#include "sdk/union/SimulatedNetwork.h"

namespace ByteDance::Union {

namespace {

int& LoadersMade() {
    static int count = 0;
    return count;
}

// Runs the answer of one load: the listener's error, or `loaded` with the listener.
template <typename L, typename F> void Answer(std::weak_ptr<L> listener, F loaded) {
    auto& net = SimulatedNetwork::Instance();
    ++net.loadsStarted;
    LoadOutcome o = net.NextLoad();
    net.After(o.latency, [listener, o, loaded] {
        // Locked at delivery, so a pending load does not keep its listener alive, while the lock
        // holds it for the length of the callback.
        auto l = listener.lock();
        if (!l) return;
        if (o.fill)
            loaded(*l, o);
        else
            l->OnError(o.errorCode, o.errorMessage);
    });
}

engine::AndroidJavaObject NativeList(const LoadOutcome& o) {
    std::vector<engine::AndroidObjectPtr> ads;
    if (!o.emptyNative) {
        auto ad = std::make_shared<engine::AndroidInstance>("com.bytedance.sdk.openadsdk.TTNativeAd");
        // The viewer's time is drawn when the Android side shows the ad.
        ad->Define("getViewerSeconds", 0, [](auto) {
            return engine::AndroidValue(SimulatedNetwork::Instance().NextView(true).seconds);
        });
        ads.push_back(std::move(ad));
    }
    auto list = std::make_shared<engine::AndroidInstance>("java.util.ArrayList");
    // Both lambdas capture the vector by value, so the list keeps its ads alive after this
    // function returns.
    list->Define("size", 0, [ads](auto) { return engine::AndroidValue(static_cast<int32_t>(ads.size())); });
    list->Define("get", 1, [ads](std::span<const engine::AndroidValue> args) {
        const auto* i = std::get_if<int32_t>(&args[0]);
        // An argument that is not an int32 is treated like an index out of range. With one ad,
        // get(0) answers and get(1) throws; an empty list throws for any index.
        if (!i || *i < 0 || static_cast<size_t>(*i) >= ads.size())
            throw engine::AndroidJavaException("java.lang.IndexOutOfBoundsException");
        return engine::AndroidValue(ads[static_cast<size_t>(*i)]);
    });
    return engine::AndroidJavaObject(list);
}

} // namespace

std::shared_ptr<AdNative> AdNative::CreateAdNative() {
    auto loader = std::make_shared<AdNative>();
    // Ids count up from 1 across the process; a loader made without this call keeps 0.
    loader->id_ = ++LoadersMade();
    return loader;
}

void AdNative::LoadRewardVideoAd(const AdSlot& slot, std::weak_ptr<IRewardVideoAdListener> listener) {
    // The code id is copied into the closure, since the slot reference may be gone by the time the
    // answer runs.
    Answer(listener, [id = slot.codeId](IRewardVideoAdListener& l, const LoadOutcome&) {
        l.OnRewardVideoAdLoad(std::make_shared<RewardVideoAd>(id));
    });
}

void AdNative::LoadFullScreenVideoAd(const AdSlot& slot, std::weak_ptr<IFullScreenVideoAdListener> listener) {
    Answer(listener, [id = slot.codeId](IFullScreenVideoAdListener& l, const LoadOutcome&) {
        l.OnFullScreenVideoAdLoad(std::make_shared<FullScreenVideoAd>(id));
    });
}

void AdNative::LoadNativeAd(const AdSlot&, std::weak_ptr<INativeAdListener> listener) {
    Answer(listener, [](INativeAdListener& l, const LoadOutcome& o) {
        l.OnNativeAdLoad(NativeList(o), std::make_shared<NativeAd>());
    });
}

} // namespace ByteDance::Union
