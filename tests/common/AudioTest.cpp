/*
 * Checks that the effect player and the music player obey the stored sound switch, and that small
 * sound behaviours play through the effect player. BuildPlayers makes both players with their
 * audio sources and leaves pointers to them in the fixture; a second call overwrites these, so the
 * earlier pair has to be destroyed or unloaded by its scene. The audio source records what was
 * asked for and the backend what was heard, which is how a muted request is told from an audible
 * one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/DataManager.h"
#include "common/MusicManager.h"
#include "common/PlaySoundOnAppear.h"
#include "common/PlaySoundOnClick.h"
#include "common/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/HitArea.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class AudioTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    MakeCamera();
  }

  // The two players as the game scene places them: each on its own object next to its audio
  // source; the music loops and starts with the scene.
  void BuildPlayers() {
    BuildScope scope;
    GameObject* sound = GameObject::Create("SoundManager");
    soundSource = sound->AddComponent<AudioSource>();
    // No code here hands the source to its player: the player is expected to find the one on its
    // own object, so the source is added first.
    soundManager = sound->AddComponent<SoundManager>();
    GameObject* music = GameObject::Create("MusicManager");
    musicSource = music->AddComponent<AudioSource>();
    musicSource->clip = &musicClip;
    musicSource->loop = true;
    musicManager = music->AddComponent<MusicManager>();
  }

  // The clips are fixture members because the source holds a pointer to its clip, and the tests
  // compare clips by address.
  AudioClip musicClip{"music", std::vector<std::int16_t>(441, 100)};
  AudioClip effect{"drop", std::vector<std::int16_t>(44, 200)};
  AudioSource* soundSource = nullptr;
  AudioSource* musicSource = nullptr;
  SoundManager* soundManager = nullptr;
  MusicManager* musicManager = nullptr;
};

}  // namespace

TEST_F(AudioTest, PlayersFollowTheSoundSwitchAtCreationAndRefresh) {
  for (const bool soundOn : {false, true}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    // Stored before the players are built, since they take their first mute state from it at
    // creation.
    DataManager::SetIsSoundOn(soundOn);
    BuildPlayers();
    EXPECT_EQ(soundManager->audioSource, soundSource);
    EXPECT_EQ(musicManager->audioSource, musicSource);
    EXPECT_EQ(soundSource->mute, !soundOn);
    EXPECT_EQ(musicSource->mute, !soundOn);
    musicSource->Play();
    EXPECT_EQ(backend->music(), soundOn ? &musicClip : nullptr);

    // The switch flips: both players follow at once on refresh.
    DataManager::SetIsSoundOn(!soundOn);
    soundManager->RefreshSound();
    musicManager->RefreshSound();
    EXPECT_EQ(soundSource->mute, soundOn);
    EXPECT_EQ(musicSource->mute, soundOn);
    // Play is not called again. In the round that starts with sound off, the music asked for while
    // muted reaches the backend once the refresh unmutes its source.
    EXPECT_EQ(backend->music(), soundOn ? nullptr : &musicClip);
    Destroy(soundManager->gameObject());
    Destroy(musicManager->gameObject());
    // Runs a frame so that the old pair is gone before the next round builds its own.
    Step();
  }
}

TEST_F(AudioTest, PlaySoundIsAOneShotAtSixTenths) {
  BuildPlayers();
  soundManager->PlaySound(&effect);
  soundManager->PlaySound(&effect);  // overlapping plays are fine
  ASSERT_EQ(soundSource->plays().size(), 2u);
  for (const auto& play : soundSource->plays()) {
    EXPECT_EQ(play.clip, &effect);
    EXPECT_FLOAT_EQ(play.volumeScale, 0.6f);
  }
  EXPECT_EQ(backend->soundsPlayed(), 2);

  // Muted: the request is still made, silently.
  DataManager::SetIsSoundOn(false);
  soundManager->RefreshSound();
  soundManager->PlaySound(&effect);
  EXPECT_TRUE(soundSource->plays().back().muted);
  // The source now holds a third play, marked muted, while the backend's count stays at 2.
  EXPECT_EQ(backend->soundsPlayed(), 2);
}

TEST_F(AudioTest, PlayersLiveWithTheirSceneAndAreFoundBySearch) {
  SceneManager::RegisterScene("First", [this] {
    MakeCamera();
    BuildPlayers();
  });
  SceneManager::RegisterScene("Second", [this] {
    MakeCamera();
    BuildPlayers();
  });
  SceneManager::LoadScene("First");
  // The second load overwrites the raw pointer, so this handle is what can still tell whether the
  // first player is alive.
  const Ref<SoundManager> first(soundManager);
  EXPECT_EQ(SoundManager::Instance(), soundManager);
  EXPECT_EQ(MusicManager::Instance(), musicManager);

  SceneManager::LoadScene("Second");
  EXPECT_FALSE(first) << "not kept across the scene change";
  EXPECT_EQ(SoundManager::Instance(), soundManager);
  EXPECT_EQ(MusicManager::Instance(), musicManager);
  EXPECT_EQ(FindObjectsOfType<SoundManager>().size(), 1u);
}

TEST_F(AudioTest, SoundBehavioursPlayThroughTheEffectPlayer) {
  BuildPlayers();

  GameObject* panel = GameObject::Create("Panel");
  // Switched off before the behaviour is added, so the clip is in place before the first
  // appearance.
  panel->SetActive(false);
  panel->AddComponent<PlaySoundOnAppear>()->soundClip = &effect;
  EXPECT_EQ(soundSource->playCount(), 0);
  panel->SetActive(true);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(soundSource->playCount(), 2) << "once per appearance";

  AudioClip click{"click", std::vector<std::int16_t>(10, 1)};
  int pressed = 0;
  GameObject* buttonObject = GameObject::Create("Button");
  buttonObject->SetPosition({1.0f, 1.0f, 0.0f});
  buttonObject->AddComponent<HitArea>();
  buttonObject->AddComponent<Button>()->AddListener([&pressed] { ++pressed; });
  auto* onClick = buttonObject->AddComponent<PlaySoundOnClick>();
  onClick->soundClip = &click;
  Step();
  EXPECT_EQ(onClick->button, buttonObject->GetComponent<Button>());

  PointerDown({1.0f, 1.0f, 0.0f});
  PointerUp();
  EXPECT_EQ(pressed, 1) << "the button's own work still runs";
  // Two appearances of the panel plus one click make 3.
  EXPECT_EQ(soundSource->playCount(), 3);
  EXPECT_EQ(soundSource->plays().back().clip, &click);
}
