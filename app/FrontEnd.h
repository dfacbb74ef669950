#pragma once
// What the ways of running that draw (the window, the benchmark, screenshots, the browser's page)
// share: the data folder a run plays from, the engine with its build list, the font, fitting the
// engine's screen to the host's drawable, and the sound output for the length of a run.

#include <memory>

#include "app/DataFolder.h"
#include "app/Options.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Input.h"
#include "host/Host.h"
#include "render/Font.h"
#include "render/Renderer.h"

namespace skyfist {

/// Points saved data at the options' folder; the window plays the player's own save
/// (`playersSave`), pictures and benchmarks a fresh folder unless told otherwise, so they never
/// move the player's level on. Sets the saved level and the seed the options give. The scratch
/// folder it returns (if any) must outlive the run: it is removed with it.
[[nodiscard]] std::unique_ptr<ScratchDataFolder> prepareData(const Options& options, bool playersSave);
/// An engine with the five levels as its build list, or the one scene file of --scene.
std::unique_ptr<engine::Engine> makeEngine(bool virtualClock, const Options& options);
/// The text font, or the built-in block font when the font file cannot be read (said in one line).
render::FontAtlas loadFont();
/// Tells the engine's screen and the renderer the drawable's current size.
void fitToDrawable(const host::Host& host, render::Renderer& renderer);
/// The autoplayer of --autoplay.
std::unique_ptr<engine::InputSource> autoplayerFor(const Options& options);
/// The level's end as a player sees it: the win or the fail panel is up.
bool levelOver();

/// A sound output installed for as long as this lives; the one installed before comes back at
/// its end, however the run ends.
class InstalledAudio {
 public:
  explicit InstalledAudio(engine::AudioOutput* output) : previous_(engine::AudioOutput::install(output)) {}
  ~InstalledAudio() { engine::AudioOutput::install(previous_); }
  InstalledAudio(const InstalledAudio&) = delete;
  InstalledAudio& operator=(const InstalledAudio&) = delete;

 private:
  engine::AudioOutput* previous_;
};

}  // namespace skyfist
