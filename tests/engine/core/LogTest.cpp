#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

class QuietStderr : public ::testing::Test {
 protected:
  void SetUp() override { log::setStderrEnabled(false); }
  void TearDown() override { log::setStderrEnabled(true); }
};

using LogTest = QuietStderr;

TEST_F(LogTest, CapturesLevelsAndTextInOrder) {
  CapturedLog captured;
  log::info("level 3 loaded");
  log::warning("slow frame");
  log::error("array count 0!");
  log::error("second error");

  ASSERT_EQ(captured.records.size(), 4u);
  EXPECT_EQ(captured.records[0].level, LogLevel::Info);
  EXPECT_EQ(captured.records[0].text, "level 3 loaded");
  EXPECT_EQ(captured.records[2].text, "array count 0!");
  EXPECT_EQ(captured.count(LogLevel::Info), 1);
  EXPECT_EQ(captured.count(LogLevel::Warning), 1);
  EXPECT_EQ(captured.count(LogLevel::Error), 2);
  EXPECT_TRUE(captured.contains("count 0"));
  EXPECT_FALSE(captured.contains("count 1"));

  captured.clear();
  EXPECT_TRUE(captured.records.empty());
  log::info("after clear");
  EXPECT_EQ(captured.records.size(), 1u);
}

TEST_F(LogTest, CaptureEndsWithItsScopeAndNestedCapturesBothSee) {
  CapturedLog outer;
  {
    CapturedLog inner;
    log::info("both");
    EXPECT_TRUE(inner.contains("both"));
  }
  // The inner sink is gone; writing must neither crash nor reach it.
  log::info("outer only");
  EXPECT_EQ(outer.records.size(), 2u);
}

// A sink that unregisters itself (and optionally another) from inside write().
class SelfRemovingSink : public LogSink {
 public:
  void write(const LogRecord&) override {
    ++writes;
    log::removeSink(this);
    if (alsoRemove != nullptr) log::removeSink(alsoRemove);
  }
  int writes = 0;
  LogSink* alsoRemove = nullptr;
};

TEST_F(LogTest, SinkMayRemoveItselfOrAnotherDuringWrite) {
  SelfRemovingSink first;
  CapturedLog before;  // registered after `first`, so `first` writes before it
  log::addSink(&first);
  log::addSink(&first);  // a second add is not a second registration

  log::info("one");
  log::info("two");
  EXPECT_EQ(first.writes, 1);
  EXPECT_EQ(before.records.size(), 2u);

  CapturedLog victim;
  SelfRemovingSink remover;
  log::removeSink(&victim);
  log::addSink(&remover);
  log::addSink(&victim);
  remover.alsoRemove = &victim;
  log::info("three");
  // Removed before its turn in this pass: it must not be written to.
  EXPECT_TRUE(victim.records.empty());
  log::removeSink(nullptr);  // unknown sinks are ignored
}

TEST(LogStderrTest, DefaultSinkPrefixesLevelAndCanBeSwitchedOff) {
  log::setStderrEnabled(true);
  ::testing::internal::CaptureStderr();
  log::info("hello");
  log::warning("careful");
  log::error("broken");
  log::setStderrEnabled(false);
  log::error("hidden");
  log::setStderrEnabled(true);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] hello\n[warning] careful\n[error] broken\n");
}

// The console may be cut down to errors while a log file keeps every line, in order.
TEST(LogStderrTest, AFileKeepsEveryLineWhileTheConsoleShowsFromItsLevelUp) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("skyfist-log-" + std::to_string(::getpid())) / "run.log").string();
  {
    LogFile file;
    std::string error;
    ASSERT_TRUE(file.open(path, error)) << error;
    log::setStderrEnabled(true);
    log::setStderrLevel(LogLevel::Error);
    ::testing::internal::CaptureStderr();
    log::info("Trigger Enter");
    log::warning("careful");
    log::error("broken");
    log::setStderrLevel(LogLevel::Info);
    log::info("shown again");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[error] broken\n[info] shown again\n");
  }
  log::info("after the file closed");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[info] Trigger Enter\n[warning] careful\n[error] broken\n[info] shown again\n");
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());

  LogFile nowhere;
  std::string error;
  EXPECT_FALSE(nowhere.open("/proc/no-such-folder/run.log", error));
  EXPECT_NE(error.find("/proc/no-such-folder/run.log"), std::string::npos) << error;
}

// A link planted under the log's name is replaced by the log, never written through: what it
// points at keeps its content, a hard link's other name too.
TEST(LogFileTest, APlantedLinkIsReplacedNotFollowed) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("skyfist-loglink-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto readAll = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  for (const bool hard : {false, true}) {
    const std::filesystem::path target = dir / "precious.txt";
    const std::filesystem::path log = dir / "skyfist.log";
    std::filesystem::remove(log);
    { std::ofstream(target) << "keep me"; }
    if (hard) std::filesystem::create_hard_link(target, log);
    else std::filesystem::create_symlink(target, log);
    {
      LogFile file;
      std::string error;
      ASSERT_TRUE(file.open(log.string(), error)) << error;
      log::setStderrEnabled(false);
      log::info("a line");
      log::setStderrEnabled(true);
    }
    EXPECT_EQ(readAll(target), "keep me") << (hard ? "hard link" : "symbolic link");
    EXPECT_FALSE(std::filesystem::is_symlink(log));
    EXPECT_EQ(readAll(log), "[info] a line\n");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
