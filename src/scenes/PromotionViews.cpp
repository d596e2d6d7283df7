#include "scenes/PromotionViews.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/PlaySoundOnClick.h"
#include "common/promotion/AppPromotionController.h"
#include "common/promotion/LoadAppController.h"
#include "common/promotion/PanelPromotion.h"
#include "engine/Button.h"
#include "engine/HitArea.h"
#include "engine/ImageWidget.h"
#include "engine/Input.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"
#include "scenes/GeneratedArt.h"
#include "scenes/GeneratedIcons.h"
#include "scenes/GeneratedSounds.h"
#include "scenes/SceneParts.h"
#include "scenes/Theme.h"
#include "scenes/ThemedColor.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using Role = ThemedColor::Role;
using parts::Child;
using parts::InkLabel;

namespace {
// Above the game's texts and panels, below the question popup (which draws from 29 and takes
// presses on layers 10 and 11 nearer the camera).
constexpr int kOrderIcon = 16;
constexpr int kOrderShade = 24;
constexpr int kOrderCard = 25;
constexpr int kOrderPicture = 26;
constexpr int kOrderFace = 27;
constexpr int kOrderInk = 28;
constexpr int kUiLayer = 10;
constexpr float kPanelZ = -6.0f;

engine::SpriteDisplay* Shape(GameObject* parent, const char* name, Vector3 local,
                             const engine::Sprite* sprite, Vector3 scale, Color color, int order) {
  GameObject* o = Child(parent, name, local);
  o->SetLocalScale(scale);
  auto* s = o->AddComponent<engine::SpriteDisplay>();
  s->sprite = sprite;
  s->color = color;
  s->sortingOrder = order;
  return s;
}

// A pressable area with the click sound, running `press` when pressed.
engine::Button* Pressable(GameObject* o, engine::Vector2 size, std::function<void()> press) {
  auto* hit = o->AddComponent<engine::HitArea>();
  hit->size = size;
  hit->layer = kUiLayer;
  auto* button = o->AddComponent<engine::Button>();
  button->AddListener(std::move(press));
  o->AddComponent<PlaySoundOnClick>()->soundClip = MakeGameSounds().click;
  return button;
}

// A press reaches the view only while it lives.
template <class View, void (View::*Action)()>
std::function<void()> Call(View* view) {
  return [self = engine::Ref<View>(view)] {
    if (View* v = self.Get()) (v->*Action)();
  };
}

float HalfWidth(float halfHeight) {
  return halfHeight * static_cast<float>(engine::Screen::width()) /
         static_cast<float>(std::max(1, engine::Screen::height()));
}
}  // namespace

GameObject* BuildPromotionIcon(GameObject* parent, Vector3 at, const Theme& theme,
                               const GameSprites& art) {
  constexpr float kSide = 0.58f;  // the icon's side, world units
  GameObject* root = Child(parent, "PromotionIcon", at);
  root->SetActive(false);  // the view picks its first app when it is switched on below

  // The picture and its plate appear together, when the first picture has arrived.
  GameObject* iconObject = Child(root, "Icon", {0.0f, 0.13f, 0.0f});
  auto* icon = iconObject->AddComponent<engine::ImageWidget>();
  icon->size = {kSide, kSide};
  icon->sortingOrder = kOrderIcon + 1;
  // A plate a little larger than the icon, in the panel colour: a clean rim on either theme.
  // The panel sprite is a 2 by 2 unit rounded square.
  const float plate = (kSide + 0.08f) * 0.5f;
  Themed(Shape(iconObject, "Plate", {0.0f, -0.01f, 0.05f}, art.panel, {plate, plate, 1.0f},
               theme.panel, kOrderIcon),
         Role::Panel);

  // The name centred under the icon, within the icon's button (a tap on it opens the app
  // too); a long name is drawn smaller rather than run past it.
  auto* name =
      InkLabel(root, "Name", {0.0f, -0.32f, 0.0f}, 0.12f, theme.textDim, "", kOrderIcon + 1);
  Themed(name, Role::TextDim);
  name->maxWidth = kSide + 0.26f;

  GameObject* buttonObject = Child(root, "ButtonPromotionIcon", {0.0f, -0.02f, -0.1f});
  auto* view = root->AddComponent<AppPromotionController>();
  Pressable(buttonObject, {kSide + 0.3f, kSide + 0.4f},
            Call<PromotionView, &PromotionView::OnClick>(view));
  buttonObject->SetActive(false);
  iconObject->SetActive(false);

  view->icon = icon;
  view->textName = name;
  view->button = buttonObject;
  root->SetActive(true);
  return root;
}

