#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"

namespace engine {

class AudioClip;

// Textures, sprites and sounds made at start live for the whole process, owned here.
class Assets {
 public:
  static Texture* CreateTexture(std::string name, int width, int height);
  // A texture drawn by code on demand: no pixels until a backend asks for them.
  static Texture* CreateDrawnTexture(std::string name, int width, int height,
                                     Texture::DrawAtSize draw);
  static Sprite* CreateSprite(std::string name, const Texture* texture, float pixelsPerUnit);
  static Sprite* FindSprite(const std::string& name);
  // A sound made by code, kept under its own name.
  static const AudioClip* AddAudioClip(AudioClip clip);
  static const AudioClip* FindAudioClip(std::string_view name);

  // A sprite over the whole of a texture made at run time (a downloaded picture, pixels as in
  // Texture): the sprite and its texture are released when the last holder lets go, and the
  // backend is told so. Its texture's revision is new to the process, so a backend that keys
  // its copies by address never mistakes it for a released one.
  static std::shared_ptr<const Sprite> CreateReleasableSprite(std::string name, int width,
                                                              int height,
                                                              std::vector<std::uint32_t> pixels,
                                                              float pixelsPerUnit);
  static int ReleasableTextureCount();  // made at run time and not yet released
};

}  // namespace engine
