// Development aids: the logging facade, the desktop log file, the system-information line, the
// stopwatch comparison and the lookups of engine objects.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "ZevoTools/Debug2.h"
#include "ZevoTools/DesktopLogger.h"
#include "ZevoTools/EngineShortCuts.h"
#include "ZevoTools/Helper.h"
#include "ZevoTools/StopWatchTester.h"
#include "ZevoTools/SystemInfoDisplayer.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/records/TextLabel.h"

namespace fs = std::filesystem;
using ZevoTools::Debug2;

// Exercises the development helpers through their static entry points and reads the outcome from a
// captured log, a file, a label or a return value. The capture, engine or folder has to be in
// place before the helper runs, because the helpers find their target through global state. The
// Debug2 switch, the graphics device override and the desktop environment variable are
// process-wide, so the tests that change them set them back afterwards. The first test also relies
// on the switch being off when it starts.
TEST(Debug2, SilentInTheGameAndLevelledWhenTurnedOn) {
  engine::CapturedLog log;
  Debug2::Log("quiet");
  Debug2::LogWarning("quiet");
  Debug2::LogError("quiet", engine::Rgba::red());
  EXPECT_TRUE(log.records.empty());

  Debug2::setEnabled(true);
  // Placed before the LogOnce calls so that the count below does not depend on what was logged
  // once earlier in the process.
  Debug2::resetOnce();
  Debug2::Log("plain");
  Debug2::LogWarning("careful");
  Debug2::LogError("broken", engine::Rgba::red());
  Debug2::LogBlue("sky");
  Debug2::LogOnce("once");
  Debug2::LogOnce("once");
  Debug2::setEnabled(false);

  // Three Info records: "plain", "sky" and a single "once", since the second LogOnce adds nothing.
  EXPECT_EQ(log.count(engine::LogLevel::Info), 3);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  // The colour is written as lower-case hex with alpha last, so opaque red becomes ff0000ff.
  EXPECT_TRUE(log.contains("<color=#ff0000ff>broken</color>"));
  EXPECT_TRUE(log.contains("<color=#0000ffff>sky</color>"));
}

TEST(Debug2, LogSlowWritesInTheSecondHalfOfEachPeriod) {
  struct Case {
    double gameTime;
    bool logged;
  };
  // With an argument of 1 the results match a period of 2 in which time modulo 2 must exceed 1:
  // 2.5 gives 0.5 and stays silent, 3.9 gives 1.9 and logs. Exactly 1.0 still belongs to the
  // silent half.
  const Case cases[] = {{0.5, false}, {1.0, false}, {1.5, true}, {2.5, false}, {3.9, true}};
  engine::Engine eng;
  for (const Case& c : cases) {
    engine::CapturedLog log;  // LogSlow ignores the switch
    // The clock is set by hand without running a frame, so LogSlow must read the time of the live
    // engine.
    eng.time().time = c.gameTime;
    Debug2::LogSlow("tick", 1);
    EXPECT_EQ(log.contains("tick"), c.logged) << "game time " << c.gameTime;
  }
}

namespace {

// Points the desktop folder at a fresh directory for one test.
struct TempDesktop {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  fs::path dir = fs::temp_directory_path() / ("skyfist-desktop-" + std::to_string(::getpid()));
  // Left empty when the variable was not set, which lets the destructor tell "unset it" from
  // "restore an empty value".
  std::optional<std::string> previous;
  TempDesktop() {
    // The value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer from getenv.
    if (const char* p = std::getenv("XDG_DESKTOP_DIR")) previous = p;
    // Removes leftovers of an earlier process with the same id; the logger appends, so an old
    // log.txt would spoil the exact comparison.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("XDG_DESKTOP_DIR", dir.c_str(), 1);
  }
  ~TempDesktop() {
    if (previous) ::setenv("XDG_DESKTOP_DIR", previous->c_str(), 1);
    else ::unsetenv("XDG_DESKTOP_DIR");
    fs::remove_all(dir);
  }
};

}  // namespace

