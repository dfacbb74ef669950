/*
 * Hosts one scene in an offscreen window and turns its frames into pictures that tests can count
 * in or save. The constructor goes from window to engine to renderer, sizes the screen and then
 * loads the scene; after that, run() advances frames and picture() copies out pixels and
 * statistics.
 */
#include "render/OffscreenScene.h"

#include <stdexcept>

#include "engine/scene/Camera.h"
#include "game/GameComponents.h"
#include "render/PngWrite.h"
#include "render/ScreenSpace.h"

namespace rendertest {

// A negative x1 or y1 means the picture's far edge, and far edges are exclusive: on a 540 wide
// picture, x0 = 270 with x1 left at -1 covers columns 270 to 539.
int Picture::count(const std::function<bool(int, int, int)>& test, int x0, int y0, int x1, int y1) const {
  if (x1 < 0) x1 = width;
  if (y1 < 0) y1 = height;
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
      const std::uint8_t* p = at(x, y);
      if (test(p[0], p[1], p[2])) ++n;
    }
  return n;
}

std::string Picture::save(const std::string& name) const {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "skyfist-render-tests";
  std::filesystem::create_directories(dir);
  std::string path = (dir / name).string();
  std::string error;
  render::writePng(path, width, height, rgba, error);
  return path;
}

OffscreenScene::OffscreenScene(const std::filesystem::path& sceneFile, int width, int height) {
  host::HostConfig config;
  config.width = width;
  config.height = height;
  config.offscreen = true;
  config.resizable = false;
  std::string error;
  host_ = host::open(config, error);
  if (!host_) throw std::runtime_error(error);
  skyfist::registerGameComponents();
  engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{true, true, 60});
  // The list holds this scene alone, which is why index 0 is loaded below.
  engine_->setBuildList({{sceneFile.stem().string(), sceneFile, {}}});
  std::string fontError;
  auto font = render::FontAtlas::fromFile(render::FontAtlas::defaultFontPath(), fontError);
  // The engine owns the renderer; renderer_ only borrows it and is valid as long as engine_ lives.
  renderer_ = &engine_->installSystem(
      std::make_unique<render::Renderer>(font ? std::move(*font) : render::FontAtlas::builtIn()));
  int dw = 0, dh = 0;
  host_->drawableSize(dw, dh);
  render::fitScreen(dw, dh);
  renderer_->setViewport(dw, dh);
  if (!engine_->loadSceneNow(0)) throw std::runtime_error("the scene " + sceneFile.string() + " does not load");
}

// The engine goes first, taking the renderer with it while the window still exists.
OffscreenScene::~OffscreenScene() {
  engine_.reset();
  host_.reset();
  engine::Screen::resetSize();
}

void OffscreenScene::run(int frames) { engine_->runFrames(frames); }

Picture OffscreenScene::picture() const {
  Picture p;
  host_->drawableSize(p.width, p.height);
  p.rgba = renderer_->readPixels();
  p.stats = renderer_->stats();
  return p;
}

}  // namespace rendertest
