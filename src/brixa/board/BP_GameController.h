#pragma once

#include <array>
#include <string>
#include <vector>

#include "brixa/GameSession.h"
#include "brixa/board/BP_BoardCellController.h"
#include "brixa/board/BP_PanelCombo.h"
#include "brixa/board/BoardEvents.h"
#include "brixa/board/BoardGame.h"
#include "brixa/board/BoardRules.h"
#include "brixa/board/Grid.h"
#include "brixa/board/PreferencesSaveStore.h"
#include "brixa/board/SaveStore.h"
#include "brixa/pieces/ShapeText.h"
#include "common/PersistentSingleton.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ParticleBurst.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

class BP_BlockController;

// The centre of the game: the board's model (BoardGame: the grid of colour numbers, the hand,
// the score, the streak), shown in the cell views, the pieces and the labels. Each step of the
// model returns what happened and the controller shows it; nothing is read back from a view.
// Its behaviour is spread over several sources by topic: layout (this class's own source),
// placement, clearing, turn flow and the saved game.
//
// Reached through Instance(), which gives the board of the loaded scene, active or not, or none
// when the scene has no board (it never makes one: a board needs the scene's templates). It is
// not kept across scene changes.
class BP_GameController : public PersistentSingleton<BP_GameController>, public BoardGame {
 public:
  ENGINE_CLONEABLE(BP_GameController)

  // Fields without a leading underscore are set by the scene (templates, colours, sprites,
  // sounds, positions, labels, panels) or by the game's own steps as their comments say.
  int boardSize = 10;
  float percentBoardSizeVertical = BoardRules::kHeightShare;
  float percentBoardSizeHorizontal = BoardRules::kWidthShare;
  float offset = 1.5f;
  engine::Ref<BP_BoardCellController> cellBoardTemplate;
  engine::Ref<engine::GameObject> cellBorderTemplate;
  engine::Ref<engine::ParticleBurst> effectScore;
  engine::Ref<engine::GameObject> effectLine;
  engine::Color boardColor = engine::Color::White();
  engine::Color colorDrop = engine::Color::White();
  engine::Color colorEat = engine::Color::White();
  std::vector<engine::Color> cellColors;
  const engine::Sprite* spriteBoard = nullptr;
  const engine::Sprite* spriteBoard2 = nullptr;
  const engine::Sprite* spriteDrop = nullptr;
  engine::Ref<BP_BlockController> blockController;
  std::array<engine::Ref<BP_BlockController>, 3> spawnedBlocks;
  std::array<engine::Vector3, 3> blockPos{};
  engine::Ref<BP_BlockController> currentBlock;
  const engine::AudioClip* soundDrop = nullptr;
  const engine::AudioClip* soundScore = nullptr;
  const engine::AudioClip* soundSpawn = nullptr;
  const engine::AudioClip* soundGameOver = nullptr;

  float _screenW = 0.0f;
  float _screenH = 0.0f;
  BoardRules _cellBlock;  // the model with the previewed piece set to 1
  Grid<engine::Ref<BP_BoardCellController>> _cellObjs;
  float _cellSize = 0.0f;
  float _cellScale = 0.0f;
  engine::Ref<engine::TextLabel> textPoint;
  engine::Ref<engine::TextLabel> textGameOver;
  engine::Ref<engine::TextLabel> textScore;
  engine::Ref<engine::TextLabel> textScoreGameOver;
  engine::Ref<engine::TextLabel> textHScore;
  engine::Ref<BP_BlockController> lastBlock;
  std::vector<BoardCell> listCellCheck;
  std::vector<BoardCell> listCellScore;
  std::vector<int> listCol;
  std::vector<int> listRow;
  engine::Ref<engine::GameObject> panelHighScore;
  engine::Ref<BP_PanelCombo> panelCombo;
  std::array<engine::Ref<BP_PanelCombo>, 3> panelTurnCount;
  float paddingLeft = 0.0f;
  float paddingTop = 0.0f;
  std::vector<engine::Ref<BP_BoardCellController>> listCellSprite;
  std::vector<engine::Ref<BP_BoardCellController>> listCellEat;
  std::vector<engine::Ref<BP_BoardCellController>> listCheck;
  // The calls the board makes out (game over, end of game, continue, items), set by the scene.
  BoardEvents events;
  // Where the saved game is kept; none: the preferences.
  SaveStore* saveStore = nullptr;
  // Which game is played (classic, daily, a replay), the daily's day and the replay recorded.
  GameSession session;

