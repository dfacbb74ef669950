#pragma once
// The game's host in a browser page: the canvas and its WebGL 2 context, touch, mouse, keys and
// page visibility through emscripten's HTML5 API, sound through Web Audio, saved data in the
// browser's storage, vibration, and a main loop on the browser's animation frames.
//
// The canvas's CSS size is the page's business (it fills a portrait screen); its backing store
// is the CSS size x min(devicePixelRatio, 2). Pointer positions arrive in CSS pixels relative to
// the canvas and are stretched onto the engine's screen, origin bottom-left, as on the desktop.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/records/Audio.h"
#include "engine/scene/Input.h"

namespace host::web {

/// The primary pointer (the first finger, or the mouse) and the keys, one state per frame.
/// Like the desktop's input, a press and release that come between the same two frames are
/// applied on two frames, so a quick tap is held for one frame.
class WebInput final : public engine::InputSource {
 public:
  enum class Kind { Move, Press, Release, KeyDown, KeyUp };
  /// The canvas's CSS size and the engine screen's size in pixels.
  void setMapping(double cssWidth, double cssHeight, int screenWidth, int screenHeight);
  /// Canvas CSS point (top-left origin) -> engine screen pixels (bottom-left origin).
  engine::Vec2 toScreen(double x, double y) const;

  void mouse(Kind kind, double x, double y);
  /// A touch point: `down` for start, false for end or cancel, `moved` for a move.
  void touchStart(long id, double x, double y);
  void touchMove(long id, double x, double y);
  void touchEnd(long id, double x, double y);
  void key(Kind kind, int key);
  /// Drops held state (the page was hidden: a finger lifted there never arrives).
  void releaseAll();

  void poll(std::int64_t frame, engine::RawInput& out) override;

 private:
  struct Change {
    Kind kind;
    engine::Vec2 at;
    int key = 0;
  };
  std::deque<Change> queue_;
  engine::RawInput state_;
  double cssW_ = 1, cssH_ = 1;
  int screenW_ = 1, screenH_ = 1;
  long finger_ = -1;  // the touch that is the primary pointer, while it is down
  bool mouseDown_ = false;
};

/// One-shot clips through Web Audio. Clips are copied to the page at their first play; sound
/// starts once the page has been touched (browsers allow it no sooner).
class WebAudio final : public engine::AudioOutput {
 public:
  WebAudio();
  void playOneShot(const engine::AudioClip& clip, float volume, engine::Vec3 position) override;
  int playsStarted() const { return plays_; }

 private:
  std::unordered_map<const engine::AudioClip*, int> keys_;
  int nextKey_ = 1;
  int plays_ = 0;
};

class WebHost {
 public:
  /// Makes the WebGL 2 context on the page's canvas, loads the GL entry points and listens to
  /// the page's input. Null with the reason in `error` when the browser has no WebGL 2.
  static std::unique_ptr<WebHost> open(const char* canvasSelector, std::string& error);
  ~WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  /// Sizes the canvas's backing store to its CSS size x min(devicePixelRatio, 2). True when
  /// the drawable's size changed since the last call.
  bool fitCanvas();
  void drawableSize(int& width, int& height) const { width = drawW_; height = drawH_; }
  void cssSize(double& width, double& height) const { width = cssW_; height = cssH_; }
  /// "WebGL 2.0 (...) / renderer": the context's version and renderer.
  const std::string& description() const { return description_; }

  /// The input the page's events go to. The host owns it until it is handed to the engine.
  std::unique_ptr<WebInput> takeInput() { return std::move(ownedInput_); }
  WebInput& input() { return *input_; }

  bool hidden() const { return hidden_; }
  /// True once after the page became visible again.
  bool takeShown();

  /// Calls `frame` on every animation frame with the browser's clock (milliseconds) while it
  /// returns true. Returns at once; the browser drives the frames.
  void run(std::function<bool(double nowMs)> frame);

  /// Writes the data folder to the browser's storage (after a save).
  static void persist();
  /// A short vibration, where the browser offers it and the page has been touched.
  static void vibrate(int milliseconds);

 private:
  WebHost() = default;
  static int onAnimationFrame(double now, void* self);

  std::string selector_;
  std::intptr_t context_ = 0;
  std::unique_ptr<WebInput> ownedInput_;
  WebInput* input_ = nullptr;
  double cssW_ = 0, cssH_ = 0;
  int drawW_ = 0, drawH_ = 0;
  bool hidden_ = false, shown_ = false;
  std::function<bool(double)> frame_;
  std::string description_;
};

}  // namespace host::web
