/*
 * Keeps postings in a vector that is searched linearly and callbacks in a hash map, both matched
 * through the key equality defined first. Each store is a function-local static, built on first
 * access, so it can be used even during static initialisation elsewhere.
 */
#include "ZevoTools/Messenger.h"

#include <algorithm>

#include "ZevoTools/Debug2.h"

namespace ZevoTools {

bool operator==(const Messenger::Key& a, const Messenger::Key& b) {
  if (!a.holder_ || !b.holder_) return !a.holder_ && !b.holder_;
  // Copies of a key share one holder, so this skips comparing values and also makes a NaN key
  // equal its own copies.
  if (a.holder_ == b.holder_) return true;
  // The type test must come first, because equals casts the other holder to its own type.
  return a.holder_->type() == b.holder_->type() && a.holder_->equals(*b.holder_);
}

std::vector<Messenger::Key>& Messenger::MessageList() {
  static std::vector<Key> list;
  return list;
}

std::unordered_map<Messenger::Key, std::vector<Callback>, Messenger::KeyHash>& Messenger::Events() {
  static std::unordered_map<Key, std::vector<Callback>, KeyHash> events;
  return events;
}

bool Messenger::GetMessage(const Key& hash) {
  const auto& list = MessageList();
  return std::find(list.begin(), list.end(), hash) != list.end();
}

void Messenger::SendMessage(const Key& hash) { MessageList().push_back(hash); }

void Messenger::RemoveMessage(const Key& hash) {
  auto& list = MessageList();
  auto it = std::find(list.begin(), list.end(), hash);
  if (it == list.end()) {
    Debug2::LogWarning("message coundnt be read");
    return;
  }
  // Removes one posting only: a key posted twice is still found afterwards.
  list.erase(it);
}

void Messenger::AddListener(const Key& hash, const std::vector<Callback>& messageEvents) {
  // Creates the entry even when messageEvents is empty, and Listen then finds the key and logs no
  // warning.
  auto& listeners = Events()[hash];
  listeners.insert(listeners.end(), messageEvents.begin(), messageEvents.end());
}

void Messenger::RemoveListener(const Key& hash) { Events().erase(hash); }

void Messenger::Listen(const Key& hash) {
  auto it = Events().find(hash);
  if (it == Events().end()) {
    Debug2::LogWarning("event listener doesnt found");
    return;
  }
  // A copy: a listener may add to, or remove, the very list being heard.
  const std::vector<Callback> listeners = it->second;
  // Empty callbacks are skipped here, though ListenerCount includes them.
  for (const Callback& call : listeners)
    if (call) call();
}

int Messenger::MessageCount(const Key& hash) {
  const auto& list = MessageList();
  return static_cast<int>(std::count(list.begin(), list.end(), hash));
}

int Messenger::ListenerCount(const Key& hash) {
  auto it = Events().find(hash);
  return it == Events().end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace ZevoTools
