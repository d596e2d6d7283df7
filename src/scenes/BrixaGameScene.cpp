#include "scenes/BrixaGameScene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "brixa/board/BP_BoardCellController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/board/BP_PanelCombo.h"
#include "brixa/board/BoardRules.h"
#include "brixa/pieces/BP_BlockCellController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/pieces/BP_KeyboardController.h"
#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "brixa/supply/PatternCatalogue.h"
#include "common/AutoDestroy.h"
#include "common/AutoVisible.h"
#include "common/ConfirmPopup.h"
#include "common/DataManager.h"
#include "common/FocusRing.h"
#include "common/MusicManager.h"
#include "common/PlaySoundOnClick.h"
#include "common/SoundManager.h"
#include "common/ads/ZelvoAdvertisement.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/HitArea.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ParticleBurst.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"
#include "scenes/EmbeddedCatalogue.h"
#include "scenes/FadeOut.h"
#include "scenes/GeneratedArt.h"
#include "scenes/GeneratedSounds.h"
#include "scenes/PromotionViews.h"
#include "scenes/Theme.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {
constexpr float kHalfHeight = 5.0f;
constexpr float kPieceCellSize = 0.32f;  // a piece's cell in its slot, where the screen allows
constexpr float kHandY = -2.3f;
constexpr float kHandSpacing = 1.85f;  // between slot centres, where the screen allows
constexpr float kScreenMargin = 0.1f;  // world units kept free at the screen's sides
constexpr int kUiLayer = 10;

// Draw orders, back to front.
constexpr int kOrderBoard = 0;
constexpr int kOrderMark = 1;
constexpr int kOrderPiece = 5;
constexpr int kOrderStreak = 8;
constexpr int kOrderBurst = 10;
constexpr int kOrderPanel = 15;
constexpr int kOrderText = 20;
constexpr int kOrderPopup = 30;
constexpr int kOrderFocus = 40;

// Ink for text on the gold panels: dark in both themes, where white would read poorly.
constexpr Color kInkOnGold{0.16f, 0.11f, 0.02f, 1.0f};

// The catalogue is parsed once per process from the text built into the program.
std::shared_ptr<BP_BlockPatternGroup> Catalogue() {
  static std::shared_ptr<BP_BlockPatternGroup> group;
  if (!group) {
    group = std::make_shared<BP_BlockPatternGroup>();
    PatternCatalogue::GroupPatterns(PatternCatalogue::ParsePatterns(EmbeddedPatternCatalogue()),
                                    *group);
  }
  return group;
}

GameObject* Child(GameObject* parent, const char* name, Vector3 local) {
  GameObject* o = GameObject::Create(name);
  o->SetParent(parent, false);
  o->SetLocalPosition(local);
  return o;
}

engine::TextLabel* Label(GameObject* parent, const char* name, Vector3 local, float size,
                         Color color, std::string text, bool bold = false) {
  GameObject* o = Child(parent, name, local);
  auto* label = o->AddComponent<engine::TextLabel>();
  label->fontSize = size;
  label->color = color;
  label->bold = bold;
  label->sortingOrder = kOrderText;
  label->SetText(std::move(text));
  return label;
}

engine::SpriteDisplay* Backdrop(GameObject* parent, const engine::Sprite* sprite, Vector3 scale,
                                Color color, int order) {
  GameObject* o = Child(parent, "Backdrop", {0.0f, 0.0f, 0.1f});
  o->SetLocalScale(scale);
  auto* s = o->AddComponent<engine::SpriteDisplay>();
  s->sprite = sprite;
  s->color = color;
  s->sortingOrder = order;
  return s;
}

// A panel that shows itself for a while and hides again.
GameObject* TimedPanel(GameObject* parent, const char* name, Vector3 local, float seconds) {
  GameObject* o = Child(parent, name, local);
  o->AddComponent<AutoVisible>()->timeOut = seconds;
  o->SetActive(false);
  return o;
}

