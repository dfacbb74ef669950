#include "host/sdl/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "render/GlApi.h"

namespace host::sdl {
namespace {

bool isHeadlessDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 || std::strcmp(name, "evdev") == 0);
}

}  // namespace

bool displayAvailable() {
  if (const char* forced = std::getenv("SDL_VIDEODRIVER"); forced && isHeadlessDriver(forced)) return false;
  // Without a display server address, SDL would fall back to its offscreen driver.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wayland || !*wayland)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool real = !isHeadlessDriver(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

std::unique_ptr<Window> Window::open(const HostConfig& config, std::string& error) {
  std::unique_ptr<Window> w(new Window());
  w->offscreen_ = config.offscreen;
  if (config.offscreen) {
    // The offscreen driver is asked for by name so that a display, if any, is left alone.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    if (SDL_VideoInit("offscreen") != 0) {
      error = std::string("no offscreen video driver (") + SDL_GetError() + ")";
      return nullptr;
    }
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + SDL_GetError() + ")";
    return nullptr;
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
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
  if (!w->window_) {
    error = std::string("no window (") + SDL_GetError() + ")";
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
