/*
 * Drives JsonManager's saving and loading against real folders under the system's temporary
 * directory. The fixture points the engine's persistent data path and data path at a fresh tree,
 * so relative folder names land under Saves while absolute ones inside the data path are used as
 * given. Tests write through Save or SaveList, or plant files by hand, then check both what Load
 * or LoadList gives back and which names are left on disk. Two tests fork a child, which inherits
 * the fixture's paths, to make a save fail or die part way.
 */
#include "ZevoTools/Save/JsonManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/device/Paths.h"

namespace fs = std::filesystem;
using ZevoTools::Save::JsonManager;

namespace {

// Nested inside Enemy so that conversion has to go down a level; a refused value in here is
// reported by a path such as stats/speed.
struct Stats {
  int hp = 0;
  float speed = 0;
  static void describe(engine::TypeBuilder<Stats>& t) { t.field("hp", &Stats::hp).field("speed", &Stats::speed); }
};

// Sample object mixing a string, a number, an engine vector, a nested type and a list. The names
// passed in describe are the JSON keys, so the hand-written texts in the tests must use the same
// ones.
struct Enemy {
  std::string kind;
  int wave = 0;
  engine::Vec3 spawn{};
  Stats stats;
  std::vector<int> drops;
  static void describe(engine::TypeBuilder<Enemy>& t) {
    t.field("kind", &Enemy::kind)
        .field("wave", &Enemy::wave)
        .field("spawn", &Enemy::spawn)
        .field("stats", &Enemy::stats)
        .field("drops", &Enemy::drops);
  }
};

// Derives hp and the first drop from wave, so a mixed-up element shows in several fields:
// enemy("orc", 2) has hp 20 and drops {2, 7}. The fixed 1.5f is exact in binary, which allows
// plain equality checks.
Enemy enemy(std::string kind, int wave) {
  return Enemy{std::move(kind), wave, {1, 2, 3}, {wave * 10, 1.5f}, {wave, 7}};
}

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison, not as an exception.
std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The unnamed stream is closed at the end of the statement, so the text is in the file before the
// next line runs. Opening fails silently if the parent folder is missing, so tests create the
// folder first.
void writeText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

/// Names of the entries directly inside a folder.
std::set<std::string> entries(const fs::path& folder) {
  // A set makes the comparison independent of the order in which the file system lists names.
  // Names starting with a dot are included, so a leftover temporary or staging folder cannot hide.
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

// Copies out what one pass over the list yields. The files are read during this loop, not when
// LoadList returns, so anything wrong in them surfaces here.
template <class T>
std::vector<T> walk(const ZevoTools::Save::JsonList<T>& list) {
  std::vector<T> out;
  for (const T& e : list) out.push_back(e);
  return out;
}

std::vector<std::string> kinds(const std::vector<Enemy>& list) {
  std::vector<std::string> out;
  for (const Enemy& e : list) out.push_back(e.kind);
  return out;
}

/// A fresh persistent data folder and application data folder per test.
class JsonManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test processes running side by side, and the counter separates
    // tests within one process. The remove_all below clears a tree left by an earlier process that
    // had the same id.
    static std::atomic<int> counter{0};
    root = fs::temp_directory_path() / ("skyfist-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_directories(root / "assets");
    engine::paths::setPersistentDataPath(root / "data");
    engine::paths::setDataPath(root / "assets");
    // Only the path is set here; the folder itself is not created, so tests can check when
    // JsonManager makes it.
    saves = root / "data" / "Saves";
  }
  void TearDown() override {
    // The paths are engine-wide state, so they are reset before the tree they point into is
    // deleted.
    engine::paths::setPersistentDataPath({});
    engine::paths::setDataPath({});
    fs::remove_all(root);
  }

  fs::path root, saves;
};

TEST_F(JsonManagerTest, SaveWritesPlainJsonThatLoadReadsBack) {
  EXPECT_EQ(JsonManager::SavesFolder(), (root / "data").string() + "/Saves/");
  // Asking for the path alone must not create the folder.
  EXPECT_FALSE(fs::exists(saves));

  JsonManager::Save(enemy("orc", 2), "Player/", "state.json");
  const fs::path file = saves / "Player" / "state.json";
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(entries(saves / "Player"), std::set<std::string>{"state.json"});  // no temporary left

  // Any JSON reader sees one object with the fields by name, pretty-printed.
  const std::string text = readText(file);
  // A line break inside the text is the sign of pretty-printing; the parse below then ignores the
  // layout.
  EXPECT_NE(text.find('\n'), std::string::npos);
  const auto j = nlohmann::json::parse(text);
  EXPECT_EQ(j["kind"], "orc");
  // Wave 2 gives hp 2 * 10 = 20.
  EXPECT_EQ(j["stats"]["hp"], 20);
  EXPECT_EQ(j["drops"], nlohmann::json::array({2, 7}));

  JsonManager::Save(enemy("imp", 5), "Player/", "state.json");  // replaces the earlier content
  const auto back = JsonManager::Load<Enemy>("Player/", "state.json");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, "imp");
  EXPECT_EQ(back->wave, 5);
  EXPECT_EQ(back->spawn, (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(back->stats.hp, 50);
  EXPECT_EQ(back->stats.speed, 1.5f);
  EXPECT_EQ(back->drops, (std::vector<int>{5, 7}));

  // The save folder is worked out on each use.
  engine::paths::setPersistentDataPath(root / "other");
  // The file saved above lies under the old root, so nothing is found under the new one, yet the
  // lookup still creates the folder there.
  EXPECT_FALSE(JsonManager::Load<Enemy>("Player/", "state.json"));
  EXPECT_TRUE(fs::is_directory(root / "other" / "Saves" / "Player"));
}

TEST_F(JsonManagerTest, LoadOfAMissingFileIsNoneAndLeavesAnEmptyFolder) {
  // A missing file gives an empty result and no exception, so callers can tell "never saved" from
  // "saved but unreadable", which throws.
  EXPECT_FALSE(JsonManager::Load<Enemy>("Never/", "x.json"));
  ASSERT_TRUE(fs::is_directory(saves / "Never"));
  EXPECT_TRUE(fs::is_empty(saves / "Never"));
}

TEST_F(JsonManagerTest, LoadFillsTheFieldsPresentAndRefusesTextItCannotConvert) {
  fs::create_directories(saves / "P");
  // Missing fields keep their defaults; members the type does not declare are skipped.
  writeText(saves / "P" / "a.json", R"({"wave": 3, "stats": {"hp": 9}, "retired": true})");
  const auto a = JsonManager::Load<Enemy>("P/", "a.json");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->wave, 3);
  EXPECT_EQ(a->stats.hp, 9);
  EXPECT_EQ(a->kind, "");

  // Well-formed JSON with the wrong type for a field fails in conversion, hence the engine's error
  // type.
  writeText(saves / "P" / "b.json", R"({"wave": "three"})");
  EXPECT_THROW(JsonManager::Load<Enemy>("P/", "b.json"), engine::SceneFileError);
  // The closing brace is missing, so the parser itself throws before any field is looked at.
  writeText(saves / "P" / "c.json", R"({"wave": 3)");
  EXPECT_THROW(JsonManager::Load<Enemy>("P/", "c.json"), nlohmann::json::parse_error);
  // An array is valid JSON but not an object, so it is refused at conversion, not by the parser.
  writeText(saves / "P" / "d.json", "[1, 2]");
  EXPECT_THROW(JsonManager::Load<Enemy>("P/", "d.json"), engine::SceneFileError);
}

// What is no saved object is refused naming the file: nothing blocks on a FIFO, nothing reads a
// device or a huge file, nothing after a NUL or after the object passes unseen.
TEST_F(JsonManagerTest, FilesThatAreNoSavedObjectAreRefusedBeforeTheyAreRead) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string text;  // or what to make: "<fifo>", "<dev/zero>", "<over the limit>"
    const char* problem;
  };
  // The s suffix keeps the full length of the literals holding \0; a plain literal would be cut at
  // the NUL and the case would test nothing. The two big integers differ because 2^64 - 1 is the
  // largest unsigned 64-bit value and is still parsed as an integer, while 2^64 no longer fits and
  // is parsed as a floating-point number.
  const Case cases[] = {
      {"a NUL byte and junk", "{\"wave\": 3}\0junk"s, "a NUL byte"},
      {"a NUL byte inside a name", "{\"wa\0ve\": 3}"s, "a NUL byte"},
      {"text after the object", R"({"wave": 3}garbage)", "syntax error"},
      {"an integer of 2^64", R"({"wave": 18446744073709551616})", "wave"},
      {"an integer of 2^64 - 1", R"({"wave": 18446744073709551615})", "18446744073709551615 is out of range"},
      {"a FIFO", "<fifo>", "is a FIFO, not a regular file"},
      {"/dev/zero", "<dev/zero>", "is a character device, not a regular file"},
      {"a file over the limit", "<over the limit>", "above the limit of 16 MiB (16777216 bytes) for a saved file"},
  };
  fs::create_directories(saves / "P");
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own file name, so the FIFO or link made for one is never in the way of
    // the next.
    const std::string name = "case" + std::to_string(++n) + ".json";
    const fs::path file = saves / "P" / name;
    // Opening a FIFO that has no writer for reading would normally block, so a Load that opened it
    // that way would hang the test here.
    if (c.text == "<fifo>") ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else if (c.text == "<dev/zero>") fs::create_symlink("/dev/zero", file);
    else if (c.text == "<over the limit>") {
      writeText(file, "{}");
      // One byte over the limit, 16777217, is the smallest size that must be refused.
      fs::resize_file(file, ZevoTools::Save::kMaxSaveFileBytes + 1);  // sparse: costs no disk
    } else std::ofstream(file, std::ios::binary) << c.text;
    try {
      JsonManager::Load<Enemy>("P/", name);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const std::exception& e) {
      const std::string what = e.what();
      // Either error type is accepted, since bad syntax comes from the parser and the rest from
      // the engine. Only SceneFileError carries the file, so the path is checked just for that
      // one.
      const auto* sf = dynamic_cast<const engine::SceneFileError*>(&e);
      EXPECT_TRUE(sf != nullptr || dynamic_cast<const nlohmann::json::exception*>(&e) != nullptr)
          << c.name << ": " << what;
      if (sf) EXPECT_EQ(sf->file(), file.string()) << c.name;
      EXPECT_NE(what.find(c.problem), std::string::npos) << c.name << ": " << what;
    }
  }
}