BP_PanelCombo* StreakPanel(GameObject* parent, const char* name, const char* text,
                           const Theme& theme, const GameSprites& art) {
  GameObject* o = TimedPanel(parent, name, {0.0f, 0.55f, -3.0f}, 0.9f);
  auto* panel = o->AddComponent<BP_PanelCombo>();
  Backdrop(o, art.pill, {0.9f, 0.5f, 1.0f}, theme.accent, kOrderPanel);
  panel->textCombo = Label(o, "Text", {0.0f, 0.0f, 0.0f}, 0.26f, theme.accentText, text, true);
  return panel;
}

// Templates live for the whole process; a scene load reuses those already made.
struct Templates {
  engine::Ref<GameObject> cell, mark, burst, streak, piece, pieceCell, popup;
};
Templates& Made() {
  static Templates t;
  return t;
}

// A template that shows one sprite; its behaviours are added by the caller.
engine::SpriteDisplay* SpriteTemplate(const char* name, const engine::Sprite* sprite, Color color,
                                      int order) {
  GameObject* t = GameObject::CreateTemplate(name);
  auto* display = t->AddComponent<engine::SpriteDisplay>();
  display->sprite = sprite;
  display->color = color;
  display->sortingOrder = order;
  return display;
}

GameObject* MakeCellTemplate(const GameSprites& art) {
  engine::SpriteDisplay* display = SpriteTemplate("Cell", art.cellA, Color::White(), kOrderBoard);
  display->gameObject()->AddComponent<BP_BoardCellController>()->spriteRender = display;
  return display->gameObject();
}

GameObject* MakeMarkTemplate(const GameSprites& art, const Theme& theme) {
  return SpriteTemplate("BoxMark", art.boxMark, theme.boxMark, kOrderMark)->gameObject();
}

GameObject* MakeBurstTemplate(const GameSprites& art) {
  GameObject* t = GameObject::CreateTemplate("Burst");
  t->SetPosition({0.0f, 0.0f, -2.0f});
  auto* burst = t->AddComponent<engine::ParticleBurst>();
  burst->sprite = art.particle;
  burst->count = 10;
  burst->lifetime = 0.55f;
  burst->speed = 2.6f;
  burst->size = 0.13f;
  burst->gravity = -7.0f;
  burst->sortingOrder = kOrderBurst;
  t->AddComponent<AutoDestroy>()->DelTime = 0.6f;
  return t;
}

GameObject* MakeStreakTemplate(const GameSprites& art, const Theme& theme) {
  GameObject* t = SpriteTemplate("Streak", art.streak, theme.gold, kOrderStreak)->gameObject();
  t->AddComponent<FadeOut>()->duration = 0.4f;  // sized to the screen by each scene build
  t->AddComponent<AutoDestroy>()->DelTime = 0.45f;
  return t;
}

GameObject* MakePieceCellTemplate(const GameSprites& art) {
  GameObject* t =
      SpriteTemplate("PieceCell", art.cellDrop, Color::White(), kOrderPiece)->gameObject();
  t->AddComponent<BP_BlockCellController>();
  return t;
}

GameObject* MakePieceTemplate(GameObject* pieceCell) {
  GameObject* t = GameObject::CreateTemplate("Piece");
  auto* hit = t->AddComponent<engine::HitArea>();
  auto* piece = t->AddComponent<BP_BlockController>();
  piece->cellTemplate = pieceCell;
  piece->hitBox = hit;  // its cell size is set by each scene build, for the screen
  return t;
}

// What depends on the shape of the screen: phones run from 9:16 to narrower than 9:20, so the
// visible world is 5.6 to 4.5 units wide at a half-height of 5.
struct ScreenFit {
  float halfWidth;    // half the visible world width
  float boardCell;    // the cell size the board will choose (the same rule as its layout)
  float pieceCell;    // a piece's cell in its slot: a bar of five fits in a third of the width
  float handSpacing;  // between slot centres
};

