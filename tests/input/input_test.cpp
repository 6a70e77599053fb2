/*
 * Feeds touches, mouse, keys and typed text into the engine and checks what the static Input state
 * answers in each frame. Events come from an injector or from a parsed script, and they show up in
 * Input once world.Frame() has run, so the checks follow a frame. Changes such as a touch
 * beginning, a key going down or typed text last one frame, while held states stay until the
 * release. The input module has to be installed for a world before anything is injected. The
 * parser's test needs no frame: it checks the text of the errors.
 */
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/register.h"
#include "engine/scene/resources.h"
#include "engine/testing/input_injector.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace engine {
namespace {

// The injector is declared after the world and is therefore destroyed before it. It is created in
// SetUp because the input module must be installed first.
class InputTest : public ::testing::Test {
protected:
    testing::World world;
    std::unique_ptr<testing::InputInjector> inject;
    void SetUp() override {
        InstallInputModule();
        inject = std::make_unique<testing::InputInjector>();
    }
};

TEST_F(InputTest, TouchPhasesDownHeldMovedUp) {
    inject->TouchDown(3, {100, 200});
    world.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // A touch that begins has no earlier position, so its delta is zero.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero());

    world.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // No event came in this frame; a finger that stays down is reported as Stationary rather than
    // dropped.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    inject->TouchMove(3, {110, 190});
    world.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the move since the last frame: (110, 190) - (100, 200).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));

    inject->TouchUp(3, {110, 190});
    world.Frame();
    // The finger that was lifted is still listed for one frame, so that the game can see Ended;
    // the next frame has no touch.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    world.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The down is delivered first and the up held back one frame. Were both applied at once, code that
// polls once a frame would miss a quick tap.
TEST_F(InputTest, UpInTheFrameOfItsDownIsSeenNextFrame) {
    inject->TouchDown(0, {5, 5});
    inject->TouchUp(0, {5, 5});
    inject->KeyDown(KeyCode::Escape);
    inject->KeyUp(KeyCode::Escape);
    world.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // In the frame of its down the key also counts as held, although its up is already queued.
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    world.Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    world.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

// The left button drives the mouse state and, with no real touch, also a touch with finger 0. Both
// change in the same frame.
TEST_F(InputTest, MouseButtonStatesAndMouseAsFirstTouch) {
    inject->MouseDown({300, 400});
    world.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(300, 400, 0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    inject->MouseMove({320, 380});
    world.Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, -20));

    inject->MouseUp({320, 380});
    world.Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The release shows on both sides at once: the button is no longer held, and the touch is
    // still listed as Ended.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, RealTouchWinsOverEmulatedMouseAndEmulationCanBeOff) {
    inject->TouchDown(7, {1, 1});
    inject->MouseDown({2, 2});
    world.Frame();
    // The mouse is down too, but with a real finger present its emulated touch is left out, not
    // added as a second one.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);

    inject->TouchUp(7, {1, 1});
    // Two frames: the first reports finger 7 as Ended, and the second is free of it.
    world.Frame();
    world.Frame();
    // The mouse button was not released, so a count of 0 below comes from the switch and not from
    // a missing press.
    Input::SetMouseAsTouch(false);
    world.Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ScheduledEventsArriveInTheirFrame) {
    // The delay counts frames to be skipped: with 2, the third frame from here gets the event, and
    // 0 would mean the very next one.
    inject->Schedule(2, {InputEvent::Type::KeyDown, static_cast<int>(KeyCode::Space), {}});
    world.Frames(2);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    world.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(InputTest, ScriptFileDrivesInputByFrameAndTime) {
    InputScript script = ParseInputScript(
        "# replay of a swipe\n"
        "frame 2 touch down 0 540 200\n"
        "frame 3 touch move 0 540 600   # swipe up\n"
        "time 0.1 touch up 0 540 900\n"
        "frame 8 key down Escape\n",
        "swipe.txt");
    // The comment line gives no entry, and the trailing comment on the swipe line is cut off.
    ASSERT_EQ(script.entries.size(), 4u);
    inject->Play(script);
    std::vector<std::pair<int64_t, TouchPhase>> seen;
    for (int i = 0; i < 9; ++i) {
        world.Frame();
        // The frame number is recorded along with the phase, so an event that comes a frame early
        // or late fails the comparison.
        if (Input::touchCount() > 0) seen.emplace_back(Time::frameCount(), Input::GetTouch(0).phase);
    }
    // 0.1 s at 60 fps is reached in frame 6.
    std::vector<std::pair<int64_t, TouchPhase>> want = {
        {2, TouchPhase::Began}, {3, TouchPhase::Moved}, {4, TouchPhase::Stationary},
        {5, TouchPhase::Stationary}, {6, TouchPhase::Ended}};
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));  // down in frame 8, held in 9
}

