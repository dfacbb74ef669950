/*
 * Feeds hand-built SDL mouse, touch and key events through feed() into a PointerInput and checks
 * the pointer and held keys that the next poll reports. No window is opened, so the mapping from
 * window to screen has to be set before positions mean anything. Events gather between polls, and
 * a poll stands for one frame, so where a test polls decides which presses and releases fall into
 * the same frame.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "host/PointerInput.h"
#include "host/sdl/SdlInput.h"
#include "render/ScreenSpace.h"

namespace host::sdl {
namespace {

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Unlike the mouse's whole window pixels, x and y here are fractions of the window from 0 to 1,
// with y running down. The id tells one finger's lift from another's.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  // Two screen pixels per window pixel on both axes, so window (135, 240) becomes x = 270 and y =
  // 1920 - 480 = 1440.
  void SetUp() override { input.setMapping(540, 960, 1080, 1920); }
  void handle(const SDL_Event& e) { feed(e, input); }
  // Steps the frame number first, so each call reads as a new frame, and starts from a fresh
  // RawInput so nothing carries over from the last one.
  engine::RawInput poll() {
    engine::RawInput r;
    input.poll(++frame, r);
    return r;
  }
  PointerInput input;
  std::int64_t frame = 0;
};

TEST_F(SdlInputTest, AQuickClickIsHeldForOneFrameAtScreenPixels) {
  handle(mouseButton(SDL_MOUSEBUTTONDOWN, 135, 240));
  handle(mouseButton(SDL_MOUSEBUTTONUP, 135, 240));
  engine::RawInput first = poll();
  EXPECT_TRUE(first.pointerHeld) << "down and up between two frames still shows the press";
  EXPECT_FLOAT_EQ(first.pointer.x, 270);
  EXPECT_FLOAT_EQ(first.pointer.y, 1440) << "window y runs down, screen y up, stretched to 1080 x 1920";
  EXPECT_FALSE(poll().pointerHeld);
  EXPECT_FALSE(poll().pointerHeld);
}

TEST_F(SdlInputTest, TouchesAreThePointerAndTheirMouseEchoesAreNotCountedTwice) {
  handle(finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7));
  handle(mouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));  // SDL's echo
  handle(finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8));                          // a second finger: ignored
  engine::RawInput r = poll();
  EXPECT_TRUE(r.pointerHeld);
  EXPECT_FLOAT_EQ(r.pointer.x, 540);
  EXPECT_FLOAT_EQ(r.pointer.y, 1440);
  handle(finger(SDL_FINGERUP, 0.9f, 0.9f, 8));
  EXPECT_TRUE(poll().pointerHeld) << "another finger's release is not the pointer's";
  handle(mouseButton(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID));
  handle(finger(SDL_FINGERUP, 0.5f, 0.3f, 7));
  r = poll();
  EXPECT_FALSE(r.pointerHeld);
  // The lift's own position counts: y 0.3 from the top is 0.7 of the height from the bottom.
  EXPECT_FLOAT_EQ(r.pointer.y, 1920 * 0.7f);
}

TEST_F(SdlInputTest, TheMouseIsIgnoredWhileAFingerIsThePointerAndTheOtherWayRound) {
  handle(mouseButton(SDL_MOUSEBUTTONDOWN, 135, 240));
  handle(finger(SDL_FINGERDOWN, 0.9f, 0.9f, 3));  // a real touch while the mouse is held
  engine::RawInput r = poll();
  EXPECT_TRUE(r.pointerHeld);
  // 135 * 2, the mouse's place; the finger would have given 0.9 * 1080 = 972.
  EXPECT_FLOAT_EQ(r.pointer.x, 270);
  handle(finger(SDL_FINGERUP, 0.9f, 0.9f, 3));
  EXPECT_TRUE(poll().pointerHeld) << "the finger never became the pointer";
  handle(mouseButton(SDL_MOUSEBUTTONUP, 135, 240));
  EXPECT_FALSE(poll().pointerHeld);
}

TEST_F(SdlInputTest, KeysMapToEngineCodes) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_SPACE;
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  handle(down);
  handle(up);
  EXPECT_EQ(poll().keysHeld.count(static_cast<int>(engine::KeyCode::Space)), 1u);
  EXPECT_TRUE(poll().keysHeld.empty());
  EXPECT_EQ(keyOf(SDLK_a), engine::KeyCode::A);
  EXPECT_EQ(keyOf(SDLK_F2), engine::KeyCode::F2);
  EXPECT_EQ(keyOf(SDLK_ESCAPE), engine::KeyCode::Escape);
  EXPECT_EQ(keyOf(SDLK_CAPSLOCK), engine::KeyCode::None);
}

}  // namespace
TEST_F(SdlInputTest, OnATallerScreenTheWindowsTopIsTheReferencesTop) {
  // A 390 x 844 phone drawn at 780 x 1688: the screen is 1080 x 2337 and reaches below 0.
  const render::ScreenArea a = render::screenAreaFor(780, 1688);
  input.setMapping(390, 844, a.width, a.height, a.left, a.bottom);
  struct Case {
    // Window position, then the expected screen position. The middle row of the window, 422 of
    // 844, lands at 1920 - 1168.5 = 751.5.
    float x, y, sx, sy;
  } cases[] = {{0, 0, 0, 1920}, {195, 844, 540, 1920 - 2337}, {390, 422, 1080, 1920 - 2337 / 2.0f}};
  for (const Case& c : cases) {
    handle(mouseButton(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.x), static_cast<int>(c.y)));
    const engine::RawInput r = poll();
    EXPECT_NEAR(r.pointer.x, c.sx, 1e-3f) << c.x << "," << c.y;
    EXPECT_NEAR(r.pointer.y, c.sy, 1e-3f) << c.x << "," << c.y;
    handle(mouseButton(SDL_MOUSEBUTTONUP, static_cast<int>(c.x), static_cast<int>(c.y)));
    // Reads the release in a frame of its own, so the next case's press does not share a frame
    // with it.
    poll();
  }
}

TEST_F(SdlInputTest, ReleaseAllLetsGoOfThePointerAndTheKeysEvenBeforeTheyWereRead) {
  handle(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 4));
  // The finger's press is read here, so after releaseAll it is not shown again; the key below goes
  // down after this poll and is still owed its one frame.
  poll();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  handle(key);
  handle(finger(SDL_FINGERMOTION, 0.25f, 0.5f, 4));
  input.releaseAll();  // the window was hidden: the finger's lift never comes
  engine::RawInput r = poll();
  EXPECT_TRUE(r.keysHeld.count(static_cast<int>(engine::KeyCode::Space))) << "the key's press is still shown once";
  EXPECT_FALSE(r.pointerHeld);
  EXPECT_FLOAT_EQ(r.pointer.x, 270) << "released where the finger last was";
  EXPECT_TRUE(poll().keysHeld.empty());
  handle(finger(SDL_FINGERDOWN, 0.1f, 0.1f, 9));
  EXPECT_TRUE(poll().pointerHeld) << "a new finger points again";
}

}  // namespace host::sdl
