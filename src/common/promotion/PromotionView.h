#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/promotion/AppPromotionData.h"
#include "engine/Behaviour.h"
#include "engine/Image.h"
#include "engine/ImageWidget.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

// What the two promotion views share: one promoted app shown at a time from the process's
// list, a switch to another every 3 seconds, the picture from the cache or the server, a tap
// that opens the app's link. The views differ in their cache folder, the picture they show and
// when their button comes on.
class PromotionView : public engine::Behaviour {
 public:
  AppPromotionData appData;                // the record shown now (the scene gives the first)
  std::string dataPath;                    // the persistent data path, taken at every set-up
  engine::Ref<engine::GameObject> button;  // the tappable part, on once a picture is in place
  engine::Ref<engine::ImageWidget> icon;
  engine::Ref<engine::TextLabel> textName;
  std::string filePath;  // cache file of the current record
  float timeOutApp = 0.0f;
  int currentDataIndex = 0;
  std::vector<int> listAppID;  // weighted positions for the first pick

  static constexpr float SWITCH_SECONDS = 3.0f;

  void SetupData(AppPromotionData record);
  void OnClick();
  engine::Routine IEGetIconFromCache(std::string id, std::string serverAddress);
  engine::Routine IEGetIconFromServer(std::string id, std::string address);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  void RemapReferences(const engine::CloneMap& map) override;

  // The picture on screen now (null before the first one arrives).
  const engine::Sprite* shownSprite() const { return _shown.get(); }

 protected:
  virtual const char* CacheFolder() const = 0;
  virtual const std::string& ImageAddress(const AppPromotionData& record) const = 0;
  virtual bool ButtonOnWithImage() const = 0;
  // What the view does to a picture before it shows it (the icon view rounds its corners).
  virtual void ShapePicture(engine::Image& /*picture*/) const {}

 private:
  void SetImage(engine::Image image, const std::string& id);

  std::shared_ptr<const engine::Sprite> _shown;
  // The box the scene gave the picture: each picture is fitted inside it, keeping its shape.
  engine::Vector2 _box{};
  bool _boxKnown = false;
};
