/*
 * Exercises a key-value store kept in a JSON file: round trips, replacement on save, refusal of
 * bad files, and saves that compete or fail. A typical test changes one store and then opens
 * another on the same file to see what reached the disk. The constructor loads the file and the
 * destructor saves unsaved changes, so the scopes in these tests decide when the file is read and
 * written. Problems are reported through the log, so a CapturedLog must exist before the store
 * whose loading it is to observe.
 */
#include "engine/device/SettingsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/device/FileWrite.h"
#include "engine/device/Paths.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir = fs::temp_directory_path() /
          ("skyfist-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "settings.json";
    // Many tests provoke errors on purpose. A CapturedLog still receives them with the console
    // switched off.
    log::setStderrEnabled(false);
  }
  void TearDown() override {
    // A global store saves its changes when it is replaced, so this has to come before the folder
    // it may point into is removed.
    resetSettingsForPath({});
    std::error_code ec;
    // The read-only test takes away write permission, without which the folder's entries could not
    // be deleted. The error code keeps a failure here from throwing out of the teardown.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
    log::setStderrEnabled(true);
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before a store opens it.
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  fs::path dir;
  fs::path file;
};

TEST_F(SettingsStoreTest, ValuesRoundTripThroughTheFile) {
  {
    SettingsStore store(file);
    EXPECT_FALSE(store.hasKey("Level"));
    EXPECT_EQ(store.getInt("Level"), 0);
    EXPECT_EQ(store.getInt("Level", 7), 7);
    store.setInt("Level", 4);
    store.setInt("Min", std::numeric_limits<int>::min());
    store.setFloat("Volume", 0.1f);
    // JSON has no number for infinity or NaN, so these two values need a spelling of their own
    // that reads back.
    store.setFloat("Inf", std::numeric_limits<float>::infinity());
    store.setFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    store.setString("Name", "Ayşe \"quoted\"\n");
    store.setString("Gone", "x");
    store.deleteKey("Gone");
    EXPECT_TRUE(store.save());
    EXPECT_FALSE(store.dirty());
  }
  SettingsStore again(file);
  EXPECT_EQ(again.getInt("Level"), 4);
  EXPECT_EQ(again.getInt("Min"), std::numeric_limits<int>::min());
  EXPECT_EQ(again.getFloat("Volume"), 0.1f);  // bit-exact, not merely close
  // Written in its shortest decimal, as the engine writes floats everywhere.
  EXPECT_NE(read(file).find("\"Volume\": 0.1\n"), std::string::npos) << read(file);
  EXPECT_EQ(again.getFloat("Inf"), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(again.getFloat("NaN")));
  EXPECT_EQ(again.getString("Name"), "Ayşe \"quoted\"\n");
  EXPECT_FALSE(again.hasKey("Gone"));
  EXPECT_EQ(again.file(), file);
}

// Setting a key replaces its value whatever kind it had. Coin goes from 12 to 2.5 to "many", and a
// getter of a kind that does not fit returns the caller's default. The one conversion is from int
// to float, 12 to 12.0.
TEST_F(SettingsStoreTest, AKeyHoldsOneKindAndIntsReadAsFloats) {
  SettingsStore store(file);
  store.setInt("Coin", 12);
  EXPECT_EQ(store.getFloat("Coin"), 12.0f);
  EXPECT_EQ(store.getString("Coin", "none"), "none");
  store.setFloat("Coin", 2.5f);
  EXPECT_EQ(store.getInt("Coin", -1), -1);  // a float is not read back as an int
  store.setString("Coin", "many");
  EXPECT_EQ(store.getFloat("Coin", -1.0f), -1.0f);
  EXPECT_EQ(store.getString("Coin"), "many");
  store.deleteAll();
  EXPECT_FALSE(store.hasKey("Coin"));
}

