// A file of the JSON save store from outside: loaded, and when it loads, saved and loaded again,
// which must write the very same text. A text with a NUL byte is refused; a FIFO, /dev/zero and
// a file above the size limit are refused without being read.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ZevoTools/Save/JsonManager.h"
#include "engine/device/Paths.h"

namespace {

// Each input is written as r.json into an emptied folder and loaded as a Record, whose fields mix
// scalars, text, engine value types, a nested struct and lists. A refusal by exception ends the
// run; otherwise the record is saved, loaded and saved again, and the two saved texts are
// compared. Load and Save find the folder through the data paths set on the first run, so that
// setup has to come before them.
struct Stats {
  int hp = 0;
  float speed = 0;
  static void describe(engine::TypeBuilder<Stats>& t) { t.field("hp", &Stats::hp).field("speed", &Stats::speed); }
};

struct Record {
  std::string name;
  bool active = false;
  double score = 0;
  long long big = 0;
  engine::Vec3 at{};
  engine::Rgba tint{};
  engine::Curve ease;
  Stats stats;
  std::vector<int> drops;
  std::vector<Stats> history;
  static void describe(engine::TypeBuilder<Record>& t) {
    t.field("name", &Record::name)
        .field("active", &Record::active)
        .field("score", &Record::score)
        .field("big", &Record::big)
        .field("at", &Record::at)
        .field("tint", &Record::tint)
        .field("ease", &Record::ease)
        .field("stats", &Record::stats)
        .field("drops", &Record::drops)
        .field("history", &Record::history);
  }
};

using ZevoTools::Save::JsonManager;

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::quiet();
    engine::paths::setPersistentDataPath(fuzz::scratch() / "data");
    engine::paths::setDataPath(fuzz::scratch() / "assets");
    const std::filesystem::path saves = fuzz::scratch() / "data" / "Saves";
    fuzz::checkFileKindsAndLimit(
        saves / "K", ZevoTools::Save::kMaxSaveFileBytes, "r.json", [](const std::filesystem::path& f) {
          // Load takes its folder relative to Saves and with a closing slash: for
          // Saves/K/fifo/r.json this gives "K/fifo/".
          const std::string folder = f.parent_path().lexically_relative(fuzz::scratch() / "data" / "Saves").string() +
                                     "/";
          try {
            JsonManager::Load<Record>(folder, "r.json");
          } catch (const engine::SceneFileError& e) { return e.file() == f.string(); }
          return false;
        });
    return true;
  }();
  (void)ready;
  const std::filesystem::path folder = fuzz::scratch() / "data" / "Saves" / "F";
  // Whatever the previous input left in the folder goes too, so no input depends on an earlier
  // one.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "r.json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  std::optional<Record> loaded;
  try {
    loaded = JsonManager::Load<Record>("F/", "r.json");
  } catch (const engine::SceneFileError&) { return 0; } catch (const engine::Json::exception&) {
    return 0;
  }
  // An empty result without an exception counts as a failure here, since the file was written just
  // above.
  if (!loaded || fuzz::hasNul(data, size)) std::abort();
  JsonManager::Save(*loaded, "F/", "r.json");
  const std::string once = readAll(folder / "r.json");
  const auto back = JsonManager::Load<Record>("F/", "r.json");  // must not throw: our own file
  if (!back) std::abort();
  JsonManager::Save(*back, "F/", "r.json");
  // The input itself is not compared, as its spacing may differ from what Save writes; only the
  // two saved texts must agree.
  if (readAll(folder / "r.json") != once) std::abort();
  return 0;
}
