#pragma once

#include <string>
#include <utility>

// One promoted app, as the promotion text lists it.
struct AppPromotionData {
  std::string name;       // display name; also the suffix of the promotion's analytics events
  std::string link;       // opened when the player taps the app
  std::string image;      // address of the icon
  std::string fullImage;  // address of the large picture of the promotion panel
  std::string id;         // names the cached pictures
  std::string package;    // the app's package identifier, for the installed test
  int score = 0;          // weight of the app in a view's first pick

  AppPromotionData() = default;
  AppPromotionData(std::string id_, std::string name_, std::string package_, std::string image_,
                   std::string fullImage_, std::string link_, int score_)
      : name(std::move(name_)),
        link(std::move(link_)),
        image(std::move(image_)),
        fullImage(std::move(fullImage_)),
        id(std::move(id_)),
        package(std::move(package_)),
        score(score_) {}
};
