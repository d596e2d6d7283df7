#include "common/MusicManager.h"

#include "common/DataManager.h"

void MusicManager::Awake() {
  audioSource = gameObject()->GetComponent<engine::AudioSource>();
  RefreshSound();
}

void MusicManager::PlaySound(const engine::AudioClip* sound) {
  // A player made on demand by Instance() has no audio source of its own: it stays silent.
  if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(sound, 0.6f);
}

void MusicManager::RefreshSound() {
  if (engine::AudioSource* source = audioSource.Get()) source->SetMute(!DataManager::IsSoundOn());
}
