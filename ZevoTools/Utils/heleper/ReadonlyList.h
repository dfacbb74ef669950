#pragma once
// A read-only view of a list. It holds a reference, not a copy: later changes to the wrapped list
// show through the view. The list must outlive the view (a temporary list is refused).

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZevoTools::Utils::heleper {

template <class T>
class ReadonlyList {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;

  /// The elements in order, for a range-for.
  struct Range {
    const_iterator first, last;
    /// The first element.
    const_iterator begin() const { return first; }
    /// Past the last element.
    const_iterator end() const { return last; }
  };

  /// The view over `list`.
  explicit ReadonlyList(const std::vector<T>& list) : _list(&list) {}
  ReadonlyList(std::vector<T>&&) = delete;  // would dangle

  /// The list's element count.
  int Count() const { return static_cast<int>(_list->size()); }
  /// The element at `index`; std::out_of_range outside 0..Count() - 1.
  const T& operator[](int index) const {
    if (index < 0 || index >= Count())
      throw std::out_of_range("ReadonlyList: index " + std::to_string(index) + " outside 0.." +
                              std::to_string(Count() - 1));
    return (*_list)[static_cast<std::size_t>(index)];
  }
  /// Whether the list holds an element equal to `item`.
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  /// The index of the first element equal to `item`, or -1.
  int IndexOf(const T& item) const {
    auto it = std::find(_list->begin(), _list->end(), item);
    return it == _list->end() ? -1 : static_cast<int>(it - _list->begin());
  }
  /// A walk over the elements in order.
  Range GetEnumerator() const { return {_list->begin(), _list->end()}; }
  const_iterator begin() const { return _list->begin(); }  ///< first element
  const_iterator end() const { return _list->end(); }      ///< past the last element
  /// Copies every element, in order, into `array` from position `index` on. Throws
  /// std::out_of_range, copying nothing, when they do not fit.
  void CopyTo(std::vector<T>& array, int index) const {
    if (index < 0 || static_cast<std::size_t>(index) > array.size() ||
        array.size() - static_cast<std::size_t>(index) < _list->size())
      throw std::out_of_range("ReadonlyList: " + std::to_string(_list->size()) + " elements do not fit at " +
                              std::to_string(index) + " in an array of " + std::to_string(array.size()));
    std::copy(_list->begin(), _list->end(), array.begin() + index);
  }
  /// Always false: the view is not thread-safe.
  bool IsSynchronized() const { return false; }
  /// None: there is no lock object.
  const void* SyncRoot() const { return nullptr; }

 private:
  const std::vector<T>* _list;
};

}  // namespace ZevoTools::Utils::heleper
