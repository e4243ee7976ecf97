/*
 * Pushes hand-made SDL events through SDL's real queue into an InputPump and checks the InputState
 * it fills. A test queues events with the static helpers, runs frame(), then reads the pointer
 * edges, touches and positions of that frame. The pump and the input state are fixture members and
 * start fresh in each test, while the SDL queue belongs to the process. Mouse events use window
 * units and finger events fractions of the window, both with y running down; the expected
 * positions are drawable pixels with y running up.
 */
#include "platform/gfx/input_pump.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace glide::platform {
namespace {

// SDL's event queue on its own (no video needed), with a pump for a 720 x 1280 window whose
// drawable has the same pixels unless a test says otherwise.
class InputPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // The queue is shared by the whole process, so events left by an earlier test or by SDL's
    // start would otherwise land in the first frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pump.set_sizes({720, 1280}, {720, 1280});
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  // One frame: the previous frame's edges are cleared, then this frame's events are applied.
  bool frame() {
    // Clearing comes before pumping so that a test can read this frame's edges after the call. The
    // other order would wipe them before any check saw them.
    input.end_frame();
    return pump.pump(input);
  }

  // SDL copies the event into its queue, so the local may go out of scope. A failed ASSERT here
  // returns from push alone; the calling test runs on with the failure recorded.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void mouse_button(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  static void mouse_motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    push(e);
  }
  // Positions and movements are fractions of the window, from 0 to 1, not pixels. The id is SDL's
  // own finger id, which the tests choose freely to show that it is not passed on.
  static void finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    push(e);
  }

  InputState input;
  InputPump pump;
};

TEST_F(InputPumpTest, MouseButtonZeroPressHoldReleaseInTheirFrames) {
  mouse_button(true, 100, 200);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_pressed());
  EXPECT_TRUE(input.pointer_held());
  EXPECT_FALSE(input.pointer_released());
  // SDL counts rows down from the top; the game counts pixels up from the bottom.
  EXPECT_EQ(input.pointer_position(), glm::vec2(100, 1280 - 1 - 200));

  ASSERT_TRUE(frame());
  EXPECT_FALSE(input.pointer_pressed());
  EXPECT_TRUE(input.pointer_held());
  EXPECT_FALSE(input.pointer_released());

  mouse_motion(300, 200, 200, 0);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_held());
  EXPECT_EQ(input.pointer_position(), glm::vec2(300, 1079));

  // No motion event comes before this release, so the new position must be taken from the button
  // event itself. Row 0 is the top one: 1280 - 1 - 0 = 1279.
  mouse_button(false, 310, 0);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(input.pointer_pressed());
  EXPECT_TRUE(input.pointer_released());
  EXPECT_EQ(input.pointer_position(), glm::vec2(310, 1279));

  ASSERT_TRUE(frame());
  EXPECT_FALSE(input.pointer_held());
  EXPECT_FALSE(input.pointer_released());
  EXPECT_TRUE(input.touches().empty()) << "a plain mouse makes no touches";
}

TEST_F(InputPumpTest, OtherButtonsAndSdlsCopiesOfFingersAreNotButtonZero) {
  mouse_button(true, 10, 10, 0, SDL_BUTTON_RIGHT);
  // SDL can send a mouse event for a finger, marked with this id. Counting it as well as the
  // finger event would handle one touch twice.
  mouse_button(true, 10, 10, SDL_TOUCH_MOUSEID);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(input.pointer_pressed());
  EXPECT_FALSE(input.pointer_held());
}

TEST_F(InputPumpTest, PositionsAreScaledToDrawablePixels) {
  pump.set_sizes({360, 640}, {720, 1280});  // a 2x screen
  mouse_button(true, 100, 200);
  ASSERT_TRUE(frame());
  // The row is flipped in window units first and scaled afterwards: (640 - 1 - 200) * 2 = 878.
  // Scaling first would give 1280 - 1 - 400 = 879.
  EXPECT_EQ(input.pointer_position(), glm::vec2(200, (640 - 1 - 200) * 2));
  EXPECT_EQ(input.screen_size(), glm::ivec2(720, 1280));
  mouse_button(false, 100, 200);
  finger(SDL_FINGERDOWN, 7, 0.25F, 0.75F);
  ASSERT_TRUE(frame());
  ASSERT_EQ(input.touch_count(), 1);
  // A finger has no row to count from, so there is no minus one: 0.25 * 720 = 180 and (1 - 0.75) *
  // 1280 = 320.
  EXPECT_EQ(input.touches()[0].position, glm::vec2(180, 320));
  EXPECT_EQ(input.pointer_position(), glm::vec2(180, 320));
}

