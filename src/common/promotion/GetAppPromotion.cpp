/*
 * Turns the promotion text into the shared list of apps and fills the icon cache. Stored text goes
 * through the same conversion as text passed in directly: it is parsed, each app is tested against
 * the installed packages, the list is refilled and a download routine is started for each usable
 * icon. The installed packages live in the shell session, so they must be set before a conversion
 * for installed apps to be left out.
 */
#include "common/promotion/GetAppPromotion.h"

#include <algorithm>

#include "common/BoundedJson.h"
#include "common/DataManager.h"
#include "common/Services.h"
#include "common/ShellSession.h"
#include "common/promotion/PromotionText.h"
#include "engine/Downloads.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace {
struct InstalledPackages {
  std::vector<std::string> packages;
};
// The apps installed on the device, as this session was told.
std::vector<std::string>& Installed() {
  return Services::Shell().Service<InstalledPackages>().packages;
}
}  // namespace

void GetAppPromotion::SetInstalledPackages(std::vector<std::string> packages) {
  Installed() = std::move(packages);
}

// The limit of 200 leaves room for ".png" within the 255 bytes that common file systems allow a
// name.
bool GetAppPromotion::NamesCacheFile(std::string_view id) {
  if (id.empty() || id == "." || id == ".." || id.size() > 200) return false;
  // The explicit length 3 keeps the NUL in the set; built from the literal alone, the view would
  // end before it.
  return id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Joined as strings because the folder starts with a slash: path's own "/" operator would take it
// as absolute and drop the data path on POSIX. The id "42" in "/Apps/" ends in "/Apps/42.png". The
// id is not tested here, so callers test it first.
std::filesystem::path GetAppPromotion::CacheFile(std::string_view folder, std::string_view id) {
  return engine::Files::PersistentDataPath().string() + std::string(folder) + std::string(id) +
         ".png";
}

// Empty or too deeply nested text leaves the list as it was, while text that is not an array
// yields no records and so empties it.
void GetAppPromotion::ConvertDataToAppData(const std::string& text) {
  if (text.empty()) return;
  engine::Log::Info(engine::Excerpt(text, 400));
  PromotionText::Read read =
      PromotionText::Parse(text, [this](const std::string& p) { return IsAppInstalled(p); });
  if (read.tooDeep) {
    engine::Log::Error("Promotion text refused: " + JsonTooDeepReason() +
                       "; the apps listed before stay");
    return;
  }
  listAppData.clear();  // the same list object, refilled
  for (auto& record : read.listed) listAppData.push_back(std::move(record));
  if (read.cutAt >= 0) {
    engine::Log::Error("Promotion text: only its first " + std::to_string(read.cutAt) +
                       " apps are read");
  }
  if (read.stoppedAt >= 0) {
    engine::Log::Error("Promotion text: element " + std::to_string(read.stoppedAt) +
                       " is not a complete app; the later ones are not read");
  }
  for (auto& icon : read.icons) {
    // An id that names no cache file would be downloaded for nothing.
    if (!NamesCacheFile(icon.id)) {
      engine::Log::Error("Promotion text: id \"" + engine::Excerpt(icon.id, 40) +
                         "\" names no cache file; its icon is not cached");
      continue;
    }
    StartRoutine(IEDownloadImage(std::move(icon.image), std::move(icon.id)));
  }
}

void GetAppPromotion::GetAppDataFromCache() {
  const std::string stored = DataManager::AppPromotionData();
  if (!stored.empty()) ConvertDataToAppData(stored);
}

// An exact, case-sensitive match; until packages are set, no app counts as installed.
bool GetAppPromotion::IsAppInstalled(const std::string& package) {
  engine::Log::Info(" ********LaunchOtherApp ");
  const auto& installed = Installed();
  return std::find(installed.begin(), installed.end(), package) != installed.end();
}

// Both strings are taken by value, since the routine still needs the id after the download, when
// the caller's parsed text is gone.
engine::Routine GetAppPromotion::IEDownloadImage(std::string url, std::string id) {
  engine::Log::Info(engine::Excerpt(url));
  if (!engine::Downloads::IsWebAddress(url)) {
    // The promotion text comes from outside: it names web pictures, never local files.
    engine::Log::Error("Icon address \"" + engine::Excerpt(url) + "\" refused: not http or https");
    co_return;
  }
  engine::DownloadLimits limits;
  limits.maxBytes = engine::DownloadLimits::kImageBytes;
  limits.decodeImage = true;
  engine::DownloadResult r = co_await engine::Downloads::Start(url, limits);
  if (!r.error.empty()) {
    engine::Log::Error(r.error);
    co_return;
  }
  if (!NamesCacheFile(id) || !r.image) co_return;
  engine::Log::Info("Download done: " + id);
  const std::filesystem::path folder = engine::Files::PersistentDataPath().string() + APPS_FOLDER;
  if (!engine::Files::CreateDirectory(folder)) co_return;
  // Encoded again from the decoded pixels, so the file really is a PNG whatever picture format
  // arrived.
  const std::vector<std::uint8_t> png = r.image->EncodePng();
  if (png.empty()) {
    engine::Log::Error("Icon of " + id + " could not be encoded as PNG");
    co_return;
  }
  engine::Files::WriteAtomically(CacheFile(APPS_FOLDER, id), png);
}
