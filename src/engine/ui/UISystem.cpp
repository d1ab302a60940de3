/*
 * Turns pointer input into handler calls, and lays out and builds the canvases for drawing.
 * UIEvents lays out first and then dispatches; EnsureBuilt lays out again and builds at most once
 * per frame number. HandlePress finds its targets with RaycastAll and stores them in press_, drag_
 * and the flags, from which HandleHeld and HandleRelease carry on. Handlers are called through
 * AsHandler, which looks the Ref up afresh, because an earlier call may have destroyed or disabled
 * the component.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/internal/CanvasLayer.h"
#include "engine/ui/internal/CanvasWalk.h"

namespace engine {

namespace {

using HandlerTest = bool (PointerHandler::*)() const;

// The nearest object, this one or above, whose handler (the first on the object) passes the test.
Component* FindHandler(GameObject& from, HandlerTest test) {
    // A handler that fails the test does not end the climb, so a press and a drag from the same
    // graphic can end at different ancestors. Whether the handler is enabled is not looked at
    // here; AsHandler does that before a call.
    for (Transform* t = &from.transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (auto* h = o.GetComponent<PointerHandler>(); h && (h->*test)()) return dynamic_cast<Component*>(h);
    }
    return nullptr;
}

PointerHandler* AsHandler(const Ref<Component>& ref) {
    Component* c = ref.Get();
    if (!c || !c->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<PointerHandler*>(c);
}

bool IsAbove(const Component& handler, GameObject& object) {
    // The object itself counts, so a handler is above its own graphic.
    for (Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &handler.gameObject()) return true;
    return false;
}

} // namespace

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

UISystem& UISystem::Get() {
    return Engine::Require().System<UISystem>();
}

UISystem* UISystem::Find() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindSystem<UISystem>() : nullptr;
}

FontLibrary* UISystem::fonts() {
    // fontFailed_ keeps a missing font from being opened, and logged, again on every call.
    if (!fonts_ && !fontFailed_) {
        std::string error;
        fonts_ = FontLibrary::Open(FontLibrary::kDefaultFontPath, error);
        if (!fonts_) {
            fontFailed_ = true;
            Debug::LogError("UI: " + error + "; labels draw nothing (install fonts-wqy-microhei)");
        }
    }
    return fonts_.get();
}

void UISystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

const std::vector<Canvas*>& UISystem::sortedCanvases() {
    // Sorting orders may change at any time; an insertion sort of a handful of canvases is cheap, stable,
    // and (unlike std::stable_sort) needs no buffer.
    sorted_.assign(canvases_.begin(), canvases_.end());
    // The strict comparison leaves ties in place: orders 5, 0, 5 become 0, 5, 5 with the first 5
    // still ahead. The returned list is refilled by the next call, so do not hold on to it across
    // one.
    for (size_t i = 1; i < sorted_.size(); ++i)
        for (size_t k = i;
             k > 0 && sorted_[k - 1]->effectiveSortingOrder() > sorted_[k]->effectiveSortingOrder(); --k)
            std::swap(sorted_[k - 1], sorted_[k]);
    return sorted_;
}

void UISystem::LayoutChanged() {
    // Only moves the stamp, which is cheap to do many times a frame; RunLayout does the search
    // once per canvas when it sees the difference.
    if (UISystem* ui = Find()) ++ui->layoutStamp_;
}

void UISystem::RunLayout(Canvas& canvas) {
    if (canvas.layoutStamp_ != layoutStamp_) {
        canvas.layoutStamp_ = layoutStamp_;
        canvas.layoutGroups_.clear();
        canvas.layoutFitters_.clear();
        auto collect = [&canvas](GameObject& o) {
            if (auto* g = o.GetComponent<LayoutGroup>(); g && g->enabled())
                canvas.layoutGroups_.emplace_back(g);
            if (auto* f = o.GetComponent<ContentSizeFitter>(); f && f->enabled())
                canvas.layoutFitters_.emplace_back(f);
        };
        ui_internal::WalkCanvasObjects(canvas, collect);
    }
    // Setting sizes tells the objects (user code may run): walk copies, and keep only what is still there.
    groups_.assign(canvas.layoutGroups_.begin(), canvas.layoutGroups_.end());
    fitters_.assign(canvas.layoutFitters_.begin(), canvas.layoutFitters_.end());
    if (groups_.empty() && fitters_.empty()) return;
    // A component or object being destroyed leaves at the end of the frame; until then it is out of the layout.
    for (size_t i = fitters_.size(); i-- > 0;)
        if (ContentSizeFitter* f = fitters_[i].Get(); f && !f->IsDestroyed() && !f->gameObject().IsDestroyed())
            f->SetLayout();
    // Groups come after all the fitters, so they place children whose sizes are already fitted.
    // They run in the order the walk found them, the fitters in reverse.
    for (size_t i = 0; i < groups_.size(); ++i)
        if (LayoutGroup* g = groups_[i].Get(); g && !g->IsDestroyed() && !g->gameObject().IsDestroyed())
            g->SetLayout();
}

void UISystem::PrepareCanvases() {
    DisplayBackend& display = Engine::Require().display();
    // Fitting and layout can run user code that registers or unregisters canvases, which would
    // upset a loop over canvases_; the Refs in walk_ also let destroyed canvases be skipped. All
    // canvases are fitted before the first layout runs.
    walk_.clear();
    for (Canvas* c : canvases_)
        walk_.emplace_back(c);
    for (const Ref<Canvas>& ref : walk_)
        if (Canvas* c = ref.Get(); c && c->isActiveAndEnabled())
            c->FitScreen(display.width(), display.height());
    for (const Ref<Canvas>& ref : walk_)
        if (Canvas* c = ref.Get(); c && c->isActiveAndEnabled()) RunLayout(*c);
}

void UISystem::BuildGeometry() {
    for (Canvas* c : sortedCanvases())
        c->BuildGeometry();
}

void UISystem::EnsureBuilt() {
    const int frame = Time::frameCount();
    if (frame == builtFrame_) return;
    // Marked before the work, so a call made while building returns at once instead of starting
    // over.
    builtFrame_ = frame;
    PrepareCanvases();
    // What nothing draws is built only when asked for (Canvas::geometry).
    if (Engine::Require().display().drawable()) BuildGeometry();
}

void UISystem::Render() {
    EnsureBuilt();
}

ui_internal::RenderBridge& UISystem::renderBridge() {
    if (!bridge_) bridge_ = std::make_unique<ui_internal::RenderBridge>();
    return *bridge_;
}

void UISystem::Shutdown() {
    press_.Reset();
    drag_.Reset();
    selected_.Reset();
    // These are raw pointers, so none may outlive the shutdown. The font library is not released
    // here but with the system itself.
    canvases_.clear();
    sorted_.clear();
    walk_.clear();
    bridge_.reset();
}

void UISystem::RaycastAll(Vector2 point, std::vector<RaycastHit>& out) {
    out.clear();
    const auto& canvases = sortedCanvases();
    // Top-most first: the highest sorting order, then what is drawn last.
    for (size_t k = canvases.size(); k-- > 0;) {
        Canvas* canvas = canvases[k];
        if (!canvas->isActiveAndEnabled()) continue;
        // Where this canvas's hits begin. The walk goes in drawing order, so only this part is
        // reversed: X from a higher canvas, then A and B, ends as X, B, A.
        const size_t first = out.size();
        auto visit = [&](GameObject& o, const ui_internal::BranchState& state) {
            if (!state.blocksRaycasts) return;
            if (state.clipped && !state.clip.Contains(point)) return;
            Graphic* g = o.GetComponent<Graphic>();
            if (!g || !g->enabled() || !g->raycastTarget) return;
            // Testing in the graphic's own space takes its position, rotation and scale into
            // account.
            const Vector3 local = g->transform().InverseTransformPoint({point.x, point.y, 0});
            if (g->HitTest({local.x, local.y})) out.push_back({g, canvas});
        };
        ui_internal::WalkCanvas(*canvas, visit);
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
}

void UISystem::SetSelected(Component* component) {
    if (component == selected_.Get()) return;
    Ref<Component> old = selected_;
    // Changed before the old handler is told, so OnDeselect already sees the new selection. If it
    // selects something else in turn, the check below fails and OnSelect is not sent to a
    // component that has lost focus.
    selected_ = component;
    if (PointerHandler* h = AsHandler(old)) h->OnDeselect();
    if (selected_.Get() == component)
        if (PointerHandler* h = AsHandler(selected_)) h->OnSelect();
}

void UISystem::UIEvents() {
    // Hit tests below need this frame's rectangles.
    PrepareCanvases();
    InputSystem* input = Engine::Require().FindSystem<InputSystem>();
    if (!input) return;
    const Vector2 position = input->pointerPosition();
    if (input->RawPointerDown())
        HandlePress(*input, position);
    else if (input->RawPointerHeld())
        HandleHeld(position);
    // Tested apart from the two above, so a press and release reported in the same frame are both
    // handled.
    if (input->RawPointerUp()) HandleRelease(position);
    if (input->scrollDelta() != Vector2{}) HandleScroll(position, input->scrollDelta());
    // Comes last, so a press that moved focus sends this frame's keys to the newly selected
    // handler.
    if (PointerHandler* h = AsHandler(selected_)) h->OnUpdateSelected(*input);
}

void UISystem::HandlePress(InputSystem& input, Vector2 position) {
    RaycastAll(position, hits_);
    // Ends whatever press was under way. A press that hits nothing leaves pressActive_ false, so
    // the holding and release that follow are ignored; it also clears focus and is not claimed.
    pressActive_ = dragging_ = false;
    press_.Reset();
    drag_.Reset();
    if (hits_.empty()) {
        SetSelected(nullptr);
        return;
    }
    input.ClaimPointerForUI();
    GameObject& top = hits_.front().graphic->gameObject();
    press_ = FindHandler(top, &PointerHandler::HandlesPress);
    drag_ = FindHandler(top, &PointerHandler::HandlesDrag);
    // Held in a Ref because OnPointerDown runs before it is used. When nothing above the graphic
    // takes focus it is null, and the press clears the selection.
    Ref<Component> select = FindHandler(top, &PointerHandler::TakesFocus);
    pressActive_ = eligibleForClick_ = true;
    pressPosition_ = lastPosition_ = position;
    const PointerEventData e{position, position, {}, {}};
    if (PointerHandler* h = AsHandler(press_)) h->OnPointerDown(e);
    SetSelected(select.Get());
}

void UISystem::HandleHeld(Vector2 position) {
    if (!pressActive_) return;
    const Vector2 delta = position - lastPosition_;
    lastPosition_ = position;
    // Measured from where the press began, not from the last frame: with a threshold of 10, three
    // moves of 4 in one direction start the drag on the third, at 12. That frame sends OnBeginDrag
    // and then OnDrag, both with a delta of 4.
    if (!dragging_ && AsHandler(drag_) && (position - pressPosition_).magnitude() >= dragThreshold) {
        dragging_ = true;
        // The press becomes a drag: a handler that only takes presses lets go and will not click.
        if (press_.Get() != drag_.Get()) {
            // A component that takes both presses and drags skips this: it gets OnPointerUp at the
            // release, where dragging_ rules out the click.
            if (PointerHandler* h = AsHandler(press_)) h->OnPointerUp({position, pressPosition_, delta, {}});
            press_.Reset();
            eligibleForClick_ = false;
        }
        if (PointerHandler* h = AsHandler(drag_)) h->OnBeginDrag({position, pressPosition_, delta, {}});
    }
    if (dragging_ && delta != Vector2{})
        if (PointerHandler* h = AsHandler(drag_)) h->OnDrag({position, pressPosition_, delta, {}});
}

void UISystem::HandleRelease(Vector2 position) {
    if (!pressActive_) return;
    // Delivers the last movement first, so a final jump past the threshold counts as a drag and
    // not as a click.
    HandleHeld(position);
    pressActive_ = false;
    const PointerEventData e{position, pressPosition_, {}, {}};
    // Copied after that call, which may have reset press_, and cleared before the handlers run, so
    // they find no press left over.
    Ref<Component> press = press_, drag = drag_;
    press_.Reset();
    drag_.Reset();
    if (PointerHandler* h = AsHandler(press)) {
        h->OnPointerUp(e);
        if (eligibleForClick_ && !dragging_) {
            // Cast again after OnPointerUp, which may have changed what lies under the pointer.
            // The click needs the top-most graphic to be on the handler's object or below it, as a
            // button's caption is.
            RaycastAll(position, hits_);
            Component* c = press.Get();
            if (c && !hits_.empty() && IsAbove(*c, hits_.front().graphic->gameObject()))
                if (PointerHandler* again = AsHandler(press)) again->OnPointerClick(e);
        }
    }
    if (dragging_)
        if (PointerHandler* h = AsHandler(drag)) h->OnEndDrag(e);
    dragging_ = false;
}

void UISystem::HandleScroll(Vector2 position, Vector2 delta) {
    RaycastAll(position, hits_);
    if (hits_.empty()) return;
    // Independent of any press: the wheel goes to the nearest scroll handler above the top-most
    // graphic, even during a drag.
    Ref<Component> target = FindHandler(hits_.front().graphic->gameObject(), &PointerHandler::HandlesScroll);
    if (PointerHandler* h = AsHandler(target)) h->OnScroll({position, position, {}, delta});
}

} // namespace engine