// Floats are written in their shortest decimal and read back as the same floats.
TEST_F(JsonManagerTest, FloatsAreWrittenInTheirShortestDecimal) {
  Enemy e = enemy("orc", 1);
  e.stats.speed = 5.902958e+20f;
  e.spawn = {0.1f, -2.5f, 3.0f};
  JsonManager::Save(e, "P/", "e.json");
  const std::string text = readText(saves / "P" / "e.json");
  EXPECT_NE(text.find("\"speed\": 5.902958e+20"), std::string::npos) << text;
  EXPECT_NE(text.find("0.1,"), std::string::npos) << text;
  // Widened to double, 0.1f would print as 0.10000000149011612; a run of zeros would give away
  // that the longer form was written.
  EXPECT_EQ(text.find("0000"), std::string::npos) << text;
  const auto back = JsonManager::Load<Enemy>("P/", "e.json");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->stats.speed, e.stats.speed);
  EXPECT_EQ(back->spawn, e.spawn);
}

// The old list is longer than the new one, so 3.json and 4.json would survive if the files were
// only overwritten. The unrelated notes.txt goes too, because the folder is replaced as a whole.
TEST_F(JsonManagerTest, SaveListReplacesTheWholeFolder) {
  fs::create_directories(saves / "Enemies");
  for (int i = 0; i < 5; ++i)
    JsonManager::Save(enemy("old" + std::to_string(i), i), "Enemies/", std::to_string(i) + ".json");
  writeText(saves / "Enemies" / "notes.txt", "unrelated");

  JsonManager::SaveList("Enemies/", ".json", std::vector<Enemy>{enemy("a", 1), enemy("b", 2), enemy("c", 3)});
  EXPECT_EQ(entries(saves / "Enemies"), (std::set<std::string>{"0.json", "1.json", "2.json"}));
  EXPECT_EQ(entries(saves), std::set<std::string>{"Enemies"});  // no staging folder left beside it
  EXPECT_EQ(kinds(walk(JsonManager::LoadList<Enemy>("Enemies/", ".json"))), (std::vector<std::string>{"a", "b", "c"}));

  // An empty list is a valid save: it empties the folder but keeps it in place.
  JsonManager::SaveList("Enemies/", ".json", std::vector<Enemy>{});
  ASSERT_TRUE(fs::is_directory(saves / "Enemies"));
  EXPECT_TRUE(fs::is_empty(saves / "Enemies"));
  EXPECT_TRUE(walk(JsonManager::LoadList<Enemy>("Enemies/", ".json")).empty());
}

