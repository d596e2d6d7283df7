#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/promotion/AppPromotionData.h"

// Reads the promotion text: a JSON array of one object per app with the members "name",
// "link", "image", "full_image" (may be absent), "id", "package", "score" and "active" (may
// be absent: then the app is never listed). Every member is read through its text form (a
// string as it is, an integer in decimal, a boolean as True or False). The first element that
// is not an object, lacks a required member, holds a null or a member that does not read, or
// whose score or active does not parse ends the reading there; what came before stands. A
// text nested deeper than the JSON bound (common/BoundedJson.h) is not read at all, and only
// the first kMaxApps elements of a longer list are.
class PromotionText {
 public:
  struct Icon {
    std::string image;
    std::string id;
  };
  struct Read {
    bool isArray = false;
    bool tooDeep = false;                  // refused unread: nested deeper than the JSON bound
    std::vector<AppPromotionData> listed;  // active and not installed, in text order
    std::vector<Icon> icons;               // one per element read, listed or not
    int stoppedAt = -1;                    // the element that ended the reading, or -1
    int cutAt = -1;                        // kMaxApps when elements past it were left unread
  };

  // Only the first elements of a longer list are read: each listed app may download its icon
  // and its pictures, and a promotion shows a handful at a time.
  static constexpr int kMaxApps = 100;

  static Read Parse(std::string_view text,
                    const std::function<bool(const std::string&)>& isInstalled);
  // A decimal 32-bit integer, optionally signed, with blanks around it allowed.
  static bool ParseScore(std::string_view text, int& value);
  // "true" or "false" in any letter case, with blanks around it allowed.
  static bool ParseActive(std::string_view text, bool& value);
};
