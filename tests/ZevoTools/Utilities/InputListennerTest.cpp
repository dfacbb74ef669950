// Key bindings dispatched by the lazily made "Inputlistenner" node, and the pointer read-outs.
// Bindings are process-wide and never taken out, so every test binds keys of its own.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ZevoTools/InputListenner.h"
#include "ZevoTools/UtilityRegistration.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

using engine::Engine;
using engine::KeyCode;
using engine::Vec2;
using ZevoTools::InputListenner;
using ZevoTools::InputPogo;
using Named = InputListenner::NamedCallback;

namespace {

// Holds the given keys on frames [from, to].
class HeldKeys final : public engine::InputSource {
 public:
  HeldKeys(std::set<int> keys, std::int64_t from, std::int64_t to) : keys_(std::move(keys)), from_(from), to_(to) {}
  void poll(std::int64_t frame, engine::RawInput& out) override {
    // Both ends of the range count. The held set is replaced on every poll, so the keys are
    // released on the first frame after the range.
    out.keysHeld = (frame >= from_ && frame <= to_) ? keys_ : std::set<int>{};
  }

 private:
  std::set<int> keys_;
  std::int64_t from_, to_;
};

// The engine takes ownership of the source, so the reference is taken before the move and is
// usable only while the engine keeps that source.
engine::ScriptedInput& scripted(Engine& eng) {
  auto input = std::make_unique<engine::ScriptedInput>();
  auto& ref = *input;
  eng.input().setSource(std::move(input));
  return ref;
}

// The method name is what Remove matches, while the entry is what reaches the journal, so two
// callbacks with one name can be told apart. The journal is held by reference and bindings outlive
// the test, so a key bound here must not be pressed in a later test.
Named record(std::vector<std::string>& journal, std::string method, std::string entry) {
  return Named(std::move(method), [&journal, entry] { journal.push_back(entry); });
}

}  // namespace

TEST(InputListenner, CallbacksRunInOrderOnTheFrameOfThePressOnly) {
  Engine eng;
  std::vector<std::string> journal;
  InputListenner::Add(KeyCode::A, record(journal, "First", "a"));
  InputListenner::Add(KeyCode::A, record(journal, "Second", "b"));
  ASSERT_NE(eng.findNode("Inputlistenner"), nullptr);
  // Frames 1 and 2 see no key, frame 3 is the press, 4 to 6 are plain holding, and the key is up
  // from frame 7.
  eng.input().setSource(std::make_unique<HeldKeys>(std::set<int>{int(KeyCode::A)}, 3, 6));

  eng.runFrames(2);
  EXPECT_TRUE(journal.empty());
  eng.frame();  // frame 3: A goes down
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
  eng.runFrames(5);  // held, then released: nothing more
  EXPECT_EQ(journal.size(), 2u);
}

TEST(InputListenner, SetClearAndRemoveByMethodName) {
  Engine eng;
  auto& input = scripted(eng);
  std::vector<std::string> journal;
  InputListenner::Add(KeyCode::B, record(journal, "Jump", "a"));
  InputListenner::Add(KeyCode::B, record(journal, "Duck", "b"));
  InputListenner::Add(KeyCode::B, record(journal, "Jump", "a2"));
  // Another object's callback with a method of the same name removes the first match only.
  InputListenner::Remove(KeyCode::B, Named("Jump", [] {}));
  InputListenner::Remove(KeyCode::B, Named("NoSuchMethod", [] {}));  // matches nothing, says nothing
  input.key(1, KeyCode::B);
  eng.frame();
  // The list was a, b, a2. Removing "Jump" dropped a, the earliest match, and kept the order of
  // the rest.
  EXPECT_EQ(journal, (std::vector<std::string>{"b", "a2"}));

  journal.clear();
  // Set replaces the whole list of the key, so b and a2 are gone and only c answers the next
  // press.
  InputListenner::Set(KeyCode::B, record(journal, "Only", "c"));
  InputListenner::Set(KeyCode::C, record(journal, "Fresh", "d"));  // never bound before
  input.key(3, KeyCode::B);
  input.key(5, KeyCode::C);
  // One frame has run so far, so this covers frames 2 to 5 and includes both presses.
  eng.runFrames(4);
  EXPECT_EQ(journal, (std::vector<std::string>{"c", "d"}));

  InputListenner::Clear(KeyCode::B);
  InputListenner::Clear(KeyCode::F12);  // no binding: left alone
  input.key(7, KeyCode::B);
  eng.runFrames(2);
  EXPECT_EQ(journal.size(), 2u);
}

