// A scene file from outside: read, loaded and validated. Refusals are the loader's errors; any
// crash, leak or undefined behaviour is a fault. A text with a NUL byte is always refused; a FIFO,
// /dev/zero and a file above the size limit are refused, naming the file, without being read.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/DemoComponents.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "tools/level/SceneValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::quiet();
    skyfist::registerGameComponents();
    skyfist::demo::registerDemoComponents();
    fuzz::checkFileKindsAndLimit(fuzz::scratch() / "kinds", engine::scenefile::kMaxSceneBytes, "scene.json",
                                 [](const std::filesystem::path& f) {
                                   engine::Engine edit(engine::EngineOptions{.playing = false});
                                   engine::Scene scene("kinds", -1);
                                   try {
                                     engine::scenefile::loadFile(scene, f);
                                   } catch (const engine::SceneFileError& e) { return e.file() == f.string(); }
                                   return false;
                                 });
    return true;
  }();
  (void)ready;
  const std::string text = fuzz::text(data, size);
  {
    engine::Engine edit(engine::EngineOptions{.playing = false});
    {
      engine::Scene scene("fuzz", -1);
      try {
        engine::scenefile::load(scene, engine::scenefile::parse(text, "fuzz.json"), "fuzz.json");
        if (fuzz::hasNul(data, size)) std::abort();  // read past a NUL byte
        (void)skyfist::validateScene(scene, "fuzz.json");
        // What was loaded writes back as a document that loads again.
        engine::Scene again("again", -1);
        engine::scenefile::load(again, engine::scenefile::save(scene), "saved.json");
      } catch (const engine::SceneFileError&) {}
    }
    engine::Objects::emptyGraveyard();
  }
  return 0;
}