ScreenFit FitScreen(float halfHeight) {
  const float h = halfHeight + halfHeight;
  const float w = h * static_cast<float>(engine::Screen::width()) /
                  static_cast<float>(std::max(1, engine::Screen::height()));
  const float third = (w - 2.0f * kScreenMargin) / 3.0f;
  return {w * 0.5f, BoardRules::CellSize(w, h), std::min(kPieceCellSize, (third - 0.1f) / 5.0f),
          std::min(kHandSpacing, third)};
}

}  // namespace

GameObject* ConfirmPopupTemplate() {
  Templates& made = Made();
  if (made.popup) return made.popup.Get();
  const Theme& theme = ThemeFor(DataManager::IsLightOn());
  const GameSprites& art = MakeGameSprites();
  GameObject* t = GameObject::CreateTemplate("ConfirmPopup");
  t->SetPosition({0.0f, 0.0f, -8.0f});
  made.popup = t;
  auto* popup = t->AddComponent<ConfirmPopup>();

  // A see-through layer over the whole screen that also keeps presses off the game below.
  GameObject* shade = GameObject::CreateTemplate("Shade");
  shade->SetParent(t, false);
  shade->SetLocalScale({40.0f, 40.0f, 1.0f});
  auto* shadeSprite = shade->AddComponent<engine::SpriteDisplay>();
  shadeSprite->sprite = art.solid;
  shadeSprite->color = theme.overlay;
  shadeSprite->sortingOrder = kOrderPopup - 1;
  auto* shadeHit = shade->AddComponent<engine::HitArea>();
  shadeHit->size = {1.0f, 1.0f};
  shadeHit->layer = kUiLayer;

  GameObject* panel = GameObject::CreateTemplate("Panel");
  panel->SetParent(t, false);
  popup->mainPanel = panel;
  auto* panelSprite = panel->AddComponent<engine::SpriteDisplay>();
  panelSprite->sprite = art.panelWide;
  panelSprite->color = theme.panel;
  panelSprite->sortingOrder = kOrderPopup;
  panel->SetLocalScale({1.2f, 1.55f, 1.0f});

  // The parts of a template are templates too: made apart, then attached.
  auto label = [&](const char* name, Vector3 at, float size, Color color, bool bold) {
    GameObject* o = GameObject::CreateTemplate(name);
    o->SetParent(t, false);
    o->SetLocalPosition(at);
    auto* l = o->AddComponent<engine::TextLabel>();
    l->fontSize = size;
    l->color = color;
    l->bold = bold;
    l->sortingOrder = kOrderPopup + 2;
    return l;
  };
  popup->textTitle = label("Title", {0.0f, 1.05f, 0.0f}, 0.36f, theme.text, true);
  popup->textMessage = label("Message", {0.0f, 0.25f, 0.0f}, 0.24f, theme.textDim, false);

  auto button = [&](const char* name, Vector3 at, Color face, Color ink,
                    engine::Ref<engine::TextLabel>* text) {
    GameObject* o = GameObject::CreateTemplate(name);
    o->SetParent(t, false);
    o->SetLocalPosition(at);
    auto* hit = o->AddComponent<engine::HitArea>();
    hit->size = {2.1f, 0.7f};
    hit->layer = kUiLayer + 1;
    auto* b = o->AddComponent<engine::Button>();
    o->AddComponent<PlaySoundOnClick>()->soundClip = MakeGameSounds().click;
    GameObject* face0 = GameObject::CreateTemplate("Face");
    face0->SetParent(o, false);
    face0->SetLocalScale({0.7f, 0.7f, 1.0f});
    auto* s = face0->AddComponent<engine::SpriteDisplay>();
    s->sprite = art.pill;
    s->color = face;
    s->sortingOrder = kOrderPopup + 1;
    GameObject* ink0 = GameObject::CreateTemplate("Text");
    ink0->SetParent(o, false);
    auto* l = ink0->AddComponent<engine::TextLabel>();
    l->fontSize = 0.26f;
    l->color = ink;
    l->bold = true;
    l->sortingOrder = kOrderPopup + 2;
    if (text != nullptr) *text = l;
    return b;
  };
  popup->buttonYes =
      button("ButtonYes", {1.15f, -0.9f, 0.0f}, theme.accent, theme.accentText, &popup->textYes);
  popup->buttonNo =
      button("ButtonNo", {-1.15f, -0.9f, 0.0f}, theme.button, theme.text, &popup->textNo);
  engine::Button* close =
      button("ButtonClose", {2.05f, 1.3f, 0.0f}, theme.button, theme.text, nullptr);
  close->gameObject()->SetLocalScale({0.3f, 0.8f, 1.0f});
  if (auto* x = close->gameObject()->FindChild("Text")) {
    x->GetComponent<engine::TextLabel>()->SetText("x");
    x->SetLocalScale({3.3f, 1.25f, 1.0f});
  }
  popup->buttonClose = close;
  engine::Resources::Register(ConfirmPopup::path, t);
  return t;
}

