#pragma once
// The game's host in a browser page: the canvas and its WebGL 2 context, touch, mouse, keys and
// page visibility through emscripten's HTML5 API, sound through Web Audio, saved data in the
// browser's storage, vibration, and a main loop on the browser's animation frames.
//
// The canvas's CSS size is the page's business (it fills a portrait screen); its backing store
// is the CSS size x min(devicePixelRatio, 2). The page's events arrive whenever the browser has
// them, in CSS pixels relative to the canvas; they wait here and reach the pointer input in
// pumpEvents(), mapped onto the engine's screen by the same rules as the desktop's.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/MixerOutput.h"
#include "host/Host.h"

namespace host::web {

/// Sound through Web Audio: the engine's mixer, pulled block by block by a sound processor on the
/// page, which runs on the page's one thread (as the game does). The page's audio context starts
/// on its first touch, click or key (browsers, WebKit among them, allow it no sooner).
class WebAudio final : public engine::MixerOutput {
 public:
  WebAudio();
  ~WebAudio() override;
  void play(const std::shared_ptr<const engine::AudioClip>& clip, const engine::SoundPlay& how) override;
  /// The next `frames` samples (at most kMaxBlock) of the mix at `rate`, in a buffer of its own.
  float* renderBlock(int frames, int rate);
  static constexpr int kMaxBlock = 4096;

 private:
  std::vector<float> block_;
};

class WebHost final : public Host {
 public:
  /// Makes the WebGL 2 context on the page's canvas, loads the GL entry points and listens to
  /// the page's input. Null with the reason in `error` when the browser has no WebGL 2.
  static std::unique_ptr<WebHost> open(const char* canvasSelector, std::string& error);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void drawableSize(int& width, int& height) const override;
  void windowSize(int& width, int& height) const override;
  void swap() override {}  // the browser shows the canvas when the frame returns
  const std::string& description() const override { return description_; }
  Events pumpEvents(PointerInput* input) override;
  void setEventFilter(EventFilter filter) override { filter_ = std::move(filter); }
  void* nativeWindow() const override { return nullptr; }  // the page's canvas is no native window
  engine::AudioOutput* startAudio(std::string& error) override;
  /// Returns at once: the browser calls `frame` on every animation frame while the page shows,
  /// until it returns false.
  void run(std::function<bool()> frame) override;
  void setFrameRate(int) override {}  // the browser paces the frames
  double frameTime() const override { return frameTime_; }
  void persist() override;

  std::string launchQuery() const override;
  void publishSummary(const std::string& json) override;
  void frameDone(double workMs) override;
  void vibrate(int milliseconds) override;

  /// A page event as it came, in canvas CSS pixels.
  struct RawEvent {
    enum Kind { MouseDown, MouseMove, MouseUp, TouchStart, TouchMove, TouchEnd, KeyDown, KeyUp, Hidden } kind;
    std::int64_t id = 0;  ///< the touch's identifier, or the key
    double x = 0, y = 0;
  };
  void queue(const RawEvent& e) { events_.push_back(e); }
  void visibility(bool hidden);

 private:
  WebHost() = default;
  static int onAnimationFrame(double now, void* self);
  /// Sizes the canvas's backing store to its CSS size x min(devicePixelRatio, 2). True when the
  /// drawable's size changed.
  bool fitCanvas();

  std::string selector_;
  std::intptr_t context_ = 0;
  std::vector<RawEvent> events_;
  double cssW_ = 1, cssH_ = 1;
  int drawW_ = 1, drawH_ = 1;
  bool hidden_ = false, resumed_ = false, firstFrame_ = true;
  double frameTime_ = 0;
  std::function<bool()> frame_;
  EventFilter filter_;
  std::unique_ptr<WebAudio> audio_;
  std::string description_;
};

}  // namespace host::web
