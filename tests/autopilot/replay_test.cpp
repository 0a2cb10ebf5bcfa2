// A battle's input recorded and played back gives the same battle; a recording that no longer
// fits the build says so instead of playing a different battle.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/game_services.h"
#include "autopilot/headless_battles.h"
#include "autopilot/replay.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

using namespace platform;

namespace {

// Recording and playback both start from this world, so they share seed and services. The seed is
// set before the services are installed, so that anything drawn during installation comes from it
// too.
std::unique_ptr<World> Battle(std::uint64_t seed) {
  auto world = std::make_unique<World>();
  world->random().reseed(seed);
  tilefall::install_game(*world, {.window = false, .font_text = false});
  return world;
}

// The result is what a playback is compared with; the tests may alter the recording before they
// play it.
struct Recorded {
  autopilot::BattleResult result;
  autopilot::Recording recording;
};

// Plays `seconds` of seed `seed` with the fair autopilot, recording it.
Recorded Record(std::uint64_t seed, double seconds) {
  auto world = Battle(seed);
  autopilot::BattlePlan plan;
  plan.skill = autopilot::SkillNamed("fair");
  plan.frame_time = 0.02f;
  plan.limit_seconds = seconds;
  std::optional<autopilot::Recorder> recorder;
  autopilot::FrameHooks hooks;
  hooks.before = [&](World& w, int, float&) {
    if (!recorder) recorder.emplace(w, seed);
    return true;
  };
  hooks.after = [&](World& w, int frame) { recorder->After(w, frame, plan.frame_time); };
  Recorded out;
  out.result = autopilot::PlayBattle(*world, seed, plan, hooks);
  out.recording = recorder->Finish(*world, out.result.frames, out.result.ending);
  return out;
}

// An empty `difference` means that the playback matched the recording to its end.
struct Replayed {
  autopilot::BattleResult result;
  std::string difference;
  std::string note;  // about the battle scene, before it played
};

// Plays a recording back in a fresh world, as `tilefall --replay` does.
Replayed Replay(const autopilot::Recording& r) {
  auto world = Battle(r.seed);
  world->input().set_screen_size(r.screen);
  autopilot::Playback playback(r);
  autopilot::BattlePlan plan;
  plan.limit_seconds = 1e6;
  std::string note;
  bool checked = false;
  autopilot::FrameHooks hooks;
  hooks.before = [&](World& w, int frame, float& dt) {
    if (!checked) {
      checked = true;
      note = playback.SceneNote(w);
    }
    return playback.Before(w, frame, dt);
  };
  hooks.after = [&](World& w, int frame) { playback.After(w, frame); };
  Replayed out;
  out.result = autopilot::PlayBattle(*world, r.seed, plan, hooks);
  playback.Finish(*world, out.result.frames, out.result.ending);
  out.difference = playback.difference();
  out.note = note;
  return out;
}

// Silences the log for a scope, also when an ASSERT leaves the test early. It ends by switching
// the log on, whatever the state was before, so two of these should not be nested.
struct Quiet {
  Quiet() { set_log_quiet(true); }
  ~Quiet() { set_log_quiet(false); }
};

}  // namespace

