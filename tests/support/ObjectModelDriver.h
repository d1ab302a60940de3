// Drives an engine with random operations on its object model, at random points of the frame and from
// inside every kind of callback (steps, OnEnable/OnDisable/OnDestroy, routines, event handlers, scene
// builders, hierarchy notifications), and checks the model's invariants after every frame:
//   - every live object is reachable from exactly one scene, with parent and child links that agree;
//   - every handle of a destroyed object or component is empty;
//   - every component of an inactive object is disabled, every enabled one of an active object enabled;
//   - the frame's steps come only to started components enabled on active objects;
//   - OnDestroy never runs twice, and runs for every component that had Awake (checked when it is freed);
//   - the cached active flags and world positions agree with the tree.
// The choices come from a Source (a seeded generator in the unit test, the input bytes in the fuzz
// target), so a failing run can be replayed. Violations are collected as text.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace test_support {

// Run alternates a few direct operations with a frame and a Check. Within a frame the engine calls
// the Actors, whose callbacks go through Act back into Operate, so changes land in the middle of
// the engine's own work. An Actor records the callbacks it received, and Step and Check compare
// that record with what the engine says. Random choices pass through Pick, so the order of draws
// is part of a replay: adding, dropping or moving a Pick changes what a recorded seed or input
// does.
class ObjectModelDriver {
public:
    // Answers a number below `bound` (bound >= 1); `exhausted` tells the driver to stop acting.
    struct Source {
        std::function<uint32_t(uint32_t bound)> pick;
        // Without an end of input, a run is bounded by its frame count and kMaxOperations.
        std::function<bool()> exhausted = [] { return false; };
    };

    explicit ObjectModelDriver(Source source) : source_(std::move(source)) { current_ = this; }
    ~ObjectModelDriver() { current_ = nullptr; }

    std::vector<std::string> violations;
    int operations = 0;

    // Runs frames on a fresh engine (shut down at the end) and checks after each.
    void Run(int frames) {
        {
            // The inner block destroys the engine before alive_ is read below it.
            engine::Engine engine;
            engine_ = &engine;
            engine.AddSystem<Probe>();
            for (const char* name : {"Level1", "Level2"})
                engine.RegisterScene(name, [this](engine::Scene&) {
                    // Pick(3) answers 0 to 2, so a scene starts with one to three objects.
                    int n = 1 + static_cast<int>(Pick(3));
                    for (int i = 0; i < n; ++i) Create(nullptr);
                    Act("scene builder");
                });
            engine.RegisterPrefab("Pair", [this](engine::Transform* parent) -> engine::GameObject& {
                engine::GameObject& o = Create(parent);
                Create(&o.transform());
                return o;
            });
            for (int i = 0; i < 6; ++i) Create(nullptr);
            for (int f = 0; f < frames && !source_.exhausted(); ++f) {
                int between = static_cast<int>(Pick(3));
                // Operate does not test the bound itself; this loop and Act do so before calling
                // it, which keeps operations from passing kMaxOperations.
                for (int i = 0; i < between && operations < kMaxOperations; ++i) Operate("between frames");
                engine.RunFrame();
                Check();
            }
            // Cleared while the engine still exists: callbacks that run during its shutdown are
            // still recorded and can report violations, but Act returns at once and changes
            // nothing more.
            engine_ = nullptr;
        }
        if (alive_ != 0) Violation(std::to_string(alive_) + " actors outlived their engine");
    }

private:
    class Probe : public engine::EngineSystem {};

