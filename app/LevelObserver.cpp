/*
 * Turns the state of a running engine into event lines and a final summary by comparing each frame
 * with what was seen before. A changed load count restarts the bookkeeping for the new scene; then
 * the stage index, the finish flag and the two panels are checked. The same checks set the frame
 * at which the run counts as over. The summary reads the live scene, so it must be taken while the
 * engine still holds it.
 */
#include "app/LevelObserver.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/audio/Sound.h"
#include "engine/scene/StateHash.h"
#include "game/Character.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/PlayerController.h"
#include "game/StageManager.h"

namespace skyfist {

LevelObserver::LevelObserver(engine::Engine& eng, bool quiet, int levels) : eng_(eng), quiet_(quiet), levels_(levels) {
  // Listening follows the printing: a quiet observer shows no sound lines.
  engine::Sound::setListening(!quiet_);
}

LevelObserver::~LevelObserver() { engine::Sound::setListening(false); }

void LevelObserver::afterFrame() {
  // Comes before the checks below, so sounds are reported even on frames that return early without
  // a stage manager.
  soundEvents();
  if (eng_.sceneLoads() != loads_) {
    loads_ = eng_.sceneLoads();
    event("scene loaded: build index " + std::to_string(eng_.activeScene().buildIndex()));
    scenes_.push_back(eng_.activeScene().buildIndex());
    stage_ = 0;
    // Cleared so that the new scene can report its finish and panels again. won_ and endAt_ stay,
    // as they belong to the whole run.
    finishSeen_ = winSeen_ = failSeen_ = false;
    // These totals are the base from which summary subtracts the members still present, so they
    // are taken as soon as the load is noticed.
    countMembers(totalRed_, totalBlue_);
    level_ = savedLevel();
  }
  StageManager* sm = StageManager::instance.tryGet();
  if (!sm) return;
  if (sm->stageIndex != stage_) {
    // stage_ still holds the old 0-based index here: a step from 0 to 1 with four stages prints
    // "stage 1 of 4 cleared". It is updated only afterwards.
    event("stage advanced: stage " + std::to_string(stage_ + 1) + " of " + std::to_string(sm->stages.size()) +
          " cleared");
    stage_ = sm->stageIndex;
  }
  if (!finishSeen_ && PlayerController::Finish) {
    finishSeen_ = true;
    event("finish begun");
  }
  // winSeen_ keeps a panel that stays up from counting as another win each frame. For the last
  // level, 5 red and 3 blue dead at frame 1000 put the end at 1000 + 5 + 2 = 1007.
  if (!winSeen_ && sm->winUI && sm->winUI->activeInHierarchy()) {
    winSeen_ = true;
    // The run ends after the count-up of the last level to play.
    if (++won_ >= levels_) endAt_ = eng_.time().frameCount + std::max(sm->deadRedCount(), sm->deadBlueCount()) + 2;
    event("win panel shown");
  }
  if (!failSeen_ && sm->fail && sm->fail->activeInHierarchy()) {
    failSeen_ = true;
    // A fail panel after a win in the same scene must not replace the end frame the win has set.
    if (!winSeen_) endAt_ = eng_.time().frameCount + 1;
    event("fail panel shown");
  }
}

RunSummary LevelObserver::summary(long long frames) const {
  RunSummary s;
  s.level = level_;
  s.scene = eng_.activeScene().buildIndex();
  // The flags cover the last loaded scene only, and a win outranks a fail.
  s.result = winSeen_ ? "won" : failSeen_ ? "failed" : "unfinished";
  if (const StageManager* sm = StageManager::instance.tryGet()) {
    s.stages = static_cast<int>(sm->stages.size());
    // Capped, so an index past the last stage never reports more cleared stages than there are.
    s.stagesCleared = std::min(sm->stageIndex, s.stages);
    s.redKills = sm->deadRedCount();
    s.blueKills = sm->deadBlueCount();
  }
  int red = 0, blue = 0;
  countMembers(red, blue);
  s.redMembersKilled = totalRed_ - red;
  s.blueMembersKilled = totalBlue_ - blue;
  s.score = Exp::exp;
  s.coins = Coin::amount;
  s.frames = frames;
  s.gameSeconds = eng_.time().time;
  s.stateHash = hash();
  s.levelsWon = won_;
  s.scenesLoaded = scenes_;
  return s;
}

void LevelObserver::event(const std::string& what) { event(eng_.time().frameCount, eng_.time().time, what); }

void LevelObserver::event(std::int64_t frame, double time, const std::string& what) {
  if (!quiet_) std::printf("frame %lld  t=%.3f s  %s\n", static_cast<long long>(frame), time, what.c_str());
}

// Each sound with the frame it was asked for in: "sound: coin pitch 1.25", "music: music_2".
void LevelObserver::soundEvents() {
  for (const engine::Sound::Event& e : engine::Sound::takeEvents()) {
    std::string what = (e.bus == engine::AudioBus::Music ? "music: " : "sound: ") + e.clip;
    if (e.pitch != 1) {
      char pitch[32];
      std::snprintf(pitch, sizeof pitch, " pitch %.2f", static_cast<double>(e.pitch));
      what += pitch;
    }
    // Uses the frame and time stored in the event, not the current ones.
    event(e.frame, e.time, what);
  }
}

void LevelObserver::countMembers(int& red, int& blue) const {
  red = blue = 0;
  // The conditional yields a reference, so the increment lands on the caller's counter.
  for (Character* c : eng_.activeScene().findObjectsOfType<Character>(true)) (c->isBlue ? blue : red)++;
}

std::string LevelObserver::hash() const {
  engine::StateHasher h;
  engine::hashSceneState(eng_.activeScene(), h);
  // The order of these values is part of the hash: moving, adding or dropping one changes the
  // result for the same state, and earlier hashes no longer compare.
  h.integer(Exp::exp);
  h.integer(Coin::amount);
  if (const StageManager* sm = StageManager::instance.tryGet()) {
    h.integer(sm->stageIndex);
    h.integer(sm->deadRedCount());
    h.integer(sm->deadBlueCount());
    h.integer(sm->win ? 1 : 0);
  }
  h.integer(ZevoTools::Update::ZevoUpdate::Tasks.size());
  h.integer(ZevoTools::Update::ZevoUpdate::LateTasks.size());
  h.integer(ZevoTools::Update::ZevoUpdate::FixedTasks.size());
  char text[20];
  // Sixteen hex digits with leading zeros plus the terminator fit the 20 characters.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h.value()));
  return text;
}

std::string summaryJson(const RunSummary& s) {
  // Readers of the JSON depend on these key names.
  const nlohmann::json j{{"level", s.level},
                         {"scene", s.scene},
                         {"result", s.result},
                         {"stages_cleared", s.stagesCleared},
                         {"stages", s.stages},
                         {"red_kills", s.redKills},
                         {"blue_kills", s.blueKills},
                         {"red_members_killed", s.redMembersKilled},
                         {"blue_members_killed", s.blueMembersKilled},
                         {"score", s.score},
                         {"coins", s.coins},
                         {"frames", s.frames},
                         {"game_seconds", s.gameSeconds},
                         {"state_hash", s.stateHash},
                         {"levels_won", s.levelsWon},
                         {"scenes_loaded", s.scenesLoaded}};
  return j.dump();
}

}  // namespace skyfist