// The number of files, whatever their names, sets how many indices are tried, from 0 up to count -
// 1. A gap inside that range is skipped and does not end the walk.
TEST_F(JsonManagerTest, LoadListCountsAllFilesAndSkipsMissingIndices) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> expected;  // kinds, in the order yielded
  };
  const Case cases[] = {
      {{"0.json", "2.json", "readme.txt"}, {"0.json", "2.json"}},  // count 3: index 1 is skipped
      {{"1.json", "2.json"}, {"1.json"}},                          // count 2: index 2 is never tried
      {{"0.json", "1.json", "2.json"}, {"0.json", "1.json", "2.json"}},
      {{}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = "L" + std::to_string(n++) + "/";
    fs::create_directories(saves / folder);
    fs::create_directories(saves / folder / "sub");  // folders are not counted
    // Each file stores its own name as the kind, so the expected column can list file names
    // directly.
    for (const std::string& f : c.files) writeText(saves / folder / f, R"({"kind": ")" + f + R"("})");

    // The optional vector only gets room for the elements; the caller's own entry must come
    // through untouched.
    std::vector<Enemy> engineObjects{enemy("kept", 1)};
    const auto list = JsonManager::LoadList<Enemy>(folder, ".json", &engineObjects);
    EXPECT_EQ(kinds(walk(list)), c.expected) << folder;
    EXPECT_GE(engineObjects.capacity(), c.files.size());
    EXPECT_EQ(kinds(engineObjects), std::vector<std::string>{"kept"});  // reserved, not filled

    // Each walk reads the folder anew.
    if (!c.expected.empty()) {
      // The same list object is walked a second time after the change, so a cached first result
      // would show here.
      writeText(saves / folder / c.expected.front(), R"({"kind": "changed"})");
      EXPECT_EQ(kinds(walk(list)).front(), "changed");
    }
  }
}