    // A component that reports its lifecycle and acts from inside it.
    class Actor : public engine::Component {
    public:
        // Ids start at 1 and are not reused, so an id in destroyed_ cannot come to mean a later
        // actor.
        explicit Actor(ObjectModelDriver& d) : d_(d), id_(++d.nextId_) { ++d_.alive_; }
        ~Actor() override {
            --d_.alive_;
            // A component freed before its Awake is owed no OnDestroy.
            if (awoken_ && destroys_ == 0) d_.Violation("actor " + std::to_string(id_) + " freed without OnDestroy");
        }
        int id() const { return id_; }
        // What the OnEnable and OnDisable calls add up to, as opposed to the engine's own
        // enabled(); Check compares the two.
        bool enabledNow() const { return enabled_; }
        bool awoken() const { return awoken_; }
        void Heard() { d_.Act("event handler"); }
        // Waits one to four times, in a randomly chosen way, and may act after each wait, so the
        // model also changes from wherever the engine resumes routines.
        engine::Routine Wander() {
            int turns = 1 + static_cast<int>(d_.Pick(4));
            for (int i = 0; i < turns; ++i) {
                switch (d_.Pick(4)) {
                    case 0: co_await engine::NextFrame(); break;
                    // Waits 0, 0.02, 0.04 or 0.06 seconds.
                    case 1: co_await engine::WaitForSeconds(0.02f * static_cast<float>(d_.Pick(4))); break;
                    case 2: co_await engine::WaitForEndOfFrame(); break;
                    // The condition draws anew whenever it is evaluated. On exhausted input Pick
                    // answers 0, which makes it true, so the wait can still end.
                    default: co_await engine::WaitUntil([this] { return d_.Pick(2) == 0; }); break;
                }
                d_.Act("routine");
            }
        }

    protected:
        void Awake() override {
            // The record is updated before Act here and in the callbacks below, because Act may
            // cause further callbacks on this same actor. If OnEnable acted first and that
            // disabled the actor, OnDisable would find enabled_ still false and report a false
            // violation.
            awoken_ = true;
            d_.Act("Awake");
        }
        void OnEnable() override {
            if (enabled_) d_.Violation("OnEnable twice on actor " + std::to_string(id_));
            enabled_ = true;
            d_.Act("OnEnable");
        }
        void Start() override {
            started_ = true;
            d_.Act("Start");
        }
        void FixedUpdate() override { Step("FixedUpdate"); }
        void Update() override { Step("Update"); }
        void LateUpdate() override { Step("LateUpdate"); }
        void OnDisable() override {
            if (!enabled_) d_.Violation("OnDisable without OnEnable on actor " + std::to_string(id_));
            enabled_ = false;
            d_.Act("OnDisable");
        }
        void OnDestroy() override {
            if (++destroys_ > 1) d_.Violation("OnDestroy twice on actor " + std::to_string(id_));
            // From here on Check demands that the handle in actors_ be empty.
            d_.destroyed_.insert(id_);
            d_.Act("OnDestroy");
        }
        void OnTransformParentChanged() override { d_.Act("OnTransformParentChanged"); }

    private:
        // The frame's steps come only to a started component that is enabled on an active object.
        void Step(const char* step) {
            // The first three tests use the actor's own record, the last asks the engine, so a
            // step is reported when either side says it should not have come. The text names the
            // first reason that fits: not started, then destroyed, then disabled.
            if (!started_ || !enabled_ || destroys_ > 0 || !isActiveAndEnabled())
                d_.Violation(std::string(step) + " on actor " + std::to_string(id_) + ", which is " +
                             (!started_ ? "not started" : destroys_ > 0 ? "destroyed" : "disabled"));
            d_.Act(step);
        }

        ObjectModelDriver& d_;
        int id_;
        bool started_ = false;
        bool awoken_ = false;
        bool enabled_ = false;
        int destroys_ = 0;
    };

    // Answers 0 once the input has run out, which is valid for every bound, so an operation
    // already under way can finish. Callers that pass a container's size must rule out an empty
    // one first.
    uint32_t Pick(uint32_t bound) { return source_.exhausted() ? 0 : source_.pick(bound); }

    void Violation(std::string what) {
        // One broken link can be reported again in every later frame, so the list stops at 20
        // entries.
        if (violations.size() < 20) violations.push_back(std::move(what));
    }

    // Acts from inside a callback, now and then, to a bounded depth.
    void Act(const char* where) {
        // The draw comes last, so a callback that may not act uses up no input. One in four of the
        // rest acts. depth_ counts the Acts in progress: an Update acts at depth 1, an OnDisable
        // it causes may act at depth 2, a callback from that at depth 3, and anything deeper does
        // nothing.
        if (!engine_ || depth_ >= 3 || source_.exhausted() || operations >= kMaxOperations || Pick(4) != 0) return;
        ++depth_;
        Operate(where);
        --depth_;
    }

