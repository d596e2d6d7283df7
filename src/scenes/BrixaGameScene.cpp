#include "scenes/BrixaGameScene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>

#include "brixa/BP_PanelItem.h"
#include "brixa/BP_SceneController.h"
#include "brixa/board/BP_BoardCellController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/board/BP_PanelCombo.h"
#include "brixa/board/BoardRules.h"
#include "brixa/daily/BP_PanelDaily.h"
#include "brixa/daily/DailyClock.h"
#include "brixa/pieces/BP_BlockCellController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/pieces/BP_KeyboardController.h"
#include "brixa/replay/BP_ReplayPlayer.h"
#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "brixa/supply/PatternCatalogue.h"
#include "common/AutoDestroy.h"
#include "common/AutoVisible.h"
#include "common/ConfirmPopup.h"
#include "common/Context.h"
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
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"
#include "scenes/CellSettle.h"
#include "scenes/EmbeddedCatalogue.h"
#include "scenes/FadeOut.h"
#include "scenes/GeneratedArt.h"
#include "scenes/GeneratedIcons.h"
#include "scenes/GeneratedSounds.h"
#include "scenes/Moment.h"
#include "scenes/PromotionViews.h"
#include "scenes/SceneParts.h"
#include "scenes/SpentLook.h"
#include "scenes/Theme.h"
#include "scenes/ThemedColor.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using parts::Role;

