#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tools/make_sounds/synth.h"

namespace {

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Sounds, TheCommittedClipsAreWhatTheSynthesiserMakes) {
  for (const auto& clip : tools::make_all_clips()) {
    const auto made = tools::wav_bytes(clip.samples);
    const auto kept = read_file(std::string(TILEFALL_TEST_ASSETS) + "/sounds/" + clip.name + ".wav");
    ASSERT_EQ(kept.size(), made.size()) << clip.name;
    ASSERT_TRUE(std::equal(made.begin(), made.begin() + 44, kept.begin())) << clip.name;  // the header
    // Samples may differ by a rounding step between maths libraries, never more.
    for (std::size_t i = 44; i + 1 < made.size(); i += 2) {
      const int a = static_cast<std::int16_t>(made[i] | (made[i + 1] << 8));
      const int b = static_cast<std::int16_t>(kept[i] | (kept[i + 1] << 8));
      ASSERT_LE(std::abs(a - b), 2) << clip.name << " at byte " << i;
    }
  }
}

TEST(Sounds, ClipsAreShortLoudEnoughAndNeverClip) {
  // Effects are well under half a second; only the jingles (the victory's, the defeat's and the
  // level-up's) ring on for about a second.
  const std::set<std::string> jingles{"victory_jingle", "defeat_sting", "level_up"};
  for (const auto& clip : tools::make_all_clips()) {
    const double seconds = static_cast<double>(clip.samples.size()) / tools::kSampleRate;
    EXPECT_GT(seconds, 0.05) << clip.name;
    EXPECT_LT(seconds, jingles.count(clip.name) ? 1.2 : 0.5) << clip.name;
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.5f) << clip.name;
    EXPECT_LE(peak, 0.9f) << clip.name;
    // It fades out instead of stopping with a click.
    EXPECT_LT(std::abs(clip.samples.back()), 0.05f) << clip.name;
  }
}

}  // namespace
