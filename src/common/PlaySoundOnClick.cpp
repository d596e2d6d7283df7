#include "common/PlaySoundOnClick.h"

#include "common/SoundManager.h"

void PlaySoundOnClick::Start() {
  button = gameObject()->GetComponent<engine::Button>();
  if (engine::Button* b = button.Get()) {
    // The button may outlive this behaviour (it can be removed on its own): reach it by handle.
    b->AddListener([self = engine::Ref<PlaySoundOnClick>(this)] {
      if (PlaySoundOnClick* s = self.Get()) s->PlaySoundClick();
    });
  }
}

void PlaySoundOnClick::PlaySoundClick() { SoundManager::Instance()->PlaySound(soundClip); }
