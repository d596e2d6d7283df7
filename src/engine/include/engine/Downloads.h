#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Image.h"
#include "engine/Routine.h"

namespace engine {

// What one download may cost. A server cannot get past these: the size is checked while the
// bytes arrive, the times are wall-clock.
struct DownloadLimits {
  static constexpr std::size_t kImageBytes = 4u << 20;       // pictures
  static constexpr std::size_t kSettingsBytes = 256u << 10;  // configuration texts

  std::size_t maxBytes = kSettingsBytes;
  int connectTimeoutMs = 10000;
  int totalTimeoutMs = 30000;
  bool decodeImage = false;  // also decode the bytes as a picture (Image::kMaxSide at most)
};

// The outcome of one download: an empty error on success.
struct DownloadResult {
  std::string error;
  std::vector<std::uint8_t> bytes;
  std::optional<Image> image;  // with decodeImage, on success
};

namespace detail {
struct DownloadState;
}

// One download in flight, awaited by a routine: `DownloadResult r = co_await
// Downloads::Start(address, limits);`. The routine goes on in the frame whose start saw the
// download finish. Letting go of every Download of an unfinished transfer cancels it.
class Download {
 public:
  explicit Download(std::shared_ptr<detail::DownloadState> state) : _state(std::move(state)) {}
  bool done() const;

  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h);
  DownloadResult await_resume();

 private:
  std::shared_ptr<detail::DownloadState> _state;
};

// Web (http, https) and file:/// addresses. Transfers are driven from the frame, on the main
// thread, without threads of our own: Poll runs at the start of every frame. Redirects are
// followed at most 5 times and only to http or https; any other scheme is refused.
//
// At most kMaxInFlight transfers run at once, whoever started them (the configuration, the
// promotion's icons, the views' pictures): the rest wait in the order they were started, and a
// long list of pictures costs neither the frame nor the process's file descriptors more than
// those few transfers do.
class Downloads {
 public:
  static constexpr int kMaxInFlight = 4;

  static Download Start(std::string_view address, DownloadLimits limits = {});
  // The same, with a callable run on the main thread when it ends (in Poll).
  static void Start(std::string_view address, DownloadLimits limits,
                    std::function<void(DownloadResult)> done);

  // Moves the transfers on and finishes those that ended. Never blocks.
  static void Poll();
  // Blocks until every transfer in flight has ended, each within its own limits; the next
  // Poll hands their results out. What a headless session calls between frames, so that a
  // transfer started in one frame is answered in the next on any machine. A page cannot block:
  // there it does nothing.
  static void Settle();
  // Ends every transfer with no result (engine reset).
  static void CancelAll();
  // Downloads started and not yet handed out: running, or waiting for a place.
  static int InFlight();
  // Transfers running now (at most kMaxInFlight).
  static int Running();

  // The file:/// address of a local path, its bytes percent-encoded where an address needs it.
  static std::string FileAddress(const std::filesystem::path& path);
  // True for http://, https:// and file:/// addresses (scheme in any letter case).
  static bool IsAddress(std::string_view text);
  // True for http:// and https:// addresses only.
  static bool IsWebAddress(std::string_view text);
};

}  // namespace engine
