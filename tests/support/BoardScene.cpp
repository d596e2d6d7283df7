/*
 * Builds a small playable board in code, without the real game scene, and gives tests the means to
 * set it up and read it. Build makes sprites, silent clips and templates first, then the camera,
 * sound, dealer, board, labels and panels, and wires them into the board's fields by hand. The
 * other methods work on that same board: they turn cells into world positions, deal a chosen hand,
 * fill cells directly and count sounds played. The scene holds plain pointers to the engine's
 * objects, so it is of use only while those objects live.
 */
#include "support/BoardScene.h"

#include <cstdint>
#include <utility>

#include "brixa/board/BP_BoardCellController.h"
#include "brixa/pieces/BP_BlockCellController.h"
#include "common/AutoDestroy.h"
#include "common/SimplePool.h"
#include "engine/Assets.h"
#include "engine/HitArea.h"
#include "engine/ParticleBurst.h"
#include "engine/Random.h"
#include "engine/SpriteDisplay.h"

namespace {

// Sprites live for the whole process; a later scene reuses the ones an earlier one made.
const engine::Sprite* MakeSprite(const std::string& name, std::uint32_t rgba) {
  // The name alone decides: when the sprite exists the colour passed in is ignored, so one name
  // must keep to one colour.
  if (const engine::Sprite* existing = engine::Assets::FindSprite(name)) return existing;
  engine::Texture* texture = engine::Assets::CreateTexture(name, 100, 100);
  for (std::uint32_t& p : texture->pixels) p = rgba;
  return engine::Assets::CreateSprite(name, texture, 100.0f);
}

// Clips live for the whole process too: the board keeps plain pointers to them.
const engine::AudioClip* MakeClip(const char* name) {
  // Holding each clip by unique_ptr keeps its address fixed when the vector grows, so pointers
  // handed out earlier stay valid.
  static std::vector<std::unique_ptr<engine::AudioClip>> clips;
  for (const auto& clip : clips) {
    if (clip->name() == name) return clip.get();
  }
  clips.push_back(std::make_unique<engine::AudioClip>(name, std::vector<std::int16_t>(441, 0)));
  return clips.back().get();
}

// The active state is set before the label is added, so a label meant to be hidden is never added
// to an active object.
engine::TextLabel* MakeLabel(const char* name, engine::GameObject* parent, bool active,
                             engine::Vector3 position) {
  engine::GameObject* object = engine::GameObject::Create(name);
  object->SetParent(parent);
  object->SetPosition(position);
  object->SetActive(active);
  return object->AddComponent<engine::TextLabel>();
}

// The panel starts switched off and its text sits on a child of its own, which comes and goes with
// the panel.
BP_PanelCombo* MakePanel(const std::string& name, engine::GameObject* parent) {
  engine::GameObject* object = engine::GameObject::Create(name);
  object->SetParent(parent);
  object->SetActive(false);
  auto* panel = object->AddComponent<BP_PanelCombo>();
  engine::GameObject* text = engine::GameObject::Create(name + "Text");
  text->SetParent(object);
  panel->textCombo = text->AddComponent<engine::TextLabel>();
  return panel;
}

}  // namespace

// A colon parts the cells of a row and a newline parts the rows, so "1:1\n1:1" is a two by two
// square. The groups grow in size: one to three cells, then four, five, six and nine.
std::shared_ptr<BP_BlockPatternGroup> BoardScene::SmallCatalogue() {
  auto catalogue = std::make_shared<BP_BlockPatternGroup>();
  catalogue->listBlockGroup.resize(5);
  catalogue->listBlockGroup[0].patterns = {"1", "1:1", "1\n1", "1:1:1"};
  catalogue->listBlockGroup[1].patterns = {"1:1\n1:1", "1:1:1:1"};
  catalogue->listBlockGroup[2].patterns = {"1:1:1:1:1"};
  catalogue->listBlockGroup[3].patterns = {"1:1:1\n1:1:1"};
  catalogue->listBlockGroup[4].patterns = {"1:1:1\n1:1:1\n1:1:1"};
  return catalogue;
}

