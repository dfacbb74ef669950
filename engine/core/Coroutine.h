#pragma once
// The coroutine support types under one set of names. Standard libraries that predate C++20's
// <coroutine> ship the same machinery as <experimental/coroutine>; the compiler accepts either, so
// the engine names the types here once and everything else uses engine::CoroutineHandle etc.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
template <class Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
using SuspendNever = std::suspend_never;
}  // namespace engine
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine {
template <class Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
using SuspendNever = std::experimental::suspend_never;
}  // namespace engine
#else
#error "this standard library has no coroutine support"
#endif
