#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/PersistentSingleton.h"
#include "common/promotion/AppPromotionData.h"
#include "engine/Routine.h"

// The promoted-app list of the process, built from the promotion text, and the icon cache:
// every conversion downloads each app's icon into persistent data + "/Apps/" + id + ".png".
class GetAppPromotion : public PersistentSingleton<GetAppPromotion> {
 public:
  static const char* SingletonName() { return "GetAppPromotion"; }

  // The apps to show: active and not installed, in text order. One list object for the whole
  // process: the views read and reorder it, every conversion empties and refills it.
  std::vector<AppPromotionData> listAppData;

  void ConvertDataToAppData(const std::string& text);
  // Builds the list from the stored promotion text, if any (at start: offline first).
  void GetAppDataFromCache();
  bool IsAppInstalled(const std::string& package);
  engine::Routine IEDownloadImage(std::string url, std::string id);

  // The installed apps the installed test answers from: package identifiers.
  static void SetInstalledPackages(std::vector<std::string> packages);

  // An id names a cache file only as a plain file name: not empty, not "." or "..", no path
  // separator, no NUL, not longer than a file name may be.
  static bool NamesCacheFile(std::string_view id);
  // persistent data + folder ("/Apps/" or "/AppsPromotion/") + id + ".png".
  static std::filesystem::path CacheFile(std::string_view folder, std::string_view id);
  static constexpr const char* APPS_FOLDER = "/Apps/";
  static constexpr const char* APPS_PROMOTION_FOLDER = "/AppsPromotion/";
};
