// A person's play, found in the picture: every red member the rendered frame shows is tapped on
// its body and on its feet, each tap in a fresh run of the same frames, and the kills counted.
// Five levels at three moments: the first stage before its crowds walk, the first stage walking,
// and the second stage once the view has arrived there.
// SKYFIST_SIGHT_PICTURES=1 keeps the pictures looked at.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "render/SightProbe.h"

namespace rendertest {
namespace {

// A person's finger comes down about a quarter of a second after the eye found the member.
constexpr int kReactionFrames = 15;

struct Tally {
  int taps = 0, kills = 0, strict = 0, others = 0;
  void add(const SightTap& t) {
    ++taps;
    kills += t.killedAtTap ? 1 : 0;
    strict += t.meantKilled ? 1 : 0;
    others += !t.killedAtTap && t.redKilled > 0 ? 1 : 0;
  }
  double share() const { return taps ? static_cast<double>(kills) / taps : 1.0; }
  std::string text() const {
    char b[48];
    std::snprintf(b, sizeof b, "%3d/%-3d %3.0f%% (+%d)", kills, taps, 100.0 * share(), others);
    return b;
  }
};

std::vector<SightMoment> moments() {
  std::vector<SightMoment> m;
  for (int level = 0; level < 5; ++level) {
    m.push_back({level, 0, 0.4, "standing"});
    m.push_back({level, 0, 3.0, "walking"});
    m.push_back({level, 1, 2.5, "stage 2"});
  }
  return m;
}

TEST(PlayBySight, TapsOnRedMembersSeenInThePictureKillThem) {
  Tally all, reach, body, feet, reachBody, reachFeet;
  int blueKills = 0;
  std::printf("%-8s %-9s %5s %7s  %-19s %-19s  refusals\n", "level", "moment", "frame", "members", "all taps",
              "within reach");
  for (const SightMoment& m : moments()) {
    SightResult r;
    try {
      r = probeMoment(m, kReactionFrames);
    } catch (const NoOffscreenPictures& e) { GTEST_SKIP() << e.what(); }
    if (std::getenv("SKYFIST_SIGHT_PICTURES"))
      std::printf("  picture %s\n",
                  r.picture.save("sight-level" + std::to_string(m.level + 1) + "-" + m.name + ".png").c_str());
    Tally here, hereReach;
    std::map<std::string, int> refused;
    for (const SightTap& t : r.taps) {
      here.add(t);
      all.add(t);
      (t.feet ? feet : body).add(t);
      if (t.withinReach) {
        hereReach.add(t);
        reach.add(t);
        (t.feet ? reachFeet : reachBody).add(t);
      }
      blueKills += t.blueKilled;
      if (t.outcome != "accepted") ++refused[t.outcome];
    }
    std::string refusals;
    for (const auto& [why, n] : refused) refusals += std::to_string(n) + " " + why + "  ";
    std::printf("level %d  %-9s %5lld %7zu  %-19s %-19s  %s\n", m.level + 1, m.name.c_str(),
                static_cast<long long>(r.frame), r.patches.size(), here.text().c_str(), hereReach.text().c_str(),
                refusals.c_str());
    EXPECT_FALSE(r.patches.empty()) << "no red member in the picture of level " << m.level + 1 << " " << m.name << ": "
                                    << r.picture.save("sight-" + std::to_string(m.level) + "-" + m.name + ".png");
  }
  std::printf("all taps      %s   body %s   feet %s\n", all.text().c_str(), body.text().c_str(), feet.text().c_str());
  std::printf("within reach  %s   body %s   feet %s\n", reach.text().c_str(), reachBody.text().c_str(),
              reachFeet.text().c_str());
  std::printf("the very member meant: all %d/%d, within reach %d/%d\n", all.strict, all.taps, reach.strict, reach.taps);
  std::printf("blue members killed by these taps: %d\n", blueKills);

  // Just under what the shipped levels reach (every tap, 288 of them): a change of framing,
  // crowd speed, fist or punch timing that loses kills shows here.
  EXPECT_GE(reachBody.share(), 0.97) << "taps on the body of a member in reach";
  EXPECT_GE(reachFeet.share(), 0.97) << "taps on the feet of a member in reach";
  EXPECT_GE(all.share(), 0.95) << "taps on any red member on the screen";
  EXPECT_GE(all.taps, 200) << "fewer red members found in the pictures than the levels show";
  EXPECT_EQ(blueKills, 0) << "taps on red members killed blue ones";
}

}  // namespace
}  // namespace rendertest
