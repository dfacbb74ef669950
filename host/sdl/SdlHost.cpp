#include "host/sdl/SdlHost.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>

#include "host/sdl/SdlInput.h"
#include "render/ScreenSpace.h"

namespace host {

bool displayAvailable() { return sdl::displayAvailable(); }

std::unique_ptr<Host> open(const HostConfig& config, std::string& error) { return sdl::SdlHost::open(config, error); }

void reportFatal(const std::string& message) { std::fprintf(stderr, "skyfist: %s\n", message.c_str()); }

}  // namespace host

namespace host::sdl {

std::unique_ptr<SdlHost> SdlHost::open(const HostConfig& config, std::string& error) {
  // A touch also arrives as a mouse event and the other way round; the input keeps only the
  // real one of each, so both kinds can stay on.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  std::unique_ptr<SdlHost> h(new SdlHost());
  h->window_ = Window::open(config, error);
  if (!h->window_) return nullptr;
  return h;
}

// The sound goes before the window and its video subsystem.
SdlHost::~SdlHost() { audio_.reset(); }

void SdlHost::mapPointer(PointerInput& input) const {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  window_->drawableSize(dw, dh);
  window_->windowSize(ww, wh);
  const render::ScreenArea a = render::screenAreaFor(dw, dh);
  input.setMapping(static_cast<float>(ww), static_cast<float>(wh), a.width, a.height, a.left, a.bottom);
}

Events SdlHost::pumpEvents(PointerInput* input) {
  Events events;
  if (input) mapPointer(*input);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) events.quit = true;
    if (filter_ && filter_(&e)) continue;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      const engine::KeyCode key = keyOf(e.key.keysym.sym);
      if (key != engine::KeyCode::None) events.keysPressed.push_back(key);
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
      events.resized = true;
      if (input) mapPointer(*input);
    }
    if (input) feed(e, *input);
  }
  return events;
}

engine::AudioOutput* SdlHost::startAudio(std::string& error) {
  if (!audio_) audio_ = SdlAudio::open(error);
  return audio_.get();
}

void SdlHost::run(std::function<bool()> frame) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    const Clock::time_point started = Clock::now();
    frameTime_ = std::chrono::duration<double, std::milli>(started.time_since_epoch()).count();
    if (!frame()) return;
    // Hold the target rate when the display does not (no vsync, or a hidden window).
    if (frameRate_ <= 0) continue;
    const double budget = 1000.0 / frameRate_;
    const double spent = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (spent + 1 < budget) SDL_Delay(static_cast<Uint32>(budget - spent));
  }
}

}  // namespace host::sdl
