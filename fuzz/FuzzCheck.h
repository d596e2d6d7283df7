#pragma once

// Stops the fuzzer at a broken promise: the input that caused it is kept as a crash.
inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}