TEST_F(JsonManagerTest, LoadListDoesNoWorkUntilWalked) {
  const auto list = JsonManager::LoadList<Enemy>("Lazy/", ".json");
  EXPECT_FALSE(fs::exists(saves / "Lazy"));
  // Starting the walk is what creates the folder; with no files in it, begin already equals end.
  EXPECT_TRUE(list.begin() == list.end());
  EXPECT_TRUE(fs::is_directory(saves / "Lazy"));
}

// Unlike a save folder, a folder inside the data path is written in place: matching indices are
// overwritten and everything else stays, including the stale 4.json beyond the new list's end.
TEST_F(JsonManagerTest, DataPathFoldersAreUsedAsTheyStandAndNeverEmptied) {
  const std::string folder = (root / "assets" / "Levels").string() + "/";
  fs::create_directories(folder);
  writeText(folder + "keep.txt", "authored");
  writeText(folder + "4.json", R"({"kind": "stale"})");

  JsonManager::SaveList(folder, ".json", std::vector<Enemy>{enemy("a", 1), enemy("b", 2)});
  EXPECT_EQ(entries(folder), (std::set<std::string>{"0.json", "1.json", "4.json", "keep.txt"}));
  EXPECT_FALSE(fs::exists(saves / "Levels"));

  JsonManager::Save(enemy("boss", 9), folder, "boss.json");
  EXPECT_EQ(JsonManager::Load<Enemy>(folder, "boss.json")->kind, "boss");

  // A folder whose name merely starts like the data folder's is a save-folder path.
  const std::string lookalike = (root / "assets").string() + "-extra/";
  JsonManager::Save(enemy("x", 1), lookalike, "x.json");
  EXPECT_FALSE(fs::exists(lookalike));
  // The absolute path is simply appended to the save folder, which puts two slashes in a row; the
  // file system reads them as one.
  EXPECT_TRUE(fs::exists(JsonManager::SavesFolder() + lookalike + "x.json"));
}