// The scene is returned by value, and the handlers wired below capture a label rather than the
// scene, so they do not depend on where the result ends up.
BoardScene BoardScene::Build(const BoardSceneOptions& options) {
  BoardScene s;
  s.spriteBoard = MakeSprite("test.board", 0xFF303030u);
  s.spriteBoard2 = MakeSprite("test.board2", 0xFF404040u);
  s.spriteDrop = MakeSprite("test.drop", 0xFFFFFFFFu);
  s.spriteCell = MakeSprite("test.cell", 0xFFFFFFFFu);
  const engine::Sprite* spriteBorder = MakeSprite("test.border", 0x80FFFFFFu);
  const engine::Sprite* spriteLine = MakeSprite("test.line", 0xFFFFFFFFu);
  s.soundDrop = MakeClip("test.drop");
  s.soundScore = MakeClip("test.score");
  s.soundSpawn = MakeClip("test.spawn");
  s.soundGameOver = MakeClip("test.gameover");

  // Templates.
  s.cellTemplate = engine::GameObject::CreateTemplate("Cell");
  {
    auto* display = s.cellTemplate->AddComponent<engine::SpriteDisplay>();
    display->sprite = s.spriteBoard;
    auto* view = s.cellTemplate->AddComponent<BP_BoardCellController>();
    view->spriteRender = display;
  }
  s.markTemplate = engine::GameObject::CreateTemplate("CellBorder");
  s.markTemplate->AddComponent<engine::SpriteDisplay>()->sprite = spriteBorder;
  s.burstTemplate = engine::GameObject::CreateTemplate("EffectScore");
  s.burstTemplate->AddComponent<engine::ParticleBurst>();
  s.burstTemplate->AddComponent<AutoDestroy>();
  s.streakTemplate = engine::GameObject::CreateTemplate("EffectLine");
  s.streakTemplate->AddComponent<engine::SpriteDisplay>()->sprite = spriteLine;
  s.streakTemplate->AddComponent<AutoDestroy>();
  s.pieceCellTemplate = engine::GameObject::CreateTemplate("BlockCell");
  s.pieceCellTemplate->AddComponent<engine::SpriteDisplay>()->sprite = s.spriteCell;
  s.pieceCellTemplate->AddComponent<BP_BlockCellController>();
  s.pieceTemplate = engine::GameObject::CreateTemplate("Block");
  {
    auto* area = s.pieceTemplate->AddComponent<engine::HitArea>();
    auto* piece = s.pieceTemplate->AddComponent<BP_BlockController>();
    // The cell template has to be complete by now, which is why it is made before the piece.
    piece->cellTemplate = s.pieceCellTemplate;
    piece->cellSize = 0.3f;
    piece->hitBox = area;
  }

  // Lives until Build returns, so everything from the camera on is created and wired within it,
  // while the templates above are made before it.
  engine::BuildScope scope;
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetPosition({0.0f, 0.0f, -10.0f});
  s.camera = cameraObject->AddComponent<engine::Camera>();
  // Half the visible height: a value of 5 shows 10 units from top to bottom.
  s.camera->orthographicSize = options.halfHeight;

  engine::GameObject* soundObject = engine::GameObject::Create("Sound");
  s.audio = soundObject->AddComponent<engine::AudioSource>();
  s.sound = soundObject->AddComponent<SoundManager>();

  engine::GameObject* dealerObject = engine::GameObject::Create("Dealer");
  s.dealer = dealerObject->AddComponent<BP_BlockSpawnController>();
  // Without a catalogue from the test the small one is dealt from.
  s.dealer->blockGroup = options.catalogue ? options.catalogue : SmallCatalogue();

  s.game = engine::GameObject::Create("Game");
  engine::GameObject* boardObject = engine::GameObject::Create("Board");
  boardObject->SetParent(s.game);
  // Set before the controller is added, so with boardActive false the controller is never on an
  // active object during Build, and a test can change its fields before switching the board on.
  boardObject->SetActive(options.boardActive);
  BP_GameController* b = boardObject->AddComponent<BP_GameController>();
  s.board = b;
  b->boardSize = 9;
  b->percentBoardSizeHorizontal = options.percentBoardSizeHorizontal;
  b->percentBoardSizeVertical = options.percentBoardSizeVertical;
  b->cellBoardTemplate = s.cellTemplate->GetComponent<BP_BoardCellController>();
  b->cellBorderTemplate = s.markTemplate;
  b->effectScore = s.burstTemplate->GetComponent<engine::ParticleBurst>();
  b->effectLine = s.streakTemplate;
  b->boardColor = {0.9f, 0.9f, 0.95f, 1.0f};
  b->colorDrop = {1.0f, 1.0f, 1.0f, 0.6f};
  b->colorEat = {1.0f, 0.9f, 0.2f, 1.0f};
  // Cells store colour numbers from 1, with 0 for empty, so the seven colours here are numbers 1
  // to 7.
  b->cellColors = {{0.9f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.8f, 0.3f, 1.0f}, {0.2f, 0.4f, 0.9f, 1.0f},
                   {0.9f, 0.8f, 0.2f, 1.0f}, {0.7f, 0.3f, 0.9f, 1.0f}, {0.2f, 0.8f, 0.9f, 1.0f},
                   {0.9f, 0.5f, 0.1f, 1.0f}};
  b->spriteBoard = s.spriteBoard;
  b->spriteBoard2 = s.spriteBoard2;
  b->spriteDrop = s.spriteDrop;
  b->blockController = s.pieceTemplate->GetComponent<BP_BlockController>();
  // The slots are 1.8 apart and a piece's cell is 0.3, so a bar of five is 1.5 wide and two of
  // them side by side leave a gap of 0.3.
  b->blockPos = {engine::Vector3{-1.8f, -3.5f, 0.0f}, engine::Vector3{0.0f, -3.5f, 0.0f},
                 engine::Vector3{1.8f, -3.5f, 0.0f}};
  b->soundDrop = s.soundDrop;
  b->soundScore = s.soundScore;
  b->soundSpawn = s.soundSpawn;
  b->soundGameOver = s.soundGameOver;

  s.textPoint = MakeLabel("TextPoint", s.game, false, {0.0f, 4.2f, 0.0f});
  s.textGameOver = MakeLabel("TextGameOver", s.game, false, {0.0f, 0.0f, -2.0f});
  s.textScore = MakeLabel("TextScore", s.game, true, {0.0f, 4.6f, 0.0f});
  s.textScoreGameOver = MakeLabel("TextScoreGameOver", s.game, true, {0.0f, 0.5f, -2.0f});
  s.textHScore = MakeLabel("TextHScore", s.game, true, {1.8f, 4.6f, 0.0f});
  b->textPoint = s.textPoint;
  b->textGameOver = s.textGameOver;
  b->textScore = s.textScore;
  b->textScoreGameOver = s.textScoreGameOver;
  b->textHScore = s.textHScore;
  // As the game scene wires it: the game-over text stays up when the game ends.
  b->events.onGameOver = [label = engine::Ref<engine::TextLabel>(s.textGameOver)] {
    // The label is looked up when the event comes, so an event after the label is gone does
    // nothing.
    if (engine::TextLabel* l = label.Get()) l->gameObject()->SetActive(true);
  };
  // Both events share one handler, so whichever comes first shows the text and the other changes
  // nothing.
  b->events.onEndGame = b->events.onGameOver;

  s.panelHighScore = engine::GameObject::Create("PanelHighScore");
  s.panelHighScore->SetParent(s.game);
  s.panelHighScore->SetActive(false);
  b->panelHighScore = s.panelHighScore;
  s.panelCombo = MakePanel("PanelCombo", s.game);
  b->panelCombo = s.panelCombo;
  for (int i = 0; i < 3; ++i) {
    // Kept in the scene as well as on the board, so tests can look at the same panels the board
    // drives.
    s.panelTurnCount[std::size_t(i)] = MakePanel("PanelTurnCount" + std::to_string(i), s.game);
    b->panelTurnCount[std::size_t(i)] = s.panelTurnCount[std::size_t(i)];
  }
  return s;
}