  // ---- Board model and layout ------------------------------------------------------------
  void Init();
  void DrawBoard();
  float GetCellSize() const { return _cellSize; }
  void SetNotch() { offset = 1.2f; }

  // ---- Placement test and drop -----------------------------------------------------------
  bool CheckBoardAtPos(engine::Vector3 blockPos, const PieceGrid& value, int numberRow,
                       int numberCol);
  // The placement test and preview with the piece's top-left grid cell on board cell (r0, c0),
  // which may lie off the board. The drag reaches it through CheckBoardAtPos; keyboard play
  // calls it directly.
  bool CheckBoardAtCell(int r0, int c0, const PieceGrid& value, int numberRow, int numberCol);
  // The board cell whose centre is nearest to a world position (off the board too).
  BoardCell AnchorCell(engine::Vector3 topLeftCell) const;
  // World position of the centre of board cell (r, c), from the layout.
  engine::Vector3 CellCentre(int r, int c) const;
  void DropBlock(int colorCode, BP_BlockController* block, int index);
  // Drops the piece of a slot with its top-left grid cell on (r, c) as a release there would
  // (picked up, moved there, let go); false, with nothing changed, when it does not fit.
  bool PlayDrop(int slot, int r, int c);
  // Whether the player may pick up a piece: not while a replay is watched (only the replay's own
  // drops move its pieces).
  bool PiecesTakeInput() const { return !session.IsReplay() || _playingDrop; }
  // Shows a drop the model has played: the filled cells, the clearing, the labels and panels,
  // the new hand.
  void ShowDrop(const PlaceResult& result);
  void ClearColor();
  bool GetCell(int r, int c);
  void GetCellEatRow(int r, int c);
  void GetCellEatCol(int r, int c);
  void GetCellEat3x3(int block);
  bool CheckBlockAtPos(int r, int c, const PieceGrid& value) const;
  void ShowBlockAvailable(int r, int c, const PieceGrid& value);
  void PlaySoundDrop();

  // ---- Clearing and scoring --------------------------------------------------------------
  // Shows what a drop completed: the clearing steps of its boxes, rows and columns, the points
  // and streak panels, the score and the high score.
  void CheckMap(const PlaceResult& result);
  void CheckBlock3x3(int block);
  void CheckRow(int r);
  void CheckCol(int c);
  engine::Routine IEScoreRow(int r);
  engine::Routine IEScoreColumn(int c);
  engine::Routine IEClearBlock(int block);
  void PlaySoundScore();
  // Clearing points of a drop that completes `completed` rows, columns and boxes.
  int ClearingPoints(int completed) const;

