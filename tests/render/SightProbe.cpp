/*
 * Pictures a moment of a level, finds the red members in the pixels, then replays the level once
 * per tap to see what that tap hits. SightRun opens an offscreen window, lets the autoplayer reach
 * the wanted stage and draws single frames; findRedPatches turns a picture into tap points;
 * probeMoment joins the two. The replays have neither window nor autoplayer: ProbeInput's script
 * repeats the taps recorded in the pictured run, so they reach the same frame the same way. Runs
 * share the program's static state, which startLevel resets, so the pictured run must be gone
 * before a replay starts.
 */
#include "render/SightProbe.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

#include "ZevoTools/ProgramState.h"
#include "ZevoTools/RandomReal.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "app/Autoplayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Paths.h"
#include "engine/device/SettingsStore.h"
#include "engine/loop/Engine.h"
#include "engine/loop/ProgramState.h"
#include "engine/records/TapFeedback.h"
#include "engine/scene/Camera.h"
#include "game/Character.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"
#include "game/ProgramState.h"
#include "game/StageManager.h"
#include "host/Host.h"
#include "render/Font.h"
#include "render/Renderer.h"
#include "render/ScreenSpace.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;

// The window is opened at this size and toScreen divides by it, so a picture of another size would
// send taps to the wrong place.
constexpr int kWidth = 540, kHeight = 960;
constexpr int kFramesAfterTap = 150;  // long enough for any punch to land
constexpr float kBeside = 0.95f;      // units: about one member's spacing in a crowd

fs::path levelFile(int i) { return engine::paths::dataPath() / "scenes" / ("level" + std::to_string(i) + ".json"); }

// Picture pixel (top-left origin) -> engine screen pixel (bottom-left origin), as a window tap.
Vec2 toScreen(Vec2 pixel) {
  // The scale comes from the live screen, which need not have the picture's size. The half pixel
  // aims at the pixel's centre and y is flipped: on a 540 x 960 screen with its corner at (0, 0),
  // pixel (0, 0) becomes (0.5, 959.5).
  const float sx = static_cast<float>(engine::Screen::width()) / kWidth;
  const float sy = static_cast<float>(engine::Screen::height()) / kHeight;
  return {(pixel.x + 0.5f) * sx + static_cast<float>(engine::Screen::left()),
          (static_cast<float>(kHeight) - pixel.y - 0.5f) * sy + static_cast<float>(engine::Screen::bottom())};
}

// The autoplayer until the probe silences it, then a script: the autoplayer's own taps again
// (in replays) and the probe's tap.
class ProbeInput final : public engine::InputSource {
 public:
  std::unique_ptr<skyfist::Autoplayer> autoplayer;
  // While this is true the script is not polled, so SightRun clears it at the stage's start,
  // before the probe's own tap is due.
  bool autoplaying = false;
  std::vector<std::pair<std::int64_t, Vec2>> recorded;
  engine::ScriptedInput script;

  void poll(std::int64_t frame, engine::RawInput& out) override {
    if (autoplayer && autoplaying) {
      autoplayer->poll(frame, out);
      // Only the frame on which the pointer goes down is recorded, not the frames it stays held,
      // because a replay scripts one tap per press.
      if (out.pointerHeld && !held_) recorded.emplace_back(frame, out.pointer);
      held_ = out.pointerHeld;
      return;
    }
    script.poll(frame, out);
  }

 private:
  bool held_ = false;
};

void countMembers(engine::Engine& eng, int& red, int& blue) {
  red = blue = 0;
  for (skyfist::Character* c : eng.activeScene().findObjectsOfType<skyfist::Character>(true))
    (c->isBlue ? blue : red)++;
}