// A script need not be in time order: each entry is released in its own frame, and entries
// due in one frame (by frame number or by time) come in file order.
TEST_F(InputTest, ScriptEntriesOutOfOrderKeepTheirFrameAndFileOrder) {
    // The test keeps its own shared pointer, so it can still ask the player whether it has
    // finished after handing it to Input.
    auto player = std::make_shared<InputScriptPlayer>(ParseInputScript(
        "frame 4 text \"d\"\n"
        "time 0.05 text \"b\"   # reached in frame 3\n"
        "frame 3 text \"c\"\n"
        "frame 2 text \"a\"\n"
        "frame 3 text \"e\"\n",
        "shuffled.txt"));
    Input::AddBackend("shuffled", player);
    std::vector<std::string> typed;
    for (int i = 0; i < 5; ++i) {
        world.Frame();
        typed.push_back(Input::inputString());
    }
    // Frame 3 gets three entries: 0.05 s is three frames of 1/60 s, so the timed "b" joins "c" and
    // "e". They come in file order, not grouped by kind.
    EXPECT_EQ(typed, (std::vector<std::string>{"", "a", "bce", "d", ""}));
    EXPECT_TRUE(player->finished());
}

TEST_F(InputTest, TypedTextKeepsCharactersBackspaceAndReturnInOrderForOneFrame) {
    InputScript script = ParseInputScript(
        "frame 2 text \"Ann # 1\"   # a quoted '#' is text, this one a comment\n"
        "frame 2 key down Backspace\n"
        "frame 2 text \"e \\\"B\\\" \\\\\"\n"
        "frame 2 key down Return\n"
        "frame 3 key up Return\n"
        "frame 3 key up Backspace\n",
        "name.txt");
    ASSERT_EQ(script.entries.size(), 6u);
    EXPECT_EQ(script.entries[0].event.text, "Ann # 1");
    // Inside the quotes a backslash keeps the next quote or backslash as text.
    EXPECT_EQ(script.entries[2].event.text, "e \"B\" \\");
    inject->Play(script);
    world.Frame();
    EXPECT_EQ(Input::inputString(), "");
    world.Frame();
    // Backspace and Return put \b and \n into the text at their place among the typed characters,
    // so a text field can replay the frame in order.
    EXPECT_EQ(Input::inputString(), "Ann # 1\be \"B\" \\\n");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    world.Frame();
    EXPECT_EQ(Input::inputString(), "") << "typed text lasts one frame";
    // Text from a backend arrives as it came (UTF-8 untouched); a held key types once.
    inject->KeyDown(KeyCode::Backspace);
    // The two bytes are one character in UTF-8; they must come out as they went in.
    inject->Schedule(0, {InputEvent::Type::Text, 0, {}, "\xc3\xa9"});
    world.Frame();
    EXPECT_EQ(Input::inputString(), "\b\xc3\xa9");
    // The key is already held, so a second down without an up adds no second \b.
    inject->KeyDown(KeyCode::Backspace);
    world.Frame();
    EXPECT_EQ(Input::inputString(), "");
}

TEST(InputScriptParse, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"frame 1 touch down 0 10\n", "line 1: expected 'touch down|move|up|cancel FINGER X Y'"},
        {"\nframe x key down A\n", "line 2: frame 'x' is not a whole number"},
        {"frame 1 key down Esc\n", "line 1: 'Esc' is not a key name"},
        {"at 1 key down A\n", "line 1: 'at' is not 'frame' or 'time'"},
        {"frame 1 pen down 0 1 1\n", "line 1: device 'pen' is not touch, mouse, key or text"},
        {"frame 1 text hello\n", "line 1: expected 'text \"CHARACTERS\"'"},
        {"frame 1 text \"hello\n", "line 1: a quoted text has no closing '\"'"},
        {"frame 1 touch down \"0\" 1 1\n", "line 1: finger '\"0\"' is not a whole number"},
        {"frame 1 mouse down 5 1 1\n", "line 1: mouse button must be 0, 1 or 2"},
    };
    for (const auto& c : cases) {
        try {
            ParseInputScript(c.text, "bad.txt");
            // Without this a text that is wrongly accepted would pass unnoticed, as the checks run
            // only in the handler.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("input script 'bad.txt', "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(LoadInputScript("/nonexistent/input.txt"), LoadError);
}

// A runtime made where the last one was reads only its own input.
TEST(InputRuntimes, ARuntimeMadeInThePlaceOfAnotherStartsWithNothingHeld) {
    // An optional holds its value inside itself, so the second World is built at the address of
    // the first.
    std::optional<testing::World> world;
    world.emplace();
    InstallInputModule();
    auto inject = std::make_unique<testing::InputInjector>();
    inject->TouchDown(2, {40, 50});
    world->Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    const void* first = &*world;
    // The injector goes before the world it was made in, the same order as in the fixture.
    inject.reset();
    world.reset();
    world.emplace();
    // Secures the premise of the test: at a different address it would prove nothing about state
    // remembered by address.
    ASSERT_EQ(static_cast<const void*>(&*world), first);
    InstallInputModule();
    world->Frame();
    // Finger 2 was not lifted in the first world, so anything carried over would show up as a
    // touch here.
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace engine