GameObject* BuildPromotionPanel(GameObject* parent, const Theme& theme, const GameSprites& art,
                                float showAfterSeconds) {
  const float halfWidth = HalfWidth(5.0f);
  const float cardWidth = std::min(4.4f, 2.0f * halfWidth - 0.5f);
  const float pictureWidth = cardWidth - 0.4f;
  const float pictureHeight = pictureWidth * 0.75f;
  const float cardHeight = pictureHeight + 2.2f;
  const float top = cardHeight * 0.5f;

  GameObject* panel = Child(parent, "PanelPromotion", {0.0f, 0.2f, kPanelZ});
  panel->SetActive(false);
  auto* view = panel->AddComponent<PanelPromotion>();

  // The card is the button: everything of the panel shows with the first picture, so a panel
  // switched on before any app has a picture is neither seen nor in the way.
  GameObject* card = Child(panel, "ButtonPromotion", {0.0f, 0.0f, -0.1f});
  Pressable(card, {cardWidth, cardHeight}, Call<PromotionView, &PromotionView::OnClick>(view));

  // The shade over the whole screen takes presses too, so nothing under the panel is touched.
  parts::ScreenShade(Child(card, "Shade", {0.0f, 0.0f, 0.1f}), kOrderShade, kUiLayer);
  // The card drawn at its own size, so its corners are round arcs of one radius.
  parts::Card(card, "Card", {0.0f, 0.0f, 0.05f}, cardWidth, cardHeight, Role::Panel, kOrderCard);

  Themed(InkLabel(card, "Caption", {0.0f, top - 0.38f, 0.0f}, 0.16f, theme.textDim,
                  "YOU MAY ALSO LIKE", kOrderInk),
         Role::TextDim);
  const float pictureY = top - 0.62f - pictureHeight * 0.5f;
  GameObject* pictureObject = Child(card, "Picture", {0.0f, pictureY, 0.0f});
  auto* picture = pictureObject->AddComponent<engine::ImageWidget>();
  picture->size = {pictureWidth, pictureHeight};
  picture->sortingOrder = kOrderPicture;
  pictureObject->SetActive(false);
  auto* name = InkLabel(card, "Name", {0.0f, pictureY - pictureHeight * 0.5f - 0.38f, 0.0f}, 0.28f,
                        theme.text, "", kOrderInk);
  Themed(name, Role::Text);

  // The face says what a press on the card does; the pill sprite is 3 by 1 units.
  const float faceY = -top + 0.55f;
  Themed(Shape(card, "Face", {0.0f, faceY, 0.0f}, art.pill, {0.8f, 0.68f, 1.0f}, theme.accent,
               kOrderFace),
         Role::Accent);
  Themed(InkLabel(card, "FaceText", {0.0f, faceY, 0.0f}, 0.24f, theme.accentText, "Play now",
                  kOrderInk),
         Role::AccentText);

  // A round x on the card's top right corner, inside the screen on every phone.
  GameObject* close =
      Child(card, "ButtonPromotionClose", {cardWidth * 0.5f - 0.32f, top - 0.32f, -0.1f});
  Pressable(close, {0.62f, 0.62f}, Call<PanelPromotion, &PanelPromotion::Close>(view));
  Themed(Shape(close, "Face", {0.0f, 0.0f, 0.0f}, art.circle, {0.44f, 0.44f, 1.0f}, theme.button,
               kOrderFace),
         Role::Button);
  Themed(Shape(close, "Icon", {0.0f, 0.0f, 0.0f}, MakeGameIcons().close, {0.22f, 0.22f, 1.0f},
               theme.text, kOrderInk),
         Role::Text);
  card->SetActive(false);

  view->icon = picture;
  view->textName = name;
  view->button = card;

  if (showAfterSeconds >= 0.0f) {
    auto* loader =
        Child(parent, "LoadAppPromotion", {0.0f, 0.0f, 0.0f})->AddComponent<LoadAppController>();
    loader->timeToShowAppPromotion = showAfterSeconds;
    loader->app = panel;
  }
  return panel;
}
