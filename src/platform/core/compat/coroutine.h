// The coroutine library types in std, on every standard library the game is built with.
//
// The browser build's libc++ (emscripten 3.1.6) has them only in <experimental/coroutine>, in
// std::experimental; its compiler (clang 14) accepts them there. Elsewhere this is <coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
