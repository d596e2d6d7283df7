// Writes the game's icons, drawn by its own code, for the build to install or serve:
//
//   make_icons desktop DIR ID   DIR/hicolor/NxN/apps/ID.png in the usual launcher sizes
//   make_icons web DIR          DIR/icon-192.png, icon-512.png, icon-maskable-512.png and
//                               DIR/manifest.webmanifest
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "scenes/AppIcon.h"

namespace {

// Draws the icons at fixed sizes, encodes them as PNG and writes them below the given directory,
// in one of two modes picked by the first argument. Both modes go through WriteIcon to WriteFile,
// which creates the parent folders and reports a failed write. The exit status is 0 on success, 1
// when a file could not be produced and 2 for wrong usage.
bool WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::error_code ec;
  // The error code is not examined here: if the folder is missing, opening the file fails and the
  // check after close reports it.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_icons: could not write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

bool WriteIcon(const std::filesystem::path& path, int size, bool maskable) {
  const auto png = DrawAppIcon(size, maskable).EncodePng();
  // An empty encoding counts as failure and leaves any existing file untouched.
  return !png.empty() && WriteFile(path, png.data(), png.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "desktop" && argc == 4) {
    const std::filesystem::path dir = argv[2];
    const std::string id = argv[3];
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      if (!WriteIcon(dir / "hicolor" / folder / "apps" / (id + ".png"), size, false)) return 1;
    }
    return 0;
  }
  if (mode == "web" && argc == 3) {
    const std::filesystem::path dir = argv[2];
    const std::string manifest = WebAppManifest();
    // The chain stops at the first failure, so the manifest is written only after all three icons;
    // files already written stay in place.
    const bool ok = WriteIcon(dir / "icon-192.png", 192, false) &&
                    WriteIcon(dir / "icon-512.png", 512, false) &&
                    WriteIcon(dir / "icon-maskable-512.png", 512, true) &&
                    WriteFile(dir / "manifest.webmanifest", manifest.data(), manifest.size());
    return ok ? 0 : 1;
  }
  std::fputs("usage: make_icons desktop DIR ID | make_icons web DIR\n", stderr);
  return 2;
}