  // ---- Turn flow, game over and continue -------------------------------------------------
  void SpawnBlocks(int score);
  // Gives back the pieces of the slots and shows the model's hand in new ones.
  void ShowHand();
  // A hand the model has just dealt: its pieces, the deal's sound, the game-over test to come.
  void ShowDealtHand();
  void ChangeBlock() { SpawnBlocks(0); }
  // Shows a known hand (a replay's): slot i gets hand[i]'s shape and colour, none for "".
  void ShowReplayHand(const ReplayText::Hand& hand);
  // Puts the board to a new game of the current mode without dealing: empty board, score 0,
  // no streak, nothing saved of it yet, a new replay begun.
  void ResetForNewGame();
  // Sets up the start of a replay being watched: its starting board and score (empty and 0
  // for a game recorded from its beginning) and no hand yet.
  void BeginReplay(const BoardRules& board, int score);
  // No remaining piece fits, or the end of the game is pending (it runs on even if an item
  // has made room since).
  bool IsGameOver() const { return _isGameOver || _gameOverRoutine != 0; }
  engine::Routine IECheckGameOver();
  void CheckGameOver();
  bool isBlockAvailable(BP_BlockController* block) const;
  engine::Routine IEGameOver();
  void ContinueWithAds();
  // The continue's rewarded video, awaited by this board: gone with the board, its result is
  // never applied.
  engine::Routine IEContinueWithAds();
  void OnVideoCompleted();
  void OnVideoFailed();
  void Continue();
  void UsingBomb();
  void Restart();
  void ClearBoard();
  void PlaySoundSpawn();

  // ---- Saved game ------------------------------------------------------------------------
  void SaveData();
  void SaveSpawnBlock();
  // The items' counts alone, as they are now in the model (a refill, a spent use).
  void SaveItems();
  bool LoadData();
  // The restore step of the start sequence: the saved board's tints, the score, the
  // high-score flag; without a saved game the items are reset.
  bool RestoreSavedGame();
  // Shows the board model in the cell views (filled cells in their colours).
  void PaintBoard();
  // The saved texts of the board and the hand, built into buffers the controller keeps, so
  // that the save after every drop reaches no heap.
  const std::string& BoardText() const;
  const std::string& HandText() const;

  // ---- Lifecycle -------------------------------------------------------------------------
  static const char* SingletonName() { return "BP_GameController"; }
  static constexpr bool MadeOnDemand = false;
  void Awake() override;  // own creation step: reads the high score and items, registers nothing
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  mutable std::string _boardText;
  mutable std::string _handText;
  // The save written after every drop, refilled in place.
  SavedGame _saved;
  PreferencesSaveStore _preferencesStore;
  SaveStore& Store();
  // A drop of PlayDrop is under way.
  bool _playingDrop = false;
  // Logs the hand as it shows now (shapes and colours) in the replay.
  void RecordHand();
  // The replay's event log saved for the classic game in progress (same write as the rest).
  void SaveReplayLog();
  // Points the model at the dealer, the game's random source and the palette.
  void WireModel();
  // The cell the last preview anchored the piece on, and whether it fitted there.
  BoardCell _previewAnchor;
  bool _previewFits = false;
  // Gives back the cell views and box marks of an earlier layout before a new one.
  void DespawnBoardViews();
  // One cell of a clearing step: a burst in the view's tint, then the empty-cell look; left
  // alone when a newer drop has filled the cell since it was emptied.
  void ClearCellView(int r, int c);
  // A streak effect halfway between the views of two cells.
  void SpawnStreak(BoardCell a, BoardCell b, engine::Rotation rotation);
  std::vector<engine::Ref<engine::GameObject>> _boxMarks;
  // The latest game-over test found no place for any remaining piece: the saved game has been
  // dropped and is not written again until a piece fits or a new game starts.
  bool _isGameOver = false;
  // The pending game-over test and the pending end of a game (0 when none).
  engine::RoutineId _checkRoutine = 0;
  engine::RoutineId _gameOverRoutine = 0;
  // The continue video being watched (0 when none).
  engine::RoutineId _continueRoutine = 0;
  // The game-over test 0.2 seconds from now, replacing one still pending.
  void ScheduleGameOverCheck();
  // Stops the pending test and the pending end of a game.
  void StopGameOverRoutines();
  // A piece from the pool, active; none (logged) without a piece template.
  BP_BlockController* SpawnPiece();
  // SaveData, except while the game is over or its end is pending (after a drop's turn step, a
  // continue, an item, a quit or a pause).
  void SaveUnlessGameOver();
};
