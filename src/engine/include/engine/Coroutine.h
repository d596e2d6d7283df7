#pragma once

// The coroutine support the routines are built on. Every compiler the game is built with has
// C++20 coroutines, but some standard libraries (the one of the web build's toolchain) still
// keep them under <experimental/coroutine>; this header gives both as std::.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
