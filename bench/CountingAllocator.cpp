// Counts every heap allocation of the benchmark process so that a benchmark can report how
// many allocations one iteration makes (the steady state of play must make none).
#include "CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
}

long long CountingAllocator::Count() { return gAllocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
