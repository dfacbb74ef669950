// The message board: posted messages and heard listeners are independent stores, keyed by value.
// The stores are process-wide, so every test uses keys of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZevoTools/Debug2.h"
#include "ZevoTools/Messenger.h"
#include "engine/core/Log.h"

using ZevoTools::Debug2;
using ZevoTools::Messenger;

namespace {

// Turns the toolkit's log on for one test, so its reports can be read.
struct DebugOn {
  DebugOn() { Debug2::setEnabled(true); }
  ~DebugOn() { Debug2::setEnabled(false); }
};

}  // namespace

TEST(Messenger, EachPostIsRemovedOnceAndMissingRemovalIsReported) {
  DebugOn on;
  engine::CapturedLog log;
  Messenger::SendMessage("post-twice");
  Messenger::SendMessage("post-twice");
  Messenger::RemoveMessage("post-twice");
  EXPECT_TRUE(Messenger::GetMessage("post-twice"));
  Messenger::RemoveMessage("post-twice");
  EXPECT_FALSE(Messenger::GetMessage("post-twice"));
  EXPECT_FALSE(log.contains("message coundnt be read"));

  Messenger::RemoveMessage("post-twice");
  EXPECT_TRUE(log.contains("message coundnt be read"));
}

TEST(Messenger, KeysCompareByValueAndType) {
  std::string built = std::string("shared-") + "key";
  Messenger::SendMessage("shared-key");
  EXPECT_TRUE(Messenger::GetMessage(built));
  EXPECT_TRUE(Messenger::GetMessage(std::string_view("shared-key")));

  Messenger::SendMessage(90417);
  EXPECT_TRUE(Messenger::GetMessage(90417));
  EXPECT_FALSE(Messenger::GetMessage(90417L));   // same number, another type
  EXPECT_FALSE(Messenger::GetMessage("90417"));  // text is not a number

  int a = 0, b = 0;
  Messenger::SendMessage(&a);
  EXPECT_TRUE(Messenger::GetMessage(&a));  // pointers by identity
  EXPECT_FALSE(Messenger::GetMessage(&b));

  Messenger::SendMessage(Messenger::Key());  // the empty key is a key like the others
  EXPECT_TRUE(Messenger::GetMessage(Messenger::Key()));
  Messenger::RemoveMessage(Messenger::Key());
  EXPECT_FALSE(Messenger::GetMessage(Messenger::Key()));
}

TEST(Messenger, PostingAndHearingDoNotTouchEachOther) {
  int calls = 0;
  Messenger::AddListener("independent", [&] { ++calls; });
  Messenger::SendMessage("independent");
  EXPECT_EQ(calls, 0);
  Messenger::Listen("independent");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Messenger::MessageCount("independent"), 1);
}

TEST(Messenger, ListenersRunInTheOrderAdded) {
  std::vector<char> order;
  ZevoTools::Callback c = [&] { order.push_back('c'); };
  Messenger::AddListener(
      "ordered", [&] { order.push_back('a'); }, [&] { order.push_back('b'); });
  Messenger::AddListener("ordered", c);
  Messenger::AddListener("ordered", c);  // added twice, called twice
  Messenger::Listen("ordered");
  EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c', 'c'}));
}

TEST(Messenger, RemovedListenersAreGoneAndHearingThemIsReported) {
  DebugOn on;
  engine::CapturedLog log;
  int calls = 0;
  Messenger::AddListener("removed", [&] { ++calls; });
  Messenger::RemoveListener("removed");
  Messenger::RemoveListener("never-added");  // ignored
  Messenger::Listen("removed");
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.contains("event listener doesnt found"));
}

TEST(Messenger, ListenersChangingTheirOwnKeyTakeEffectNextTime) {
  std::vector<char> order;
  Messenger::AddListener("self-changing", [&] {
    order.push_back('a');
    Messenger::AddListener("self-changing", [&] { order.push_back('n'); });
  });
  Messenger::AddListener("self-changing", [&] {
    order.push_back('b');
    Messenger::RemoveListener("self-changing");  // drops the list being heard
  });
  Messenger::AddListener("self-changing", [&] { order.push_back('c'); });
  Messenger::Listen("self-changing");
  EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c'}));
  EXPECT_EQ(Messenger::ListenerCount("self-changing"), 0);
}
