// A counter preloaded into a whole program (LD_PRELOAD) by the window benchmarks: every heap
// allocation of every thread and library (malloc, calloc, realloc, the aligned ones) and every
// presented frame (SDL_RenderPresent, or SDL_UpdateWindowSurfaceRects of a window drawn in
// part), without changing what they do. The program reads the allocations through
// brixa_heap_allocations (found with dlsym); a benchmark script sends
// SIGUSR2 to have the counts written, as "allocations presents first-present-ns
// first-present-cpu-ns" (the wall clock when the first present returned, and the process's
// CPU time then, every thread, which a busy machine moves far less than the wall clock), to
// the file named by BRIXA_COUNTS_FILE.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::uint64_t> gPresents{0};
std::atomic<std::uint64_t> gFirstPresentNs{0};
std::atomic<std::uint64_t> gFirstPresentCpuNs{0};  // wall clock, when the first present returned

void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

// Async-signal-safe: digits by hand, open, write, close.
char* Digits(char* end, std::uint64_t v) {
  do {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return end;
}

void WriteCounts(int) {
  const char* path = std::getenv("BRIXA_COUNTS_FILE");
  if (path == nullptr) return;
  char text[64];
  char* end = text + sizeof text;
  *--end = '\n';
  end = Digits(end, gFirstPresentCpuNs.load(std::memory_order_relaxed));
  *--end = ' ';
  end = Digits(end, gFirstPresentNs.load(std::memory_order_relaxed));
  *--end = ' ';
  end = Digits(end, gPresents.load(std::memory_order_relaxed));
  *--end = ' ';
  char* start = Digits(end, gAllocations.load(std::memory_order_relaxed));
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  const ssize_t ignored = ::write(fd, start, static_cast<std::size_t>(text + sizeof text - start));
  (void)ignored;
  ::close(fd);
}

struct Install {
  Install() {
    struct sigaction a {};
    a.sa_handler = WriteCounts;
    a.sa_flags = SA_RESTART;
    sigaction(SIGUSR2, &a, nullptr);
  }
} gInstall;
}  // namespace

extern "C" {

std::uint64_t brixa_heap_allocations() { return gAllocations.load(std::memory_order_relaxed); }

void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  Count();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}

namespace {
void Presented() {
  if (gPresents.fetch_add(1, std::memory_order_relaxed) == 0) {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    gFirstPresentNs.store(
        static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec),
        std::memory_order_relaxed);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    gFirstPresentCpuNs.store(
        static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec),
        std::memory_order_relaxed);
  }
}
}  // namespace

struct SDL_Renderer;
void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (next != nullptr) next(renderer);
  Presented();
}

// A program that draws with the software renderer may put only the changed rectangles of its
// window's surface on the screen: that is a present too.
struct SDL_Window;
struct SDL_Rect;
int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  using Update = int (*)(SDL_Window*, const SDL_Rect*, int);
  static const auto next =
      reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
  const int result = next != nullptr ? next(window, rects, count) : -1;
  Presented();
  return result;
}
}
