#include "host/sdl/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "render/GlApi.h"

namespace host::sdl {
namespace {

// A display server may refuse a connection now and then (a busy virtual one does, a few times in
// a hundred); a second try a moment later gets through.
constexpr Uint32 kRetryPauseMs = 100;

bool isHeadlessDriver(std::string_view name) { return name == "offscreen" || name == "dummy" || name == "evdev"; }

const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// The video drivers of the display the session names: those SDL_VIDEODRIVER lists (the player's
// own choice; drivers that show nothing left out), else x11 when DISPLAY is set, else wayland when
// WAYLAND_DISPLAY is. Empty when the session names no display.
std::vector<std::string> sessionDrivers() {
  std::vector<std::string> drivers;
  if (const char* forced = setting("SDL_VIDEODRIVER")) {
    std::string_view list(forced);
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      const std::string_view name = list.substr(0, comma);
      if (!name.empty() && !isHeadlessDriver(name)) drivers.emplace_back(name);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
  } else if (setting("DISPLAY")) {
    drivers.push_back("x11");
  } else if (setting("WAYLAND_DISPLAY")) {
    drivers.push_back("wayland");
  }
  return drivers;
}

std::string joined(const std::vector<std::string>& drivers) {
  std::string list;
  for (const std::string& d : drivers) list += (list.empty() ? "" : ",") + d;
  return list;
}

// Where the window was to appear: "the X display :0", "the Wayland display wayland-0".
std::string displayName(const std::vector<std::string>& drivers) {
  if (drivers.size() == 1 && drivers[0] == "x11")
    return std::string("the X display ") + (setting("DISPLAY") ? setting("DISPLAY") : "(DISPLAY is not set)");
  if (drivers.size() == 1 && drivers[0] == "wayland")
    return std::string("the Wayland display ") + (setting("WAYLAND_DISPLAY") ? setting("WAYLAND_DISPLAY") : "wayland-0");
  return "the display of the video driver " + joined(drivers);
}

}  // namespace

bool displayAvailable() { return !sessionDrivers().empty(); }

std::unique_ptr<Window> Window::open(const HostConfig& config, std::string& error) {
  if (config.offscreen) return openOnce(config, {}, error);
  const std::vector<std::string> drivers = sessionDrivers();
  if (drivers.empty()) {
    error = "no display";
    return nullptr;
  }
  std::string why;
  if (auto w = openOnce(config, drivers, why)) return w;
  SDL_Delay(kRetryPauseMs);
  if (auto w = openOnce(config, drivers, why)) return w;
  error = "no window on " + displayName(drivers) + " (" + why + "; tried twice)";
  return nullptr;
}

std::unique_ptr<Window> Window::openOnce(const HostConfig& config, const std::vector<std::string>& drivers,
                                         std::string& error) {
  std::unique_ptr<Window> w(new Window());
  w->offscreen_ = config.offscreen;
  if (config.offscreen) {
    // The offscreen driver is asked for by name so that a display, if any, is left alone.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    if (SDL_VideoInit("offscreen") != 0) {
      error = std::string("no offscreen video driver (") + SDL_GetError() + ")";
      return nullptr;
    }
  } else {
    // Named, the session's driver is the only one SDL tries: left to itself, SDL falls through
    // to the next driver when the display refuses a connection, and may end on one that opens a
    // window nobody sees.
    const std::string list = joined(drivers);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, list.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = "the " + list + " video driver did not start: " + SDL_GetError();
      return nullptr;
    }
    w->ownsVideo_ = true;
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current || std::find(drivers.begin(), drivers.end(), current) == drivers.end()) {
      error = std::string("the video system started the ") + (current ? current : "no") + " driver instead of " + list;
      return nullptr;
    }
  }
  w->ownsVideo_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.offscreen) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, flags);
  if (!w->window_) {
    error = std::string("no window (") + SDL_GetError() + ")";
    return nullptr;
  }
  if (!config.offscreen && !(SDL_GetWindowFlags(w->window_) & SDL_WINDOW_SHOWN)) {
    error = "the window was made but not shown";
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::string missing;
  if (!render::gl::load(&SDL_GL_GetProcAddress, missing)) {
    error = "the OpenGL ES driver lacks " + missing;
    return nullptr;
  }
  const char* version = reinterpret_cast<const char*>(render::gl::GetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(render::gl::GetString(GL_RENDERER));
  if (!version || std::strncmp(version, "OpenGL ES ", 10) != 0 || version[10] < '3') {
    error = std::string("no OpenGL ES 3.0 context (the driver gives ") + (version ? version : "nothing") + ")";
    return nullptr;
  }
  w->description_ = std::string(version) + " (" + (renderer ? renderer : "unknown renderer") + ")";
  if (!config.offscreen) SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) {
    if (offscreen_) SDL_VideoQuit();
    else SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::windowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace host::sdl
