// Writes the game's effect clips as WAV files into a folder (default: assets/sounds).
//
//   make_sounds [output-folder]
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/make_sounds/synth.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/sounds";
  std::error_code ec;
  // With an error code passed in, a folder that cannot be made does not throw here; the clip's
  // file then fails to open and is reported below.
  std::filesystem::create_directories(dir, ec);
  for (const auto& clip : tools::make_all_clips()) {
    const auto bytes = tools::wav_bytes(clip.samples);
    const auto path = dir / (clip.name + ".wav");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this test catches that as well as a
    // failed write. Clips written before it stay on disk.
    if (!out) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
      return 1;
    }
    std::printf("make_sounds: wrote %s (%zu samples)\n", path.string().c_str(), clip.samples.size());
  }
  return 0;
}
