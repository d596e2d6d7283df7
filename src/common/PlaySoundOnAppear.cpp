/*
 * Plays at every enabling, so an object switched on again sounds again.
 */
#include "common/PlaySoundOnAppear.h"

#include "common/SoundManager.h"

void PlaySoundOnAppear::OnEnable() { SoundManager::Instance()->PlaySound(soundClip); }
