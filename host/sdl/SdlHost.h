#pragma once
// The desktop host: an SDL2 window (or SDL's offscreen driver) with its GLES 3.0 context, SDL's
// events, SDL audio, and a main loop that holds the frame rate when the display does not.

#include <memory>
#include <string>
#include <utility>

#include "host/Host.h"
#include "host/sdl/SdlAudio.h"
#include "host/sdl/Window.h"

namespace host::sdl {

class SdlHost final : public Host {
 public:
  static std::unique_ptr<SdlHost> open(const HostConfig& config, std::string& error);
  ~SdlHost() override;

  void drawableSize(int& width, int& height) const override { window_->drawableSize(width, height); }
  void windowSize(int& width, int& height) const override { window_->windowSize(width, height); }
  void swap() override { window_->swap(); }
  const std::string& description() const override { return window_->description(); }
  Events pumpEvents(PointerInput* input) override;
  void setEventFilter(EventFilter filter) override { filter_ = std::move(filter); }
  void* nativeWindow() const override { return window_->handle(); }
  engine::AudioOutput* startAudio(std::string& error) override;
  void run(std::function<bool()> frame) override;
  void setFrameRate(int perSecond) override { frameRate_ = perSecond; }
  void persist() override {}

 private:
  SdlHost() = default;
  void mapPointer(PointerInput& input) const;

  std::unique_ptr<Window> window_;
  std::unique_ptr<SdlAudio> audio_;
  EventFilter filter_;
  int frameRate_ = 60;
};

}  // namespace host::sdl