TEST_F(SettingsStoreTest, SaveReplacesTheFileAndLeavesNoTemporary) {
  write(file, R"({"ints":{"Level":1,"Old":5}})");
  SettingsStore store(file);
  EXPECT_EQ(store.getInt("Level"), 1);
  store.setInt("Level", 2);
  store.deleteKey("Old");
  ASSERT_TRUE(store.save());
  // The text is written under a temporary name first, so after a successful save that name must be
  // gone.
  EXPECT_FALSE(fs::exists(files::temporaryFor(file)));
  const std::string text = read(file);
  EXPECT_NE(text.find("\"Level\": 2"), std::string::npos) << text;
  EXPECT_EQ(text.find("Old"), std::string::npos) << text;

  // A stale temporary from an interrupted save is simply overwritten.
  write(files::temporaryFor(file), "garbage");
  ASSERT_TRUE(store.save());
  EXPECT_FALSE(fs::exists(files::temporaryFor(file)));
}

// The store is a temporary without a call to save, so its destructor alone can have written the 3.
TEST_F(SettingsStoreTest, UnsavedChangesAreSavedOnDestruction) {
  { SettingsStore(file).setInt("Level", 3); }
  EXPECT_EQ(SettingsStore(file).getInt("Level"), 3);
}

TEST_F(SettingsStoreTest, MissingFileIsAnEmptyStoreWithoutComplaint) {
  CapturedLog captured;
  SettingsStore store(file);
  EXPECT_FALSE(store.hasKey("Level"));
  EXPECT_TRUE(captured.records.empty());
  EXPECT_FALSE(fs::exists(file));  // loading alone writes nothing
}

TEST_F(SettingsStoreTest, BadFilesAreReportedKeptAsideAndReplacedByDefaults) {
  struct Case {
    const char* what;
    std::string content;
    const char* problemFragment;
  };
  // Offsets count from 1: the truncated text has 17 characters and the error is placed at byte 18,
  // just past its end. 4294967296 is 2^32 and would become 0 if cut to 32 bits, so the range must
  // be checked before narrowing. 1e39 fits a double but not a float. The last two rows also hold a
  // valid Level, which must be missing afterwards: one bad value rejects the whole file.
  const std::vector<Case> cases{
      {"truncated JSON", R"({"ints":{"Level":)", "byte 18"},
      {"not JSON at all", "\x01\x02 binary", "byte 1"},
      {"top level array", "[1,2]", "not a JSON object"},
      {"section of wrong type", R"({"ints":[1]})", "\"ints\" is not an object"},
      {"string in ints", R"({"ints":{"Level":"3"}})", "Level"},
      {"int out of range", R"({"ints":{"Level":4294967296}})", "32-bit"},
      {"fraction in ints", R"({"ints":{"Level":1.5}})", "32-bit"},
      {"number in strings", R"({"strings":{"Name":1}})", "Name"},
      {"number beyond the double range", R"({"ints":{"Level":3},"floats":{"Speed":1e999}})", "1e999"},
      {"number beyond the float range", R"({"ints":{"Level":3},"floats":{"Speed":1e39}})", "\"Speed\" is not a float"},
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    write(file, c.content);
    CapturedLog captured;
    SettingsStore store(file);
    EXPECT_FALSE(store.hasKey("Level")) << c.what;
    // This has to be an ASSERT, because records[0] is read next and does not exist if nothing was
    // reported.
    ASSERT_EQ(captured.count(LogLevel::Error), 1) << c.what;
    const std::string& line = captured.records[0].text;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.problemFragment), std::string::npos) << c.what << ": " << line;
    // Each bad file gets its own name; earlier ones are never overwritten.
    const fs::path aside = dir / ("settings.json.corrupt-" + std::to_string(n));
    // Files set aside earlier stay in the folder, so the n-th bad file ends up under the suffix n
    // with its content unchanged.
    EXPECT_EQ(read(aside), c.content) << c.what;
    EXPECT_FALSE(fs::exists(file)) << c.what;
  }
  // A store that started from defaults saves normally afterwards.
  SettingsStore fresh(file);
  fresh.setInt("Level", 1);
  EXPECT_TRUE(fresh.save());
}

