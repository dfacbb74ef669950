// The sounds a headless run lists: each game event's sound on the frame the event happens, the
// hands' hit sound under its half-second rule, and the run's state the same whether anyone listens.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "engine/core/Log.h"
#include "support/ScratchFolder.h"

using namespace skyfist;

namespace {

struct Line {
  long long frame;
  double time;
  std::string what;
};

class SoundEvents : public testsupport::ScratchFolderTest {
 protected:
  SoundEvents() : ScratchFolderTest("skyfist-sound-events") {}

  // Plays headless with its event lines on and returns them.
  std::vector<Line> linesOf(Options o, RunSummary* summary = nullptr) {
    o.headless = true;
    o.dataDir = dir.string();
    std::string error;
    ::testing::internal::CaptureStdout();
    auto s = playHeadless(o, error);
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(s) << error;
    if (summary && s) *summary = *s;
    std::vector<Line> lines;
    const std::regex line(R"(frame (\d+)  t=([0-9.]+) s  (.*))");
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
      std::smatch m;
      if (std::regex_match(text, m, line)) lines.push_back({std::stoll(m[1]), std::stod(m[2]), m[3]});
    }
    return lines;
  }
};

std::vector<Line> matching(const std::vector<Line>& lines, const std::string& prefix) {
  std::vector<Line> out;
  for (const Line& l : lines)
    if (l.what.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

bool hasAt(const std::vector<Line>& lines, long long frame, const std::string& what) {
  for (const Line& l : lines)
    if (l.frame == frame && l.what == what) return true;
  return false;
}

TEST_F(SoundEvents, EachGameEventSoundsOnItsFrame) {
  Options o;
  o.autoplay = "careful";
  o.level = 2;  // four stages and a treasure box
  const std::vector<Line> lines = linesOf(o);
  ASSERT_FALSE(lines.empty());

  struct Case {
    const char* event;  // a level event line (its start)
    int after;          // frames from the event to its sound
    const char* sound;  // the sound line then
    int skipLast;       // occurrences at the end that sound otherwise
  };
  const Case cases[] = {
      {"scene loaded: build index 2", 1, "music: music_3", 0},  // the level's start hooks run next frame
      {"stage advanced", 0, "sound: stage_cleared", 1},         // the last stage opens the gate instead
      {"finish begun", 0, "sound: gate_open", 0},
      {"win panel shown", 0, "sound: win", 0},
      {"win panel shown", 2, "sound: count_tick", 0},  // the count-up ticks every third step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event + std::string(" -> ") + c.sound);
    const std::vector<Line> events = matching(lines, c.event);
    ASSERT_FALSE(events.empty());
    for (std::size_t i = 0; i + static_cast<std::size_t>(c.skipLast) < events.size(); ++i)
      EXPECT_TRUE(hasAt(lines, events[i].frame + c.after, c.sound)) << "frame " << events[i].frame + c.after;
  }
  EXPECT_EQ(matching(lines, "sound: stage_cleared").size(), matching(lines, "stage advanced").size() - 1);

  // The treasure box, then its coins reaching the counter one after another, each higher.
  const std::vector<Line> box = matching(lines, "sound: treasure_box");
  ASSERT_EQ(box.size(), 1u);
  const std::vector<Line> coins = matching(lines, "sound: coin");
  ASSERT_GE(coins.size(), 5u);
  EXPECT_GT(coins.front().frame, box.front().frame);
  float last = 0;
  for (const Line& c : coins) {
    const float pitch = c.what == "sound: coin" ? 1.0f
                                                : std::stof(c.what.substr(std::string("sound: coin pitch ").size()));
    EXPECT_GT(pitch, last) << "frame " << c.frame;
    last = pitch;
  }
  EXPECT_FLOAT_EQ(last, 2.0f);  // the last coin an octave up
}

TEST_F(SoundEvents, TheHitSoundKeepsItsHalfSecondPerHandAndNeverSoundsOnTheFirstFrame) {
  Options o;
  o.autoplay = "careful";
  o.level = 2;
  const std::vector<Line> lines = linesOf(o);
  const std::vector<Line> hits = matching(lines, "sound: hit");
  const std::vector<Line> kills = matching(lines, "sound: red_kill");
  ASSERT_GE(hits.size(), 10u);

  for (const Line& h : hits) {
    EXPECT_GT(h.frame, 2) << "the level's first frame is silent";
    EXPECT_TRUE(hasAt(lines, h.frame, "sound: red_kill") || hasAt(lines, h.frame, "sound: blue_kill"))
        << "a hit sound comes with a member's contact, frame " << h.frame;
  }
  // Two hands: at most two hit sounds within any half second.
  for (std::size_t i = 2; i < hits.size(); ++i)
    EXPECT_GE(hits[i].time - hits[i - 2].time, 0.5 - 1e-3) << "frame " << hits[i].frame;
  // A fist landing on two members a frame apart kills both and sounds its hit once.
  int secondKills = 0;
  for (const Line& k : kills)
    if (!hasAt(lines, k.frame, "sound: hit") && hasAt(lines, k.frame - 1, "sound: hit")) ++secondKills;
  EXPECT_GT(secondKills, 0);
}

TEST_F(SoundEvents, AFailSoundsWithItsPanelAndListeningChangesNothingInTheRun) {
  Options o;
  o.autoplay = "reckless";
  RunSummary heard;
  const std::vector<Line> lines = linesOf(o, &heard);
  const std::vector<Line> fail = matching(lines, "fail panel shown");
  ASSERT_EQ(fail.size(), 1u);
  EXPECT_TRUE(hasAt(lines, fail[0].frame, "sound: fail"));
  EXPECT_FALSE(matching(lines, "sound: blue_kill").empty());

  // The same run quiet (--json: nothing listens) ends in the same state.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  o.json = true;
  RunSummary quiet;
  EXPECT_TRUE(linesOf(o, &quiet).empty());
  EXPECT_EQ(quiet.stateHash, heard.stateHash);
  EXPECT_EQ(quiet.frames, heard.frames);
}

}  // namespace