namespace {
constexpr float kHalfHeight = 5.0f;
constexpr float kPieceCellSize = 0.32f;  // a piece's cell in its slot, where the screen allows
constexpr float kHandY = -2.2f;
constexpr float kHandSpacing = 1.85f;  // between slot centres, where the screen allows
constexpr float kScreenMargin = 0.1f;  // world units kept free at the screen's sides
constexpr float kTopRowY = 4.48f;      // score, best and pause
constexpr float kBarY = -3.62f;        // the item bar, above the banner's place
constexpr float kBarHeight = 0.9f;
constexpr float kRoundButton = 0.74f;

// Ink for text on the gold panels: dark in both themes, where white would read poorly.
constexpr Color kInkOnGold{0.16f, 0.11f, 0.02f, 1.0f};

// The catalogue, parsed from the text built into the program for the dealer, which keeps it
// (the dealer is made once and lives for the process).
std::shared_ptr<BP_BlockPatternGroup> Catalogue() {
  auto group = std::make_shared<BP_BlockPatternGroup>();
  PatternCatalogue::GroupPatterns(PatternCatalogue::ParsePatterns(EmbeddedPatternCatalogue()),
                                  *group);
  return group;
}

engine::SpriteDisplay* Backdrop(GameObject* parent, const engine::Sprite* sprite, Vector3 scale,
                                Role role, int order) {
  return parts::Sprite(parent, "Backdrop", sprite, {0.0f, 0.0f, 0.1f}, scale, role, order);
}

// A panel that shows itself for a while and hides again.
GameObject* TimedPanel(GameObject* parent, const char* name, Vector3 local, float seconds) {
  GameObject* o = parts::Child(parent, name, local);
  o->AddComponent<AutoVisible>()->timeOut = seconds;
  o->SetActive(false);
  return o;
}

BP_PanelCombo* StreakPanel(GameObject* parent, const char* name, const char* text,
                           const GameSprites& art) {
  GameObject* o = TimedPanel(parent, name, {0.0f, 0.55f, -3.0f}, 0.9f);
  auto* panel = o->AddComponent<BP_PanelCombo>();
  Backdrop(o, art.pill, {0.9f, 0.5f, 1.0f}, Role::Accent, parts::kOrderPanel);
  panel->textCombo =
      parts::Label(o, "Text", {0.0f, 0.0f, 0.0f}, 0.26f, Role::AccentText, text, true);
  o->AddComponent<Moment>();
  return panel;
}

// The scene's templates live for the whole process, kept by the engine's resources under
// these paths: a scene load reuses those already made.
constexpr const char* kCellTemplate = "Board/Cell";
constexpr const char* kMarkTemplate = "Board/BoxMark";
constexpr const char* kBurstTemplate = "Board/Burst";
constexpr const char* kStreakTemplate = "Board/Streak";
constexpr const char* kPieceCellTemplate = "Pieces/Cell";
constexpr const char* kPieceTemplate = "Pieces/Piece";

// The template under `path`, made by `make` and kept there when there is none yet.
template <class Make>
GameObject* KeptTemplate(const char* path, Make make) {
  if (GameObject* made = engine::Resources::Load(path)) return made;
  GameObject* t = make();
  engine::Resources::Register(path, t);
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
  engine::SpriteDisplay* display =
      SpriteTemplate("Cell", art.cellA, Color::White(), parts::kOrderBoard);
  display->gameObject()->AddComponent<BP_BoardCellController>()->spriteRender = display;
  display->gameObject()->AddComponent<CellSettle>();
  return display->gameObject();
}

GameObject* MakeMarkTemplate(const GameSprites& art) {
  engine::SpriteDisplay* display =
      SpriteTemplate("BoxMark", art.boxMark, Color::White(), parts::kOrderMark);
  Themed(display, Role::BoxMark);
  return display->gameObject();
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
  burst->sortingOrder = parts::kOrderBurst;
  t->AddComponent<AutoDestroy>()->DelTime = 0.6f;
  return t;
}

GameObject* MakeStreakTemplate(const GameSprites& art) {
  engine::SpriteDisplay* display =
      SpriteTemplate("Streak", art.streak, Color::White(), parts::kOrderStreak);
  Themed(display, Role::Gold);
  GameObject* t = display->gameObject();
  t->AddComponent<FadeOut>()->duration = 0.4f;  // sized to the screen by each scene build
  t->AddComponent<AutoDestroy>()->DelTime = 0.45f;
  return t;
}

GameObject* MakePieceCellTemplate(const GameSprites& art) {
  GameObject* t =
      SpriteTemplate("PieceCell", art.cellDrop, Color::White(), parts::kOrderPiece)->gameObject();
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

// What the steps of one build hand on to the later ones. The objects stay alive (held inert)
// from the step that makes them until the scene comes to life.
struct Build {
  ScreenFit fit{};
  BP_GameController* board = nullptr;
  engine::TextLabel* textGameOver = nullptr;
  engine::TextLabel* textScoreGameOver = nullptr;
  GameObject* panelBoard = nullptr;
  GameObject* panelIngame = nullptr;
  GameObject* panelMainMenu = nullptr;
  GameObject* panelPause = nullptr;
  GameObject* panelContinue = nullptr;
  GameObject* panelEndGame = nullptr;
  GameObject* panelPromotion = nullptr;
  GameObject* panelDaily = nullptr;
  engine::TextLabel* scoreMainMenu = nullptr;
  engine::TextLabel* bestEndGame = nullptr;
  std::array<BP_PanelItem*, 2> items{};
  // Buttons by their stable names, for the wiring step.
  struct Named {
    const char* name;
    engine::Button* button;
  };
  std::vector<Named> buttons;
  engine::Button* Find(const char* name) const {
    for (const Named& n : buttons) {
      if (std::string(n.name) == name) return n.button;
    }
    return nullptr;
  }
  engine::Button* Keep(const char* name, engine::Button* button) {
    buttons.push_back({name, button});
    return button;
  }
};

// The scene's templates, made on the first build.
struct Templates {
  GameObject* cell = nullptr;
  GameObject* mark = nullptr;
  GameObject* burst = nullptr;
  GameObject* streak = nullptr;
  GameObject* pieceCell = nullptr;
  GameObject* piece = nullptr;
};

Templates MadeTemplates(const GameSprites& art) {
  Templates t;
  t.cell = KeptTemplate(kCellTemplate, [&art] { return MakeCellTemplate(art); });
  t.mark = KeptTemplate(kMarkTemplate, [&art] { return MakeMarkTemplate(art); });
  t.burst = KeptTemplate(kBurstTemplate, [&art] { return MakeBurstTemplate(art); });
  t.streak = KeptTemplate(kStreakTemplate, [&art] { return MakeStreakTemplate(art); });
  t.pieceCell = KeptTemplate(kPieceCellTemplate, [&art] { return MakePieceCellTemplate(art); });
  t.piece = KeptTemplate(kPieceTemplate, [&t] { return MakePieceTemplate(t.pieceCell); });
  return t;
}

// ---- Step 1: camera, audio, dealer, templates --------------------------------------------

void BuildBasics(Build& b) {
  const Theme& theme = ThemedColor::Active();
  const GameSprites& art = MakeGameSprites();
  const GameSounds& sounds = MakeGameSounds();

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

  // Network B's adapter comes with the loading scene. A game scene opened without it (a
  // menu's direct load) makes it here, before the board's first enable starts the ads.
  if (ZelvoAdvertisement::Instance() == nullptr) {
    GameObject::Create("ZelvoAdvertisement")->AddComponent<ZelvoAdvertisement>();
  }

  const Templates made = MadeTemplates(art);
  ConfirmPopupTemplate();
  // Templates made in an earlier theme take the one of this build.
  for (GameObject* t : {made.mark, made.streak}) {
    if (auto* mark = t->GetComponent<ThemedColor>()) mark->Paint();
  }

  // The templates live for the process; what depends on the screen is set at every build.
  b.fit = FitScreen(kHalfHeight);
  auto* fade = made.streak->GetComponent<FadeOut>();
  fade->startScale = {b.fit.boardCell * 0.9f, b.fit.boardCell * 0.5f, 1.0f};
  fade->endScale = {b.fit.boardCell * 1.1f, b.fit.boardCell * 1.3f, 1.0f};
  made.piece->GetComponent<BP_BlockController>()->cellSize = b.fit.pieceCell;
}

// ---- Step 2: the board, its effects and texts --------------------------------------------

// The slate under the board's cells and the tray under the hand, laid out by the same rules
// as the board (centred on `boardY`) and the hand. The tray spans what the hand's widest
// pieces may cover, at least the board's width, and keeps clear of the board above it and the
// item bar below, centred on the hand's slots.
void BuildBoardPlates(const Build& b, GameObject* game, float boardY) {
  const float cell = b.fit.boardCell;
  const float rim = cell * 0.14f;
  const float board = cell * 9.0f + 2.0f * rim;
  // Concentric with the rounded corners of the corner cells.
  const float cellRadius = cell * 22.0f / static_cast<float>(kCellPixels);
  parts::Plate(game, "BoardPlate", {0.0f, boardY, 0.2f}, {board, board}, cellRadius + rim,
               Role::BoardPlate, parts::kOrderBoard - 1);

  constexpr float kClear = 0.09f;  // from the board's rim and from the item bar
  const float hand = 2.0f * b.fit.handSpacing + 5.0f * b.fit.pieceCell + 0.24f;
  const float width = std::min(std::max(board, hand), 2.0f * (b.fit.halfWidth - kScreenMargin));
  const float above = boardY - board * 0.5f - kClear - kHandY;
  const float below = kHandY - (kBarY + kBarHeight * 0.5f) - kClear;
  const float height = 2.0f * std::min(above, below);
  parts::Plate(game, "HandTray", {0.0f, kHandY, 0.2f}, {width, height}, 0.22f, Role::Tray,
               parts::kOrderBoard - 1);
}

void BuildBoard(Build& b) {
  const Theme& theme = ThemedColor::Active();
  const GameSprites& art = MakeGameSprites();
  const GameSounds& sounds = MakeGameSounds();
  const Templates made = MadeTemplates(art);

  // Hidden until Play: the board lays itself out and restores or deals when it is shown.
  b.panelBoard = GameObject::Create("PanelBoard");
  b.panelBoard->SetActive(false);
  GameObject* game = parts::Child(b.panelBoard, "Game", {0.0f, 0.0f, 0.0f});
  GameObject* effects = parts::Child(b.panelBoard, "Effects", {0.0f, 0.0f, 0.0f});

  // Points of the last clearing drop, over the board's centre.
  GameObject* points = TimedPanel(effects, "TextPoint", {0.0f, 1.9f, -3.0f}, 0.8f);
  auto* textPoint = points->AddComponent<engine::TextLabel>();
  textPoint->fontSize = 0.55f;
  textPoint->bold = true;
  textPoint->sortingOrder = parts::kOrderText + 2;
  Themed(textPoint, Role::Gold);

  // Combo: "COMBO" and the number.
  GameObject* comboObject = TimedPanel(effects, "PanelCombo", {0.0f, 2.75f, -3.0f}, 0.9f);
  auto* panelCombo = comboObject->AddComponent<BP_PanelCombo>();
  Backdrop(comboObject, art.pill, {0.85f, 0.55f, 1.0f}, Role::Gold, parts::kOrderPanel);
  parts::InkLabel(comboObject, "Caption", {-0.32f, 0.0f, 0.0f}, 0.22f, kInkOnGold, "COMBO",
                  parts::kOrderText);
  panelCombo->textCombo = parts::InkLabel(comboObject, "TextCombo", {0.62f, 0.0f, 0.0f}, 0.3f,
                                          kInkOnGold, "2", parts::kOrderText);
  comboObject->AddComponent<Moment>();

  std::array<BP_PanelCombo*, 3> streaks{
      StreakPanel(effects, "PanelTurnCount0", "Nice streak!", art),
      StreakPanel(effects, "PanelTurnCount1", "Great streak!", art),
      StreakPanel(effects, "PanelTurnCount2", "On fire!", art)};

  GameObject* highScore = TimedPanel(effects, "PanelHighScore", {0.0f, 3.45f, -3.0f}, 1.6f);
  Backdrop(highScore, art.pill, {0.95f, 0.6f, 1.0f}, Role::Gold, parts::kOrderPanel);
  parts::InkLabel(highScore, "Text", {0.0f, 0.0f, 0.0f}, 0.28f, kInkOnGold, "New best!",
                  parts::kOrderText);
  highScore->AddComponent<Moment>();

  // Shown when no piece fits, until the continue offer or the end panel covers it.
  GameObject* overObject = parts::Child(effects, "TextGameOver", {0.0f, 1.5f, -3.0f});
  Backdrop(overObject, art.pill, {1.05f, 0.62f, 1.0f}, Role::Panel, parts::kOrderPanel);
  b.textGameOver = overObject->AddComponent<engine::TextLabel>();
  b.textGameOver->fontSize = 0.3f;
  b.textGameOver->bold = true;
  b.textGameOver->sortingOrder = parts::kOrderText + 2;
  b.textGameOver->SetText("No more space!");
  Themed(b.textGameOver, Role::Text);
  overObject->SetActive(false);

  GameObject* boardObject = parts::Child(game, "Board", {0.0f, 0.0f, 0.0f});
  auto* board = boardObject->AddComponent<BP_GameController>();
  b.board = board;
  BuildBoardPlates(b, game, board->offset);
  board->boardSize = 9;
  board->cellBoardTemplate = made.cell->GetComponent<BP_BoardCellController>();
  board->cellBorderTemplate = made.mark;
  board->effectScore = made.burst->GetComponent<engine::ParticleBurst>();
  board->effectLine = made.streak;
  board->boardColor = theme.boardColor;
  board->colorDrop = theme.colorDrop;
  board->colorEat = theme.colorEat;
  board->cellColors.assign(PiecePalette().begin(), PiecePalette().end());
  board->spriteBoard = art.cellA;
  board->spriteBoard2 = art.cellB;
  board->spriteDrop = art.cellDrop;
  board->blockController = made.piece->GetComponent<BP_BlockController>();
  board->blockPos = {Vector3{-b.fit.handSpacing, kHandY, 0.0f}, Vector3{0.0f, kHandY, 0.0f},
                     Vector3{b.fit.handSpacing, kHandY, 0.0f}};
  board->soundDrop = sounds.drop;
  board->soundScore = sounds.clear;
  board->soundSpawn = sounds.deal;
  board->soundGameOver = sounds.gameOver;
  board->textPoint = textPoint;
  board->textGameOver = b.textGameOver;
  board->panelHighScore = highScore;
  board->panelCombo = panelCombo;
  for (std::size_t i = 0; i < streaks.size(); ++i) board->panelTurnCount[i] = streaks[i];
}

// ---- Step 3: the in-game bar -------------------------------------------------------------

// An item button: its icon above its label, a video badge (a use costs a rewarded video) and
// the overlay shown once the use is spent. Both items share one label size.
BP_PanelItem* ItemButton(Build& b, GameObject* parent, const char* name, int id, float x,
                         float width, float font, const char* text, const engine::Sprite* icon) {
  const GameSprites& art = MakeGameSprites();
  const GameIcons& icons = MakeGameIcons();
  engine::Button* button = b.Keep(
      name, parts::Pressable(parent, name, {x, kBarY, 0.0f}, {width, kBarHeight}, parts::kLayerUi));
  GameObject* o = button->gameObject();
  parts::Sprite(o, "Face", art.button, {0.0f, 0.0f, 0.0f}, {width / 3.0f, kBarHeight, 1.0f},
                Role::Button, parts::kOrderPanel);
  parts::Sprite(o, "Icon", icon, {0.0f, kBarHeight * 0.17f, 0.0f},
                {kBarHeight * 0.44f, kBarHeight * 0.44f, 1.0f}, Role::Text, parts::kOrderPanel + 1);
  parts::Label(o, "Text", {0.0f, -kBarHeight * 0.25f, 0.0f}, font, Role::Text, text, true,
               parts::kOrderPanel + 1);
  GameObject* badge =
      parts::Child(o, "VideoBadge", {width * 0.5f - 0.2f, kBarHeight * 0.5f - 0.16f, 0.0f});
  parts::Sprite(badge, "Face", art.circle, {0.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 1.0f}, Role::Accent,
                parts::kOrderPanel + 2);
  parts::Sprite(badge, "Icon", icons.video, {0.0f, 0.0f, 0.0f}, {0.18f, 0.18f, 1.0f},
                Role::AccentText, parts::kOrderPanel + 3);
  // A spent item is greyed as a whole, its badge gone: nothing is stamped over its label.
  GameObject* overlay = parts::Child(o, "Disabled", {0.0f, 0.0f, -0.05f});
  parts::Sprite(overlay, "Dim", art.button, {0.0f, 0.0f, 0.0f}, {width / 3.0f, kBarHeight, 1.0f},
                Role::Overlay, parts::kOrderPanel + 4);
  overlay->AddComponent<SpentLook>()->badge = badge;
  overlay->SetActive(false);

  auto* item = o->AddComponent<BP_PanelItem>();
  item->id = id;
  item->objectDisable = overlay;
  item->buttonItem = button;
  return item;
}

void BuildIngame(Build& b) {
  const GameIcons& icons = MakeGameIcons();
  const float hw = b.fit.halfWidth;
  const float left = -hw + kScreenMargin;
  const float right = hw - kScreenMargin;

  b.panelIngame = GameObject::Create("PanelIngame");
  b.panelIngame->SetActive(false);
  GameObject* top = parts::Child(b.panelIngame, "TopBar", {0.0f, 0.0f, -1.0f});

  // Score at the top centre, best score at the top left, pause at the top right.
  auto* textScore =
      parts::Label(top, "TextScore", {0.0f, kTopRowY - 0.05f, 0.0f}, 0.62f, Role::Text, "0");
  engine::TextLabel* bestCaption =
      parts::Label(top, "BestCaption", {left + 0.12f, 4.75f, 0.0f}, 0.19f, Role::TextDim, "BEST");
  auto* textHScore =
      parts::Label(top, "TextHScore", {left + 0.12f, 4.31f, 0.0f}, 0.3f, Role::Gold, "0");
  bestCaption->align = engine::TextLabel::Align::Left;
  textHScore->align = engine::TextLabel::Align::Left;
  b.Keep("ButtonPause",
         parts::RoundButton(top, "ButtonPause", {right - kRoundButton * 0.5f, kTopRowY, 0.0f},
                            icons.pause, kRoundButton, parts::kLayerUi, parts::kOrderPanel));
  b.board->textScore = textScore;
  b.board->textHScore = textHScore;

  // The bottom bar: the sound switch, the two items, the light switch.
  GameObject* bar = parts::Child(b.panelIngame, "ItemBar", {0.0f, 0.0f, -1.0f});
  constexpr float kGap = 0.14f;
  const float soundX = left + kRoundButton * 0.5f;
  const float lightX = right - kRoundButton * 0.5f;
  const float itemWidth = std::min(1.9f, (right - left - 2.0f * kRoundButton - 3.0f * kGap) * 0.5f);
  const float itemX = kGap * 0.5f + itemWidth * 0.5f;
  for (const auto& [name, icon, x] : {std::tuple{"ButtonSoundOnInGame", icons.soundOn, soundX},
                                      std::tuple{"ButtonSoundOffInGame", icons.soundOff, soundX},
                                      std::tuple{"ButtonLightOnInGame", icons.lightOn, lightX},
                                      std::tuple{"ButtonLightOffInGame", icons.lightOff, lightX}}) {
    b.Keep(name, parts::RoundButton(bar, name, {x, kBarY, 0.0f}, icon, kRoundButton,
                                    parts::kLayerUi, parts::kOrderPanel));
  }
  // "New pieces" is the longer label: about 7.4 font sizes wide in bold.
  const float font = std::min(0.17f, (itemWidth - 0.3f) / 7.4f);
  b.items[0] =
      ItemButton(b, bar, "ButtonItem1", 1, -itemX, itemWidth, font, "New pieces", icons.newPieces);
  b.items[1] = ItemButton(b, bar, "ButtonItem2", 2, itemX, itemWidth, font, "Bomb", icons.bomb);
}

// ---- Step 4: the main menu ---------------------------------------------------------------

void BuildMainMenu(Build& b) {
  const GameIcons& icons = MakeGameIcons();
  b.panelMainMenu = GameObject::Create("PanelMainMenu");
  GameObject* menu = b.panelMainMenu;
  parts::Logo(menu, {0.0f, 2.95f, 0.0f}, 0.5f, parts::kOrderPanel);
  parts::Label(menu, "Title", {0.0f, 1.6f, 0.0f}, 0.9f, Role::Text, "brixa");
  parts::Label(menu, "Tagline", {0.0f, 0.66f, 0.0f}, 0.2f, Role::TextDim,
               "fill the rows, clear the board", false);

  // The best score sits beside the menu, switched on its own.
  GameObject* best = parts::Child(nullptr, "ScoreMainMenu", {0.0f, -0.3f, 0.0f});
  parts::Label(best, "Caption", {0.0f, 0.56f, 0.0f}, 0.2f, Role::TextDim, "BEST SCORE");
  b.scoreMainMenu = best->AddComponent<engine::TextLabel>();
  b.scoreMainMenu->fontSize = 0.5f;
  b.scoreMainMenu->bold = true;
  b.scoreMainMenu->SetText("0");
  Themed(b.scoreMainMenu, Role::Gold);

  b.Keep("ButtonPlay",
         parts::PillButton(menu, "ButtonPlay", {0.0f, -1.35f, 0.0f}, 3.0f, 0.95f, "PLAY",
                           icons.play, true, parts::kLayerUi, parts::kOrderPanel));
  // The day's challenge, the same board for everyone today.
  b.Keep("ButtonDaily",
         parts::PillButton(menu, "ButtonDaily", {0.0f, -2.4f, 0.0f}, 3.0f, 0.82f, "DAILY",
                           icons.calendar, false, parts::kLayerUi, parts::kOrderPanel));

  // The round switches and rating, in one row under Play and the daily.
  constexpr float kStep = 1.05f;
  constexpr float kRowY = -3.5f;
  for (const auto& [name, icon, x] : {std::tuple{"ButtonSoundOn", icons.soundOn, -kStep},
                                      std::tuple{"ButtonSoundOff", icons.soundOff, -kStep},
                                      std::tuple{"ButtonLightOn", icons.lightOn, 0.0f},
                                      std::tuple{"ButtonLightOff", icons.lightOff, 0.0f},
                                      std::tuple{"ButtonRate", icons.star, kStep}}) {
    b.Keep(name, parts::RoundButton(menu, name, {x, kRowY, 0.0f}, icon, 0.86f, parts::kLayerUi,
                                    parts::kOrderPanel));
  }
  // The promoted app's icon at the top right (it shows once its picture has arrived).
  BuildPromotionIcon(menu, {b.fit.halfWidth - 0.55f, kTopRowY, 0.0f}, ThemedColor::Active(),
                     MakeGameSprites());
}

// ---- Step 5: the overlay panels ----------------------------------------------------------

// A full-screen panel: a see-through shade that also keeps presses off what is below, and a
// card in the middle with a title.
GameObject* OverlayPanel(const char* name, const char* title, float cardHeight) {
  GameObject* panel = GameObject::Create(name);
  panel->SetPosition({0.0f, 0.0f, -6.0f});
  parts::ScreenShade(parts::Child(panel, "Shade", {0.0f, 0.0f, 0.0f}), parts::kOrderOverlay,
                     parts::kLayerOverlay);
  // The card is 4.2 units wide, drawn at its own size: the tall daily card's corners are as
  // round as the pause card's. A long title gets a smaller font.
  parts::Card(panel, "Card", {0.0f, 0.0f, 0.0f}, 4.2f, cardHeight, Role::Panel,
              parts::kOrderOverlay + 1);
  const float titleSize =
      std::min(0.36f, 3.5f / (0.98f * static_cast<float>(std::string(title).size())));
  parts::Label(panel, "Title", {0.0f, cardHeight * 0.5f - 0.55f, 0.0f}, titleSize, Role::Text,
               title, true, parts::kOrderOverlay + 2);
  panel->SetActive(false);
  return panel;
}

engine::Button* PanelButton(Build& b, GameObject* panel, const char* name, float y,
                            const char* text, const engine::Sprite* icon, bool main) {
  return b.Keep(name, parts::PillButton(panel, name, {0.0f, y, 0.0f}, 3.0f, 0.82f, text, icon, main,
                                        parts::kLayerOverlay + 1, parts::kOrderOverlay + 2));
}

void BuildDailyPanel(Build& b);

void BuildOverlays(Build& b) {
  const GameIcons& icons = MakeGameIcons();

  b.panelPause = OverlayPanel("PanelPause", "PAUSED", 4.6f);
  PanelButton(b, b.panelPause, "ButtonResume", 0.75f, "RESUME", icons.play, true);
  PanelButton(b, b.panelPause, "ButtonRestart", -0.25f, "RESTART", icons.replay, false);
  PanelButton(b, b.panelPause, "ButtonHome", -1.25f, "HOME", icons.home, false);

  b.panelContinue = OverlayPanel("PanelContinue", "CONTINUE?", 4.6f);
  parts::Label(b.panelContinue, "Message", {0.0f, 0.95f, 0.0f}, 0.19f, Role::TextDim,
               "Watch a video to clear\nthe top three rows and go on", false,
               parts::kOrderOverlay + 2);
  PanelButton(b, b.panelContinue, "ButtonContinue", -0.25f, "CONTINUE", icons.video, true);
  PanelButton(b, b.panelContinue, "ButtonNoThanks", -1.25f, "NO THANKS", nullptr, false);

  b.panelEndGame = OverlayPanel("PanelEndGame", "GAME OVER", 6.2f);
  parts::Label(b.panelEndGame, "ScoreCaption", {0.0f, 1.95f, 0.0f}, 0.2f, Role::TextDim, "SCORE",
               true, parts::kOrderOverlay + 2);
  b.textScoreGameOver = parts::Label(b.panelEndGame, "TextScoreGameOver", {0.0f, 1.22f, 0.0f},
                                     0.62f, Role::Text, "0", true, parts::kOrderOverlay + 2);
  b.bestEndGame = parts::Label(b.panelEndGame, "TextBest", {0.0f, 0.5f, 0.0f}, 0.24f, Role::Gold,
                               "BEST 0", true, parts::kOrderOverlay + 2);
  PanelButton(b, b.panelEndGame, "ButtonPlayAgain", -0.35f, "PLAY AGAIN", icons.replay, true);
  PanelButton(b, b.panelEndGame, "ButtonReplay", -1.35f, "WATCH REPLAY", icons.video, false);
  PanelButton(b, b.panelEndGame, "ButtonEndHome", -2.35f, "HOME", icons.home, false);

  BuildDailyPanel(b);
  b.board->textScoreGameOver = b.textScoreGameOver;

  // The cross-promotion's panel, a root of its own, shown after 10 s of play time once its
  // picture has arrived.
  b.panelPromotion = BuildPromotionPanel(nullptr, ThemedColor::Active(), MakeGameSprites(), 10.0f);
}

// The daily challenge's panel: the date, three figures, the calendar of the last 30 days and
// the buttons to play and to go back.
// A day of the calendar: played days in the accent colour, the others faint, and today in
// gold with dark ink (which reads on gold in both themes).
void PaintDailyDay(engine::SpriteDisplay* face, engine::TextLabel* date, engine::TextLabel* best,
                   bool played, bool today) {
  if (face != nullptr) {
    if (auto* mark = face->gameObject()->GetComponent<ThemedColor>()) {
      mark->role = today ? Role::Gold : played ? Role::Accent : Role::Track;
      mark->Paint();
    }
  }
  for (engine::TextLabel* label : {date, best}) {
    if (label == nullptr) continue;
    // Today's labels are in fixed ink (no theme mark).
    if (auto* mark = label->gameObject()->GetComponent<ThemedColor>()) {
      mark->role = played ? Role::AccentText : Role::TextDim;
      mark->Paint();
    }
  }
}

void BuildDailyPanel(Build& b) {
  const GameIcons& icons = MakeGameIcons();
  const GameSprites& art = MakeGameSprites();
  constexpr float kCard = 8.0f;
  constexpr int kTextOrder = parts::kOrderOverlay + 3;
  b.panelDaily = OverlayPanel("PanelDaily", "DAILY CHALLENGE", kCard);
  GameObject* panel = b.panelDaily;
  auto* daily = panel->AddComponent<BP_PanelDaily>();
  daily->textDate = parts::Label(panel, "TextDate", {0.0f, 2.88f, 0.0f}, 0.19f, Role::TextDim,
                                 "1 JANUARY 1970", true, kTextOrder);
  // Today's best, the days played and the streak, side by side.
  const std::array<std::tuple<const char*, const char*, float, Role>, 3> figures{
      std::tuple{"TextDailyBest", "TODAY'S BEST", -1.38f, Role::Gold},
      std::tuple{"TextDaysPlayed", "DAYS PLAYED", 0.0f, Role::Text},
      std::tuple{"TextStreak", "DAY STREAK", 1.38f, Role::Text}};
  std::array<engine::TextLabel*, 3> values{};
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const auto& [name, caption, x, role] = figures[i];
    values[i] = parts::Label(panel, name, {x, 2.2f, 0.0f}, 0.46f, role, "0", true, kTextOrder);
    parts::Label(panel, (std::string(name) + "Caption").c_str(), {x, 1.68f, 0.0f}, 0.115f,
                 Role::TextDim, caption, true, kTextOrder);
  }
  daily->textBest = values[0];
  daily->textDays = values[1];
  daily->textStreak = values[2];
  parts::Label(panel, "CalendarCaption", {0.0f, 1.18f, 0.0f}, 0.13f, Role::TextDim, "LAST 30 DAYS",
               true, kTextOrder);
  // Six days a row, the oldest at the top left and today at the bottom right.
  constexpr int kColumns = 6;
  constexpr float kPitch = 0.6f;
  constexpr float kFace = 0.54f;
  for (int i = 0; i < BP_PanelDaily::kDays; ++i) {
    const float x = (static_cast<float>(i % kColumns) - 2.5f) * kPitch;
    const float y = 0.72f - static_cast<float>(i / kColumns) * kPitch;
    GameObject* cell = parts::Child(panel, ("Day" + std::to_string(i)).c_str(), {x, y, 0.0f});
    BP_PanelDaily::Day& day = daily->days[static_cast<std::size_t>(i)];
    // The panel sprite is 2 by 2 units.
    day.face =
        parts::Sprite(cell, "Face", art.panel, {0.0f, 0.0f, 0.0f},
                      {kFace * 0.5f, kFace * 0.5f, 1.0f}, Role::Track, parts::kOrderOverlay + 2);
    if (i == BP_PanelDaily::kDays - 1) {
      // Today, always on gold: dark ink in both themes.
      day.date =
          parts::InkLabel(cell, "Date", {0.0f, 0.14f, 0.0f}, 0.12f, kInkOnGold, "1", kTextOrder);
      day.best =
          parts::InkLabel(cell, "Best", {0.0f, -0.07f, 0.0f}, 0.14f, kInkOnGold, "", kTextOrder);
    } else {
      day.date = parts::Label(cell, "Date", {0.0f, 0.14f, 0.0f}, 0.12f, Role::TextDim, "1", false,
                              kTextOrder);
      day.best = parts::Label(cell, "Best", {0.0f, -0.07f, 0.0f}, 0.14f, Role::TextDim, "", true,
                              kTextOrder);
    }
  }
  daily->paintDay = &PaintDailyDay;
  PanelButton(b, panel, "ButtonDailyPlay", -2.45f, "PLAY TODAY", icons.play, true);
  PanelButton(b, panel, "ButtonDailyHome", -3.35f, "HOME", icons.home, false);
}

// ---- Step 6: the scene controller and its wiring -----------------------------------------

void Listen(const Build& b, const char* name, std::function<void()> listener) {
  if (engine::Button* button = b.Find(name)) button->AddListener(std::move(listener));
}

void BuildController(Build& b) {
  GameObject* object = GameObject::Create("BP_SceneController");
  auto* sc = object->AddComponent<BP_SceneController>();
  sc->panelPromotion = b.panelPromotion;
  sc->panelBoard = b.panelBoard;
  sc->panelMainMenu = b.panelMainMenu;
  sc->panelIngame = b.panelIngame;
  sc->panelPause = b.panelPause;
  sc->panelContinue = b.panelContinue;
  sc->panelEndGame = b.panelEndGame;
  sc->panelDaily = b.panelDaily;
  sc->scoreMainMenu = b.scoreMainMenu;
  sc->colorLightOn = LightTheme().background;
  sc->colorLightOff = DarkTheme().background;
  auto face = [&b](const char* name) -> GameObject* {
    engine::Button* button = b.Find(name);
    return button != nullptr ? button->gameObject() : nullptr;
  };
  sc->buttonSoundOn = face("ButtonSoundOn");
  sc->buttonSoundOff = face("ButtonSoundOff");
  sc->buttonSoundOnInGame = face("ButtonSoundOnInGame");
  sc->buttonSOundOffInGame = face("ButtonSoundOffInGame");
  sc->buttonLightOn = face("ButtonLightOn");
  sc->buttonLightOff = face("ButtonLightOff");
  sc->buttonLightOnIngame = face("ButtonLightOnInGame");
  sc->buttonLightOffIngame = face("ButtonLightOffInGame");
  sc->buttonPause = face("ButtonPause");

  const engine::Ref<BP_SceneController> scene(sc);
  const engine::Ref<BP_GameController> boardRef(b.board);
  const engine::Ref<engine::TextLabel> overText(b.textGameOver);
  const engine::Ref<engine::TextLabel> best(b.bestEndGame);
  std::array<engine::Ref<BP_PanelItem>, 2> items{b.items[0], b.items[1]};

  // Keyboard play: the focus ring on the buttons of the overlay panel shown (the promotion
  // panel over all), Escape as each panel's way back.
  GameObject* keys = GameObject::Create("Keyboard");
  auto* keyboard = keys->AddComponent<BP_KeyboardController>();
  FocusRing* ring = FocusRing::Create(ThemedColor::Active().gold, parts::kOrderFocus);
  keyboard->focusRing = ring;
  const engine::Ref<GameObject> promotion(b.panelPromotion);
  keyboard->hooks.openPanel = [scene, promotion]() -> GameObject* {
    BP_SceneController* s = scene.Get();
    if (s == nullptr) return nullptr;
    if (GameObject* p = promotion.Get(); s->IsShown(p)) return p;
    if (GameObject* current = s->currentPanel.Get();
        current != nullptr && current->activeInHierarchy()) {
      return current;
    }
    GameObject* menu = s->panelMainMenu.Get();
    return menu != nullptr && menu->activeInHierarchy() ? menu : nullptr;
  };
  keyboard->hooks.onPause = [scene] {
    if (BP_SceneController* s = scene.Get()) s->Pause();
  };
  keyboard->hooks.onPanelBack = [scene, promotion](GameObject* panel) {
    BP_SceneController* s = scene.Get();
    if (s == nullptr || panel == nullptr) return;
    if (panel == promotion.Get()) {
      if (GameObject* card = panel->FindChild("ButtonPromotion")) {
        if (GameObject* close = card->FindChild("ButtonPromotionClose")) {
          if (auto* button = close->GetComponent<engine::Button>()) button->Press();
        }
      }
    } else if (panel == s->panelPause.Get()) {
      s->Resume();
    } else if (panel == s->panelContinue.Get()) {
      s->EndGame();  // as No thanks
    } else if (panel == s->panelEndGame.Get() || panel == s->panelDaily.Get()) {
      s->ReturnToMainMenu();
    }
  };

  // The theme reaches what the camera does not: every themed object, the focus ring and the
  // board's highlight of the cells a drop would clear.
  const engine::Ref<FocusRing> ringRef(ring);
  sc->onRefreshLight = [boardRef, ringRef] {
    ThemedColor::RepaintAll();
    if (BP_GameController* board = boardRef.Get()) board->colorEat = ThemedColor::Active().colorEat;
    if (FocusRing* r = ringRef.Get()) r->color = ThemedColor::Active().gold;
  };

  auto hideGameOverText = [overText] {
    if (engine::TextLabel* t = overText.Get()) t->gameObject()->SetActive(false);
  };
  // A new game from the board: its panels go, and its score starts again.
  auto newGame = [scene, boardRef] {
    if (BP_GameController* board = boardRef.Get()) board->Restart();
    if (BP_SceneController* s = scene.Get()) s->Restart();
  };
  auto showBest = [best, boardRef] {
    BP_GameController* board = boardRef.Get();
    engine::TextLabel* t = best.Get();
    if (t == nullptr) return;
    if (board != nullptr && board->session.IsDaily()) {
      const int today = board->session.Record().Best(board->session.dailyDate);
      t->SetText("TODAY'S BEST " + std::to_string(std::max(today, 0)));
      return;
    }
    const int value = std::max(DataManager::HScore(), board != nullptr ? board->_hScore : 0);
    t->SetText("BEST " + std::to_string(value));
  };

  BoardEvents& events = b.board->events;
  events.onGameOver = [scene, showBest] {
    showBest();
    if (BP_SceneController* s = scene.Get()) s->GameOver();
  };
  events.onEndGame = [scene, showBest] {
    showBest();
    if (BP_SceneController* s = scene.Get()) s->EndGame();
  };
  // A continue that still leaves no piece a place keeps the label: that game is over again.
  events.onContinueGranted = [scene, boardRef, hideGameOverText] {
    const BP_GameController* board = boardRef.Get();
    if (board == nullptr || !board->IsGameOver()) hideGameOverText();
    if (BP_SceneController* s = scene.Get()) s->ActivePanel(nullptr);
  };
  // The item buttons are reached directly: at a board start the in-game bar may still be
  // hidden, where a search of the live scene would not find them.
  events.onItemsReset = [items, hideGameOverText] {
    hideGameOverText();
    for (const auto& item : items) {
      if (BP_PanelItem* i = item.Get()) i->Reset();
    }
  };
  events.onItemsRestored = [items] {
    for (const auto& item : items) {
      if (BP_PanelItem* i = item.Get()) i->Reset();
    }
  };

  auto call = [scene](void (BP_SceneController::*method)()) {
    return [scene, method] {
      if (BP_SceneController* s = scene.Get()) (s->*method)();
    };
  };
  // The items show in the classic game only.
  auto showItems = [items](bool shown) {
    for (const auto& item : items) {
      if (BP_PanelItem* i = item.Get()) i->gameObject()->SetActive(shown);
    }
  };
  // Starts the board in a mode from a panel over it (the menu, the daily panel, the end of a
  // replay). Showing the board restores that mode's saved game; after an ended game of the
  // same mode nothing is saved, and the player gets a new game rather than the old board.
  auto playMode = [scene, boardRef, newGame, showItems](GameMode mode) {
    BP_SceneController* s = scene.Get();
    BP_GameController* board = boardRef.Get();
    if (s == nullptr || board == nullptr) return;
    bool changed = board->session.SetMode(mode);
    if (mode == GameMode::Daily && !(board->session.dailyDate == DailyClock::Today())) {
      // Today's daily: a daily saved on another day is not restored.
      board->session.dailyDate = DailyClock::Today();
      changed = true;
    }
    const bool ended = s->IsGameEnded() && !changed;
    // The panel it was started from goes (the daily's panel is an overlay of its own).
    s->ActivePanel(nullptr);
    if (changed) s->Restart();
    showItems(mode == GameMode::Classic);
    if (board->gameObject()->activeInHierarchy() && changed) {
      // Shown already (the end of a replay): shown again, it starts as the mode's own.
      if (GameObject* p = s->panelBoard.Get()) p->SetActive(false);
    }
    s->Play();
    if (ended) newGame();
  };

  // The replay player: the game that just ended, or a replay file given to the program.
  GameObject* playerObject = GameObject::Create("BP_ReplayPlayer");
  auto* player = playerObject->AddComponent<BP_ReplayPlayer>();
  player->onShowBoard = [scene, showItems] {
    BP_SceneController* s = scene.Get();
    if (s == nullptr) return;
    s->Restart();
    if (GameObject* menu = s->panelMainMenu.Get()) menu->SetActive(false);
    showItems(false);
    s->Play();
  };
  const engine::Ref<BP_ReplayPlayer> playerRef(player);
  // Leaving a replay: the board goes back to the game it played before.
  auto leaveReplay = [playerRef]() -> bool {
    BP_ReplayPlayer* p = playerRef.Get();
    if (p == nullptr || !p->IsPlaying()) return false;
    p->Stop();
    return true;
  };
  auto home = [scene, leaveReplay] {
    leaveReplay();
    if (BP_SceneController* s = scene.Get()) s->ReturnToMainMenu();
  };
  auto again = [boardRef, newGame, leaveReplay, playMode] {
    if (leaveReplay()) {
      const BP_GameController* board = boardRef.Get();
      playMode(board != nullptr ? board->session.mode() : GameMode::Classic);
      return;
    }
    newGame();
  };

  Listen(b, "ButtonPlay", [playMode] { playMode(GameMode::Classic); });
  Listen(b, "ButtonDaily", [scene] {
    BP_SceneController* s = scene.Get();
    if (s == nullptr) return;
    if (engine::TextLabel* score = s->scoreMainMenu.Get()) score->gameObject()->SetActive(false);
    if (GameObject* menu = s->panelMainMenu.Get()) menu->SetActive(false);
    s->ActivePanel(s->panelDaily.Get());
  });
  Listen(b, "ButtonDailyPlay", [playMode] { playMode(GameMode::Daily); });
  Listen(b, "ButtonDailyHome", call(&BP_SceneController::ReturnToMainMenu));
  Listen(b, "ButtonReplay", [playerRef, boardRef] {
    BP_ReplayPlayer* p = playerRef.Get();
    BP_GameController* board = boardRef.Get();
    if (p == nullptr || board == nullptr || board->session.lastReplay.empty()) return;
    std::string error;
    if (!p->Load(board->session.lastReplay, error) || !p->Play(error)) {
      engine::Log::Error(error);
    }
  });
  Listen(b, "ButtonRate", call(&BP_SceneController::Rate));
  for (const char* name :
       {"ButtonSoundOn", "ButtonSoundOff", "ButtonSoundOnInGame", "ButtonSoundOffInGame"}) {
    Listen(b, name, call(&BP_SceneController::ChangeSound));
  }
  for (const char* name :
       {"ButtonLightOn", "ButtonLightOff", "ButtonLightOnInGame", "ButtonLightOffInGame"}) {
    Listen(b, name, call(&BP_SceneController::ChangeLight));
  }
  Listen(b, "ButtonPause", call(&BP_SceneController::Pause));
  Listen(b, "ButtonResume", call(&BP_SceneController::Resume));
  Listen(b, "ButtonRestart", again);
  Listen(b, "ButtonHome", home);
  Listen(b, "ButtonContinue", [boardRef] {
    if (BP_GameController* board = boardRef.Get()) board->ContinueWithAds();
  });
  Listen(b, "ButtonNoThanks", call(&BP_SceneController::EndGame));
  Listen(b, "ButtonPlayAgain", again);
  Listen(b, "ButtonEndHome", home);
}

}  // namespace

