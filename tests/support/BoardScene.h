#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "brixa/board/BP_GameController.h"
#include "brixa/board/BP_PanelCombo.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "common/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

// A small board scene for tests, built on the headless backend of EngineFixture:
//
//   Main Camera          orthographic, half-height `halfHeight` (5)
//   Sound                AudioSource + SoundManager (the sounds the board asks for land here)
//   Dealer               BP_BlockSpawnController with a small catalogue (or the given one)
//   Game                 the board's parent; dealt pieces are attached here
//     Board              BP_GameController, boardSize 9, 7 palette colours
//     TextPoint, TextGameOver (inactive), TextScore, TextScoreGameOver, TextHScore
//     PanelHighScore, PanelCombo, PanelTurnCount0..2 (inactive)
//
// Templates (never in the scene): the board cell view, the box mark, the burst (ParticleBurst
// + AutoDestroy), the streak (sprite + AutoDestroy), the piece (HitArea + BP_BlockController,
// cellSize 0.3) and the piece cell (sprite + BP_BlockCellController). Every sprite is a
// generated 100 by 100 texture at 100 pixels per unit, so one sprite is 1 world unit wide.
// The hand slots are at x = -1.8, 0 and 1.8, y = -3.5.
//
// Everything is made inside one engine::BuildScope: when Build returns, every Awake and then
// every OnEnable has run, so an active board has laid itself out, restored or dealt, and
// started its delayed game-over check.
struct BoardSceneOptions {
  float halfHeight = 5.0f;
  bool boardActive = true;
  float percentBoardSizeHorizontal = 0.9f;
  float percentBoardSizeVertical = 0.5f;
  // The dealer's catalogue; none gives the small built-in one (see BoardScene::SmallCatalogue).
  std::shared_ptr<BP_BlockPatternGroup> catalogue;
};

struct BoardScene {
  static BoardScene Build(const BoardSceneOptions& options = {});
  // Five groups of plain shapes: 0 the single cell, the pair and the bar of three; 1 the
  // square and the bar of four; 2 the bar of five; 3 the block of six; 4 the block of nine.
  static std::shared_ptr<BP_BlockPatternGroup> SmallCatalogue();

  // World position of the centre of board cell (r, c), from the board's layout.
  engine::Vector3 CellCenter(int r, int c) const;
  // The pointer position (world) at which a held piece has its top-left grid cell centred on
  // board cell (r, c).
  engine::Vector3 DragTarget(const BP_BlockController& piece, int r, int c) const;

  // Deals a known hand as the board's deal does (pieces from the pool, attached under Game,
  // SetData with the slot positions), without the dealer, the sound or the save. An empty
  // text leaves its slot placed. The pieces then slide in: step 0.4 s before pressing them.
  void SetHand(const std::array<std::string, 3>& shapes);
  BP_BlockController* Piece(int slot) const {
    return board->spawnedBlocks[std::size_t(slot)].Get();
  }

  // Writes a colour number into the model and shows it on the cell's view as a restored game
  // does (palette tint, drop sprite).
  void Fill(int r, int c, int colorNumber);
  void FillRow(int r, int colorNumber, int exceptColumn = -1);
  void FillCol(int c, int colorNumber, int exceptRow = -1);

  // How often the board has asked for a clip.
  int SoundCount(const engine::AudioClip* clip) const;

  engine::Camera* camera = nullptr;
  engine::GameObject* game = nullptr;
  BP_GameController* board = nullptr;
  BP_BlockSpawnController* dealer = nullptr;
  SoundManager* sound = nullptr;
  engine::AudioSource* audio = nullptr;

  engine::GameObject* cellTemplate = nullptr;
  engine::GameObject* markTemplate = nullptr;
  engine::GameObject* burstTemplate = nullptr;
  engine::GameObject* streakTemplate = nullptr;
  engine::GameObject* pieceTemplate = nullptr;
  engine::GameObject* pieceCellTemplate = nullptr;

  const engine::Sprite* spriteBoard = nullptr;
  const engine::Sprite* spriteBoard2 = nullptr;
  const engine::Sprite* spriteDrop = nullptr;
  const engine::Sprite* spriteCell = nullptr;

  const engine::AudioClip* soundDrop = nullptr;
  const engine::AudioClip* soundScore = nullptr;
  const engine::AudioClip* soundSpawn = nullptr;
  const engine::AudioClip* soundGameOver = nullptr;

  engine::TextLabel* textPoint = nullptr;
  engine::TextLabel* textGameOver = nullptr;
  engine::TextLabel* textScore = nullptr;
  engine::TextLabel* textScoreGameOver = nullptr;
  engine::TextLabel* textHScore = nullptr;
  engine::GameObject* panelHighScore = nullptr;
  BP_PanelCombo* panelCombo = nullptr;
  std::array<BP_PanelCombo*, 3> panelTurnCount{};
};
