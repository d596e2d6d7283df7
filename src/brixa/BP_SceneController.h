#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/TextLabel.h"

// The screens of the game scene: main menu, board, in-game bar, pause, continue offer and end
// of game, switched on the player's buttons and on the board's game over. At most one overlay
// panel (`currentPanel`) shows at a time; the board, the in-game bar and the menu's high score
// are switched directly. It also runs the sound and light switches, the banner shortly after
// the scene starts, the interstitial requests at a game's end and the rating page. It holds no
// game rules: the board owns the game and the continue.
class BP_SceneController : public engine::Behaviour {
 public:
  // Set by the scene.
  engine::Ref<engine::GameObject> panelPromotion;  // the cross-promotion's place; not touched here
  engine::Ref<engine::GameObject> panelBoard;
  engine::Ref<engine::GameObject> panelMainMenu;
  engine::Ref<engine::GameObject> panelIngame;
  engine::Ref<engine::GameObject> panelPause;
  engine::Ref<engine::GameObject> panelContinue;
  engine::Ref<engine::GameObject> panelEndGame;
  engine::Ref<engine::GameObject> panelDaily;
  engine::Ref<engine::TextLabel> scoreMainMenu;
  engine::Color colorLightOn;
  engine::Color colorLightOff;
  engine::Ref<engine::GameObject> buttonSoundOn, buttonSoundOff;
  engine::Ref<engine::GameObject> buttonSoundOnInGame, buttonSOundOffInGame;
  engine::Ref<engine::GameObject> buttonLightOn, buttonLightOff;
  engine::Ref<engine::GameObject> buttonLightOnIngame, buttonLightOffIngame;
  engine::Ref<engine::GameObject> buttonPause;
  // The one overlay panel shown now; none when the scene starts.
  engine::Ref<engine::GameObject> currentPanel;
  // Repaints the scene's themed objects after the camera took the theme's background; set by
  // the scene, which knows what is themed.
  std::function<void()> onRefreshLight;

  void ActivePanel(engine::GameObject* panel);
  void Play();
  void ReturnToMainMenu();
  void Pause();
  void Resume();
  void Restart();
  void GameOver();
  void EndGame();
  void ShowInterstitial();
  void CheckContinue() {}
  void Rate();
  void ChangeSound();
  void RefreshSound();
  void ChangeLight();
  void RefreshLight();
  engine::Routine IEShowBanner();

  // The game on the board has ended (the end panel was reached) and no new one has begun:
  // going back to the board must start a new game, since re-enabling an ended board restores
  // nothing.
  bool IsGameEnded() const { return _gameEnded; }

  // Whether a panel shows now. The promotion panel is switched on before it has anything to
  // show, and shows only once its card (its first picture) has come.
  bool IsShown(const engine::GameObject* panel) const;

  // The store page that Rate opens.
  static const char* RateAddress();

  void Start() override;

 private:
  bool _gameEnded = false;
};