    engine::GameObject* AnyObject() {
        // Emptied handles go first, so the draw falls on a live object; null means there is none.
        std::erase_if(objects_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
        if (objects_.empty()) return nullptr;
        return objects_[Pick(static_cast<uint32_t>(objects_.size()))].Get();
    }
    Actor* AnyActor() {
        // Dropping empty handles hides nothing from Check, which looks for destroyed actors whose
        // handle is not empty.
        std::erase_if(actors_, [](const auto& a) { return !a.second; });
        if (actors_.empty()) return nullptr;
        auto it = actors_.begin();
        std::advance(it, Pick(static_cast<uint32_t>(actors_.size())));
        return it->second.Get();
    }

    engine::GameObject& Create(engine::Transform* parent) {
        bool ui = Pick(4) == 0;
        engine::GameObject& o = ui ? engine::GameObject::CreateUI("U") : engine::GameObject::Create("G");
        // Recorded before the actor is added, so operations run from the callbacks of AddComponent
        // can already pick this object.
        objects_.emplace_back(&o);
        if (parent) o.transform().SetParent(parent, Pick(2) == 0);
        Actor& a = o.AddComponent<Actor>(*this);
        // The actor itself can be picked only after AddComponent has returned.
        actors_[a.id()] = &a;
        return o;
    }

    void Operate(const char* where) {
        (void)where;
        // Counted before the work, so nested operations see the total including this one.
        ++operations;
        // Both are drawn for every operation, whether or not the chosen case uses them, and either
        // may be null.
        engine::GameObject* o = AnyObject();
        Actor* a = AnyActor();
        // The bound must equal the number of cases: a case 17 would not be reached until this
        // becomes Pick(18).
        switch (Pick(17)) {
            case 0:
                Create(o && Pick(2) ? &o->transform() : nullptr);
                break;
            case 1:
                if (o) engine::Destroy(o);
                break;
            case 2:
                if (a) engine::Destroy(a);
                break;
            case 3:
                if (o) {
                    // The second draw may give the same object or one of its descendants, so
                    // impossible parents are requested too; the links must still agree afterwards.
                    engine::GameObject* p = AnyObject();
                    o->transform().SetParent(p && Pick(4) != 0 ? &p->transform() : nullptr, Pick(2) == 0);
                }
                break;
            case 4:
                if (o) o->SetActive(Pick(2) == 0);
                break;
            case 5:
                if (a) a->SetEnabled(Pick(2) == 0);
                break;
            case 6:
                if (o) {
                    // An object may thus carry several actors, which gives the look-up checks an
                    // order to verify.
                    Actor& added = o->AddComponent<Actor>(*this);
                    actors_[added.id()] = &added;
                }
                break;
            case 7:
                if (a && a->isActiveAndEnabled()) a->StartCoroutine(a->Wander());
                break;
            case 8:
                if (a) a->StopAllCoroutines();
                break;
            case 9:
                if (a) tokens_.push_back(event_.Add(a, &Actor::Heard));
                break;
            case 10:
                // Tokens stay in the list after use, so a removal may be repeated or name a
                // handler that is already gone.
                if (!tokens_.empty()) event_.Remove(tokens_[Pick(static_cast<uint32_t>(tokens_.size()))]);
                if (a && Pick(2)) event_.Remove(a, &Actor::Heard);
                break;
            case 11:
                // Handlers act too and may invoke the event again. The limit lets an invocation
                // contain one more, but not a third.
                if (depth_ < 2) event_.Invoke();
                break;
            case 12:
                if (Pick(2)) {
                    engine::SceneManager::LoadScene(Pick(2) ? "Level1" : "Level2");
                } else {
                    engine::SceneManager::LoadSceneAsync(Pick(2) ? "Level1" : "Level2");
                }
                break;
            case 13:
                if (o) engine::DontDestroyOnLoad(*o);
                break;
            case 14:
                // The index, 0 to 3, may lie beyond the last sibling.
                if (o) o->transform().SetSiblingIndex(static_cast<int>(Pick(4)));
                if (o && Pick(2)) o->transform().SetLocalPosition({float(Pick(9)), float(Pick(9)), 0});
                if (auto* rt = o ? o->rectTransform() : nullptr) rt->SetSizeDelta({float(Pick(50)), float(Pick(50))});
                break;
            case 15:
                (void)engine_->System<Probe>();
                (void)engine_->FindSystem<Probe>();
                if (o) { // look-ups between changes, from inside callbacks too
                    const std::vector<Actor*> all = o->GetComponents<Actor>();
                    if (o->GetComponent<Actor>() != (all.empty() ? nullptr : all.front()))
                        Violation("a component look-up disagrees with the object's components");
                }
                break;
            case 16:
                // The prefab's builder goes through Create, so both new objects join the handle
                // lists.
                engine::Prefabs::Instantiate("Pair", o && Pick(2) ? &o->transform() : nullptr);
                break;
        }
    }

    // Walks both scenes from their roots, counting visits per object, then compares the number of
    // distinct objects with the engine's own count. Objects cut off from every root, such as a
    // closed loop of parents, show up only in that comparison.
    void Check() {
        std::map<const engine::GameObject*, int> seen;
        // A lambda cannot name itself, so it receives itself as an argument to recurse.
        auto walk = [&](auto& self, engine::GameObject& go, bool parentActive) -> void {
            ++seen[&go];
            // Recomputed on the way down: an object with activeSelf set below an inactive parent
            // counts as inactive.
            bool active = parentActive && go.activeSelf();
            if (go.activeInHierarchy() != active) Violation("cached active flag disagrees with the tree");
            for (engine::Transform* child : go.transform().children()) {
                if (child->parent() != &go.transform()) Violation("a child's parent link disagrees");
                if (&child->gameObject().scene() != &go.scene()) Violation("a child in another scene");
                self(self, child->gameObject(), active);
            }
            engine::Transform* p = go.transform().parent();
            // One step up is enough, since the parent's own position is tested in its own visit.
            engine::Vector3 chain = p ? p->TransformPoint(go.transform().localPosition()) : go.transform().localPosition();
            engine::Vector3 cached = go.transform().position();
            if (std::fabs(chain.x - cached.x) + std::fabs(chain.y - cached.y) > 1e-2f)
                Violation("a cached world position disagrees with the tree");
            const std::vector<Actor*> actors = go.GetComponents<Actor>();
            if (go.GetComponent<Actor>() != (actors.empty() ? nullptr : actors.front()))
                Violation("a component look-up disagrees with the object's components");
            for (Actor* actor : actors) {
                bool shouldBeEnabled = active && actor->enabled();
                // An actor still waiting for its Awake has had no OnEnable either, so a difference
                // is reported only for awoken ones.
                if (actor->enabledNow() != shouldBeEnabled && actor->awoken())
                    Violation("actor " + std::to_string(actor->id()) +
                              (shouldBeEnabled ? " is disabled on an active object" : " is enabled on an inactive object"));
            }
        };
        for (engine::Scene* scene : {&engine_->activeScene(), &engine_->persistentScene()})
            for (engine::GameObject* root : scene->GetRootGameObjects()) {
                if (root->transform().parent()) Violation("a root with a parent");
                walk(walk, *root, true);
            }
        for (auto& [object, count] : seen)
            if (count != 1) Violation("an object reachable " + std::to_string(count) + " times");
        if (seen.size() != engine_->objectCount())
            Violation(std::to_string(engine_->objectCount()) + " objects, " + std::to_string(seen.size()) +
                      " reachable from the scenes");
        for (auto& [id, ref] : actors_)
            if (destroyed_.count(id) && ref) Violation("the handle of destroyed actor " + std::to_string(id) + " is not empty");
    }

    static constexpr int kMaxOperations = 4000;  // a run's bound, whatever the callbacks cascade into
    static inline ObjectModelDriver* current_ = nullptr;
    Source source_;
    // Null outside the working part of Run, which keeps Act from doing anything.
    engine::Engine* engine_ = nullptr;
    std::vector<engine::Ref<engine::GameObject>> objects_;
    // Ordered by id rather than by address, so the same draw picks the same actor in a replay.
    std::map<int, engine::Ref<Actor>> actors_;
    std::set<int> destroyed_;
    engine::Event<void()> event_;
    std::vector<engine::EventToken> tokens_;
    int nextId_ = 0;
    int alive_ = 0;
    int depth_ = 0;
};

}  // namespace test_support