// One run of a level: the program's statics as at its start, a fresh data folder, fixed seed.
std::unique_ptr<engine::Engine> startLevel(int level, std::unique_ptr<ProbeInput> input, ProbeInput*& inputOut) {
  // The statics outlive an Engine, so they are reset before the new one is built; otherwise a
  // replay would begin with what the run before it left behind.
  skyfist::registerGameComponents();
  skyfist::resetGameState();
  ZevoTools::resetToolkitState();
  engine::resetEngineState();
  skyfist::StageManager::firstEnter = false;  // play the level scene itself, no reload
  // The process id keeps test processes running side by side out of each other's settings. Being
  // static, the path is made once and shared by the runs of this process.
  static const fs::path data = fs::temp_directory_path() / ("skyfist-sight-" + std::to_string(::getpid()));
  fs::create_directories(data);
  engine::paths::setPersistentDataPath(data);
  // The store has to point at this folder before "Level" is written, or the level number would
  // land in the store used before.
  engine::resetSettingsForPath(data / "settings.json");
  engine::settings().setInt("Level", level);
  // Both sources of chance are pinned, the generator's seed and the tick that RandomReal reads. A
  // replay matches the picture only if both give the same numbers again.
  engine::Random::seed(engine::Random::kDefaultSeed);
  ZevoTools::RandomReal::setTickSource([] { return static_cast<std::int64_t>(engine::Random::kDefaultSeed); });

  auto eng = std::make_unique<engine::Engine>(engine::EngineOptions{true, true, 60});
  std::vector<engine::SceneSource> list;
  // Names count from 1 and files from 0: index 0 is "Level 1" in level0.json. The index in this
  // list is also what loadSceneNow takes below.
  for (int i = 0; i < 5; ++i) list.push_back({"Level " + std::to_string(i + 1), levelFile(i), {}});
  eng->setBuildList(std::move(list));
  // The plain pointer is taken before the move empties `input`. The engine owns the object from
  // then on, so the pointer must not be used after the engine is gone.
  inputOut = input.get();
  eng->input().setSource(std::move(input));
  if (!eng->loadSceneNow(level))
    throw std::runtime_error("level scene " + levelFile(level).string() + " does not load");
  return eng;
}

std::string outcomeName(engine::TapOutcome o) {
  switch (o) {
    case engine::TapOutcome::Accepted: return "accepted";
    case engine::TapOutcome::MissedFloor: return "missed the floor";
    case engine::TapOutcome::OutOfReach: return "out of reach";
    case engine::TapOutcome::TooSteep: return "too steep";
    case engine::TapOutcome::HandBusy: return "hand busy";
    case engine::TapOutcome::Travelling: return "travelling";
    case engine::TapOutcome::LevelOver: return "level over";
    default: return "no answer";
  }
}

// The members' skin in any light: light, warm, red above green above blue.
bool skinny(int r, int g, int b) { return r > 140 && g > 100 && b > 70 && r > g && g > b && r - b > 40 && r - b < 140; }

}  // namespace