TEST_F(JsonManagerTest, PlantedLinksAndLeftoverTemporariesAreNeverWrittenThroughOrCounted) {
  const fs::path outside = root / "outside.txt";
  writeText(outside, "keep");
  fs::create_directories(saves / "P");
  // The link sits under the name of the temporary that Save uses for state.json. Opening that name
  // for writing would follow the link and overwrite outside.txt, so the link has to be removed,
  // not written through.
  fs::create_symlink(outside, saves / "P" / ".state.json.saving");
  JsonManager::Save(enemy("orc", 1), "P/", "state.json");
  EXPECT_EQ(readText(outside), "keep");
  EXPECT_EQ(JsonManager::Load<Enemy>("P/", "state.json")->kind, "orc");
  EXPECT_EQ(entries(saves / "P"), std::set<std::string>{"state.json"});

  // A data-path list keeps its other files, but a killed save's element temporaries are neither
  // elements nor kept by the next save.
  const std::string folder = (root / "assets" / "Levels").string() + "/";
  fs::create_directories(folder);
  writeText(folder + "0.json", R"({"kind": "a"})");
  // Both temporaries hold text cut off in mid-string, so loading either as an element would throw.
  writeText(folder + ".1.json.saving", R"({"kind": "ha)");
  writeText(folder + ".7.json.saving", R"({"kind": "ha)");
  EXPECT_EQ(kinds(walk(JsonManager::LoadList<Enemy>(folder, ".json"))), std::vector<std::string>{"a"});
  fs::create_symlink(outside, folder + ".0.json.saving");
  // The new list has only index 0, yet the leftovers for 1 and 7 must go as well, so the cleanup
  // cannot be limited to the indices being written.
  JsonManager::SaveList(folder, ".json", std::vector<Enemy>{enemy("b", 1)});
  EXPECT_EQ(entries(folder), std::set<std::string>{"0.json"});
  EXPECT_EQ(readText(outside), "keep");
}

TEST_F(JsonManagerTest, NumbersBeyondTheFloatRangeAreRefusedSoEverySavedFileReadsBack) {
  fs::create_directories(saves / "P");
  // The largest float is about 3.4028e38, so 1e39 would turn into infinity, which could not be
  // saved again. 3.4e38 below still fits and must survive a load, a save and another load.
  writeText(saves / "P" / "s.json", R"({"stats": {"hp": 1, "speed": 1e39}})");
  EXPECT_THROW(JsonManager::Load<Enemy>("P/", "s.json"), engine::SceneFileError);
  writeText(saves / "P" / "s.json", R"({"stats": {"hp": 1, "speed": 3.4e38}})");
  const auto e = JsonManager::Load<Enemy>("P/", "s.json");
  ASSERT_TRUE(e);
  JsonManager::Save(*e, "P/", "s.json");
  EXPECT_EQ(JsonManager::Load<Enemy>("P/", "s.json")->stats.speed, 3.4e38f);
}

