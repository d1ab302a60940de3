/*
 * Drives an Animator through two tweened states and checks the element's position and scale, and
 * which states report that they finished. SetUp registers the states and a listener that appends
 * each finished name to one list, so both tests read the whole run's history from it. The tests
 * advance by counted frames, so the expectations rest on tween lengths at 60 frames a second.
 */
#include "engine/ui/Animator.h"
#include "UITestSupport.h"
#include "engine/tween/TransformTweens.h"
#include "support/LogCapture.h"

using namespace engine;
using ui_test::UIFixture;

class AnimatorTest : public UIFixture {
protected:
    Animator* animator = nullptr;
    std::vector<std::string> finished;
    void SetUp() override {
        Canvas& canvas = MakeCanvas();
        animator = &Place(canvas.transform(), "Coin", 0, 0, 10, 10).gameObject().AddComponent<Animator>();
        // 0.5 s up and back; 0.25 s of scale.
        animator->AddState("Bob", [](Animator& a, Sequence& s) {
            s.Append(TransformTweens::DOLocalMoveY(a.transform(), 20, 0.25f))
                .Append(TransformTweens::DOLocalMoveY(a.transform(), 0, 0.25f));
        });
        animator->AddState("Pop", [](Animator& a, Sequence& s) {
            s.Append(TransformTweens::DOScale(a.transform(), 2.0f, 0.25f));
        });
        animator->stateFinished.Add([this](const std::string& name) { finished.push_back(name); });
    }
};

TEST_F(AnimatorTest, PlaysNamedStatesAndTellsWhenEachFinishes) {
    animator->Play("Bob");
    Frames(15); // a quarter second at 60 frames a second
    EXPECT_EQ(animator->currentState(), "Bob");
    EXPECT_GT(animator->transform().localPosition().y, 10.0f);
    // 35 frames in all, about 0.58 s, which is past Bob's 0.5 s.
    Frames(20);
    EXPECT_EQ(finished, (std::vector<std::string>{"Bob"}));
    EXPECT_FALSE(animator->IsPlaying());

    // A new state stops the one playing: only the new one finishes.
    animator->Play("Bob");
    // About 0.08 s into Bob, so Pop interrupts it. Had the stopped state reported too, the list
    // would hold a second Bob.
    Frames(5);
    animator->Play("Pop");
    Frames(30);
    EXPECT_EQ(finished, (std::vector<std::string>{"Bob", "Pop"}));
    EXPECT_NEAR(animator->transform().localScale().x, 2.0f, 1e-4f);

    test_support::LogCapture log;
    animator->Play("Missing");
    EXPECT_TRUE(log.HasPart("no state named \"Missing\""));
}

// A state played from inside stateFinished (chained states) plays; a disabled animator holds its state.
TEST_F(AnimatorTest, StatesChainFromTheFinishedEventAndWaitWhileDisabled) {
    animator->stateFinished.Add([this](const std::string& name) {
        if (name == "Pop") animator->Play("Bob");
    });
    animator->Play("Pop");
    // Pop ends after about 15 frames, which leaves Bob a few frames into its rise, where a state
    // that kept running would visibly change y.
    Frames(20);
    EXPECT_EQ(animator->currentState(), "Bob");
    animator->SetEnabled(false);
    const float y = animator->transform().localPosition().y;
    Frames(60);
    EXPECT_EQ(animator->transform().localPosition().y, y);
    EXPECT_EQ(finished, (std::vector<std::string>{"Pop"}));
    animator->SetEnabled(true);
    Frames(40);
    EXPECT_EQ(finished, (std::vector<std::string>{"Pop", "Bob"}));
}