// Scans row by row and flood-fills from each red pixel not yet taken, so patches come in the order
// of their topmost pixels, and the columns cut from one patch run left to right.
std::vector<RedPatch> findRedPatches(const Picture& p, int minArea) {
  // -1 means not taken, 0 means taken by some patch. Pixels that are not red stay at -1 and are
  // simply tested again.
  std::vector<int> label(static_cast<std::size_t>(p.width) * p.height, -1);
  auto red = [&](int x, int y) {
    const std::uint8_t* c = p.at(x, y);
    return reddish(c[0], c[1], c[2]);
  };
  std::vector<RedPatch> patches;
  std::vector<std::pair<int, int>> stack, members;
  for (int y0 = 0; y0 < p.height; ++y0)
    for (int x0 = 0; x0 < p.width; ++x0) {
      if (label[static_cast<std::size_t>(y0) * p.width + x0] >= 0 || !red(x0, y0)) continue;
      members.clear();
      stack.assign(1, {x0, y0});
      // A pixel is marked when it is pushed, not when it is popped; otherwise several neighbours
      // could push it and it would count more than once in the area and the mean.
      label[static_cast<std::size_t>(y0) * p.width + x0] = 0;
      while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        members.emplace_back(x, y);
        const int nx[4] = {x + 1, x - 1, x, x}, ny[4] = {y, y, y + 1, y - 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= p.width || ny[k] >= p.height) continue;
          int& l = label[static_cast<std::size_t>(ny[k]) * p.width + nx[k]];
          if (l >= 0 || !red(nx[k], ny[k])) continue;
          l = 0;
          stack.emplace_back(nx[k], ny[k]);
        }
      }
      if (static_cast<int>(members.size()) < minArea) continue;
      int minX = p.width, maxX = 0, minY = p.height, maxY = 0;
      for (auto [x, y] : members) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
      // Members side by side merge into one patch; a member's body is about twice as tall as
      // it is wide, so a wide patch is cut into columns of that shape.
      const int w = maxX - minX + 1, h = maxY - minY + 1;
      // The expected width is half the height: 41 wide and 40 tall gives 41 / 20, rounded to 2
      // parts. The inner max keeps a one-row patch from dividing by 0.5, the outer one keeps a
      // thin patch as one part.
      const int parts = std::max(1, static_cast<int>(std::lround(static_cast<double>(w) / std::max(1.0, h * 0.5))));
      for (int part = 0; part < parts; ++part) {
        // Integer division shares out the remainder without gaps or overlaps: minX 10, width 41
        // and 2 parts give columns 10 to 29 and 30 to 50.
        const int lo = minX + w * part / parts, hi = minX + w * (part + 1) / parts - 1;
        RedPatch r;
        double sx = 0, sy = 0;
        // The bounds start inside out, so the first pixel of the column sets them and they end
        // tight around its own pixels, not around the whole patch.
        r.minX = hi, r.maxX = lo, r.minY = maxY, r.maxY = minY;
        for (auto [x, y] : members) {
          if (x < lo || x > hi) continue;
          ++r.area;
          sx += x, sy += y;
          r.minX = std::min(r.minX, x), r.maxX = std::max(r.maxX, x);
          r.minY = std::min(r.minY, y), r.maxY = std::max(r.maxY, y);
        }
        // The whole patch was large enough, but each column has to be as well; a sliver left by
        // the cut is no member.
        if (r.area < minArea) continue;
        // A member wears a head on its red body; the red score labels in flight do not.
        int skin = 0;
        // The head is looked for around the top edge of the red, half the body's height up and
        // down: a body 40 rows tall is searched from 20 rows above its top to 20 below, within the
        // picture.
        const int reach = std::max(2, (r.maxY - r.minY + 1) / 2);
        for (int y = std::max(0, r.minY - reach); y <= std::min(p.height - 1, r.minY + reach); ++y)
          for (int x = r.minX; x <= r.maxX; ++x) {
            const std::uint8_t* c = p.at(x, y);
            if (skinny(c[0], c[1], c[2])) ++skin;
          }
        if (skin < 3) continue;
        r.body = {static_cast<float>(sx / r.area), static_cast<float>(sy / r.area)};
        // The feet: the middle of the patch's lowest few rows.
        const int footRows = std::max(1, (r.maxY - r.minY + 1) / 8);
        double fx = 0;
        int fn = 0;
        for (auto [x, y] : members)
          if (x >= lo && x <= hi && y > r.maxY - footRows) fx += x, ++fn;
        r.feet = {static_cast<float>(fx / std::max(1, fn)), static_cast<float>(r.maxY - footRows / 2)};
        patches.push_back(r);
      }
    }
  return patches;
}

// Holds what a run owns. `renderer` and `input` only point at objects the engine owns, so they end
// with `eng`.
struct SightRun::State {
  ~State() {
    eng.reset();  // before its window's GL context goes
    window.reset();
    engine::Screen::resetSize();
    engine::log::setStderrEnabled(true);
  }
  std::unique_ptr<host::Host> window;
  std::unique_ptr<engine::Engine> eng;
  render::Renderer* renderer = nullptr;
  ProbeInput* input = nullptr;
  std::int64_t moment = 0;
  std::vector<std::pair<std::int64_t, Vec2>> autoplayTaps;
};