// The paddings are the centre of cell (0, 0), not the board's edge, and rows go downwards. With
// paddingLeft -2, paddingTop 2 and a cell of 0.5, row 1 and column 3 give (-0.5, 1.5). The fields
// are read on each call, so the board must have worked out its layout first. Indexes off the board
// are not refused: row -1 is one cell above the top row.
engine::Vector3 BoardScene::CellCenter(int r, int c) const {
  return {board->paddingLeft + board->_cellSize * static_cast<float>(c),
          board->paddingTop - board->_cellSize * static_cast<float>(r), 0.0f};
}

// Where the pointer must be for the piece's top left cell to lie on the given cell. The piece
// works this out itself, so the test need not know how it hangs from the pointer.
engine::Vector3 BoardScene::DragTarget(const BP_BlockController& piece, int r, int c) const {
  return piece.PointerForTopLeftCell(CellCenter(r, c), board->_cellSize);
}

void BoardScene::SetHand(const std::array<std::string, 3>& shapes) {
  // The colour count and the random source are given before the hand is taken, so dealing does not
  // rely on the board having set them already.
  board->colorCount = static_cast<int>(board->cellColors.size());
  board->random = &engine::Random::Source();
  board->TakeHand(shapes);
  board->ShowHand();
  // Cleared last, so the new hand starts with no last block, whatever the board held before.
  board->lastBlock = nullptr;
}

// Writes the board's number and its picture together, so the two agree. It bypasses the drop:
// nothing is scored or cleared here, and a full line stays until the game itself looks at it. The
// colour number must be 0 or from 1 to the count of cellColors, and the cell must be on the board,
// as neither is checked.
void BoardScene::Fill(int r, int c, int colorNumber) {
  board->_boardCells(r, c) = colorNumber;
  BP_BoardCellController* view = board->_cellObjs(r, c).Get();
  // With no view for the cell, the number alone is set.
  if (view == nullptr) return;
  if (colorNumber == 0) {
    view->Reset();
  } else {
    view->SetSpriteAndColor(spriteDrop, board->cellColors[std::size_t(colorNumber - 1)]);
  }
}

// The excepted column keeps what it held; it is not emptied. On an empty board of nine, FillRow(4,
// 2, 8) fills columns 0 to 7 and leaves one cell to complete the row. A column off the board, such
// as -1, excepts nothing.
void BoardScene::FillRow(int r, int colorNumber, int exceptColumn) {
  for (int c = 0; c < board->boardSize; ++c) {
    if (c != exceptColumn) Fill(r, c, colorNumber);
  }
}

// The same for a column, with exceptRow as the gap.
void BoardScene::FillCol(int c, int colorNumber, int exceptRow) {
  for (int r = 0; r < board->boardSize; ++r) {
    if (r != exceptRow) Fill(r, c, colorNumber);
  }
}

// Clips are matched by address, so pass the scene's own pointers, such as soundDrop. The count
// covers all plays the source has recorded; to measure one action, compare the counts before and
// after it.
int BoardScene::SoundCount(const engine::AudioClip* clip) const {
  int n = 0;
  for (const auto& play : audio->plays()) n += play.clip == clip ? 1 : 0;
  return n;
}
