#pragma once
// A process-wide message board with two independent stores under keys of any kind:
//   - posted messages, which code polls (SendMessage / GetMessage / RemoveMessage);
//   - listeners, which run only when some code asks for a key to be heard (AddListener / Listen).
// Posting does not call listeners, and hearing a key neither posts nor consumes a message.
//
// Keys compare by value: strings (a literal and a std::string alike) by their text, numbers and
// other values with operator== only against values of the same type, pointers by identity. A
// default-made (empty) key is a key like the others, equal only to another empty key.
//
// Both stores live for the whole run; scene loads do not clear them. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZevoTools/Callables.h"

namespace ZevoTools {

class Messenger {
 public:
  /// A key of any value type, compared by value.
  class Key {
   public:
    Key() = default;  ///< the empty key
    /// A key holding `value` (text as a std::string, whatever type of string it came as).
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Key>>>
    Key(const T& value) : holder_(makeHolder(value)) {}

    /// Same type and equal values; two empty keys are equal.
    friend bool operator==(const Key& a, const Key& b);
    std::size_t hash() const { return holder_ ? holder_->hash() : 0; }  ///< consistent with ==
    bool empty() const { return !holder_; }                             ///< the empty key

   private:
    struct Holder {
      virtual ~Holder() = default;
      virtual std::type_index type() const = 0;
      virtual bool equals(const Holder& other) const = 0;  // other has the same type()
      virtual std::size_t hash() const = 0;
    };
    template <class V>
    struct ValueHolder final : Holder {
      explicit ValueHolder(V v) : value(std::move(v)) {}
      std::type_index type() const override { return typeid(V); }
      bool equals(const Holder& other) const override { return value == static_cast<const ValueHolder&>(other).value; }
      std::size_t hash() const override {
        // Types without a std::hash share one bucket: still correct, only slower.
        if constexpr (std::is_default_constructible_v<std::hash<V>>) return std::hash<V>{}(value);
        else return 0;
      }
      V value;
    };
    template <class T>
    static std::shared_ptr<const Holder> makeHolder(const T& value) {
      using D = std::decay_t<T>;
      if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<D>)
        return std::make_shared<ValueHolder<std::string>>(std::string(std::string_view(value)));
      else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
        return std::make_shared<ValueHolder<std::string>>(std::string(value));  // text, not address
      else return std::make_shared<ValueHolder<D>>(value);
    }
    std::shared_ptr<const Holder> holder_;
  };

  // --- posted messages --------------------------------------------------------------------
  /// True when the key is posted (stands at least once in the message list).
  static bool GetMessage(const Key& hash);
  /// Posts the key once more (appends it to the message list).
  static void SendMessage(const Key& hash);
  /// Takes the first posting of the key out; reports "message coundnt be read" when there is none.
  static void RemoveMessage(const Key& hash);

  // --- listeners --------------------------------------------------------------------------
  /// Appends the callbacks, in order, to the key's listeners (creating its list if needed).
  static void AddListener(const Key& hash, const std::vector<Callback>& messageEvents);
  /// Appends one or more callbacks, in order, to the key's listeners.
  template <class... Fs>
  static void AddListener(const Key& hash, Callback first, Fs&&... more) {
    AddListener(hash, std::vector<Callback>{std::move(first), Callback(std::forward<Fs>(more))...});
  }
  /// Drops the key and all its listeners; a key without listeners is ignored.
  static void RemoveListener(const Key& hash);
  /// Calls the key's listeners once each, in the order they were added; reports "event listener
  /// doesnt found" when it has none. Listeners added or removed while it runs take effect from the
  /// next Listen: this one calls the listeners the key had when it began.
  static void Listen(const Key& hash);

  // --- inspection -------------------------------------------------------------------------
  /// Number of postings of the key.
  static int MessageCount(const Key& hash);
  /// Number of listeners of the key (0 when it has none).
  static int ListenerCount(const Key& hash);

 private:
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return k.hash(); }
  };
  static std::vector<Key>& MessageList();
  static std::unordered_map<Key, std::vector<Callback>, KeyHash>& Events();
};

}  // namespace ZevoTools
