// Downloads through libcurl's multi interface, moved on once per frame on the main thread.
// This is the only file that calls curl (through the table of the library loaded at the first
// download, CurlLibrary.h); a browser build puts fetch behind the same header.
#include "engine/Downloads.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <utility>

#include "AddressSchemes.h"
#include "CurlLibrary.h"
#include "DownloadQueue.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

// A download as a curl transfer.
struct CurlDownload : detail::DownloadState {
  CURL* easy = nullptr;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

using State = CurlDownload;

CURLM* gMulti = nullptr;
bool gPerformNext = false;  // a transfer was just added: give it its first step
std::vector<std::shared_ptr<State>> gActive;

using schemes::IsFileAddress;
using schemes::IsWebAddress;

// Set while any transfer exists: the library stays loaded from its first use on.
const CurlLibrary* gCurl = nullptr;

CURLM* Multi() {
  if (gMulti == nullptr) gMulti = gCurl->multi_init();
  return gMulti;
}

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* s = static_cast<State*>(user);
  const std::size_t n = size * count;
  if (s->result.bytes.size() + n > s->limits.maxBytes) {
    s->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  s->result.bytes.insert(s->result.bytes.end(), data, data + n);
  return n;
}

std::string Describe(State& s, CURLcode code) {
  if (s.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    return "larger than " + std::to_string(s.limits.maxBytes) + " bytes";
  }
  switch (code) {
    case CURLE_HTTP_RETURNED_ERROR: {
      long status = 0;
      gCurl->easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &status);
      return "HTTP status " + std::to_string(status);
    }
    case CURLE_OPERATION_TIMEDOUT:
      return "timed out";
    case CURLE_TOO_MANY_REDIRECTS:
      return "more than 5 redirects";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "redirected to a scheme other than http or https";
    default:
      break;
  }
  std::string text = gCurl->easy_strerror(code);
  if (s.errorBuffer[0] != '\0') {
    text += ": ";
    text += engine::Excerpt(s.errorBuffer, 160);
  }
  return text;
}

// Fills in the result of a transfer that ended with `code`.
void Complete(State& s, CURLcode code) {
  if (code != CURLE_OK) {
    s.result.error = Describe(s, code);
  } else if (s.limits.decodeImage) {
    std::string error;
    s.result.image = Image::Decode(s.result.bytes, error);
    if (!s.result.image) s.result.error = error;
  }
  if (!s.result.error.empty()) {
    s.result.error = "Download of \"" + engine::Excerpt(s.address) + "\" failed: " + s.result.error;
    s.result.bytes.clear();
    s.result.image.reset();
  }
  s.done = true;
}

void Detach(State& s) {
  if (s.easy == nullptr) return;
  gCurl->multi_remove_handle(Multi(), s.easy);
  gCurl->easy_cleanup(s.easy);
  s.easy = nullptr;
}

void Launch(const std::shared_ptr<State>& s) {
  const std::string_view address = s->address;
  const DownloadLimits& limits = s->limits;
  if (const char* why = schemes::DownloadRefusal(address)) {
    s->result.error = "Download of \"" + engine::Excerpt(address) + "\" refused: " + why;
    s->done = true;
    return;
  }
  const CurlLibrary* curl = CurlLibrary::Get();
  if (curl == nullptr) {
    s->result.error =
        "Download of \"" + engine::Excerpt(address) + "\" failed: " + CurlLibrary::missingError();
    s->done = true;
    return;
  }
  gCurl = curl;
  const bool web = IsWebAddress(address);
  CURL* e = gCurl->easy_init();
  if (e == nullptr) {
    s->result.error = "Download of \"" + engine::Excerpt(address) + "\" failed: no transfer";
    s->done = true;
    return;
  }
  s->easy = e;
  gCurl->easy_setopt(e, CURLOPT_URL, s->address.c_str());
  gCurl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, web ? "http,https" : "file");
  gCurl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  gCurl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, web ? 1L : 0L);
  gCurl->easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  gCurl->easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  gCurl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  gCurl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
  gCurl->easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeoutMs));
  gCurl->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  gCurl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Receive);
  gCurl->easy_setopt(e, CURLOPT_WRITEDATA, s.get());
  gCurl->easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
  gCurl->easy_setopt(e, CURLOPT_PRIVATE, s.get());
  gCurl->easy_setopt(e, CURLOPT_USERAGENT, "brixa");
  if (gCurl->multi_add_handle(Multi(), e) != CURLM_OK) {
    Detach(*s);
    s->result.error = "Download of \"" + engine::Excerpt(address) + "\" failed: not started";
    s->done = true;
    return;
  }
  gActive.push_back(s);
  gPerformNext = true;
}

}  // namespace

std::shared_ptr<detail::DownloadState> detail::NewDownload() { return std::make_shared<State>(); }

void detail::LaunchDownload(const std::shared_ptr<DownloadState>& state) {
  Launch(std::static_pointer_cast<State>(state));
}

std::size_t detail::RunningDownloads() { return gActive.size(); }

namespace {
// Finishes the transfers that curl says have ended.
void CollectEnded() {
  int left = 0;
  while (CURLMsg* msg = gCurl->multi_info_read(Multi(), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    State* s = nullptr;
    gCurl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &s);
    if (s == nullptr) continue;
    Complete(*s, msg->data.result);
    Detach(*s);
  }
}

// Transfers nobody waits for any more go first.
void DropUnwanted() {
  for (auto& s : gActive) {
    if (s.use_count() == 1 && !s->callback) Detach(*s);
  }
}

bool AnyUnfinished() {
  return std::any_of(gActive.begin(), gActive.end(), [](const std::shared_ptr<State>& s) {
    return !s->done && s->easy != nullptr;
  });
}
}  // namespace

void Downloads::Poll() {
  if (gActive.empty() || gCurl == nullptr) return;
  DropUnwanted();
  // Only move the transfers on when a socket has something or one of curl's timers is due:
  // a transfer that waits costs the frame a non-blocking look and nothing else.
  long dueInMs = -1;
  gCurl->multi_timeout(Multi(), &dueInMs);
  int ready = 0;
  gCurl->multi_wait(Multi(), nullptr, 0, 0, &ready);
  if (ready > 0 || dueInMs == 0 || gPerformNext) {
    int running = 0;
    gCurl->multi_perform(Multi(), &running);
  }
  gPerformNext = false;
  CollectEnded();
  detail::HandOutEnded(gActive, [](const State& s) { return s.done || s.easy == nullptr; });
  detail::StartWaitingDownloads();
}

void Downloads::Settle() {
  if (gActive.empty() || gCurl == nullptr) return;
  DropUnwanted();
  // Each transfer ends by its own time limits; this bound only guards one set without any.
  int longestMs = 0;
  for (const auto& s : gActive) {
    const int limit =
        s->limits.totalTimeoutMs > 0 ? s->limits.totalTimeoutMs : DownloadLimits{}.totalTimeoutMs;
    longestMs = std::max(longestMs, limit);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(longestMs + 1000);
  while (AnyUnfinished() && std::chrono::steady_clock::now() < until) {
    int running = 0;
    gCurl->multi_perform(Multi(), &running);
    CollectEnded();
    if (!AnyUnfinished()) break;
    int ready = 0;
    gCurl->multi_wait(Multi(), nullptr, 0, 50, &ready);
  }
  gPerformNext = false;
}

void Downloads::CancelAll() {
  for (auto& s : gActive) {
    Detach(*s);
    s->callback = nullptr;
  }
  gActive.clear();
  detail::ForgetWaitingDownloads();
}

}  // namespace engine
