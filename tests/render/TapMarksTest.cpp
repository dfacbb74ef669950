// Every tap shows its answer on the frame it is made: a ring where the fist will come down when
// the tap is taken, a "no" where it is refused, and a filling amber arc when the hand is busy. Each picture is compared
// with the same frame drawn without the tap.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/records/TapFeedback.h"
#include "render/SightProbe.h"

namespace rendertest {
namespace {

using engine::TapOutcome;
using engine::Vec2;

const SightMoment kStanding{0, 0, 0.4, "standing"};

bool pale(int r, int g, int b) { return r > 225 && g > 215 && b > 150; }
bool white(int r, int g, int b) { return r > 228 && g > 228 && b > 228; }
bool amber(int r, int g, int b) { return r > 200 && g > 160 && g < 235 && b < 130; }

int around(const Picture& p, Vec2 at, int half, const std::function<bool(int, int, int)>& test) {
  return p.count(test, static_cast<int>(at.x) - half, static_cast<int>(at.y) - half, static_cast<int>(at.x) + half,
                 static_cast<int>(at.y) + half);
}

// The frame after `taps.size() - 1` quiet or tapped frames, with the last entry's tap.
struct Shot {
  Picture withTaps, without;
  TapOutcome outcome = TapOutcome::None;
};

Shot shoot(const std::vector<const Vec2*>& taps) {
  Shot s;
  {
    SightRun run(kStanding);
    for (const Vec2* t : taps) s.withTaps = run.frame(t);
    s.outcome = engine::TapFeedback::latest().frame == run.engine().time().frameCount
                    ? engine::TapFeedback::latest().outcome
                    : TapOutcome::None;
  }
  SightRun run(kStanding);
  for (std::size_t i = 0; i < taps.size(); ++i) s.without = run.frame(i + 1 < taps.size() ? taps[i] : nullptr);
  return s;
}

TEST(TapMarks, AnAcceptedTapShowsWhereTheFistWillLandOnItsFrame) {
  std::vector<RedPatch> patches;
  try {
    SightRun look(kStanding);
    patches = findRedPatches(look.frame());
  } catch (const NoOffscreenPictures& e) { GTEST_SKIP() << e.what(); }
  ASSERT_FALSE(patches.empty());
  const Vec2 feet = patches.front().feet;
  Shot s = shoot({&feet});
  EXPECT_EQ(s.outcome, TapOutcome::Accepted);
  // A ring about a fist across around the feet: pale pixels the picture without it lacks.
  const int with = around(s.withTaps, feet, 90, pale), without = around(s.without, feet, 90, pale);
  EXPECT_GT(with - without, 80) << s.withTaps.save("tap-accepted.png") << " against "
                                << s.without.save("tap-accepted-none.png");
}

TEST(TapMarks, ARefusedTapShowsANoAtTheTapPointOnItsFrame) {
  std::vector<RedPatch> patches;
  try {
    SightRun look(kStanding);
    patches = findRedPatches(look.frame());
  } catch (const NoOffscreenPictures& e) { GTEST_SKIP() << e.what(); }
  ASSERT_FALSE(patches.empty());
  const Vec2 member = patches.front().feet;
  const Vec2 beyondReach{270, 30};  // the darker floor at the top of the picture
  struct Case {
    const char* what;
    std::vector<const Vec2*> taps;
    Vec2 at;
    TapOutcome outcome;
    bool (*mark)(int, int, int);
    int half;
  };
  const Case cases[] = {
      {"out of reach", {&beyondReach}, beyondReach, TapOutcome::OutOfReach, white, 25},
      // The same hand again while its first punch is still on its way: a wait, not a "no".
      {"hand busy", {&member, nullptr, &member}, member, TapOutcome::HandBusy, amber, 30},
  };
  for (const Case& c : cases) {
    Shot s = shoot(c.taps);
    EXPECT_EQ(s.outcome, c.outcome) << c.what;
    const int with = around(s.withTaps, c.at, c.half, c.mark), without = around(s.without, c.at, c.half, c.mark);
    EXPECT_GT(with - without, 40) << c.what << ": " << s.withTaps.save(std::string("tap-refused-") + c.what + ".png");
    if (std::getenv("SKYFIST_SIGHT_PICTURES")) s.withTaps.save(std::string("tap-refused-") + c.what + ".png");
  }
}

}  // namespace
}  // namespace rendertest
