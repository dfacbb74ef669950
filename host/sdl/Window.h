#pragma once
// The game's window and its OpenGL ES 3.0 context, on SDL2. The same window can live on a real
// display or on SDL's offscreen driver (an EGL pbuffer), which needs no display at all and is
// what screenshots and tests use.

#include <memory>
#include <string>
#include <vector>

#include "host/Host.h"

struct SDL_Window;

namespace host::sdl {

class Window {
 public:
  /// Opens the window with a current GLES 3.0 context and loads the renderer's GL entry points.
  /// A window on a display opens on the display the session names (see displayAvailable), shown,
  /// or not at all; a failed try is tried again once. Returns null and says what is missing in
  /// `error` (no display, no GLES 3 context, a GL function).
  static std::unique_ptr<Window> open(const HostConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* handle() const { return window_; }
  /// The framebuffer's size in pixels (may differ from the window's on high-density screens).
  void drawableSize(int& width, int& height) const;
  /// The window's size in the units of its mouse events.
  void windowSize(int& width, int& height) const;
  /// Shows what was drawn.
  void swap();
  bool offscreen() const { return offscreen_; }
  /// "OpenGL ES 3.2 Mesa ... (llvmpipe ...)": the context's version and renderer.
  const std::string& description() const { return description_; }

 private:
  Window() = default;
  static std::unique_ptr<Window> openOnce(const HostConfig& config, const std::vector<std::string>& drivers,
                                          std::string& error);
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  bool ownsVideo_ = false;
  std::string description_;
};

/// True when the session names a display: SDL_VIDEODRIVER names a driver that shows windows, or
/// DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) is set. Whether the display takes a window is
/// found out when one is opened.
bool displayAvailable();

}  // namespace host::sdl
