// Downloads in the web page: the browser's fetch for web addresses, the page's own file
// system for file:/// addresses. The same header and the same limits as the desktop's curl
// transfers; results are handed out at the start of a frame, on the main thread.
#include <algorithm>
#include <cctype>
#include <utility>

#include "../../src/AddressSchemes.h"
#include "../../src/DownloadQueue.h"
#include "engine/Downloads.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"

extern "C" {
// Starts a fetch; its outcome is found later with brixa_js_fetch_done.
void brixa_js_fetch(int id, const char* address, double maxBytes, int connectTimeoutMs,
                    int totalTimeoutMs);
// One finished fetch: its id, its size (or -1 with the reason in `error`). 0 when none.
int brixa_js_fetch_done(int* id, int* size, char* error, int errorSize);
// Copies a finished fetch's bytes and forgets it.
void brixa_js_fetch_take(int id, std::uint8_t* out);
// Stops a fetch nobody waits for and forgets it.
void brixa_js_fetch_cancel(int id);
}

namespace engine {

namespace {

// A download as the page's fetch, or a read of its own file system.
struct PageDownload : detail::DownloadState {
  int fetch = 0;  // the page's fetch, 0 when none is in flight
  bool local = false;
};

using State = PageDownload;

std::vector<std::shared_ptr<State>> gActive;
int gNextFetch = 1;

using schemes::IsFileAddress;
using schemes::IsWebAddress;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a file:/// address, percent-decoded; none when an escape is broken.
std::optional<std::string> FilePath(std::string_view address) {
  std::string path;
  for (std::size_t i = 7; i < address.size(); ++i) {  // keeps the third slash
    if (address[i] != '%') {
      path.push_back(address[i]);
      continue;
    }
    if (i + 2 >= address.size()) return std::nullopt;
    const int hi = HexValue(address[i + 1]);
    const int lo = HexValue(address[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    path.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return path;
}

void Fail(State& s, const std::string& why) {
  s.result.error = "Download of \"" + engine::Excerpt(s.address) + "\" failed: " + why;
  s.result.bytes.clear();
  s.result.image.reset();
  s.done = true;
}

// The bytes have arrived: decode them if asked, and end the transfer.
void Complete(State& s) {
  if (s.limits.decodeImage) {
    std::string error;
    s.result.image = Image::Decode(s.result.bytes, error);
    if (!s.result.image) {
      Fail(s, error);
      return;
    }
  }
  s.done = true;
}

void ReadLocal(State& s) {
  const std::optional<std::string> path = FilePath(s.address);
  if (!path) {
    Fail(s, "a broken escape in the address");
    return;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(*path, ec);
  if (ec) {
    Fail(s, "no such file");
    return;
  }
  if (size > s.limits.maxBytes) {
    Fail(s, "larger than " + std::to_string(s.limits.maxBytes) + " bytes");
    return;
  }
  std::optional<std::vector<std::uint8_t>> bytes = Files::ReadAllBytes(*path);
  if (!bytes || bytes->size() > s.limits.maxBytes) {
    Fail(s, "the file could not be read");
    return;
  }
  s.result.bytes = std::move(*bytes);
  Complete(s);
}

void Detach(State& s) {
  if (s.fetch == 0) return;
  brixa_js_fetch_cancel(s.fetch);
  s.fetch = 0;
}

void Launch(const std::shared_ptr<State>& s) {
  const std::string_view address = s->address;
  const DownloadLimits& limits = s->limits;
  if (const char* why = schemes::DownloadRefusal(address)) {
    s->result.error = "Download of \"" + engine::Excerpt(address) + "\" refused: " + why;
    s->done = true;
    return;
  }
  const bool web = IsWebAddress(address);
  if (web) {
    s->fetch = gNextFetch++;
    brixa_js_fetch(s->fetch, s->address.c_str(), static_cast<double>(limits.maxBytes),
                   limits.connectTimeoutMs, limits.totalTimeoutMs);
  } else {
    s->local = true;  // read at the next poll, as a transfer would answer
  }
  gActive.push_back(s);
}

}  // namespace

std::shared_ptr<detail::DownloadState> detail::NewDownload() { return std::make_shared<State>(); }

void detail::LaunchDownload(const std::shared_ptr<DownloadState>& state) {
  Launch(std::static_pointer_cast<State>(state));
}

std::size_t detail::RunningDownloads() { return gActive.size(); }

void Downloads::Poll() {
  if (gActive.empty()) return;
  // Transfers nobody waits for any more go first.
  for (auto& s : gActive) {
    if (s.use_count() == 1 && !s->callback) {
      Detach(*s);
      s->local = false;
    }
  }
  for (auto& s : gActive) {
    if (s->local) {
      s->local = false;
      ReadLocal(*s);
    }
  }
  int id = 0;
  int size = 0;
  char error[160];
  while (brixa_js_fetch_done(&id, &size, error, sizeof error) != 0) {
    auto it = std::find_if(gActive.begin(), gActive.end(),
                           [id](const std::shared_ptr<State>& s) { return s->fetch == id; });
    if (it == gActive.end()) {
      brixa_js_fetch_cancel(id);
      continue;
    }
    State& s = **it;
    s.fetch = 0;
    if (size < 0) {
      brixa_js_fetch_cancel(id);
      Fail(s, error);
      continue;
    }
    s.result.bytes.resize(static_cast<std::size_t>(size));
    brixa_js_fetch_take(id, s.result.bytes.data());
    Complete(s);
  }
  detail::HandOutEnded(gActive,
                       [](const State& s) { return s.done || (s.fetch == 0 && !s.local); });
  detail::StartWaitingDownloads();
}

void Downloads::CancelAll() {
  for (auto& s : gActive) {
    Detach(*s);
    s->local = false;
    s->callback = nullptr;
  }
  gActive.clear();
  detail::ForgetWaitingDownloads();
}

void Downloads::Settle() {}  // the page's fetches answer through its own event loop

}  // namespace engine