void BuildBrixaGameScene() {
  const Theme& theme = ThemeFor(DataManager::IsLightOn());
  const GameSprites& art = MakeGameSprites();
  const GameSounds& sounds = MakeGameSounds();
  Templates& made = Made();

  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetPosition({0.0f, 0.0f, -10.0f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = kHalfHeight;
  camera->backgroundColor = theme.background;

  // The audio players come first, so that anything that plays on appearing finds them.
  GameObject* soundObject = GameObject::Create("SoundManager");
  soundObject->AddComponent<engine::AudioSource>();
  soundObject->AddComponent<SoundManager>();
  GameObject* musicObject = GameObject::Create("MusicManager");
  auto* music = musicObject->AddComponent<engine::AudioSource>();
  music->clip = sounds.music;
  music->loop = true;
  music->volume = 0.35f;
  music->playOnEnable = true;
  musicObject->AddComponent<MusicManager>();

  // The dealer lives for the process; a later load of the scene finds the first one.
  if (BP_BlockSpawnController::Existing() == nullptr) {
    GameObject* dealer = GameObject::Create("BP_BlockSpawnController");
    dealer->AddComponent<BP_BlockSpawnController>()->blockGroup = Catalogue();
  }

  // Network B's adapter lives for the process and must exist before the ads start, which the
  // board's first enable does.
  if (ZelvoAdvertisement::Instance() == nullptr) {
    GameObject::Create("ZelvoAdvertisement")->AddComponent<ZelvoAdvertisement>();
  }

  if (!made.cell) made.cell = MakeCellTemplate(art);
  if (!made.mark) made.mark = MakeMarkTemplate(art, theme);
  if (!made.burst) made.burst = MakeBurstTemplate(art);
  if (!made.streak) made.streak = MakeStreakTemplate(art, theme);
  if (!made.pieceCell) made.pieceCell = MakePieceCellTemplate(art);
  if (!made.piece) made.piece = MakePieceTemplate(made.pieceCell.Get());
  ConfirmPopupTemplate();

  // The templates live for the process; what depends on the screen is set at every build.
  const ScreenFit fit = FitScreen(kHalfHeight);
  auto* fade = made.streak->GetComponent<FadeOut>();
  fade->startScale = {fit.boardCell * 0.9f, fit.boardCell * 0.5f, 1.0f};
  fade->endScale = {fit.boardCell * 1.1f, fit.boardCell * 1.3f, 1.0f};
  made.piece->GetComponent<BP_BlockController>()->cellSize = fit.pieceCell;
  const float left = -fit.halfWidth + kScreenMargin;

  GameObject* game = GameObject::Create("Game");
  GameObject* hud = GameObject::Create("Hud");

  // Score at the top centre, best score at the top left.
  auto* textScore = Label(hud, "TextScore", {0.0f, 4.45f, -1.0f}, 0.62f, theme.text, "0", true);
  // Left-aligned at the screen's edge, whatever its width.
  engine::TextLabel* bestCaption =
      Label(hud, "BestCaption", {left + 0.15f, 4.7f, -1.0f}, 0.2f, theme.textDim, "BEST", true);
  auto* textHScore =
      Label(hud, "TextHScore", {left + 0.15f, 4.35f, -1.0f}, 0.3f, theme.gold, "0", true);
  bestCaption->align = engine::TextLabel::Align::Left;
  textHScore->align = engine::TextLabel::Align::Left;

  // Points of the last clearing drop, over the board's centre.
  GameObject* points = TimedPanel(hud, "TextPoint", {0.0f, 1.9f, -3.0f}, 0.8f);
  auto* textPoint = points->AddComponent<engine::TextLabel>();
  textPoint->fontSize = 0.55f;
  textPoint->color = theme.gold;
  textPoint->bold = true;
  textPoint->sortingOrder = kOrderText + 2;

  // Combo: "COMBO" and the number.
  GameObject* comboObject = TimedPanel(hud, "PanelCombo", {0.0f, 2.75f, -3.0f}, 0.9f);
  auto* panelCombo = comboObject->AddComponent<BP_PanelCombo>();
  Backdrop(comboObject, art.pill, {0.85f, 0.55f, 1.0f}, theme.gold, kOrderPanel);
  Label(comboObject, "Caption", {-0.32f, 0.0f, 0.0f}, 0.22f, kInkOnGold, "COMBO", true);
  panelCombo->textCombo =
      Label(comboObject, "TextCombo", {0.62f, 0.0f, 0.0f}, 0.3f, kInkOnGold, "2", true);

  std::array<BP_PanelCombo*, 3> streaks{
      StreakPanel(hud, "PanelTurnCount0", "Nice streak!", theme, art),
      StreakPanel(hud, "PanelTurnCount1", "Great streak!", theme, art),
      StreakPanel(hud, "PanelTurnCount2", "On fire!", theme, art)};

  GameObject* highScore = TimedPanel(hud, "PanelHighScore", {0.0f, 3.45f, -3.0f}, 1.6f);
  Backdrop(highScore, art.pill, {0.95f, 0.6f, 1.0f}, theme.gold, kOrderPanel);
  Label(highScore, "Text", {0.0f, 0.0f, 0.0f}, 0.28f, kInkOnGold, "New best!", true);

  // Shown when no piece fits, with a button that starts a new game; it stays until then.
  GameObject* overObject = Child(hud, "TextGameOver", {0.0f, 1.9f, -3.0f});
  engine::SpriteDisplay* overBackdrop =
      Backdrop(overObject, art.panelWide, {1.2f, 0.9f, 1.0f}, theme.panel, kOrderPanel);
  overBackdrop->gameObject()->SetLocalPosition({0.0f, -0.45f, 0.1f});
  auto* textGameOver = overObject->AddComponent<engine::TextLabel>();
  textGameOver->fontSize = 0.3f;
  textGameOver->color = theme.text;
  textGameOver->bold = true;
  textGameOver->sortingOrder = kOrderText + 2;
  textGameOver->SetText("No more space!");
  GameObject* again = Child(overObject, "ButtonPlayAgain", {0.0f, -0.95f, 0.0f});
  auto* againHit = again->AddComponent<engine::HitArea>();
  againHit->size = {2.4f, 0.75f};
  againHit->layer = kUiLayer;
  auto* againButton = again->AddComponent<engine::Button>();
  Backdrop(again, art.pill, {0.8f, 0.75f, 1.0f}, theme.accent, kOrderPanel + 1);
  Label(again, "Text", {0.0f, 0.0f, 0.0f}, 0.26f, theme.accentText, "Play again", true)
      ->sortingOrder = kOrderText + 3;
  again->AddComponent<PlaySoundOnClick>()->soundClip = sounds.click;
  overObject->SetActive(false);

  // The end-of-game score, on the end panel that the scene flow shows.
  GameObject* endPanel = Child(hud, "PanelGameOver", {0.0f, 0.0f, -4.0f});
  auto* textScoreGameOver =
      Label(endPanel, "TextScoreGameOver", {0.0f, 0.0f, 0.0f}, 0.6f, theme.text, "0", true);
  endPanel->SetActive(false);

  GameObject* boardObject = Child(game, "Board", {0.0f, 0.0f, 0.0f});
  auto* board = boardObject->AddComponent<BP_GameController>();
  board->boardSize = 9;
  board->cellBoardTemplate = made.cell->GetComponent<BP_BoardCellController>();
  board->cellBorderTemplate = made.mark;
  board->effectScore = made.burst->GetComponent<engine::ParticleBurst>();
  board->effectLine = made.streak;
  board->boardColor = theme.boardColor;
  board->colorDrop = theme.colorDrop;
  board->colorEat = theme.colorEat;
  board->cellColors = PiecePalette();
  board->spriteBoard = art.cellA;
  board->spriteBoard2 = art.cellB;
  board->spriteDrop = art.cellDrop;
  board->blockController = made.piece->GetComponent<BP_BlockController>();
  board->blockPos = {Vector3{-fit.handSpacing, kHandY, 0.0f}, Vector3{0.0f, kHandY, 0.0f},
                     Vector3{fit.handSpacing, kHandY, 0.0f}};
  board->soundDrop = sounds.drop;
  board->soundScore = sounds.clear;
  board->soundSpawn = sounds.deal;
  board->soundGameOver = sounds.gameOver;
  board->textPoint = textPoint;
  board->textGameOver = textGameOver;
  board->textScore = textScore;
  board->textScoreGameOver = textScoreGameOver;
  board->textHScore = textHScore;
  board->panelHighScore = highScore;
  board->panelCombo = panelCombo;
  for (std::size_t i = 0; i < streaks.size(); ++i) board->panelTurnCount[i] = streaks[i];

  // No continue offer and no end panel in this scene: when the game ends, the game-over text
  // with its Play again button stays up until a new game starts.
  const engine::Ref<GameObject> overRef(overObject);
  board->events.onGameOver = [overRef] {
    if (GameObject* o = overRef.Get()) o->SetActive(true);
  };
  board->events.onEndGame = board->events.onGameOver;

  // The board's restart, as the game-over button starts it: a new game, the text hidden.
  againButton->AddListener([boardRef = engine::Ref<BP_GameController>(board),
                            over = engine::Ref<GameObject>(overObject)] {
    if (BP_GameController* b = boardRef.Get()) b->Restart();
    if (GameObject* o = over.Get()) o->SetActive(false);
  });

  // Keyboard play: the ring over the popups' buttons, the game-over text as the one panel.
  GameObject* keys = GameObject::Create("Keyboard");
  auto* keyboard = keys->AddComponent<BP_KeyboardController>();
  keyboard->focusRing = FocusRing::Create(theme.gold, kOrderFocus);
  keyboard->hooks.openPanel = [overRef]() -> GameObject* {
    GameObject* o = overRef.Get();
    return o != nullptr && o->activeInHierarchy() ? o : nullptr;
  };

  // The cross-promotion: the icon at the top right, the panel over the board after 10 s (a
  // root of its own, so keys that reach what covers the board reach its buttons alone).
  BuildPromotionIcon(hud, {fit.halfWidth - 0.55f, 4.48f, -1.0f}, theme, art);
  BuildPromotionPanel(nullptr, theme, art, 10.0f);
}