// The state exists before anything here can throw, so when the window, the level or the stage
// fails, State's destructor still closes what was opened and turns the log back on.
SightRun::SightRun(const SightMoment& m) : s_(std::make_unique<State>()) {
  engine::log::setStderrEnabled(false);
  host::HostConfig config;
  config.width = kWidth;
  config.height = kHeight;
  config.offscreen = true;
  config.resizable = false;
  std::string error;
  s_->window = host::open(config, error);
  if (!s_->window) throw NoOffscreenPictures(error);
  auto input = std::make_unique<ProbeInput>();
  input->autoplayer = std::make_unique<skyfist::Autoplayer>(skyfist::Autoplayer::Mode::Careful);
  // Stage 0 begins with the scene, so there is nothing to play up to and no tap is recorded.
  input->autoplaying = m.stage > 0;
  s_->eng = startLevel(m.level, std::move(input), s_->input);
  std::string fontError;
  auto font = render::FontAtlas::fromFile(render::FontAtlas::defaultFontPath(), fontError);
  s_->renderer = &s_->eng->installSystem(
      std::make_unique<render::Renderer>(font ? std::move(*font) : render::FontAtlas::builtIn()));
  int dw = 0, dh = 0;
  s_->window->drawableSize(dw, dh);
  render::fitScreen(dw, dh);
  s_->renderer->setViewport(dw, dh);
  // The frames up to the moment are only simulated; frame() turns drawing on when a picture is
  // wanted.
  s_->renderer->setDrawing(false);

  std::int64_t stageStart = 0;
  // The limit is 7200 frames, two minutes at 60 a second. Running out leaves `autoplaying` true,
  // which is how the check after the loop tells failure from success.
  for (int guard = 0; guard < 60 * 120 && m.stage > 0; ++guard) {
    s_->eng->frame();
    const skyfist::StageManager* sm = skyfist::StageManager::instance.tryGet();
    if (sm && sm->stageIndex >= m.stage) {
      stageStart = s_->eng->time().frameCount;
      s_->input->autoplaying = false;
      break;
    }
  }
  if (m.stage > 0 && s_->input->autoplaying)
    throw std::runtime_error("the autoplayer did not reach stage " + std::to_string(m.stage + 1));
  // For stage 0 and 0.4 seconds this is frame 24. The loop below stops at 23, so the first call of
  // frame() plays the moment itself.
  s_->moment = stageStart + static_cast<std::int64_t>(std::lround(m.seconds * 60));
  while (s_->eng->time().frameCount < s_->moment - 1) s_->eng->frame();
  s_->autoplayTaps = s_->input->recorded;
}

SightRun::~SightRun() = default;

Picture SightRun::frame(const Vec2* tap) {
  // The frame about to be played has the next number, so the tap is scripted for it before the
  // engine runs; scripted later, it would miss the picture.
  if (tap) s_->input->script.tap(s_->eng->time().frameCount + 1, toScreen(*tap));
  s_->renderer->setDrawing(true);
  s_->eng->frame();
  Picture p;
  s_->window->drawableSize(p.width, p.height);
  p.rgba = s_->renderer->readPixels();
  p.stats = s_->renderer->stats();
  return p;
}

engine::Engine& SightRun::engine() { return *s_->eng; }
std::int64_t SightRun::momentFrame() const { return s_->moment; }

