/*
 * Puts the inspector overlay behind the WindowInspector interface when SKYFIST_WITH_INSPECTOR is
 * defined; without it openInspector gives null, so callers test the pointer before using it.
 */
#include "app/desktop/WindowInspector.h"

#include <cstdio>
#include <exception>
#include <utility>

#ifdef SKYFIST_WITH_INSPECTOR
#include "tools/inspector/InspectorOverlay.h"
#endif

namespace skyfist {

#ifdef SKYFIST_WITH_INSPECTOR
namespace {

class Overlay final : public WindowInspector {
 public:
  Overlay(host::Host& host, engine::Engine& engine) : overlay_(host, engine) {}
  // For openInspector alone: opening the panels and installing a clock are not part of the
  // interface callers see.
  inspector::InspectorOverlay& overlay() { return overlay_; }

  bool takeFrame() override { return overlay_.model().takeFrame(); }
  void recordFrame(float milliseconds, int drawCalls) override {
    overlay_.model().recordFrame(milliseconds, drawCalls);
  }
  void setMessage(const std::string& text) override { overlay_.setMessage(text); }
  void draw(float frameMilliseconds, int drawCalls) override { overlay_.draw(frameMilliseconds, drawCalls); }

 private:
  inspector::InspectorOverlay overlay_;
};

}  // namespace

std::unique_ptr<WindowInspector> openInspector(host::Host& host, engine::Engine& engine, bool open,
                                               std::unique_ptr<engine::FrameClock> clock) {
  try {
    auto overlay = std::make_unique<Overlay>(host, engine);
    overlay->overlay().setOpen(open);
    // With no clock given, as in a screenshot run, the engine keeps the one it already has.
    if (clock) overlay->overlay().model().installClock(std::move(clock));
    return overlay;
  } catch (const std::exception& e) {
    // An exception from any step above destroys the partly set up overlay and becomes a null
    // result.
    std::fprintf(stderr, "skyfist: %s; playing without the inspector\n", e.what());
    return nullptr;
  }
}

#else

std::unique_ptr<WindowInspector> openInspector(host::Host&, engine::Engine&, bool open,
                                               std::unique_ptr<engine::FrameClock>) {
  // Silent unless asked for, because the player's window calls this on each start, with or without
  // the option.
  if (open) std::fprintf(stderr, "skyfist: this build has no inspector; playing without it\n");
  return nullptr;
}

#endif

}  // namespace skyfist