GameObject* ConfirmPopupTemplate() {
  if (GameObject* made = engine::Resources::Load(ConfirmPopup::path)) return made;
  const GameSprites& art = MakeGameSprites();
  GameObject* t = GameObject::CreateTemplate("ConfirmPopup");
  t->SetPosition({0.0f, 0.0f, -8.0f});
  auto* popup = t->AddComponent<ConfirmPopup>();

  // The parts of a template are templates too: made apart, then attached. Each takes the
  // theme's colours when a copy comes to life.
  auto part = [](GameObject* parent, const char* name, Vector3 at) {
    GameObject* o = GameObject::CreateTemplate(name);
    o->SetParent(parent, false);
    o->SetLocalPosition(at);
    return o;
  };
  auto sprite = [](GameObject* o, const engine::Sprite* s, Role role, int order) {
    auto* display = o->AddComponent<engine::SpriteDisplay>();
    display->sprite = s;
    display->sortingOrder = order;
    Themed(display, role);
    return display;
  };
  auto label = [&](GameObject* parent, const char* name, Vector3 at, float size, Role role,
                   bool bold) {
    auto* l = part(parent, name, at)->AddComponent<engine::TextLabel>();
    l->fontSize = size;
    l->bold = bold;
    l->sortingOrder = parts::kOrderPopup + 2;
    Themed(l, role);
    return l;
  };

  // A see-through layer over the whole screen that also keeps presses off the game below.
  parts::ScreenShade(part(t, "Shade", {0.0f, 0.0f, 0.0f}), parts::kOrderPopup - 1,
                     parts::kLayerPopup);

  // The card and everything on it: the title, the x at its top right, the message wrapped
  // to the card's width and the two choices along its foot. The template lives for the
  // process, so the card is as wide as the narrowest phone allows.
  constexpr float kCardWidth = 3.9f;
  constexpr float kCardHeight = 3.3f;
  GameObject* panel = part(t, "Panel", {0.0f, 0.0f, 0.0f});
  popup->mainPanel = panel;
  parts::Card(panel, "Card", {0.0f, 0.0f, 0.0f}, kCardWidth, kCardHeight, Role::Panel,
              parts::kOrderPopup);

  popup->textTitle =
      label(panel, "Title", {0.0f, kCardHeight * 0.5f - 0.5f, 0.0f}, 0.3f, Role::Text, true);
  popup->textTitle->maxWidth = kCardWidth - 1.5f;
  popup->textMessage = label(panel, "Message", {0.0f, 0.2f, 0.0f}, 0.2f, Role::TextDim, false);
  popup->textMessage->maxWidth = kCardWidth - 0.6f;
  popup->textMessage->wrap = true;

  constexpr float kButtonWidth = 1.6f;
  constexpr float kButtonHeight = 0.66f;
  auto button = [&](const char* name, Vector3 at, Role face, Role ink,
                    engine::Ref<engine::TextLabel>* text) {
    GameObject* o = part(panel, name, at);
    auto* hit = o->AddComponent<engine::HitArea>();
    hit->size = {kButtonWidth, kButtonHeight};
    hit->layer = parts::kLayerPopup + 1;
    auto* b = o->AddComponent<engine::Button>();
    o->AddComponent<PlaySoundOnClick>()->soundClip = MakeGameSounds().click;
    GameObject* face0 = part(o, "Face", {0.0f, 0.0f, 0.0f});
    face0->SetLocalScale({kButtonWidth / 3.0f, kButtonHeight, 1.0f});  // the pill is 3 by 1
    sprite(face0, art.pill, face, parts::kOrderPopup + 1);
    engine::TextLabel* l = label(o, "Text", {0.0f, 0.0f, 0.0f}, 0.22f, ink, true);
    l->maxWidth = kButtonWidth - kButtonHeight * 0.6f;
    if (text != nullptr) *text = l;
    return b;
  };
  const float buttonY = -kCardHeight * 0.5f + 0.62f;
  popup->buttonYes =
      button("ButtonYes", {0.9f, buttonY, 0.0f}, Role::Accent, Role::AccentText, &popup->textYes);
  popup->buttonNo =
      button("ButtonNo", {-0.9f, buttonY, 0.0f}, Role::Button, Role::Text, &popup->textNo);

  // The close button as every card has it: a round face with a cross.
  constexpr float kClose = 0.5f;
  GameObject* close =
      part(panel, "ButtonClose", {kCardWidth * 0.5f - 0.4f, kCardHeight * 0.5f - 0.4f, 0.0f});
  auto* closeHit = close->AddComponent<engine::HitArea>();
  closeHit->size = {kClose * 1.15f, kClose * 1.15f};
  closeHit->layer = parts::kLayerPopup + 1;
  popup->buttonClose = close->AddComponent<engine::Button>();
  close->AddComponent<PlaySoundOnClick>()->soundClip = MakeGameSounds().click;
  GameObject* closeFace = part(close, "Face", {0.0f, 0.0f, 0.0f});
  closeFace->SetLocalScale({kClose, kClose, 1.0f});
  sprite(closeFace, art.circle, Role::Button, parts::kOrderPopup + 1);
  GameObject* cross = part(close, "Icon", {0.0f, 0.0f, 0.0f});
  cross->SetLocalScale({kClose * 0.5f, kClose * 0.5f, 1.0f});
  sprite(cross, MakeGameIcons().close, Role::Text, parts::kOrderPopup + 2);
  engine::Resources::Register(ConfirmPopup::path, t);
  return t;
}

std::vector<std::function<void()>> BrixaGameSceneSteps() {
  // One build at a time: a load starts the first step again, and a build that was dropped
  // half way leaves nothing behind that a later one reads.
  auto build = std::make_shared<Build>();
  return {
      [build] {
        *build = Build{};
        BuildBasics(*build);
      },
      [build] { BuildBoard(*build); },
      [build] { BuildIngame(*build); },
      [build] { BuildMainMenu(*build); },
      [build] { BuildOverlays(*build); },
      [build] { BuildController(*build); },
  };
}

void BuildBrixaGameScene() {
  for (const auto& step : BrixaGameSceneSteps()) step();
}
