// Promotion text from the remote configuration: any bytes give a list of apps read in text
// order, never more than the elements read, and never an id the cache would take for a path.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "common/promotion/GetAppPromotion.h"
#include "common/promotion/PromotionText.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int asked = 0;
  const PromotionText::Read read = PromotionText::Parse(text, [&asked](const std::string& p) {
    ++asked;
    return !p.empty() && p[0] == 'i';
  });
  if (!read.isArray) {
    Check(read.listed.empty() && read.icons.empty() && read.stoppedAt == -1);
    return 0;
  }
  Check(read.listed.size() <= read.icons.size());
  Check(asked == static_cast<int>(read.icons.size()));
  Check(read.stoppedAt == -1 || read.stoppedAt == static_cast<int>(read.icons.size()));
  for (const AppPromotionData& app : read.listed) {
    Check(app.package.empty() || app.package[0] != 'i');  // installed apps are never listed
  }
  for (const PromotionText::Icon& icon : read.icons) {
    if (GetAppPromotion::NamesCacheFile(icon.id)) {
      Check(icon.id != "." && icon.id != ".." && icon.id.find('/') == std::string::npos &&
            icon.id.find('\0') == std::string::npos);
    }
  }
  return 0;
}