TEST_F(InputPumpTest, TouchPhasesAndMovementInPixels) {
  struct Step {
    const char* what;
    Uint32 event;  // 0: no event this frame
    float x;
    float y;
    float dx;
    float dy;
    TouchPhase phase;
    glm::vec2 position;
    glm::vec2 delta;
  };
  // One finger is followed through five frames, so the rows depend on their order. The fractions
  // are exact in binary, which lets positions be compared without a tolerance: 0.5 * 720 = 360 and
  // (1 - 0.25) * 1280 = 960.
  const Step steps[] = {
      {"down", SDL_FINGERDOWN, 0.25F, 0.5F, 0, 0, TouchPhase::Began, {180, 640}, {0, 0}},
      {"resting", 0, 0, 0, 0, 0, TouchPhase::Stationary, {180, 640}, {0, 0}},
      // SDL's y runs down: a finger moving up the screen has a negative dy.
      {"moved", SDL_FINGERMOTION, 0.5F, 0.25F, 0.25F, -0.25F, TouchPhase::Moved, {360, 960}, {180, 320}},
      {"resting again", 0, 0, 0, 0, 0, TouchPhase::Stationary, {360, 960}, {0, 0}},
      {"lifted", SDL_FINGERUP, 0.5F, 0.25F, 0, 0, TouchPhase::Ended, {360, 960}, {0, 0}},
  };
  for (const Step& s : steps) {
    if (s.event != 0) {
      finger(s.event, 42, s.x, s.y, s.dx, s.dy);
    }
    ASSERT_TRUE(frame());
    // The count is 1 for the "lifted" row too: an ended touch stays listed for the frame in which
    // it ends, so that the game can see the Ended phase.
    ASSERT_EQ(input.touch_count(), 1) << s.what;
    const Touch& t = input.touches()[0];
    // SDL's id 42 is replaced by a small number, counted from 0.
    EXPECT_EQ(t.finger_id, 0) << s.what;
    EXPECT_EQ(t.phase, s.phase) << s.what;
    EXPECT_EQ(t.position, s.position) << s.what;
    EXPECT_EQ(t.delta, s.delta) << s.what;
  }
  ASSERT_TRUE(frame());
  EXPECT_EQ(input.touch_count(), 0) << "an ended touch is gone the frame after";
}

TEST_F(InputPumpTest, MovesWithinOneFrameAddUpAndAFreshTouchStaysBegan) {
  finger(SDL_FINGERDOWN, 1, 0.5F, 0.5F);
  // The finger lands and moves before the same frame() call. Reporting Moved here would hide the
  // start of the touch from the game.
  finger(SDL_FINGERMOTION, 1, 0.6F, 0.5F, 0.1F, 0.0F);
  ASSERT_TRUE(frame());
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  finger(SDL_FINGERMOTION, 1, 0.7F, 0.5F, 0.1F, 0.0F);
  finger(SDL_FINGERMOTION, 1, 0.8F, 0.5F, 0.1F, 0.0F);
  ASSERT_TRUE(frame());
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  // Two moves of 0.1 * 720 = 72 pixels add up to 144, and the position is the last one, 0.8 * 720
  // = 576. Since 0.1 is not exact in binary, the comparison needs a tolerance.
  EXPECT_NEAR(input.touches()[0].delta.x, 144.0F, 1e-3F);
  EXPECT_NEAR(input.touches()[0].position.x, 576.0F, 1e-3F);
}

