#include "common/promotion/PromotionView.h"

#include "common/Analytics.h"
#include "common/promotion/GetAppPromotion.h"
#include "engine/Assets.h"
#include "engine/Downloads.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/OpenAddress.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace {
std::string Underscored(std::string name) {
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

// A view that has not shown an app of the list yet: the scene gave it no record.
bool NoRecord(const AppPromotionData& record) {
  return record.name.empty() && record.id.empty() && record.link.empty();
}

bool SameApp(const AppPromotionData& a, const AppPromotionData& b) {
  return a.id == b.id && a.name == b.name && a.link == b.link && a.image == b.image &&
         a.fullImage == b.fullImage && a.package == b.package && a.score == b.score;
}

engine::DownloadLimits PictureLimits() {
  engine::DownloadLimits limits;
  limits.maxBytes = engine::DownloadLimits::kImageBytes;
  limits.decodeImage = true;
  return limits;
}
}  // namespace

void PromotionView::Awake() {
  const auto& list = GetAppPromotion::Instance()->listAppData;
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (int k = 0; k < list[i].score; ++k) listAppID.push_back(static_cast<int>(i));
  }
}

void PromotionView::OnEnable() {
  const auto& list = GetAppPromotion::Instance()->listAppData;
  if (listAppID.empty() || list.empty()) return;
  // Positions past the end of a list that a later conversion shortened are skipped.
  const int size = static_cast<int>(list.size());
  int valid = 0;
  for (const int p : listAppID) valid += p < size ? 1 : 0;
  if (valid == 0) return;
  int r = engine::Random::Range(0, valid);
  for (const int p : listAppID) {
    if (p >= size) continue;
    if (r-- == 0) {
      currentDataIndex = p;
      break;
    }
  }
  SetupData(list[static_cast<std::size_t>(currentDataIndex)]);
  timeOutApp = SWITCH_SECONDS;
}

void PromotionView::Update() {
  if (timeOutApp > 0.0f) {
    timeOutApp -= engine::Time::deltaTime();
    engine::Engine::UpdateWithin(timeOutApp);
    return;
  }
  auto& list = GetAppPromotion::Instance()->listAppData;
  if (list.size() < 2) return;
  if (NoRecord(appData)) {
    // Nothing of this view's is on screen yet: no record of the list is taken out for it and
    // no empty one is put in, or two views made before the list arrived would crowd the
    // listed apps out with blank ones.
    currentDataIndex = engine::Random::Range(0, static_cast<int>(list.size()));
    SetupData(list[static_cast<std::size_t>(currentDataIndex)]);
    timeOutApp = SWITCH_SECONDS;
    return;
  }
  AppPromotionData kept = appData;
  // The record shown leaves the list and joins its end. Every view turns the same list, so
  // another view may have moved this one's record since it was picked: it is then taken out
  // where it is now, or one app would be listed twice and another not at all. A record not in
  // the list (the scene's own) takes the place at currentDataIndex.
  int at = currentDataIndex;
  const int size = static_cast<int>(list.size());
  if (at < 0 || at >= size || !SameApp(list[static_cast<std::size_t>(at)], kept)) {
    for (int i = 0; i < size; ++i) {
      if (SameApp(list[static_cast<std::size_t>(i)], kept)) {
        at = i;
        break;
      }
    }
  }
  // A position past the end of a shortened list removes nothing, and then nothing is put back:
  // the list keeps its length either way.
  const bool inside = at >= 0 && at < size;
  if (inside) list.erase(list.begin() + at);
  currentDataIndex = engine::Random::Range(0, static_cast<int>(list.size()));
  SetupData(list[static_cast<std::size_t>(currentDataIndex)]);
  timeOutApp = SWITCH_SECONDS;
  // SetupData may not touch the list, but look it up again rather than trust the reference.
  if (inside) GetAppPromotion::Instance()->listAppData.push_back(std::move(kept));
}