TEST(Replay, ARecordedBattlePlaysBackFrameForFrameFromItsFile) {
  Quiet quiet;
  const Recorded rec = Record(11, 15);
  int presses = 0;
  for (const auto& [frame, f] : rec.recording.frames) presses += static_cast<int>(f.pointer.size());
  EXPECT_GT(presses, 0) << "the autopilot's touches are in the recording";

  std::string error;
  // The playback runs from the written text and not from the object in memory, so a value that
  // lost precision in the file would show up as a difference.
  const auto read = autopilot::Recording::Read(rec.recording.Write(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->Write(), rec.recording.Write()) << "the file reads back to the same recording";

  const Replayed again = Replay(*read);
  EXPECT_EQ(again.difference, "");
  EXPECT_TRUE(again.result.SameBattle(rec.result)) << autopilot::LineText(rec.result) << "\n"
                                                   << autopilot::LineText(again.result);
}

TEST(Replay, ABattleThatGoesAnotherWaySaysAtWhichFrame) {
  Quiet quiet;
  Recorded rec = Record(11, 6);
  // As if another build's battle had gone another way from frame 239 on.
  auto& noted = rec.recording.frames[239];
  // The checksum is optional, and looking up a frame that was not recorded adds an empty entry, so
  // this must hold before the value is changed. Frame 239 lies within the 300 frames of 6 s.
  ASSERT_TRUE(noted.checksum);
  *noted.checksum ^= 1;
  const Replayed again = Replay(rec.recording);
  EXPECT_NE(again.difference.find("no longer replays"), std::string::npos) << again.difference;
  EXPECT_NE(again.difference.find("at frame 239"), std::string::npos) << again.difference;
  // Frames count from 0, so stopping after frame 239 makes 240.
  EXPECT_EQ(again.result.frames, 240) << "it stops at the first difference";
}

TEST(Replay, ARecordingOfAnotherBattleSceneIsNotedAndJudgedByItsStates) {
  Quiet quiet;
  Recorded rec = Record(11, 4);
  // Only the scene value changes; the checksums stay as recorded, so there is a note but no
  // difference.
  rec.recording.scene ^= 0x40;  // as if the scene's looks had changed since
  rec.recording.build = "v0-old";
  const Replayed same = Replay(rec.recording);
  EXPECT_NE(same.note.find("recorded by build v0-old on a battle scene that differs"), std::string::npos) << same.note;
  EXPECT_EQ(same.difference, "") << "the battle itself still goes as recorded";
  EXPECT_TRUE(same.result.SameBattle(rec.result));

  // Now a state differs as well, at frame 119 of the 200 in 4 s, and the message has to name the
  // build and the frame.
  rec.recording.frames[119].checksum = *rec.recording.frames[119].checksum ^ 1;
  const Replayed other = Replay(rec.recording);
  EXPECT_NE(other.difference.find("recorded by v0-old): the battle differs from the recording at frame 119"),
            std::string::npos) << other.difference;
}

TEST(Replay, FilesThatAreNotRecordingsGetAClearError) {
  const std::string head = "tilefall-replay 1\nbuild x\nscene 00ff\nseed 3\n";
  struct Case {
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"", "not a Tilefall recording"},
      {"PNG\n", "not a Tilefall recording"},
      {head, "cut short"},
      {head + "p 3 press 1 2 0\nend 4 00 Victory\n", "line 5 has an unknown pointer event"},
      {head + "p 3 down 1 2 12\nend 4 00 Victory\n", "line 5 has a bad pointer event"},
      {head + "dt 0 -1\nend 4 00 Victory\n", "line 5 has a bad frame time"},
      {head + "c -2 00\nend 4 00 Victory\n", "line 5 has a bad frame number"},
      {head + "c 5 zz\nend 4 00 Victory\n", "line 5 has a bad checksum"},
      {head + "seed twelve\nend 4 00 Victory\n", "line 5 has a bad number"},
      {head + "jump 3\nend 4 00 Victory\n", "line 5 is not part of a recording"},
      {head + "end 4 00 Victory\np 5 up 1 2 0\n", "line 6 comes after the end"},
      {head + "end 4 00 Defeat (bored)\n", "line 5 has an unknown outcome"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(autopilot::Recording::Read(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n-> " << error;
  }
  std::string error;
  const auto fine = autopilot::Recording::Read(head + "dt 0 0x1.47ae14p-6\np 3 down 540 576 0\nend 4 0a Victory\n", error);
  ASSERT_TRUE(fine) << error;
  EXPECT_EQ(fine->seed, 3u);
  EXPECT_EQ(fine->end_frame, 4);
  EXPECT_EQ(fine->outcome, BattleEndCause::Victory);
  EXPECT_FLOAT_EQ(*fine->frames.at(0).dt, 0.02f);
  EXPECT_EQ(fine->frames.at(3).pointer.size(), 1u);
  // Every end a battle can have reads back as the one written.
  for (const std::optional<BattleEndCause> end :
       {std::optional<BattleEndCause>{}, std::optional{BattleEndCause::Fell}, std::optional{BattleEndCause::ShotDown}}) {
    autopilot::Recording r = *fine;
    r.outcome = end;
    const auto back = autopilot::Recording::Read(r.Write(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->outcome, end) << autopilot::OutcomeText(end);
  }
}

TEST(Replay, ADifferenceNamesTheFramesBetweenTheLastMatchingCheckAndTheFirstDifferingOne) {
  Quiet quiet;
  const Recorded rec = Record(11, 6);
  struct Case {
    int spoiled;       // the check noted wrong
    std::string says;  // where the difference arose
  };
  const Case cases[] = {
      {239, "differs from the recording at frame 239; it last matched at frame 179, so it arose in frames 180 to 239"},
      {59, "differs from the recording at frame 59; no check matched before it, so it arose in frames 0 to 59"},
  };
  for (const Case& c : cases) {
    autopilot::Recording r = rec.recording;
    ASSERT_TRUE(r.frames[c.spoiled].checksum);
    *r.frames[c.spoiled].checksum ^= 1;
    const Replayed again = Replay(r);
    EXPECT_NE(again.difference.find(c.says), std::string::npos) << again.difference;
  }
  // Over 300 frames, the last check after frame 299: an end noted wrong differs after those checks.
  Recorded longer = Record(11, 6.5);
  const int end = longer.recording.end_frame;
  ASSERT_GT(end, 310);
  longer.recording.end_checksum ^= 1;
  const Replayed again = Replay(longer.recording);
  EXPECT_NE(again.difference.find("the recording ends at frame " + std::to_string(end)), std::string::npos) << again.difference;
  EXPECT_NE(again.difference.find("it last matched at frame 299, so it arose in frames 300 to " + std::to_string(end - 1)),
            std::string::npos) << again.difference;
}

TEST(Replay, OnlyARecordingOfAnotherBuildBlamesTheBuild) {
  Quiet quiet;
  Recorded rec = Record(11, 3);
  ASSERT_EQ(rec.recording.build, autopilot::BuildId());
  *rec.recording.frames[119].checksum ^= 1;
  const Replayed own = Replay(rec.recording);
  EXPECT_NE(own.difference.find("no longer replays, though this same build (" + autopilot::BuildId() + ") recorded it"),
            std::string::npos) << own.difference;
  EXPECT_EQ(own.difference.find("in this build"), std::string::npos) << own.difference;

  rec.recording.build = "v0-old";
  const Replayed old = Replay(rec.recording);
  EXPECT_NE(old.difference.find("no longer replays in this build (" + autopilot::BuildId() + "; recorded by v0-old)"),
            std::string::npos) << old.difference;
}

TEST(Replay, ARecordingOfAnotherBuildThatReplaysIsNoted) {
  Quiet quiet;
  Recorded rec = Record(11, 2);
  EXPECT_EQ(autopilot::Playback(rec.recording).BuildNote(), "") << "this build's own recording";
  rec.recording.build = "v0-old";
  const Replayed old = Replay(rec.recording);
  EXPECT_EQ(old.difference, "");
  EXPECT_EQ(autopilot::Playback(rec.recording).BuildNote(),
            "it was recorded by build v0-old, not by this build (" + autopilot::BuildId() + ")");
}

TEST(Replay, OnlyABoundedRegularFileIsReadAsARecording) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tilefall_replay_files_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string head = "tilefall-replay 1\nbuild x\nscene 00ff\nseed 3\n";
  const fs::path fifo = dir / "pipe.tfr";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = dir / "big.tfr";
  std::ofstream(big) << head;
  fs::resize_file(big, autopilot::kMaxRecordingBytes + 1);
  const fs::path tiny = dir / "tiny.tfr";
  std::ofstream(tiny) << head << "dt 0 1e-30\nend 100000000 00 Victory\n";
  const fs::path fine = dir / "fine.tfr";
  std::ofstream(fine) << head << "dt 0 0x1.47ae14p-6\nend 4 0a Victory\n";
  struct Case {
    fs::path file;
    std::string says;
  };
  const Case cases[] = {
      {fifo, "it is not a regular file"},  // opened without waiting for a writer
      {"/dev/zero", "it is not a regular file"},
      {big, "it is larger than 16777216 bytes"},
      {dir, "it is a folder"},
      {dir / "none.tfr", "there is no such file"},
      {tiny, "line 5 has a bad frame time (not from 0.001 to 1 s): \"dt 0 1e-30\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(autopilot::Recording::ReadFile(c.file, error)) << c.file;
    EXPECT_EQ(error, c.says) << c.file;
  }
  std::string error;
  const auto read = autopilot::Recording::ReadFile(fine, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->end_frame, 4);
  EXPECT_TRUE(fs::is_fifo(fifo));
  fs::remove_all(dir);
}
