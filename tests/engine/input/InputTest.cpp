/*
 * Feeds raw events into InputSystem and checks what game code reads from it frame by frame. Queue
 * calls only store an event; the poll at the start of a later RunFrame turns it into state, before
 * any component's Update. Presses, releases, typed text, drag and scroll last for one frame, while
 * held keys and buttons stay until released. The tests therefore follow one pattern of queueing,
 * running a frame and reading, and some use small components to read from inside Update, where
 * game code would.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// What game code saw in each frame: 'D' press, 'U' release, 'H' held, '.' nothing.
class Probe : public Component {
public:
    std::string seen;

protected:
    void Update() override {
        // Press and release are tested before held, so a frame in which several are true still
        // adds one letter. The letter at index n then belongs to frame n.
        if (Input::GetMouseButtonDown(0))
            seen += 'D';
        else if (Input::GetMouseButtonUp(0))
            seen += 'U';
        else if (Input::GetMouseButton(0))
            seen += 'H';
        else
            seen += '.';
    }
};

} // namespace

TEST(Input, PressHoldAndReleaseEachLastOneFrame) {
    Engine engine;
    engine.AddSystem<InputSystem>();
    auto& probe = GameObject::Create("P").AddComponent<Probe>();
    auto& input = InputSystem::Get();
    engine.RunFrame();
    input.QueuePointerDown({10, 20});
    engine.Run(3);
    input.QueuePointerUp({30, 40});
    engine.Run(2);
    // Letter by letter: one frame with nothing queued, the press, two held frames, the release,
    // and one frame after it.
    EXPECT_EQ(probe.seen, ".DHHU.");
    EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
}

TEST(Input, AQuickTapIsAPressThenARelease) {
    Engine engine;
    engine.AddSystem<InputSystem>();
    auto& probe = GameObject::Create("P").AddComponent<Probe>();
    auto& input = InputSystem::Get();
    input.QueuePointerDown({1, 1});
    input.QueuePointerUp({1, 1});
    input.QueuePointerDown({2, 2});
    engine.Run(4);
    // One frame cannot show both a press and a release, so the three events queued together are
    // spread over three frames. The fourth letter is left open.
    EXPECT_EQ(probe.seen.substr(0, 3), "DUD");
}

TEST(Input, APressClaimedByTheUIIsHiddenFromTheGameUntilReleased) {
    Engine engine;
    engine.AddSystem<InputSystem>();
    auto& probe = GameObject::Create("P").AddComponent<Probe>();
    auto& input = InputSystem::Get();
    input.QueuePointerDown({5, 5});
    engine.RunFrame();
    input.ClaimPointerForUI(); // as the UI step does before Update in a real frame
    // The press was seen before the claim was made, so its letter is dropped and the record begins
    // with the claimed frames.
    probe.seen.clear();
    engine.RunFrame();
    input.QueuePointerUp({5, 5});
    engine.Run(2);
    // The held frame, the release and the frame after it all look empty to the game, so it never
    // gets a release without a press it may act on.
    EXPECT_EQ(probe.seen, "...");
    EXPECT_TRUE(input.RawPointerUp() || !input.RawPointerHeld());
}

TEST(Input, KeysReportDownOnceAndStayHeld) {
    Engine engine;
    engine.AddSystem<InputSystem>();
    auto& input = InputSystem::Get();
    input.QueueKeyDown(KeyCode::Space);
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    engine.RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    input.QueueKeyUp(KeyCode::Space);
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    // In the frame of the release the key already counts as not held, while GetKeyUp is true.
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

namespace {

// One engine with input, and what the input state says after each frame.
class InputFrames : public ::testing::Test {
protected:
    InputFrames() { engine_.AddSystem<InputSystem>(); }
    InputSystem& input() { return InputSystem::Get(); }
    // Returns the system so that a test can run a frame and check its result in one expression.
    InputSystem& Frame() {
        engine_.RunFrame();
        return input();
    }

    Engine engine_;
};

// Queues from inside a frame, as the bot and scripted tests do.
class Typist : public Component {
public:
    int atFrame = 0;

protected:
    void Update() override {
        // Queues in a single chosen frame; otherwise the same events would come again in each
        // later one.
        if (Time::frameCount() != atFrame) return;
        auto& in = InputSystem::Get();
        in.QueueText("hi");
        in.QueueKeyDown(KeyCode::Return);
        in.QueueScroll({0, 3});
        in.QueuePointerDown({1, 1});
        // Comes after the press, so it counts as a drag from (1, 1) to (4, 5), which is (3, 4).
        in.QueuePointerMove({4, 5});
    }
};

// What game code read in each frame.
class Reader : public Component {
public:
    std::vector<std::string> seen;

protected:
    void Update() override {
        auto& in = InputSystem::Get();
        // One string per frame: typed text, number of key presses, vertical scroll, drag and
        // pointer state. Comparing whole strings shows at once if any of them leaked into a
        // neighbouring frame.
        seen.push_back(in.typedText() + "|" + std::to_string(in.keyPresses().size()) + "|" +
                       std::to_string(in.scrollDelta().y) + "|" + in.DragDelta().ToString() + "|" +
                       (in.PointerDown()   ? "D"
                        : in.PointerHeld() ? "H"
                                           : "."));
    }
};

} // namespace

TEST_F(InputFrames, EventsQueuedDuringAFrameAreSeenInTheNextFrameOnly) {
    auto& typist = GameObject::Create("T").AddComponent<Typist>();
    auto& reader = GameObject::Create("R").AddComponent<Reader>();
    engine_.RunFrame();
    // The reader's first entry is from the frame above, so the typist queues during entry 1, entry
    // 2 must show the events, and entry 3 must show them gone with the pointer still held.
    typist.atFrame = Time::frameCount() + 1;
    engine_.Run(3);
    ASSERT_EQ(reader.seen.size(), 4u);
    EXPECT_EQ(reader.seen[1], reader.seen[0]) << "queued in this frame's Update, after the poll";
    // std::to_string writes a float with six decimals, hence 3.000000.
    EXPECT_EQ(reader.seen[2], "hi|1|3.000000|" + Vector2(3, 4).ToString() + "|D");
    EXPECT_EQ(reader.seen[3], "|0|0.000000|" + Vector2().ToString() + "|H");
}

TEST_F(InputFrames, TextChunksJoinInTheOrderTheyCame) {
    // "世" is E4 B8 96: a chunk may end inside a character and the next one finish it.
    input().QueueText("Hi ");
    input().QueueText("\xE4\xB8");
    input().QueueText("\x96界");
    // An empty chunk must neither add anything nor cut off the text around it.
    input().QueueText("");
    input().QueueText(", 你好");
    EXPECT_EQ(Frame().typedText(), "Hi 世界, 你好");
    EXPECT_EQ(Frame().typedText(), "");
    input().QueueText("b");
    input().QueueKeyDown(KeyCode::Backspace);
    input().QueueText("c");
    // Typed text and key presses are kept apart: the Backspace between the letters is reported as
    // a press and does not delete the "b".
    EXPECT_EQ(Frame().typedText(), "bc");
    EXPECT_EQ(input().keyPresses(), (std::vector<KeyPress>{{KeyCode::Backspace, {}, false}}));
}

TEST_F(InputFrames, EachKeyPressCarriesTheModifiersHeldWhenItHappened) {
    const KeyModifiers none, shift{.shift = true}, control{.control = true};
    input().QueueKeyDown(KeyCode::RightShift);
    input().QueueKeyDown(KeyCode::LeftArrow); // Shift+Left: extends the selection
    input().QueueKeyUp(KeyCode::RightShift);
    input().QueueKeyUp(KeyCode::LeftArrow);
    input().QueueKeyDown(KeyCode::End);
    input().QueueKeyDown(KeyCode::RightControl);
    input().QueueKeyDown(KeyCode::A); // Ctrl+A
    Frame();
    // A modifier key's own press already carries its flag. End comes after Shift was released and
    // carries none, although all these events arrive in one frame.
    EXPECT_EQ(input().keyPresses(), (std::vector<KeyPress>{{KeyCode::RightShift, shift},
                                                           {KeyCode::LeftArrow, shift},
                                                           {KeyCode::End, none},
                                                           {KeyCode::RightControl, control},
                                                           {KeyCode::A, control}}));
    EXPECT_EQ(input().modifiers(), control);
    // Unlike a pointer tap, a key pressed and released in one batch is handled within one frame:
    // its release is visible and it is no longer held.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow) && !Input::GetKey(KeyCode::LeftArrow));

    input().QueueKeyUp(KeyCode::A);
    input().QueueKeyDown(KeyCode::LeftShift);
    input().QueueKeyDown(KeyCode::LeftAlt);
    // RightControl is still down from the frame before. The left Shift sets the same flag as the
    // right one did above.
    EXPECT_EQ(Frame().modifiers(), (KeyModifiers{true, true, true}));
    for (KeyCode k : {KeyCode::LeftShift, KeyCode::LeftAlt, KeyCode::RightControl})
        input().QueueKeyUp(k);
    EXPECT_EQ(Frame().modifiers(), none);
}

TEST_F(InputFrames, AHeldKeyRepeatsForEditingButIsDownOnce) {
    input().QueueKeyDown(KeyCode::Backspace);
    input().QueueKeyRepeat(KeyCode::Backspace);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    // The third field marks a repeat, so an editor can delete twice while GetKeyDown reports a
    // single press.
    EXPECT_EQ(input().keyPresses(),
              (std::vector<KeyPress>{{KeyCode::Backspace, {}, false}, {KeyCode::Backspace, {}, true}}));
    input().QueueKeyRepeat(KeyCode::Backspace);
    input().QueueKeyDown(KeyCode::Backspace); // a second press of a held key is no press
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_EQ(input().keyPresses(), (std::vector<KeyPress>{{KeyCode::Backspace, {}, true}}));
    // A repeat whose press this window never saw starts the press.
    input().QueueKeyRepeat(KeyCode::Delete);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Delete));
    EXPECT_EQ(input().keyPresses(), (std::vector<KeyPress>{{KeyCode::Delete, {}, false}}));
}

TEST_F(InputFrames, TheDragIsTheHeldPointersMovementInThisFrame) {
    input().QueuePointerMove({5, 5});
    EXPECT_EQ(Frame().DragDelta(), Vector2()); // not held
    input().QueuePointerDown({10, 10});
    input().QueuePointerMove({15, 12});
    // Measured from the place of the press: (15, 12) minus (10, 10) is (5, 2). The earlier move to
    // (5, 5) does not count, as nothing was held then.
    EXPECT_EQ(Frame().DragDelta(), Vector2(5, 2));
    EXPECT_EQ(Frame().DragDelta(), Vector2()); // held, still
    input().QueuePointerMove({20, 20});
    input().QueuePointerMove({25, 10});
    // The two moves add up from the last position (15, 12): (5, 8) and (5, -10) make (10, -2).
    EXPECT_EQ(Frame().DragDelta(), Vector2(10, -2));
    input().QueuePointerUp({25, 14}); // the last stretch ends with the release
    input().QueuePointerMove({100, 100});
    // From (25, 10) to the release at (25, 14). The move to (100, 100) in the same frame comes
    // after the release and adds nothing.
    EXPECT_EQ(Frame().DragDelta(), Vector2(0, 4));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    input().QueuePointerMove({0, 0});
    EXPECT_EQ(Frame().DragDelta(), Vector2());
    // The position follows the pointer even when nothing is held; only the drag needs a press.
    EXPECT_EQ(Input::mousePosition(), Vector3(0, 0, 0));
}

TEST_F(InputFrames, AClaimedPressKeepsItsDragAndTouchFromTheGame) {
    input().QueueTouchDown(1, {10, 10});
    Frame();
    input().ClaimPointerForUI(); // as the UI step does
    input().QueueTouchMove(1, {10, 30});
    // This finger comes down after the claim, so it is not covered by it.
    input().QueueTouchDown(2, {50, 50});
    Frame();
    // The raw value still has the full movement, from y 10 to 30, so the claiming UI can follow
    // its own drag.
    EXPECT_EQ(input().RawDragDelta(), Vector2(0, 20));
    EXPECT_EQ(input().DragDelta(), Vector2());
    EXPECT_EQ(Input::touchCount(), 1) << "the second finger is the game's";
    input().QueueTouchUp(1, {10, 40});
    Frame();
    EXPECT_EQ(input().RawDragDelta(), Vector2(0, 10));
    EXPECT_EQ(input().DragDelta(), Vector2());
    // The release stays hidden as well, since the game should not see the end of a press that was
    // taken from it.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputFrames, TheWheelSumsWithinAFrameAndStartsAtZeroInTheNext) {
    input().QueueScroll({0, 40});
    input().QueueScroll({-3, -100});
    // Both axes are summed: 40 and -100 leave -60.
    EXPECT_EQ(Frame().scrollDelta(), Vector2(-3, -60));
    EXPECT_EQ(Frame().scrollDelta(), Vector2());
    input().QueueScroll({0, 1});
    EXPECT_EQ(Frame().scrollDelta(), Vector2(0, 1));
}

TEST_F(InputFrames, EveryFingerCountsAndTheFirstOneIsThePointer) {
    // The rows form one story on a single engine, each starting from the fingers and pointer the
    // row before left behind, so a row cannot be moved or removed without changing those after it.
    // The last three fields are what is expected after one frame.
    struct Step {
        const char* what;
        std::function<void(InputSystem&)> queue;
        int touches;
        char pointer; // 'D' press, 'U' release, 'H' held, '.' none
        Vector2 position;
    } steps[] = {
        {"first finger",
         [](InputSystem& in) {
             in.QueueTouchDown(7, {10, 10});
         },
         1,
         'D',
         {10, 10}},
        {"second finger",
         [](InputSystem& in) {
             in.QueueTouchDown(8, {90, 90});
         },
         2,
         'H',
         {10, 10}},
        {"second moves",
         [](InputSystem& in) {
             in.QueueTouchMove(8, {95, 95});
         },
         2,
         'H',
         {10, 10}},
        {"mouse moves",
         [](InputSystem& in) {
             // While a finger is the pointer, the mouse cannot move it, so the position stays at
             // (10, 10).
             in.QueuePointerMove({300, 300});
         },
         2,
         'H',
         {10, 10}},
        {"first moves",
         [](InputSystem& in) {
             in.QueueTouchMove(7, {12, 14});
         },
         2,
         'H',
         {12, 14}},
        {"first lifts",
         [](InputSystem& in) {
             // The count drops in the very frame of the release. Finger 8 is still down but does
             // not take over as pointer, as the next row confirms.
             in.QueueTouchUp(7, {12, 16});
         },
         1,
         'U',
         {12, 16}},
        {"second stays no pointer", [](InputSystem&) {}, 1, '.', {12, 16}},
        {"third finger",
         [](InputSystem& in) {
             // No finger is the pointer at this time, so a newly placed one becomes it, even
             // though finger 8 was down earlier.
             in.QueueTouchDown(9, {40, 40});
         },
         2,
         'D',
         {40, 40}},
        {"second lifts",
         [](InputSystem& in) {
             in.QueueTouchUp(8, {95, 95});
         },
         1,
         'H',
         {40, 40}},
        {"unknown finger lifts",
         [](InputSystem& in) {
             // Finger 3 was never put down, so neither the count nor the pointer may change.
             in.QueueTouchUp(3, {0, 0});
         },
         1,
         'H',
         {40, 40}},
        {"third lifts",
         [](InputSystem& in) {
             in.QueueTouchUp(9, {41, 40});
         },
         0,
         'U',
         {41, 40}},
        {"mouse press",
         [](InputSystem& in) {
             // A pressed mouse button counts as a touch too.
             in.QueuePointerDown({5, 5});
         },
         1,
         'D',
         {5, 5}},
        {"finger during mouse",
         [](InputSystem& in) {
             // The mouse holds the pointer now, so a finger put down meanwhile only raises the
             // count.
             in.QueueTouchDown(1, {60, 60});
         },
         2,
         'H',
         {5, 5}},
        {"that finger lifts",
         [](InputSystem& in) {
             in.QueueTouchUp(1, {60, 60});
         },
         1,
         'H',
         {5, 5}},
        {"mouse release",
         [](InputSystem& in) {
             in.QueuePointerUp({6, 5});
         },
         0,
         'U',
         {6, 5}},
    };
    for (const Step& s : steps) {
        s.queue(input());
        Frame();
        // Press and release are asked for before held, for the same reason as in Probe: the first
        // true answer names the frame.
        char pointer = Input::GetMouseButtonDown(0) ? 'D'
                       : Input::GetMouseButtonUp(0) ? 'U'
                       : Input::GetMouseButton(0)   ? 'H'
                                                    : '.';
        EXPECT_EQ(Input::touchCount(), s.touches) << s.what;
        EXPECT_EQ(pointer, s.pointer) << s.what;
        EXPECT_EQ(input().pointerPosition(), s.position) << s.what;
    }
}

TEST_F(InputFrames, AQuickTapByAFingerHoldsBackWhatCameAfterIt) {
    input().QueueTouchDown(4, {1, 1});
    input().QueueTouchUp(4, {1, 1});
    input().QueueText("x");
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The release has to wait for the next frame, and the events queued behind it wait too, so the
    // order in which they happened is kept.
    EXPECT_EQ(input().typedText(), "") << "typed after the tap: it reaches the game after the release";
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(input().typedText(), "x");
    // The finger stops counting in the frame that shows its release.
    EXPECT_EQ(Input::touchCount(), 0);
}