void PromotionView::SetupData(AppPromotionData record) {
  // Sent before the switch: it names the record shown until now.
  Analytics::LogEvent("SHOW_" + Underscored(appData.name));
  dataPath = engine::Files::PersistentDataPath().string();
  appData = std::move(record);
  if (engine::TextLabel* label = textName.Get()) label->SetText(appData.name);
  const std::string address = ImageAddress(appData);
  if (!GetAppPromotion::NamesCacheFile(appData.id)) {
    filePath.clear();  // never looked up or written: only downloaded and shown
    StartRoutine(IEGetIconFromServer(appData.id, address));
    return;
  }
  filePath = dataPath + CacheFolder() + appData.id + ".png";
  engine::Log::Info("file Path :" + engine::Excerpt(filePath, 200));
  if (engine::Files::Exists(filePath)) {
    StartRoutine(IEGetIconFromCache(appData.id, address));
  } else {
    StartRoutine(IEGetIconFromServer(appData.id, address));
  }
}

engine::Routine PromotionView::IEGetIconFromCache(std::string id, std::string serverAddress) {
  const std::string address = engine::Downloads::FileAddress(
      engine::Files::PersistentDataPath().string() + CacheFolder() + id + ".png");
  engine::Log::Info(engine::Excerpt(address, 200));
  engine::DownloadResult r = co_await engine::Downloads::Start(address, PictureLimits());
  if (r.error.empty() && r.image) {
    SetImage(std::move(*r.image), id);
    co_return;
  }
  engine::Log::Error(r.error);
  // A cached file that no longer reads is fetched again (and replaced) from the server.
  co_await IEGetIconFromServer(std::move(id), std::move(serverAddress));
}

engine::Routine PromotionView::IEGetIconFromServer(std::string id, std::string address) {
  if (!engine::Downloads::IsWebAddress(address)) {
    // The promotion text comes from outside: it names web pictures, never local files.
    engine::Log::Error("Picture address \"" + engine::Excerpt(address) +
                       "\" refused: not http or https");
    co_return;
  }
  engine::DownloadResult r = co_await engine::Downloads::Start(address, PictureLimits());
  // Not a picture, or too large: nothing is written and the screen stays as it is.
  if (!r.error.empty() || !r.image) {
    engine::Log::Error(r.error);
    co_return;
  }
  if (GetAppPromotion::NamesCacheFile(id)) {
    std::string folder = engine::Files::PersistentDataPath().string() + CacheFolder();
    if (engine::Files::CreateDirectory(folder)) {
      filePath = folder + id + ".png";
      engine::Log::Info(engine::Excerpt(filePath, 200));
      engine::Files::WriteAtomically(filePath, r.bytes);  // the bytes as they came
    }
  }
  SetImage(std::move(*r.image), id);
}

void PromotionView::SetImage(engine::Image image, const std::string& id) {
  engine::ImageWidget* widget = icon.Get();
  if (widget == nullptr || image.width <= 0 || image.height <= 0) return;
  ShapePicture(image);
  if (!_boxKnown) {
    _box = widget->size;
    _boxKnown = true;
  }
  // The picture keeps its shape inside the scene's box, as large as the box allows.
  const float aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
  widget->size = _box.x > aspect * _box.y ? engine::Vector2{aspect * _box.y, _box.y}
                                          : engine::Vector2{_box.x, _box.x / aspect};
  // The sprite spans the whole picture, centred; the previous one is released with _shown.
  _shown = engine::Assets::CreateReleasableSprite("promotion " + id, image.width, image.height,
                                                  std::move(image.pixels), 100.0f);
  widget->sprite = _shown.get();
  // The picture's place stays empty (the scene may keep it off) until a picture is in it.
  widget->gameObject()->SetActive(true);
  if (engine::GameObject* b = button.Get()) {
    if (ButtonOnWithImage()) b->SetActive(true);
  }
}

void PromotionView::OnClick() {
  Analytics::LogEvent("CLICK_" + Underscored(appData.name));
  engine::OpenAddress::Open(appData.link);
}

void PromotionView::OnDestroy() {
  if (engine::ImageWidget* widget = icon.Get()) {
    if (widget->sprite == _shown.get()) widget->sprite = nullptr;
  }
  _shown.reset();
}

void PromotionView::RemapReferences(const engine::CloneMap& map) {
  map.Remap(button);
  map.Remap(icon);
  map.Remap(textName);
}
