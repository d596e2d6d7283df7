#pragma once

#include <atomic>

// Heap allocations made by this process so far (every operator new is counted).
struct CountingAllocator {
  static long long Count();
};
