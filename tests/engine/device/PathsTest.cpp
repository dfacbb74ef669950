/*
 * Checks which folders the engine picks for its data, assets and desktop, and which asset names it
 * agrees to resolve. The fixture gives each test an empty folder and remembers the path variables,
 * so a test can set overrides and environment and then ask for the resulting path. Both belong to
 * the whole process, so TearDown has to undo them before another test runs. The asset tests build
 * real folders and links and compare against canonical paths, since resolving follows links.
 */
#include "engine/device/Paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

/// A fresh folder per test, and the path environment restored afterwards.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at the same time, the counter separates tests
    // within one program.
    dir = fs::temp_directory_path() / ("skyfist-paths-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A variable that is not set gets no entry, so TearDown can tell "unset" from "set to an empty
    // string".
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      if (v != nullptr) saved[name] = v;
    }
  }
  void TearDown() override {
    // An empty path clears an override, which would otherwise outlive the test.
    paths::setPersistentDataPath({});
    paths::setDataPath({});
    for (const char* name : kVars) {
      auto it = saved.find(name);
      if (it == saved.end()) ::unsetenv(name);
      else ::setenv(name, it->second.c_str(), 1);
    }
    fs::remove_all(dir);
  }
  // No value unsets the variable, while an empty path sets it to an empty string. The "empty
  // variable counts as unset" row relies on that difference.
  static void setEnv(const char* name, const std::optional<fs::path>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }

  static constexpr const char* kVars[] = {"SKYFIST_DATA_DIR", "XDG_DATA_HOME", "HOME", "SKYFIST_ASSETS_DIR",
                                          "XDG_DESKTOP_DIR"};
  fs::path dir;
  std::map<std::string, std::string> saved;
};

TEST_F(PathsTest, PersistentDataPathFollowsOverrideThenEnvironmentAndIsCreated) {
  struct Case {
    const char* what;
    std::optional<fs::path> override_, dataDir, xdg, home;
    fs::path expected;
  };
  // Each of the first four rows drops the strongest remaining source and leaves the weaker ones
  // set, so the expected path shows which one wins. With XDG_DATA_HOME and HOME both set, for
  // instance, the answer is xdg/skyfist.
  const std::vector<Case> cases{
      {"override wins", dir / "cli", dir / "env", dir / "xdg", dir / "home", dir / "cli"},
      {"SKYFIST_DATA_DIR", std::nullopt, dir / "env", dir / "xdg", dir / "home", dir / "env"},
      {"XDG_DATA_HOME", std::nullopt, std::nullopt, dir / "xdg", dir / "home", dir / "xdg" / "skyfist"},
      {"HOME", std::nullopt, std::nullopt, std::nullopt, dir / "home", dir / "home" / ".local/share/skyfist"},
      {"empty variable counts as unset", std::nullopt, fs::path(), std::nullopt, dir / "home",
       dir / "home" / ".local/share/skyfist"},
  };
  for (const Case& c : cases) {
    // A row without an override passes an empty path, which also clears the override of the row
    // before.
    paths::setPersistentDataPath(c.override_.value_or(fs::path()));
    setEnv("SKYFIST_DATA_DIR", c.dataDir);
    setEnv("XDG_DATA_HOME", c.xdg);
    setEnv("HOME", c.home);
    const fs::path got = paths::persistentDataPath();
    EXPECT_EQ(got, c.expected) << c.what;
    // The test creates none of these folders itself, so asking for the path must have done it.
    EXPECT_TRUE(fs::is_directory(got)) << c.what;
  }
}

TEST_F(PathsTest, DataAndDesktopPathsFollowOverrideThenEnvironment) {
  setEnv("SKYFIST_ASSETS_DIR", dir / "assets-env");
  EXPECT_EQ(paths::dataPath(), dir / "assets-env");
  paths::setDataPath(dir / "assets-cli");
  EXPECT_EQ(paths::dataPath(), dir / "assets-cli");
  paths::setDataPath({});
  setEnv("SKYFIST_ASSETS_DIR", std::nullopt);
  // Unset, the assets sit beside the program (here the build tree's share/skyfist), whatever the
  // working directory.
  EXPECT_EQ(paths::dataPath(), (paths::programFolder() / ".." / "share" / "skyfist").lexically_normal());
  EXPECT_TRUE(fs::exists(paths::dataPath() / "scenes" / "level0.json"));

  setEnv("XDG_DESKTOP_DIR", dir / "desk");
  setEnv("HOME", dir / "home");
  EXPECT_EQ(paths::desktopPath(), dir / "desk");
  setEnv("XDG_DESKTOP_DIR", std::nullopt);
  EXPECT_EQ(paths::desktopPath(), dir / "home" / "Desktop");
  EXPECT_FALSE(fs::exists(dir / "home" / "Desktop"));  // callers create it when they write
}

