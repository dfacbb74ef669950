// The desktop host hands each window event to a tool's filter (the inspector) before the game:
// what the filter takes reaches neither the pointer input nor the host's events, except that
// closing the window still quits.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/PointerInput.h"

namespace host {
namespace {

SDL_Event key(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event click(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST(SdlHostEventFilter, TakenEventsAreTheToolsAndTheRestGoToTheGame) {
  HostConfig config;
  config.offscreen = true;
  config.width = 64;
  config.height = 64;
  std::string error;
  std::unique_ptr<Host> host = open(config, error);
  if (!host) GTEST_SKIP() << "no offscreen GL context: " << error;
  ASSERT_NE(host->nativeWindow(), nullptr);

  std::vector<Uint32> seen;
  bool takeAll = true;
  host->setEventFilter([&](const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    seen.push_back(e.type);
    return takeAll ? true : e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1;
  });
  PointerInput input;
  host->pumpEvents(&input);  // whatever the window said on opening
  seen.clear();

  std::int64_t frame = 0;
  engine::RawInput raw;
  for (const SDL_Event& e : {key(SDLK_ESCAPE), click(SDL_MOUSEBUTTONDOWN, 10, 10), click(SDL_MOUSEBUTTONUP, 10, 10)})
    SDL_PushEvent(const_cast<SDL_Event*>(&e));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Events events = host->pumpEvents(&input);
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_QUIT}));
  EXPECT_TRUE(events.keysPressed.empty()) << "a key typed into the tool does not quit the game";
  EXPECT_TRUE(events.quit) << "closing the window quits even while the tool takes everything";
  input.poll(++frame, raw);
  EXPECT_FALSE(raw.pointerHeld) << "the tool's click is no tap";
  EXPECT_TRUE(raw.keysHeld.empty());

  // Declined events reach the game as before; removing the filter hands everything back.
  takeAll = false;
  for (const SDL_Event& e : {key(SDLK_F1), key(SDLK_F2), click(SDL_MOUSEBUTTONDOWN, 10, 10)})
    SDL_PushEvent(const_cast<SDL_Event*>(&e));
  events = host->pumpEvents(&input);
  EXPECT_EQ(events.keysPressed, (std::vector<engine::KeyCode>{engine::KeyCode::F2}));
  input.poll(++frame, raw);
  EXPECT_TRUE(raw.pointerHeld);

  host->setEventFilter({});
  seen.clear();
  SDL_Event f1 = key(SDLK_F1);
  SDL_PushEvent(&f1);
  events = host->pumpEvents(&input);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(events.keysPressed, (std::vector<engine::KeyCode>{engine::KeyCode::F1}));
}

}  // namespace
}  // namespace host
