// Sound playback: the built chime loads and really starts where an audio output exists, the
// bell rings where none does or the file cannot play, and the recorder seam catches requests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fstream>
#include <iterator>

#include "platform/sound/Sound.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/win/TestSupport.h"

namespace {

const std::string kChime = std::string(HALVERN_BIN_DIR) + "/chime.wav";

// Lets the effect load; true once the request left the loading state.
bool WaitForOutcome(int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (sound::LastOutcome() == sound::Outcome::Loading && timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return sound::LastOutcome() != sound::Outcome::Loading;
}

class PlatformSound : public ::testing::Test {
 protected:
  void SetUp() override {
    hv::test::Init();
    hv::test::EnableTestMode();
    sound::SetSoundRecorder({});
  }
  void TearDown() override {
    PlaySoundA(nullptr, nullptr, 0);
    sound::SetSoundRecorder({});
  }
};

TEST_F(PlatformSound, TheChimeIsAValidWaveFile) {
  std::string bytes;
  ASSERT_TRUE(sys::ReadWholeFile(kChime, bytes));
  ASSERT_GT(bytes.size(), 10000u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
}

TEST_F(PlatformSound, TheChimeStartsPlayingWhereAnOutputExistsElseTheBellRings) {
  const int beeps = hv::test::BeepCount();
  ASSERT_TRUE(PlaySoundA(kChime.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT));
  ASSERT_TRUE(WaitForOutcome());
  if (sound::HasAudioOutput()) {
    // Either the effect plays, or the device refused it and the bell stood in: never silence.
    EXPECT_TRUE(sound::LastOutcome() == sound::Outcome::Playing ||
                (sound::LastOutcome() == sound::Outcome::Bell && hv::test::BeepCount() == beeps + 1));
  } else {
    EXPECT_EQ(sound::LastOutcome(), sound::Outcome::Bell);
    EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  }
}

// The player module is loaded from beside the program at the first sound that could play.
TEST_F(PlatformSound, ASoundLoadsThePlayerModuleFromBesideTheProgram) {
  ASSERT_TRUE(PlaySoundA(kChime.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT));
  ASSERT_TRUE(WaitForOutcome());
  std::ifstream in("/proc/self/maps");
  const std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(maps.find(std::string(HALVERN_BIN_DIR) + "/libhv_sound_player.so"), std::string::npos);
  EXPECT_NE(maps.find("libQt6Multimedia"), std::string::npos);
}

TEST_F(PlatformSound, AMissingFileIsRefusedWithNoDefaultAndRingsTheBellOtherwise) {
  const int beeps = hv::test::BeepCount();
  EXPECT_FALSE(PlaySoundA("/nonexistent/alarm.wav", nullptr, SND_ASYNC | SND_NODEFAULT));
  EXPECT_EQ(hv::test::BeepCount(), beeps);
  EXPECT_TRUE(PlaySoundA("/nonexistent/alarm.wav", nullptr, SND_ASYNC));
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
}

TEST_F(PlatformSound, AFileThatIsNoSoundNeverLeavesSilence) {
  char pattern[] = "/tmp/hv-sound-XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  const std::string bad = folder + "/broken.wav";
  ASSERT_TRUE(sys::ReplaceFileAtomically(bad, "RIFF this is not a wave"));
  const int beeps = hv::test::BeepCount();
  ASSERT_TRUE(PlaySoundA(bad.c_str(), nullptr, SND_ASYNC));
  ASSERT_TRUE(WaitForOutcome());
  EXPECT_EQ(sound::LastOutcome(), sound::Outcome::Bell);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  sys::DeleteFilePath(bad);
  ::rmdir(folder.c_str());
}

TEST_F(PlatformSound, TheRecorderReceivesRequestsAndNothingPlays) {
  std::vector<std::string> heard;
  sound::SetSoundRecorder([&](const std::string& path, DWORD flags) {
    heard.push_back(path);
    EXPECT_TRUE(flags & SND_ASYNC);
  });
  EXPECT_TRUE(PlaySoundA(kChime.c_str(), nullptr, SND_ASYNC));
  EXPECT_EQ(heard, std::vector<std::string>{kChime});
  EXPECT_EQ(sound::LastOutcome(), sound::Outcome::Recorded);
}

}  // namespace
