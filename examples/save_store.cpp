// The save store: a plain struct declares its fields once and is saved to and loaded from a JSON
// file in the program's data folder (here a scratch folder). A write goes through a temporary
// file and a rename, so a crash never leaves half a file.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "ZevoTools/Save/JsonManager.h"
#include "engine/device/Paths.h"

using ZevoTools::Save::JsonManager;

struct PlayerState {
  int level = 0;
  float best = 0;
  std::string nick;
  static void describe(engine::TypeBuilder<PlayerState>& t) {
    t.field("level", &PlayerState::level).field("best", &PlayerState::best).field("nick", &PlayerState::nick);
  }
};

int main() {
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "skyfist-save-example";
  std::filesystem::remove_all(scratch);
  engine::paths::setPersistentDataPath(scratch);

  JsonManager::Save(PlayerState{7, 12.5f, "zeynep"}, "Player/", "state.json");
  const std::optional<PlayerState> back = JsonManager::Load<PlayerState>("Player/", "state.json");
  const std::optional<PlayerState> none = JsonManager::Load<PlayerState>("Player/", "missing.json");
  if (back) std::printf("loaded level %d, best %.1f, nick %s\n", back->level, back->best, back->nick.c_str());
  std::printf("a file never saved loads as nothing: %s\n", none ? "no" : "yes");
  std::filesystem::remove_all(scratch);
  return back && back->level == 7 && !none ? 0 : 1;
}
