#include "ZevoTools/Singleton.h"

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"

namespace ZevoTools::testing_only {
// Namespaced on purpose: the made node is named after the class alone.
struct AudioHub : Singleton<AudioHub> {};
}  // namespace ZevoTools::testing_only

namespace {

using namespace ZevoTools;
using testing_only::AudioHub;

TEST(SingletonTest, FindsOrMakesTheOneInstance) {
  {
    engine::Engine eng;  // one already in the scene
    AudioHub& placed = eng.activeScene().createNode("placed").addComponent<AudioHub>();
    EXPECT_EQ(&AudioHub::Get(), &placed);
    EXPECT_EQ(eng.activeScene().rootCount(), 1);
  }
  {
    engine::Engine eng;  // a GameManager node gets it
    engine::SceneNode& manager = eng.activeScene().createNode("GameManager");
    AudioHub& made = AudioHub::Get();
    EXPECT_EQ(&made.node(), &manager);
    EXPECT_EQ(&AudioHub::Get(), &made);
  }
  {
    engine::Engine eng;  // neither: a node named after the class
    AudioHub& made = AudioHub::Get();
    EXPECT_EQ(made.node().name(), "AudioHub");
  }
}

TEST(SingletonTest, LooksAgainAfterASceneLoad) {
  engine::Engine eng;
  eng.setBuildList({{"one", {}, [](engine::Scene&) {}}});
  const engine::ObjectId first = AudioHub::Get().id();
  eng.loadSceneNow(0);  // destroys the first instance with its scene
  AudioHub& second = AudioHub::Get();
  EXPECT_NE(second.id(), first);
  EXPECT_EQ(&second.node().scene(), &eng.activeScene());
}

TEST(SingletonTest, NativeSingletonMakesOneTPerObject) {
  NativeSingleton<std::string> one, two;
  EXPECT_EQ(&one.instance(), &one.instance());
  EXPECT_NE(&one.instance(), &two.instance());
}

}  // namespace