// What is not a store is refused before it is read, named with the file, kept aside, and the
// store starts from defaults: nothing blocks, nothing fills the memory, nothing after a NUL or
// after the object passes unseen.
TEST_F(SettingsStoreTest, FilesThatAreNoStoreAreRefusedBeforeTheyAreRead) {
  // Each case builds its file with a function, since a FIFO, a link or an oversized file cannot be
  // given as text.
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* problemFragment;
  };
  // The object before the first NUL is 20 characters long, so the NUL is byte 21. It is appended
  // to a std::string because a plain C string would end there. 2^64 would wrap to 0 in 64 bits and
  // 2^64 - 1 would turn into -1 as a signed number, so neither may slip through as a valid int.
  const std::vector<Case> cases{
      {"a NUL byte and junk after the object",
       [&] { write(file, std::string(R"({"ints":{"Level":3}})") + '\0' + "junk"); }, "NUL byte at byte 21"},
      {"a NUL byte inside a key", [&] { write(file, std::string(R"({"ints":{"Lev)") + '\0' + R"(el":3}})"); }, "NUL"},
      {"text after the object", [&] { write(file, R"({"ints":{"Level":3}}garbage)"); }, "byte"},
      {"an integer of 2^64", [&] { write(file, R"({"ints":{"Level":18446744073709551616}})"); }, "32-bit"},
      {"an integer of 2^64 - 1", [&] { write(file, R"({"ints":{"Level":18446744073709551615}})"); }, "32-bit"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is a FIFO, not a regular file"},
      {"/dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "is a character device, not a regular file"},
      {"a file over the limit",
       [&] {
         // resize_file needs an existing file. One byte more than the limit, 16777217, is the
         // smallest size that must be refused.
         write(file, "{}");
         fs::resize_file(file, kMaxSettingsBytes + 1);  // sparse: costs no disk
       },
       "above the limit of 16 MiB (16777216 bytes) for a settings store"},
  };
  for (const Case& c : cases) {
    // Clears the previous case's leftovers, including the copy kept aside. Removing a link deletes
    // the link and not what it points at.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    c.make();
    CapturedLog captured;
    SettingsStore store(file);
    EXPECT_FALSE(store.hasKey("Level")) << c.what;
    ASSERT_EQ(captured.count(LogLevel::Error), 1) << c.what;
    const std::string& line = captured.records[0].text;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.problemFragment), std::string::npos) << c.what << ": " << line;
    // symlink_status examines the name itself, so a link left behind is noticed wherever it leads.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << c.what << ": kept aside";
  }
}

// Two processes saving one store at the same time: each save writes a temporary of its own, so
// neither removes or renames the other's and every save succeeds.
TEST_F(SettingsStoreTest, TwoProcessesSavingOneStoreNeverBreakEachOthersSave) {
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int failures = 0;
      {
        // The inner braces destroy the store before _exit, which runs no destructors. _exit also
        // keeps the child from going on into the test runner, so the exit status is its way of
        // reporting failed saves.
        SettingsStore store(file);
        for (int i = 0; i < 200; ++i) {
          store.setInt("Level", i);
          if (!store.save()) ++failures;
        }
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  // Both children must have finished before the file and the folder are examined.
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed in process " << child;
  }
  // Both loops end at 199, so the value is the same whichever process saved last.
  EXPECT_EQ(SettingsStore(file).getInt("Level", -1), 199);
  // The one entry is settings.json itself; a temporary left by either process would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(SettingsStoreTest, FailedSaveReportsTheFileAndLeavesNoTemporary) {
  {
    CapturedLog captured;
    SettingsStore store(dir / "no-such-folder" / "settings.json");
    store.setInt("Level", 1);
    EXPECT_FALSE(store.save());
    // A failed save keeps the changes marked as unsaved, so a later save or the destructor can try
    // again.
    EXPECT_TRUE(store.dirty());
    ASSERT_EQ(captured.count(LogLevel::Error), 1);
    EXPECT_TRUE(captured.contains((dir / "no-such-folder" / "settings.json").string()));
    store.deleteAll();  // nothing left to save on destruction
  }
  {
    // The target is a folder: refused before anything is written, and reported.
    SettingsStore store(file);
    // The store is opened while the name is still free, so loading finds nothing wrong and the
    // folder is first met by save.
    store.setInt("Level", 1);
    fs::create_directories(file / "occupied");
    CapturedLog captured;
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(captured.contains("is a folder"));
    EXPECT_FALSE(fs::exists(files::temporaryFor(file)));
    // The folder's content shows that save did not clear the folder to make room for the file.
    EXPECT_TRUE(fs::exists(file / "occupied"));
    store.deleteAll();
    fs::remove_all(file);
  }
}

