#pragma once

#include <string>
#include <vector>

#include "brixa/pieces/ShapeText.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/HitArea.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SpriteDisplay.h"

class BP_GameController;

// A dealt piece: built from its shape text by SetData, it slides up into its hand slot, can be
// picked up and dragged above the finger while the board previews the landing, and on release
// drops onto the board or snaps back. Taken from and returned to the object pool.
class BP_BlockController : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(BP_BlockController)

  engine::Ref<engine::GameObject> cellTemplate;  // scene: the template of the piece's cells
  float cellSize = 0.5f;                         // scene: a cell's world size in the slot
  engine::HitArea* hitBox = nullptr;             // scene: the piece's hit box on its object
  engine::Vector2 size;
  float startPosY = -6.5f;
  engine::HitArea* hitArea = nullptr;  // found at creation; the same box as hitBox
  float _timeOut = 0.0f;
  PieceGrid _value;
  int id = 0;
  std::string _data;
  engine::Vector3 _originPos;
  float _cellScale = 1.0f;
  int _row = 0;
  int _col = 0;
  int _colorCode = 0;
  bool _isSelected = false;
  bool _isEnable = false;
  engine::Ref<BP_GameController> _gameController;
  std::vector<engine::Ref<engine::GameObject>> listCell;
  std::vector<engine::Ref<engine::SpriteDisplay>> listCellSprite;
  engine::Vector3 _cellPos;
  float _paddingTop = 0.0f;
  float _paddingLeft = 0.0f;
  const engine::Vector3 vectorScale{0.7f, 0.7f, 1.0f};
  engine::Vector3 _pos;
  engine::Vector3 _posToSend;
  bool _canDrop = false;

  void SetData(int index, const std::string& data, engine::Vector3 pos);
  // The same in a given palette colour (the hand's), drawing none.
  void SetData(int index, const std::string& data, engine::Vector3 pos, int colorCode);
  const PieceGrid& GetValue() const { return _value; }
  const std::string& GetData() const { return _data; }
  void SetCanSelected(bool canSelected);
  // Where the pointer must be, while this piece is held, for its top-left grid cell to lie on
  // the board cell centred at `cellCentre` (the inverse of the drag; a board cell is
  // `boardCellSize` wide). Drivers of the real pointer (scripts, tests) use it.
  engine::Vector3 PointerForTopLeftCell(engine::Vector3 cellCentre, float boardCellSize) const;

  void OnSelectBlock();
  void OnUnSelectBlock();
  // While held: puts the piece over the board with its top-left grid cell on board cell
  // (r, c) and runs the board's placement test there, as a drag frame does for a pointer
  // position. Keyboard play moves a piece this way.
  void MoveToCell(int r, int c);
  // While held: back to its slot and no longer held, without a word to the board (the next
  // placement test replaces the preview). A release that does not drop does this, then
  // clears the preview.
  void ReturnToSlot();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  // A held piece that goes inactive (taken back by the pool, its panel hidden) can never get
  // its release: it lets go of the board's guard so that another piece can be picked up.
  void OnDisable() override;
  void OnPointerDown() override { OnSelectBlock(); }
  void OnPointerDrag() override;
  void OnPointerUp() override { OnUnSelectBlock(); }

  void RemapReferences(const engine::CloneMap& map) override {
    map.Remap(hitBox);
    map.Remap(hitArea);
  }

 private:
  // The board controller, found again if it was not in the scene when this piece was made.
  BP_GameController* Board();
  // Gives the cells of the current shape back to the pool (detached first) and forgets them.
  void ReleaseCells();
};