TEST_F(InputPumpTest, TheFirstFingerIsButtonZero) {
  finger(SDL_FINGERDOWN, 10, 0.5F, 0.5F);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_pressed());
  EXPECT_EQ(input.pointer_position(), glm::vec2(360, 640));

  finger(SDL_FINGERDOWN, 11, 0.9F, 0.9F);
  finger(SDL_FINGERMOTION, 11, 0.8F, 0.9F, -0.1F, 0.0F);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(input.pointer_pressed()) << "a second finger is no second press";
  EXPECT_TRUE(input.pointer_held());
  EXPECT_EQ(input.pointer_position(), glm::vec2(360, 640)) << "only the first finger moves the pointer";
  ASSERT_EQ(input.touch_count(), 2);
  EXPECT_EQ(input.touches()[1].finger_id, 1);

  finger(SDL_FINGERMOTION, 10, 0.25F, 0.5F, -0.25F, 0.0F);
  ASSERT_TRUE(frame());
  EXPECT_EQ(input.pointer_position(), glm::vec2(180, 640));

  finger(SDL_FINGERUP, 10, 0.25F, 0.5F);
  ASSERT_TRUE(frame());
  // Button 0 is released with finger 10 although finger 11 is still down.
  EXPECT_TRUE(input.pointer_released());

  ASSERT_TRUE(frame());
  EXPECT_FALSE(input.pointer_held()) << "the second finger does not take over button 0";
  finger(SDL_FINGERUP, 11, 0.8F, 0.9F);
  ASSERT_TRUE(frame());
  // Finger 11 never pressed button 0, so lifting it must not report a release.
  EXPECT_FALSE(input.pointer_released());

  // With every finger gone, the next finger is touch 0 again and presses button 0.
  ASSERT_TRUE(frame());
  // The empty frame just before lets finger 11's ended touch leave the list, so the new finger is
  // the sole entry.
  finger(SDL_FINGERDOWN, 12, 0.1F, 0.1F);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_pressed());
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touches()[0].finger_id, 0);
}

TEST_F(InputPumpTest, TheMouseCanActAsAFinger) {
  pump.set_mouse_as_touch(true);
  mouse_button(true, 100, 1279);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_pressed());
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input.touches()[0].position, glm::vec2(100, 0));

  mouse_motion(130, 1269, 30, -10);
  ASSERT_TRUE(frame());
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  // The mouse moved up by 10 rows, which SDL reports as -10, so the delta's y turns positive, as
  // it does for fingers.
  EXPECT_EQ(input.touches()[0].delta, glm::vec2(30, 10));
  EXPECT_EQ(input.pointer_position(), glm::vec2(130, 10));

  mouse_button(false, 130, 1269);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(input.pointer_released());
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);

  mouse_motion(200, 200, 70, 0);  // moving with the button up touches nothing
  ASSERT_TRUE(frame());
  EXPECT_EQ(input.touch_count(), 0);
}

TEST_F(InputPumpTest, ResizeSetsTheScreenSizeAndQuitStopsTheLoop) {
  pump.set_sizes({360, 640}, {720, 1280});
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 400;
  e.window.data2 = 500;
  push(e);
  ASSERT_TRUE(frame());
  // The density is drawable over window, 720 / 360 = 2, so a window of 400 x 500 gives 800 x 1000.
  EXPECT_EQ(input.screen_size(), glm::ivec2(800, 1000)) << "the drawable keeps its density";
  // Positions convert with the new size.
  mouse_button(true, 0, 0);
  ASSERT_TRUE(frame());
  // The flip uses the new height of 500: (500 - 1 - 0) * 2 = 998.
  EXPECT_EQ(input.pointer_position(), glm::vec2(0, 998));

  // A window that reports its own sizes is asked instead.
  pump.set_size_query([](glm::ivec2& w, glm::ivec2& d) {
    w = {300, 600};
    d = {900, 1800};
  });
  // The same event still carries 400 x 500. With a query set, it only signals that the sizes
  // changed, and the query's answer wins.
  push(e);
  ASSERT_TRUE(frame());
  EXPECT_EQ(input.screen_size(), glm::ivec2(900, 1800));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  // A false return from pump is the signal to leave the loop, and quit_requested() tells the same
  // afterwards.
  EXPECT_FALSE(frame());
  EXPECT_TRUE(pump.quit_requested());
}

}  // namespace
}  // namespace glide::platform