TEST_F(SettingsStoreTest, APlantedTemporaryLinkIsReplacedNotFollowed) {
  const fs::path outside = dir / "outside.txt";
  write(outside, "keep");
  // Were the temporary opened through this link, the store's JSON would land in outside.txt.
  fs::create_symlink(outside, files::temporaryFor(file));
  SettingsStore store(file);
  store.setInt("Level", 4);
  EXPECT_TRUE(store.save());
  EXPECT_EQ(read(outside), "keep");
  EXPECT_EQ(SettingsStore(file).getInt("Level", 0), 4);
  EXPECT_FALSE(fs::exists(fs::symlink_status(files::temporaryFor(file))));
}

TEST_F(SettingsStoreTest, AStoreInALinkLoopIsReportedOnceWithItsReason) {
  // Every name in the folder fails the same way: one report, no search through other names.
  fs::create_symlink(dir / "loop", dir / "loop");
  CapturedLog captured;
  SettingsStore store(dir / "loop" / "settings.json");
  ASSERT_EQ(captured.count(LogLevel::Error), 1);
  EXPECT_TRUE(captured.contains("could not find a free name to keep it aside: Too many levels of symbolic links"))
      << captured.records[0].text;
  store.setInt("Level", 1);
  EXPECT_FALSE(store.save());
  // With the store emptied, the destructor does not repeat the failing save.
  store.deleteAll();
}

TEST_F(SettingsStoreTest, SaveIntoReadOnlyFolderFailsAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  write(file, R"({"ints":{"Level":1}})");
  // Read and execute still allow the old file to be found and loaded, but no name can be created
  // or renamed in the folder.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  // Declared outside the block so that it outlives the store and hears the destructor's report as
  // well.
  CapturedLog captured;
  {
    SettingsStore store(file);
    store.setInt("Level", 2);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(captured.contains(file.string()));
  }  // the destructor's retry fails too, and reports
  // One error comes from the explicit save, the other from the destructor.
  EXPECT_EQ(captured.count(LogLevel::Error), 2);
  EXPECT_EQ(read(file), R"({"ints":{"Level":1}})");
}

TEST_F(SettingsStoreTest, GlobalStoreCanBeRepointed) {
  const fs::path a = dir / "a.json";
  const fs::path b = dir / "b.json";
  resetSettingsForPath(a);
  settings().setInt("Level", 9);
  EXPECT_EQ(settings().file(), a);
  resetSettingsForPath(b);  // the old store's changes are saved on the way out
  EXPECT_EQ(settings().file(), b);
  EXPECT_FALSE(settings().hasKey("Level"));
  EXPECT_EQ(SettingsStore(a).getInt("Level"), 9);

  paths::setPersistentDataPath(dir / "data");
  // An empty path selects settings.json in the persistent data folder, which is why the override
  // is set first.
  resetSettingsForPath({});
  EXPECT_EQ(settings().file(), dir / "data" / "settings.json");
  // TearDown resets only the settings store here, so the override must be cleared by the test or
  // it would carry over to later ones.
  paths::setPersistentDataPath({});
}

}  // namespace
}  // namespace engine
