// The messenger: keys of any value type, listeners called when a key is listened to, and a list
// of posted messages to ask for.

#include <cstdio>
#include <string>

#include "ZevoTools/Messenger.h"

using ZevoTools::Messenger;

int main() {
  int coins = 0;
  Messenger::AddListener(
      std::string("coin"), [&coins] { ++coins; }, [&coins] { std::printf("coins: %d\n", coins); });
  Messenger::AddListener(42, [] { std::printf("the answer was asked for\n"); });

  Messenger::Listen(std::string("coin"));  // calls both listeners, in the order added
  Messenger::Listen(std::string("coin"));
  Messenger::Listen(42);

  Messenger::SendMessage(std::string("level won"));  // a posting anyone may ask about
  std::printf("level won posted: %s\n", Messenger::GetMessage(std::string("level won")) ? "yes" : "no");
  Messenger::RemoveMessage(std::string("level won"));
  std::printf("after taking it out: %s\n", Messenger::GetMessage(std::string("level won")) ? "yes" : "no");

  Messenger::RemoveListener(std::string("coin"));
  return coins == 2 ? 0 : 1;
}
