// Sound through SDL's audio device and our own mixer (SoundMixer): the device is opened in the
// clips' own format (mono clips mixed to 16-bit stereo at 44.1 kHz; SDL converts where the
// hardware wants another), and every sound and the music play straight from their samples. No
// sound library with its codecs is loaded: the game's sounds are made by code.
#include <algorithm>

#include "SdlBackendImpl.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Frames of the device's buffer: 139 ms at 44.1 kHz. Every buffer wakes the device's thread,
// and a wake-up costs about the same whatever it mixes (some 50 us of timer and scheduler on
// a virtual machine), so while the music plays on a still screen the wake-ups are the whole
// cost of sound: 7.2 a second, against 10.8 with 4096 frames. A sound starts with the next
// buffer: on average 70 ms after the drop or press that caused it, at most 139 ms, about where
// a sound lagging its picture starts to be noticed (125 ms).
constexpr int kAudioFrames = 6144;
constexpr int kAudioChannels = 2;

int MixVolume(float volume) {
  return static_cast<int>(
      std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(SoundMixer::kMaxVolume) + 0.5f);
}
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
  } else {
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioChannels;
    want.samples = kAudioFrames;
    want.callback = [](void* self, Uint8* stream, int bytes) {
      const auto frame = sizeof(std::int16_t) * kAudioChannels;
      static_cast<Impl*>(self)->mixer.Mix(reinterpret_cast<std::int16_t*>(stream),
                                          static_cast<std::size_t>(bytes) / frame, kAudioChannels);
    };
    want.userdata = this;
    // No changes allowed: the device takes our format, and SDL converts if the hardware
    // needs another.
    audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audioDevice == 0) {
      audioError = std::string("Sound could not start, playing silently: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);  // and its device-watching thread with it
    } else {
      audioOpened = true;
    }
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
  audioUp = true;
  SDL_PauseAudioDevice(audioDevice, 0);
  if (wantedMusic != nullptr) PlayMusic(wantedMusic, wantedMusicVolume);
  wantedMusic = nullptr;
}

void SdlBackend::Impl::CloseAudio() {
  FinishAudio(true);
  wantedMusic = nullptr;
  if (!audioUp) return;
  SDL_CloseAudioDevice(audioDevice);  // the callback has run for the last time
  audioDevice = 0;
  mixer.StopAll();
  chunks.clear();
  music = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioUp = false;
}

const std::vector<std::int16_t>* SdlBackend::Impl::SamplesFor(const AudioClip& clip) {
  const std::vector<std::int16_t>& samples = clip.samples();
  Chunk& c = chunks[&clip];
  if (c.samples == samples.data() && c.count == samples.size()) return &c.copy;
  // A new clip, or a different one at the same address: what played the old one stops.
  SDL_LockAudioDevice(audioDevice);
  mixer.Stop(c.copy.data());
  SDL_UnlockAudioDevice(audioDevice);
  // A copy of its own, so that a sound still playing never reads a clip that went.
  c.samples = samples.data();
  c.count = samples.size();
  c.copy = samples;
  return &c.copy;
}

void SdlBackend::Impl::PlaySound(const AudioClip& clip, float volume) {
  if (!audioUp) return;
  const std::vector<std::int16_t>* samples = SamplesFor(clip);
  if (samples->empty()) return;
  SDL_LockAudioDevice(audioDevice);
  // Every voice busy: one more sound in the crowd would not be heard anyway.
  mixer.Play(samples->data(), samples->size(), MixVolume(volume));
  SDL_UnlockAudioDevice(audioDevice);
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
  // Played from the clip itself, which outlives its playing (twelve seconds of music would be
  // a copy of 1 MB).
  const std::vector<std::int16_t>& samples = clip->samples();
  SDL_LockAudioDevice(audioDevice);
  mixer.SetMusicVolume(MixVolume(volume));
  if (clip != music || mixer.music() != samples.data()) {
    mixer.SetMusic(samples.empty() ? nullptr : samples.data(), samples.size());
  }
  SDL_UnlockAudioDevice(audioDevice);
  music = samples.empty() ? nullptr : clip;
}

void SdlBackend::Impl::StopMusic() {
  if (audioUp) {
    SDL_LockAudioDevice(audioDevice);
    mixer.SetMusic(nullptr, 0);
    SDL_UnlockAudioDevice(audioDevice);
  }
  music = nullptr;
}

}  // namespace engine
