/*
 * Puts the start-up screen together in one pass: camera, title and tagline, progress bar, then the
 * objects that load and start the game. The bar works through one image: LoadingSceneManager is
 * handed it, RoundBar reads its fillAmount, and two caps and a body are what the player sees.
 * Objects are made before those that point to them, so the manager exists when StartGameController
 * receives it.
 */
#include "scenes/LoadingScene.h"

#include "common/DataManager.h"
#include "common/LoadingSceneManager.h"
#include "common/MainMenuController.h"
#include "common/StartGameController.h"
#include "common/ads/ZelvoAdvertisement.h"
#include "engine/Camera.h"
#include "engine/ImageWidget.h"
#include "scenes/GeneratedArt.h"
#include "scenes/RoundBar.h"
#include "scenes/SceneParts.h"
#include "scenes/ThemedColor.h"

using engine::GameObject;

namespace {
constexpr float kBarWidth = 3.2f;
constexpr float kBarHeight = 0.22f;
}  // namespace

void BuildLoadingScene() {
  const Theme& theme = ThemedColor::Active();
  const LoadingSprites art = MakeLoadingSprites();

  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetPosition({0.0f, 0.0f, -10.0f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = 5.0f;
  // Copied once from the active theme, unlike the labels and bar parts, which get their colour
  // through a role.
  camera->backgroundColor = theme.background;

  // Network B's adapter: made before the start-up runs the ads, then kept across scenes.
  if (ZelvoAdvertisement::Instance() == nullptr) {
    // The null check keeps a second build of this scene from adding another one while an instance
    // exists.
    GameObject::Create("ZelvoAdvertisement")->AddComponent<ZelvoAdvertisement>();
  }

  GameObject* ui = GameObject::Create("Loading");
  parts::Logo(ui, {0.0f, 1.7f, 0.0f}, 0.42f, parts::kOrderPanel);
  parts::Label(ui, "Title", {0.0f, 0.45f, 0.0f}, 0.72f, parts::Role::Text, "brixa");
  parts::Label(ui, "Tagline", {0.0f, -0.42f, 0.0f}, 0.2f, parts::Role::TextDim,
               "fill the rows, clear the board", false);

  // The bar: a track with round ends and, over it, the fill that grows from the left, round
  // at both ends at every length. The loading sets the fill amount of a clear image; the
  // fill's shapes follow it.
  GameObject* track = parts::Child(ui, "ProgressTrack", {0.0f, -1.6f, 0.0f});
  auto* trackImage = track->AddComponent<engine::ImageWidget>();
  trackImage->sprite = art.bar;
  trackImage->size = {kBarWidth, kBarHeight};
  trackImage->sortingOrder = parts::kOrderPanel;
  Themed(trackImage, parts::Role::Track);
  GameObject* fill = parts::Child(ui, "ProgressBar", {0.0f, -1.6f, -0.01f});
  auto* fillImage = fill->AddComponent<engine::ImageWidget>();
  fillImage->sprite = art.bar;
  fillImage->size = {kBarWidth, kBarHeight};
  fillImage->fillAmount = 0.0f;
  // Alpha 0 keeps this image out of sight; it serves only to carry fillAmount from the loading to
  // RoundBar.
  fillImage->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
  fillImage->sortingOrder = parts::kOrderPanel + 1;
  auto* bar = fill->AddComponent<RoundBar>();
  bar->source = fillImage;
  bar->width = kBarWidth;
  bar->height = kBarHeight;
  auto cap = [&](const char* name) {
    engine::SpriteDisplay* s =
        parts::Sprite(fill, name, art.disc, {0.0f, 0.0f, 0.0f}, {kBarHeight, kBarHeight, 1.0f},
                      parts::Role::Accent, parts::kOrderPanel + 1);
    // Off from the start: RoundBar skips an amount it has already applied, so at 0 it may never
    // get to switch off a part attached later.
    s->gameObject()->SetActive(false);
    return s->gameObject();
  };
  bar->startCap = cap("StartCap");
  bar->endCap = cap("EndCap");
  GameObject* body = parts::Child(fill, "Body", {0.0f, 0.0f, 0.0f});
  auto* bodyBox = body->AddComponent<engine::ImageWidget>();
  // No size is set here, since RoundBar stretches the body through the object's scale.
  bodyBox->sortingOrder = parts::kOrderPanel + 1;
  Themed(bodyBox, parts::Role::Accent);
  body->SetActive(false);
  bar->body = body;
  parts::Label(ui, "Caption", {0.0f, -2.1f, 0.0f}, 0.18f, parts::Role::TextDim, "Loading", false);

  GameObject* loader = GameObject::Create("LoadingSceneManager");
  auto* manager = loader->AddComponent<LoadingSceneManager>();
  manager->progressBar = fillImage;
  manager->speedLoad = 2.0f;
  manager->DelayAfterLoad = 1.0f;
  GameObject* start = GameObject::Create("StartGameController");
  start->AddComponent<StartGameController>()->loadingSceneManager = manager;
  GameObject::Create("MainMenuController")->AddComponent<MainMenuController>();
}