// Answers are kept for speed: asked again, a path gives the same answer, and a new data folder is
// asked afresh (a kept answer for the old folder would hand out a file of the wrong folder).
TEST_F(PathsTest, AResolvedPathIsKeptUntilTheDataFolderChanges) {
  for (const char* folder : {"one", "two"}) fs::create_directories(dir / folder / "levels");
  fs::create_directories(dir / "outside");
  fs::create_directory_symlink(dir / "outside", dir / "two" / "escape");
  paths::setDataPath(dir / "one");
  const auto first = paths::resolveAsset("levels/a.json");
  ASSERT_TRUE(first);
  EXPECT_EQ(paths::resolveAsset("levels/a.json"), first);
  // Two parent steps strip a.json and levels, which leaves the data folder itself.
  EXPECT_EQ(first->parent_path().parent_path(), fs::canonical(dir / "one"));
  // Under "one" this name is a plain folder, under "two" a link to the outside, so the same
  // relative path must be accepted first and refused later.
  fs::create_directories(dir / "one" / "escape");
  ASSERT_TRUE(paths::resolveAsset("escape/x.json"));

  paths::setDataPath(dir / "two");
  const auto second = paths::resolveAsset("levels/a.json");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->parent_path().parent_path(), fs::canonical(dir / "two"));
  EXPECT_FALSE(paths::resolveAsset("escape/x.json")) << "let in under the old folder, refused under the new one";
}

TEST_F(PathsTest, ResolveAssetAcceptsPathsInsideAndRefusesEscapes) {
  const fs::path assets = dir / "assets";
  fs::create_directories(assets / "levels");
  fs::create_directories(dir / "outside");
  std::ofstream(assets / "levels" / "level1.json") << "{}";
  std::ofstream(dir / "outside" / "secret.txt") << "x";
  fs::create_directory_symlink(dir / "outside", assets / "link-out");
  fs::create_directory_symlink(assets / "levels", assets / "link-in");
  fs::create_symlink(dir / "outside" / "secret.txt", assets / "file-out");
  fs::create_directories(dir / "assets-sibling");  // shares the folder's name as a string prefix
  fs::create_directory_symlink(dir / "assets-sibling", assets / "link-sibling");
  paths::setDataPath(assets);

  struct Case {
    const char* relative;
    bool accepted;
    const char* reasonFragment;  // for refusals
  };
  // Any ".." is refused, even in levels/../level1.json, which would stay inside the folder. Links
  // are judged by where they lead: link-in is accepted, link-out is not.
  const std::vector<Case> cases{
      {"levels/level1.json", true, ""},
      {"levels/not-yet-there.json", true, ""},  // resolving does not require existence
      {"link-in/level1.json", true, ""},
      {"", false, "empty"},
      {"/etc/passwd", false, "relative"},
      {"../outside/secret.txt", false, ".."},
      {"levels/../../outside/secret.txt", false, ".."},
      {"levels/../level1.json", false, ".."},
      {"link-out/secret.txt", false, "leaves"},
      {"file-out", false, "leaves"},
      {"link-sibling/x.json", false, "leaves"},
  };
  const fs::path base = fs::canonical(assets);
  for (const Case& c : cases) {
    std::string why;
    const auto got = paths::resolveAsset(c.relative, &why);
    EXPECT_EQ(got.has_value(), c.accepted) << c.relative << " -> " << why;
    if (got) {
      // Searching from position 0 makes this a "starts with" test. The added slash keeps a sibling
      // such as assets-sibling from passing as assets.
      EXPECT_EQ(got->string().rfind(base.string() + "/", 0), 0u) << *got;
    } else {
      EXPECT_NE(why.find(c.reasonFragment), std::string::npos) << c.relative << " -> " << why;
    }
  }
  // The reason pointer may be null, and the answer names the link's target, levels, instead of
  // link-in.
  EXPECT_EQ(paths::resolveAsset("link-in/level1.json", nullptr), base / "levels" / "level1.json");
}

}  // namespace
}  // namespace engine