TEST_F(JsonManagerTest, SaveListThatFailsPartWayKeepsTheOldList) {
  JsonManager::SaveList("Enemies/", ".json", std::vector<Enemy>{enemy("a", 1), enemy("b", 2)});

  // The third element is larger than the child may write: the disk refuses it part way.
  Enemy big = enemy("big", 3);
  // 64 KiB of text is well over the 16 KiB a file may reach in the child, while the small elements
  // before it fit and are written first.
  big.kind.assign(64 * 1024, 'x');
  // The size limit is set in a child process, so the test process and later tests are not bound by
  // it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process when the limit is hit. Ignored, the write fails with
    // an error instead, which SaveList can report as an exception.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Exit code 0 means the failure was reported and 1 that SaveList returned normally. _exit ends
    // the child at once, so it never gets back to TearDown, which would delete the tree the parent
    // still needs.
    try {
      JsonManager::SaveList("Enemies/", ".json",
                            std::vector<Enemy>{enemy("n0", 1), enemy("n1", 2), big, enemy("n3", 4)});
    } catch (const fs::filesystem_error&) { ::_exit(0); }
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit code means something only if the child ended by itself and was not killed by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save must be reported";
  // n0 and n1 had room to be written, yet neither may show: the old list stays whole until the new
  // one is complete.
  EXPECT_EQ(kinds(walk(JsonManager::LoadList<Enemy>("Enemies/", ".json"))), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(entries(saves), std::set<std::string>{"Enemies"});
}

// JSON has no NaN or infinity, and the reader refuses what they would come out as: such an
// object is refused, naming the file and the field, and the old file or list stays.
TEST_F(JsonManagerTest, NonFiniteNumbersAreRefusedBeforeAnythingIsReplaced) {
  const float inf = std::numeric_limits<float>::infinity();
  // spoil puts value into one field of a good object, and place is the field path the error must
  // name. A bad vector component is reported under the vector, so spawn.y gives just "spawn".
  struct Case {
    const char* name;
    void (*spoil)(Enemy&, float);
    float value;
    const char* place;
  } cases[] = {
      {"NaN in a nested field", [](Enemy& e, float v) { e.stats.speed = v; }, std::nanf(""), "stats/speed"},
      {"+infinity in a vector", [](Enemy& e, float v) { e.spawn.y = v; }, inf, "spawn"},
      {"-infinity", [](Enemy& e, float v) { e.stats.speed = v; }, -inf, "stats/speed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both old states are saved anew for each case, so a case that wrongly replaced them cannot
    // affect the next one.
    JsonManager::Save(enemy("old", 1), "P/", "e.json");
    JsonManager::SaveList("L/", ".json", std::vector<Enemy>{enemy("a", 1)});
    Enemy bad = enemy("new", 2);
    c.spoil(bad, c.value);

    try {
      JsonManager::Save(bad, "P/", "e.json");
      ADD_FAILURE() << "saved";
    } catch (const engine::SceneFileError& e) {
      EXPECT_EQ(e.file(), (saves / "P" / "e.json").string());
      EXPECT_EQ(e.place(), c.place);
    }
    try {
      // The bad element comes second, so the error must name 1.json, and the good element before
      // it must not have replaced the old 0.json.
      JsonManager::SaveList("L/", ".json", std::vector<Enemy>{enemy("b", 1), bad});
      ADD_FAILURE() << "saved";
    } catch (const engine::SceneFileError& e) { EXPECT_EQ(e.file(), (saves / "L" / "1.json").string()); }
    EXPECT_EQ(JsonManager::Load<Enemy>("P/", "e.json")->kind, "old");
    EXPECT_EQ(kinds(walk(JsonManager::LoadList<Enemy>("L/", ".json"))), std::vector<std::string>{"a"});
    EXPECT_EQ(entries(saves / "P"), std::set<std::string>{"e.json"});
  }
}

TEST_F(JsonManagerTest, ListCutOffBetweenTheTwoMovesOfASwapIsPutBack) {
  // Where folders cannot be exchanged in one step, the old list is moved aside before the new
  // one moves in; a crash between the two leaves only the moved-aside list.
  fs::create_directories(saves / ".Crowd.retired");
  writeText(saves / ".Crowd.retired" / "0.json", R"({"kind": "old"})");
  // LoadList itself does the repair, so no separate recovery call is needed after a crash. The
  // folder is moved back, not copied, which is why only Crowd remains below.
  EXPECT_EQ(kinds(walk(JsonManager::LoadList<Enemy>("Crowd/", ".json"))), std::vector<std::string>{"old"});
  EXPECT_EQ(entries(saves), std::set<std::string>{"Crowd"});
}

TEST_F(JsonManagerTest, EnsurePathMakesEachPartAFolderUpToAnEmptyPart) {
  struct Case {
    std::string desired;
    std::vector<std::string> folders;  // relative to suredPath
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"a/b/", {"a", "a/b"}, {}},
      {"a/b", {"a", "a/b"}, {}},
      {"a//b", {"a"}, {"a/b"}},
  };
  for (const Case& c : cases) {
    // c is a reference into cases, so the pointer difference is its index and each case gets its
    // own base folder.
    const fs::path base = root / ("e" + std::to_string(&c - cases));
    fs::create_directories(base);
    const std::string sured = base.string() + "/";
    // The result is the two strings joined as they are, even for "a//b", where the folder b was
    // never made. The first argument therefore has to end with a slash.
    EXPECT_EQ(JsonManager::EnsurePath(sured, c.desired), sured + c.desired);
    for (const auto& f : c.folders) EXPECT_TRUE(fs::is_directory(base / f)) << c.desired << ": " << f;
    for (const auto& f : c.absent) EXPECT_FALSE(fs::exists(base / f)) << c.desired << ": " << f;
  }

  // An existing file stops the walk; nothing is created through it.
  writeText(root / "f", "a file");
  EXPECT_NO_THROW(JsonManager::EnsurePath(root.string() + "/", "f/x"));
  EXPECT_TRUE(fs::is_regular_file(root / "f"));
}

// A saver killed at random moments never leaves a file that cannot be read, nor a list that is
// neither the old one nor the new one.
TEST_F(JsonManagerTest, SaverKilledAtRandomMomentsLeavesReadableFilesAndWholeLists) {
  // A fixed seed repeats the same delays on each run, though the point where the kill lands still
  // depends on scheduling.
  std::srand(20240611);
  for (int round = 0; round < 20; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child loops until it is killed, so it never returns into the test framework.
    if (child == 0) {
      // Generation g writes a list of 2 + g % 4 elements, all tagged with g.
      for (int g = 1;; ++g) {
        std::vector<Enemy> list;
        // Sizes run 3, 4, 5, 2 and repeat, so neighbouring generations differ in length as well as
        // in tag. A mixture of two shows up as a wrong size or a foreign wave.
        for (int i = 0; i < 2 + g % 4; ++i) list.push_back(enemy("g" + std::to_string(g), g));
        JsonManager::SaveList("Crowd/", ".json", list);
        JsonManager::Save(enemy("g" + std::to_string(g), g), "Player/", "state.json");
      }
    }
    ::usleep(2000 + std::rand() % 20000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    // The folder is missing if the kill came before the first Save. Names starting with a dot are
    // skipped, as a temporary may well be cut off.
    if (fs::exists(saves / "Player"))
      for (const auto& e : fs::directory_iterator(saves / "Player"))
        if (e.path().filename().string().front() != '.')
          EXPECT_TRUE(nlohmann::json::accept(readText(e.path()))) << e.path();

    // Loading may first have to put a moved-aside list back, so this comes before the folder is
    // inspected directly.
    const auto list = walk(JsonManager::LoadList<Enemy>("Crowd/", ".json"));
    if (list.empty()) continue;  // killed before the first list was in place
    // wave holds the generation, so the first element tells what size and tag the whole list must
    // have.
    const int g = list.front().wave;
    EXPECT_EQ(list.size(), static_cast<std::size_t>(2 + g % 4)) << "round " << round;
    for (const Enemy& e : list) EXPECT_EQ(e.wave, g) << "round " << round;
    // No dot names are skipped here: whatever stands in a finished list folder must be complete
    // JSON.
    for (const auto& e : fs::directory_iterator(saves / "Crowd"))
      EXPECT_TRUE(nlohmann::json::accept(readText(e.path()))) << e.path();
  }
}

}  // namespace
