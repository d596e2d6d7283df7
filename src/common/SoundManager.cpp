#include "common/SoundManager.h"

#include "common/DataManager.h"

void SoundManager::Awake() {
  audioSource = gameObject()->GetComponent<engine::AudioSource>();
  RefreshSound();
}

void SoundManager::PlaySound(const engine::AudioClip* sound) {
  // A player made on demand by Instance() has no audio source of its own: it stays silent.
  if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(sound, 0.6f);
}

void SoundManager::RefreshSound() {
  if (engine::AudioSource* source = audioSource.Get()) source->SetMute(!DataManager::IsSoundOn());
}