SightResult probeMoment(const SightMoment& m, int reactionFrames) {
  SightResult result;
  result.moment = m;
  std::vector<std::pair<std::int64_t, Vec2>> autoplayTaps;
  {
    SightRun run(m);
    result.picture = run.frame();
    result.frame = run.momentFrame();
    // The list is copied while the run is alive, since the input goes with its engine. The cast
    // holds because startLevel installed a ProbeInput.
    autoplayTaps = run.engine().input().source() ? static_cast<ProbeInput*>(run.engine().input().source())->recorded
                                                 : std::vector<std::pair<std::int64_t, Vec2>>{};
  }
  result.patches = findRedPatches(result.picture);

  // The pictured run's destructor has turned the log on again, so it is silenced once more for the
  // replays.
  engine::log::setStderrEnabled(false);
  for (const RedPatch& patch : result.patches)
    for (int feet = 0; feet < 2; ++feet) {
      SightTap tap;
      tap.pixel = feet ? patch.feet : patch.body;
      tap.feet = feet != 0;
      tap.area = patch.area;
      auto input = std::make_unique<ProbeInput>();
      for (const auto& [frame, at] : autoplayTaps) input->script.tap(frame, at);
      // The window is closed by now and its destructor has called Screen::resetSize(), so the
      // point is scaled to the screen the replay has, the same one the camera projects to below.
      const Vec2 screen = toScreen(tap.pixel);
      input->script.tap(result.frame + reactionFrames, screen);
      ProbeInput* in = nullptr;
      auto eng = startLevel(m.level, std::move(input), in);
      while (eng->time().frameCount < result.frame) eng->frame();

      // Which member the person meant: the red member drawn nearest the tapped point (read from
      // the scene only to sort the taps into "within reach" or not).
      int red0 = 0, blue0 = 0;
      countMembers(*eng, red0, blue0);
      // Keyed by id and holding positions, because a member that dies cannot be asked where it
      // stood.
      std::map<engine::ObjectId, Vec3> redBefore;
      for (skyfist::Character* c : eng->activeScene().findObjectsOfType<skyfist::Character>(true))
        if (!c->isBlue) redBefore[c->id()] = c->node().position();
      Vec3 meantAt{};
      if (engine::Camera* cam = engine::Camera::main(); cam && skyfist::PounchManager::instance.tryGet()) {
        float best = std::numeric_limits<float>::max();
        Vec3 meant{};
        engine::ObjectId meantId = 0;
        for (skyfist::Character* c : eng->activeScene().findObjectsOfType<skyfist::Character>()) {
          if (c->isBlue) continue;
          Vec3 p = c->node().position();
          // Three heights along the body are tried, so a tap on the feet and one on the chest both
          // measure close to the same member. Points with z of 0 or less are not in front of the
          // camera and are skipped.
          for (float h : {0.1f, 0.8f, 1.5f}) {
            Vec3 s = cam->worldToScreenPoint(p + Vec3{0, h, 0});
            float d = std::hypot(s.x - screen.x, s.y - screen.y);
            if (s.z > 0 && d < best) best = d, meant = p, meantId = c->id();
          }
        }
        const skyfist::PounchManager& pm = *skyfist::PounchManager::instance;
        tap.withinReach = engine::distance(pm.node().position(), Vec3{meant.x, 0, meant.z}) <= pm.range;
        tap.meant = meantId;
        meantAt = meant;
      }
      while (eng->time().frameCount < result.frame + reactionFrames) eng->frame();
      // An answer stamped with an earlier frame belongs to an earlier tap, such as one of the
      // autoplayer's, and is reported as "no answer".
      tap.outcome = engine::TapFeedback::latest().frame == eng->time().frameCount
                        ? outcomeName(engine::TapFeedback::latest().outcome)
                        : outcomeName(engine::TapOutcome::None);
      for (int i = 0; i < kFramesAfterTap; ++i) eng->frame();
      int red1 = 0, blue1 = 0;
      countMembers(*eng, red1, blue1);
      tap.redKilled = red0 - red1;
      tap.blueKilled = blue0 - blue1;
      // Crowds stand close: the member right beside the one meant counts as hit where the person
      // tapped, the same as that member itself.
      std::map<engine::ObjectId, Vec3> gone = redBefore;
      // Taking away the ids still present leaves the red members that went between the picture and
      // the end of the wait.
      for (skyfist::Character* c : eng->activeScene().findObjectsOfType<skyfist::Character>(true)) gone.erase(c->id());
      for (const auto& [id, at] : gone) {
        if (id == tap.meant) tap.meantKilled = true;
        // Both positions are from before the tap, compared on the ground: 0.6 by 0.7 apart is 0.92
        // and counts, 0.7 by 0.7 is 0.99 and does not. The member meant is at distance 0.
        if (std::hypot(at.x - meantAt.x, at.z - meantAt.z) <= kBeside) tap.killedAtTap = true;
      }
      result.taps.push_back(tap);
    }
  engine::log::setStderrEnabled(true);
  return result;
}

}  // namespace rendertest