TEST(InputListenner, RemovingFromAnUnboundKeyIsLoggedAndMakesTheDispatcher) {
  Engine eng;
  engine::CapturedLog log;
  // Bindings left by other tests do not bring a dispatcher with them; a new engine starts without
  // the node.
  ASSERT_EQ(eng.findNode("Inputlistenner"), nullptr);
  InputListenner::Remove(KeyCode::F9, Named("Anything", [] {}));
  EXPECT_TRUE(log.contains("kaldırilmaya çalışılan key dictionary de yok"));
  EXPECT_NE(eng.findNode("Inputlistenner"), nullptr);
}

TEST(InputListenner, KeysOfOneFrameRunInBindingOrder) {
  Engine eng;
  std::vector<std::string> journal;
  InputListenner::Add(KeyCode::E, record(journal, "OnE", "e"));
  InputListenner::Add(KeyCode::D, record(journal, "OnD", "d"));
  // Both keys go down on the same frame. E was bound first, so its callback must lead, whatever
  // order the set stores the keys in.
  eng.input().setSource(std::make_unique<HeldKeys>(std::set<int>{int(KeyCode::D), int(KeyCode::E)}, 1, 1));
  eng.frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"e", "d"}));
}

TEST(InputListenner, ChangesMadeByACallbackShowInTheSamePass) {
  Engine eng;
  std::vector<std::string> journal;
  // The callback changes the bindings while they are being walked, so the dispatcher has to read
  // the live lists by position and must not rely on iterators that an insertion could invalidate.
  InputListenner::Add(KeyCode::G, Named("Grow", [&journal] {
                        journal.push_back("g");
                        InputListenner::Add(KeyCode::G, Named("Late", [&journal] { journal.push_back("late"); }));
                        InputListenner::Add(KeyCode::H, Named("New", [&journal] { journal.push_back("h"); }));
                        // The list goes from Grow to Grow, Late and then to Late alone. The walk
                        // continues at index 1, which is now past the end, so "late" is not
                        // journaled in this pass.
                        InputListenner::Remove(KeyCode::G, Named("Grow", [] {}));  // itself
                      }));
  // H is pressed on the same frame so that the binding added during the pass has something to
  // react to.
  eng.input().setSource(std::make_unique<HeldKeys>(std::set<int>{int(KeyCode::G), int(KeyCode::H)}, 1, 1));
  eng.frame();
  // "Grow" removed itself, so "Late" moved into the slot already visited; the new H binding runs.
  EXPECT_EQ(journal, (std::vector<std::string>{"g", "h"}));
}

TEST(InputListenner, AHandPlacedSecondDispatcherRunsBindingsTwice) {
  Engine eng;
  auto& input = scripted(eng);
  int calls = 0;
  InputListenner::Add(KeyCode::I, Named("Count", [&calls] { ++calls; }));
  // Both dispatchers read the same process-wide bindings, so one press reaches the callback once
  // through each of them.
  eng.activeScene().createNode("extra").addComponent<InputListenner>();
  input.key(1, KeyCode::I);
  eng.frame();
  EXPECT_EQ(calls, 2);
}