TEST(DesktopLogger, AppendsOneLinePerCallAndReportsAMissingFolder) {
  TempDesktop desktop;
  ZevoTools::DesktopLogger::Log("first");
  ZevoTools::DesktopLogger::Log("second");
  EXPECT_EQ(ZevoTools::DesktopLogger::path(), desktop.dir / "log.txt");
  std::ifstream in(desktop.dir / "log.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "first\nsecond\n");

  // With the folder gone the logger must throw and not drop the line silently. The destructor can
  // still run remove_all afterwards, since a missing path is no error for it.
  fs::remove_all(desktop.dir);
  EXPECT_THROW(ZevoTools::DesktopLogger::Log("lost"), fs::filesystem_error);
}

TEST(SystemInfoDisplayer, LineLayout) {
  ZevoTools::DeviceInfo d;
  d.graphicsDeviceType = "Vulkan";
  d.systemMemorySize = 3712;
  d.graphicsMemorySize = 1024;
  d.deviceModel = "M";
  d.deviceName = "N";
  d.processorType = "P";
  d.version = "1.0";
  // Comparing the whole string pins the spacing too: nothing stands between 1024 and M or before
  // the colour tag, and the space before "game ver" sits inside the tag.
  EXPECT_EQ(ZevoTools::SystemInfoDisplayer::Format(d),
            "Vulkan mem 3712 gpu mem: 1024M N cpu P<color=grey> game ver: 1.0</color>");
}

TEST(SystemInfoDisplayer, FillsItsLabelFromThisDeviceOnStart) {
  // Has to come before the frame, because the label is filled on start and the later checks expect
  // these values in it.
  ZevoTools::SystemInfoDisplayer::setGraphicsDevice("TestGL", 256);
  engine::Engine eng;
  auto& node = eng.activeScene().createNode("Info");
  auto& label = node.addComponent<engine::RichTextLabel>();
  node.addComponent<ZevoTools::SystemInfoDisplayer>();
  eng.frame();
  EXPECT_EQ(label.text, ZevoTools::SystemInfoDisplayer::Info());
  // Searching backwards from position 0 can match only at the very beginning, so this is a
  // starts-with test.
  EXPECT_EQ(label.text.rfind("TestGL mem ", 0), 0u) << label.text;
  EXPECT_NE(label.text.find(" gpu mem: 256"), std::string::npos);
  EXPECT_NE(label.text.find("<color=grey> game ver: "), std::string::npos);
  const ZevoTools::DeviceInfo d = ZevoTools::SystemInfoDisplayer::ReadDevice();
  EXPECT_FALSE(d.deviceName.empty());
  EXPECT_FALSE(d.version.empty());
  EXPECT_GT(d.systemMemorySize, 0);  // /proc/meminfo is there on the machines we test on
  ZevoTools::SystemInfoDisplayer::setGraphicsDevice("None", 0);

  // A node without a label must not make the component fail when it starts.
  auto& bare = eng.activeScene().createNode("No label");
  bare.addComponent<ZevoTools::SystemInfoDisplayer>();
  EXPECT_NO_THROW(eng.frame());
}

TEST(StopWatchTester, CallsEachCallableAndFormatsWholeMilliseconds) {
  int a = 0, b = 0;
  const auto lines = ZevoTools::StopWatchTester::Test(
      "fast", [&] { ++a; }, "slow", [&] { ++b; }, 3);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  EXPECT_TRUE(std::regex_match(lines.first, std::regex("fast  [0-9]+\\.000"))) << lines.first;
  EXPECT_TRUE(std::regex_match(lines.second, std::regex("slow  [0-9]+\\.000"))) << lines.second;
  EXPECT_TRUE(std::regex_match(ZevoTools::StopWatchTester::Test([] {}, 0), std::regex("  0\\.000")));
  EXPECT_EQ(ZevoTools::StopWatchTester::formatMilliseconds(12), " 12.000");
}

TEST(EngineLookups, ObjectsByIdAndFindOrTake) {
  EXPECT_EQ(ZevoTools::Helper::instance<engine::TextLabel>(nullptr), nullptr);  // no engine runs
  engine::Engine eng;
  auto& node = eng.activeScene().createNode("Labelled");
  auto& first = node.addComponent<engine::TextLabel>();
  auto& other = eng.activeScene().createNode("Other").addComponent<engine::TextLabel>();

  // Nodes and components are found through the same lookup, so it must tell their ids apart.
  EXPECT_EQ(ZevoTools::EngineShortCuts::FindObjectFromInstanceID(node.id()), &node);
  EXPECT_EQ(ZevoTools::EngineShortCuts::FindObjectFromInstanceID(first.id()), &first);
  EXPECT_EQ(ZevoTools::EngineShortCuts::FindObjectFromInstanceID(0), nullptr);

  // A live pointer comes back unchanged; a null one falls back to a search, which yields the label
  // made first.
  EXPECT_EQ(ZevoTools::Helper::instance(&other), &other);
  EXPECT_EQ(ZevoTools::Helper::instance<engine::TextLabel>(nullptr), &first);
  engine::Ref<engine::TextLabel> ref(other);
  // Destroying the node takes its label along, so the reference is dead and the lookup falls back
  // to the first label again.
  engine::Objects::destroyImmediate(other.node());
  EXPECT_EQ(ZevoTools::Helper::instance(ref), &first);

  // The id is copied out first because the node must not be touched once it is destroyed.
  const engine::ObjectId gone = node.id();
  engine::Objects::destroyImmediate(node);
  EXPECT_EQ(ZevoTools::EngineShortCuts::FindObjectFromInstanceID(gone), nullptr);
  EXPECT_NO_THROW(ZevoTools::Helper::ShowToast("not on a phone"));
}
