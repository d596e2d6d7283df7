// Sound through SDL_mixer: each sound becomes one chunk in the device's format the first time
// it plays, and takes a free channel. The music is played from its clip as it goes, through
// the mixer's music hook: twelve seconds of it converted to the device's format would be a
// copy of 2 MB (6 MB while converting). A device that does not take the clip's own rate and
// samples gets the converted copy instead, looping on a channel of its own.
#include <algorithm>
#include <cstring>

#include "SdlBackendImpl.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Frames of the device's buffer: 93 ms at 44.1 kHz, so the mixer wakes 11 times a second
// while the music plays, and a sound still starts soon after what caused it.
constexpr int kAudioFrames = 4096;

int MixVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(MIX_MAX_VOLUME) +
                          0.5f);
}

static_assert(MusicLoop::kMaxVolume == MIX_MAX_VOLUME);
}  // namespace

void SdlBackend::Impl::StartAudio() {
  if (audioStarted || !options.audio) return;
  audioStarted = true;
  const auto open = [](void* self) -> int {
    static_cast<Impl*>(self)->OpenDevice();
    return 0;
  };
  audioOpener = SDL_CreateThread(open, "brixa sound", this);
  if (audioOpener == nullptr) OpenDevice();  // no thread: open it here, then
}

void SdlBackend::Impl::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    audioError = std::string("Sound could not start, playing silently: ") + SDL_GetError();
  } else if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, kAudioFrames) != 0) {
    audioError = std::string("Sound could not start, playing silently: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else if (Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0) {
    audioError = std::string("Sound device unknown, playing silently: ") + Mix_GetError();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    audioOpened = true;
  }
  audioAnswered.store(true, std::memory_order_release);
}

void SdlBackend::Impl::FinishAudio(bool wait) {
  if (!audioStarted || audioFinished) return;
  if (!wait && !audioAnswered.load(std::memory_order_acquire)) return;
  if (audioOpener != nullptr) SDL_WaitThread(audioOpener, nullptr);
  audioOpener = nullptr;
  audioFinished = true;
  if (!audioOpened) {
    Log::Error(audioError);
    return;
  }
  Mix_AllocateChannels(kMixChannels);
  Mix_ReserveChannels(kMusicChannel + 1);
  audioUp = true;
  if (wantedMusic != nullptr) PlayMusic(wantedMusic, wantedMusicVolume);
  wantedMusic = nullptr;
}

void SdlBackend::Impl::CloseAudio() {
  FinishAudio(true);
  wantedMusic = nullptr;
  if (!audioUp) return;
  StopMusic();
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks) {
    if (c.chunk != nullptr) Mix_FreeChunk(c.chunk);  // frees the chunk, not our buffer
  }
  chunks.clear();
  music = nullptr;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioUp = false;
}

Mix_Chunk* SdlBackend::Impl::ChunkFor(const AudioClip& clip) {
  const std::vector<std::int16_t>& samples = clip.samples();
  Chunk& c = chunks[&clip];
  if (c.samples == samples.data() && c.count == samples.size()) return c.chunk;
  // A new clip, or a different one at the same address: build the chunk again.
  if (c.chunk != nullptr) {
    for (int ch = 0; ch < kMixChannels; ++ch) {
      if (Mix_GetChunk(ch) == c.chunk) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(c.chunk);
    c.chunk = nullptr;
  }
  c.samples = samples.data();
  c.count = samples.size();
  c.buffer.clear();
  if (samples.empty()) return nullptr;

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, AudioClip::kSampleRate, deviceFormat,
                        static_cast<Uint8>(deviceChannels), deviceRate) < 0) {
    Log::Error("The sound " + clip.name() + " cannot be converted: " + SDL_GetError());
    return nullptr;
  }
  const std::size_t bytes = samples.size() * sizeof(std::int16_t);
  c.buffer.resize(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(c.buffer.data(), samples.data(), bytes);
  std::size_t converted = bytes;
  if (cvt.needed != 0) {
    cvt.buf = c.buffer.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      Log::Error("The sound " + clip.name() + " cannot be converted: " + SDL_GetError());
      c.buffer.clear();
      return nullptr;
    }
    converted = static_cast<std::size_t>(cvt.len_cvt);
  }
  c.buffer.resize(converted);
  c.buffer.shrink_to_fit();  // conversion needed room to grow; the sound keeps only its own
  c.chunk = Mix_QuickLoad_RAW(c.buffer.data(), static_cast<Uint32>(c.buffer.size()));
  if (c.chunk == nullptr) {
    Log::Error("The sound " + clip.name() + " cannot be loaded: " + Mix_GetError());
  }
  return c.chunk;
}

void SdlBackend::Impl::PlaySound(const AudioClip& clip, float volume) {
  if (!audioUp) return;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (chunk == nullptr) return;
  for (int ch = kMusicChannel + 1; ch < kMixChannels; ++ch) {
    if (Mix_Playing(ch) == 0) {
      Mix_Volume(ch, MixVolume(volume));  // before it starts, so no sample plays too loud
      Mix_PlayChannel(ch, chunk, 0);
      return;
    }
  }
  // Every channel is busy: one more sound in the crowd would not be heard anyway.
}

void SdlBackend::Impl::PlayMusic(const AudioClip* clip, float volume) {
  if (!audioUp) {
    wantedMusic = clip;  // started once sound is up
    wantedMusicVolume = volume;
    return;
  }
  if (clip == nullptr) {
    StopMusic();
    return;
  }
  if (deviceFormat == AUDIO_S16SYS && deviceRate == AudioClip::kSampleRate && deviceChannels > 0) {
    musicVolume.store(MixVolume(volume), std::memory_order_relaxed);
    const std::vector<std::int16_t>& samples = clip->samples();
    if (clip == music && musicHooked && musicLoop.samples == samples.data() &&
        musicLoop.count == samples.size()) {
      return;  // already looping: only the volume changes
    }
    StopMusic();
    if (samples.empty()) return;
    musicLoop = {samples.data(), samples.size(), 0};
    Mix_HookMusic(
        [](void* self, Uint8* stream, int bytes) {
          Impl& impl = *static_cast<Impl*>(self);
          const auto frame = sizeof(std::int16_t) * static_cast<std::size_t>(impl.deviceChannels);
          impl.musicLoop.Fill(reinterpret_cast<std::int16_t*>(stream),
                              static_cast<std::size_t>(bytes) / frame, impl.deviceChannels,
                              impl.musicVolume.load(std::memory_order_relaxed));
        },
        this);
    musicHooked = true;
    music = clip;
    return;
  }
  Mix_Chunk* chunk = ChunkFor(*clip);
  Mix_Volume(kMusicChannel, MixVolume(volume));
  if (clip == music && chunk != nullptr && Mix_GetChunk(kMusicChannel) == chunk &&
      Mix_Playing(kMusicChannel) != 0) {
    return;  // already looping: only the volume changes
  }
  Mix_HaltChannel(kMusicChannel);
  music = nullptr;
  if (chunk == nullptr) return;
  if (Mix_PlayChannel(kMusicChannel, chunk, -1) >= 0) music = clip;
}

void SdlBackend::Impl::StopMusic() {
  if (musicHooked) {
    Mix_HookMusic(nullptr, nullptr);  // under the mixer's lock: the hook has run for the last time
    musicHooked = false;
    musicLoop = {};
  }
  Mix_HaltChannel(kMusicChannel);
  music = nullptr;
}

}  // namespace engine