TEST(InputListenner, ASceneLoadStopsDispatchUntilTheNextCall) {
  Engine eng;
  eng.setBuildList({{"first", {}, [](engine::Scene&) {}}, {"second", {}, [](engine::Scene&) {}}});
  ASSERT_TRUE(eng.loadSceneNow(0));
  auto& input = scripted(eng);
  int calls = 0;
  InputListenner::Add(KeyCode::J, Named("Count", [&calls] { ++calls; }));
  // Loading the second scene removes the dispatcher node with the first one, while the binding for
  // J stays stored.
  ASSERT_TRUE(eng.loadSceneNow(1));
  input.key(1, KeyCode::J);
  eng.runFrames(2);
  EXPECT_EQ(calls, 0);

  // The key has no binding, so this call changes nothing except that a dispatcher exists again.
  InputListenner::Clear(KeyCode::F11);  // any of the four calls makes a new dispatcher
  input.key(3, KeyCode::J);
  eng.frame();
  // The total is 1 and not 2: the press on frame 1 was lost, not queued for the new dispatcher.
  EXPECT_EQ(calls, 1);
}

TEST(InputListenner, CallbacksOfRegisteredMethodsAreNamedAfterThem) {
  ZevoTools::registerUtilityComponents();
  Engine eng;
  auto& target = eng.activeScene().createNode("t").addComponent<InputListenner>();
  // An unknown method name fails when the callback is made, not later when the key is pressed.
  EXPECT_THROW(Named::of(target, "NoSuchMethod"), std::invalid_argument);
}

TEST(InputPogo, SwipeTestsTable) {
  struct Case {
    Vec2 movePixels;      // pointer movement of the frame (axes are 0.1 per pixel)
    Vec2 storedVelocity;  // mouseVelocity as last stored
    bool right, left, up, down;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, false, false, false, false},
      {{5, 0}, {0, -2}, true, false, false, false},     // a large negative cross value passes
      {{5, 0}, {0, 0.5f}, false, false, false, false},  // the cross test reads the stored value
      {{-5, 0}, {0, 0}, false, true, false, false},
      {{0, 5}, {0, 0}, false, false, true, false},
      {{0, -5}, {0.4f, 0}, false, false, false, false},
      {{0, -5}, {-3, 0}, false, false, false, true},
  };
  for (const Case& c : cases) {
    Engine eng;
    auto& input = scripted(eng);
    input.move(1, {100, 100});
    input.move(2, Vec2{100, 100} + c.movePixels);
    eng.runFrames(2);
    InputPogo::mouseVelocity = c.storedVelocity;
    EXPECT_EQ(InputPogo::SwipingRight(), c.right) << c.movePixels;
    EXPECT_EQ(InputPogo::SwipingLeft(), c.left) << c.movePixels;
    EXPECT_EQ(InputPogo::SwipingUp(), c.up) << c.movePixels;
    EXPECT_EQ(InputPogo::SwipingDown(), c.down) << c.movePixels;
    EXPECT_EQ(InputPogo::mouseVelocity, c.storedVelocity);  // the tests do not refresh it
  }
}

TEST(InputPogo, VelocityIsStoredAndButtonsFollowThePointer) {
  Engine eng;
  auto& input = scripted(eng);
  input.move(1, {10, 10});
  input.tap(2, {30, 0});
  eng.frame();
  eng.frame();  // frame 2: the pointer jumps by (20, -10) and goes down
  // The jump of (20, -10) pixels times 0.1 gives (2, -1). The call also stores its result, which
  // is why the field is checked only after it.
  EXPECT_EQ(InputPogo::MouseVelocity(), (Vec2{2, -1}));
  EXPECT_EQ(InputPogo::mouseVelocity, (Vec2{2, -1}));
  // On the frame of the press, down and hold are both true.
  EXPECT_TRUE(InputPogo::MouseDown());
  EXPECT_TRUE(InputPogo::MouseHold());
  eng.frame();
  // The tap lasts a single frame, so frame 3 reports the release and the hold ends at once.
  EXPECT_TRUE(InputPogo::MouseUp());
  EXPECT_FALSE(InputPogo::MouseHold());
}
