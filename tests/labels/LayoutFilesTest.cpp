/*
 * Runs loads and saves of label format and envelope layout files in a real temporary folder and
 * compares the bytes left on disk. A load records what it found in a LayoutFileState, and the
 * outcome of the next save depends on that state. So a test that saves loads first and passes on
 * the same object. Injected failures and a killed child process check that an interrupted save
 * leaves whole files.
 */
#include "labels/LayoutFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "tests/labels/LabelsTestSupport.h"
#include "tests/support/UserFolders.h"

namespace {

using namespace labels;
constexpr const char* kTag = "HVLAY1";

struct Fixture {
  labels_test::TempFolder dir;
  // Uses dir in its initializer, so it has to stay declared after dir: members are initialized in
  // declaration order.
  LayoutFilePaths paths{dir.File("labels.lbf"), dir.File("labels.lbk")};
};

// Repeats one default record, so files of different counts differ in length. With no records the
// selection is 255, as after loading a missing file.
std::string Formats(const char* name, int count) {
  LabelFormatFile f;
  for (int i = 0; i < count; ++i) f.records.push_back(DefaultLabelFormat(name));
  f.selected = count ? 0 : 255;
  return EncodeLabelFormatFile(f, kTag);
}

std::string Read(const std::string& path) {
  std::string s;
  sys::ReadWholeFile(path, s);
  return s;
}

TEST(LabelsLayoutFiles, AMissingFileGivesTheDefaultAndSavesTenBytes) {
  Fixture fx;
  LabelFormatFile f;
  LayoutFileState st;
  ASSERT_EQ(LoadLabelFormats(fx.paths, kTag, f, st), 1);
  EXPECT_EQ(st.code, kLayoutMissing);
  EXPECT_TRUE(f.records.empty());
  EXPECT_EQ(f.selected, 255);
  ASSERT_EQ(SaveLayoutFile(fx.paths, EncodeLabelFormatFile(f, kTag), st), kLayoutOk);
  const std::string bytes = Read(fx.paths.current);
  ASSERT_EQ(bytes.size(), 10u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[9]), 255);
  EXPECT_FALSE(sys::FileExists(fx.paths.backup));
}

TEST(LabelsLayoutFiles, SavingTwiceKeepsOneBackupOfTheFileBeforeTheSecondSave) {
  Fixture fx;
  LayoutFileState st;
  LabelFormatFile f;
  ASSERT_EQ(LoadLabelFormats(fx.paths, kTag, f, st), 1);
  ASSERT_EQ(SaveLayoutFile(fx.paths, Formats("One", 1), st), kLayoutOk);
  ASSERT_EQ(SaveLayoutFile(fx.paths, Formats("Two", 2), st), kLayoutOk);
  // The first save has nothing to back up, the second backs up One and the third replaces that
  // with Two, so the backup stays one save behind.
  ASSERT_EQ(SaveLayoutFile(fx.paths, Formats("Three", 3), st), kLayoutOk);
  EXPECT_EQ(Read(fx.paths.current), Formats("Three", 3));
  EXPECT_EQ(Read(fx.paths.backup), Formats("Two", 2));
  EXPECT_EQ(sys::ListFolder(fx.dir.Path()).size(), 2u) << "no temporary file is left";
}

TEST(LabelsLayoutFiles, UnchangedBytesAreNotWritten) {
  Fixture fx;
  ASSERT_TRUE(sys::ReplaceFileAtomically(fx.paths.current, Formats("One", 1)));
  LabelFormatFile f;
  LayoutFileState st;
  ASSERT_EQ(LoadLabelFormats(fx.paths, kTag, f, st), 1);
  // The encoded bytes equal those on disk. A rewrite would have turned the old file into a backup,
  // so its absence shows that nothing was written.
  ASSERT_EQ(SaveLayoutFile(fx.paths, EncodeLabelFormatFile(f, kTag), st), kLayoutOk);
  EXPECT_FALSE(sys::FileExists(fx.paths.backup)) << "an unchanged file makes no backup";
}

TEST(LabelsLayoutFiles, ADamagedFileIsReadFromItsBackupAndRepairedAtTheNextSave) {
  Fixture fx;
  // The length is given because the literal holds zero bytes. The count at byte 8 promises five
  // records, 720 bytes, but none follow, which gives kLayoutShort.
  ASSERT_TRUE(sys::ReplaceFileAtomically(fx.paths.current, std::string("HVLAY1\0\0\x05\x00", 10)));
  ASSERT_TRUE(sys::ReplaceFileAtomically(fx.paths.backup, Formats("Kept", 2)));
  LabelFormatFile f;
  LayoutFileState st;
  ASSERT_EQ(LoadLabelFormats(fx.paths, kTag, f, st), 1);
  EXPECT_TRUE(st.fromBackup);
  EXPECT_EQ(st.code, kLayoutShort);
  ASSERT_EQ(f.records.size(), 2u);
  EXPECT_EQ(f.records[0].Name(), "Kept");
  // The state still says fromBackup, so this save writes the current file without first copying
  // the damaged one over the backup.
  ASSERT_EQ(SaveLayoutFile(fx.paths, EncodeLabelFormatFile(f, kTag), st), kLayoutOk);
  EXPECT_EQ(Read(fx.paths.current), Formats("Kept", 2));
  EXPECT_EQ(Read(fx.paths.backup), Formats("Kept", 2)) << "the damaged file never replaces the sound backup";
}

TEST(LabelsLayoutFiles, WithBothDamagedNothingIsRewritten) {
  Fixture fx;
  ASSERT_TRUE(sys::ReplaceFileAtomically(fx.paths.current, std::string("WRONGTAG\x01\x00", 10)));
  ASSERT_TRUE(sys::ReplaceFileAtomically(fx.paths.backup, "short"));
  EnvelopeLayoutFile e;
  LayoutFileState st;
  EXPECT_EQ(LoadEnvelopeLayouts(fx.paths, kTag, e, st), 0);
  EXPECT_TRUE(st.blocked);
  EXPECT_EQ(st.code, kLayoutShort);
  EXPECT_NE(SaveLayoutFile(fx.paths, "anything", st), kLayoutOk);
  EXPECT_EQ(Read(fx.paths.current), std::string("WRONGTAG\x01\x00", 10));
  EXPECT_EQ(Read(fx.paths.backup), "short");
}

TEST(LabelsLayoutFiles, AFailedRewriteChangesNeitherFile) {
  for (const sys::AtomicStep step : {sys::AtomicStep::Write, sys::AtomicStep::Rename}) {
    for (int nth : {1, 2}) {
      Fixture fx;
      ASSERT_TRUE(sys::ReplaceFileAtomically(fx.paths.current, Formats("Current", 1)));
      ASSERT_TRUE(sys::ReplaceFileAtomically(fx.paths.backup, Formats("Backup", 1)));
      LabelFormatFile f;
      LayoutFileState st;
      ASSERT_EQ(LoadLabelFormats(fx.paths, kTag, f, st), 1);
      // Armed after the files are seeded and loaded, so the failure falls in the save. The old
      // backup must survive with nth 2 as well, so no new backup may stay behind when a later step
      // fails.
      sys::InjectAtomicFailureForTest(step, nth);
      EXPECT_NE(SaveLayoutFile(fx.paths, Formats("New", 2), st), kLayoutOk);
      sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
      EXPECT_EQ(Read(fx.paths.current), Formats("Current", 1)) << nth;
      EXPECT_EQ(Read(fx.paths.backup), Formats("Backup", 1)) << nth;
    }
  }
}

TEST(LabelsLayoutFiles, AKilledSaveLeavesEachFileWholeOldOrNew) {
  Fixture fx;
  const std::string oldBytes = EncodeEnvelopeLayoutFile(DefaultEnvelopeLayout("Old", "a", "b", "Sans"), kTag);
  EnvelopeLayoutFile grown = DefaultEnvelopeLayout("New", "c", "d", "Sans");
  grown.entries[0].count = 8;
  // Doubles the four default elements so that their number matches the count of 8 set above.
  for (int i = 0; i < 4; ++i) grown.elements.push_back(grown.elements[i]);
  const std::string newBytes = EncodeEnvelopeLayoutFile(grown, kTag);
  std::mt19937 rng(7);
  for (int run = 0; run < 200; ++run) {
    ASSERT_TRUE(sys::ReplaceFileAtomically(fx.paths.current, oldBytes));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child leaves through _exit, which skips the exit handlers and static destructors
      // inherited from the test runner.
      LayoutFileState st;
      EnvelopeLayoutFile e;
      if (LoadEnvelopeLayouts(fx.paths, kTag, e, st) != 1) ::_exit(2);
      ::_exit(SaveLayoutFile(fx.paths, newBytes, st) == kLayoutOk ? 0 : 3);
    }
    // Waits 0 to 2999 microseconds, so over 200 runs the kill can land before, during or after the
    // save.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string cur = Read(fx.paths.current);
    EXPECT_TRUE(cur == oldBytes || cur == newBytes) << run;
    // The kill may come before the backup is made, so it can be absent; if present it must hold
    // the whole old file.
    if (sys::FileExists(fx.paths.backup)) {
      EXPECT_EQ(Read(fx.paths.backup), oldBytes) << run;
    }
    EnvelopeLayoutFile e;
    LayoutFileState st;
    EXPECT_EQ(LoadEnvelopeLayouts(fx.paths, kTag, e, st), 1);
    EXPECT_FALSE(st.fromBackup);
    sys::DeleteFilePath(fx.paths.backup);
  }
}

}  // namespace

namespace {

// A rewrite killed before its rename left a temporary beside the file or its backup: the next
// load of the run removes both, and a file of another name stays.
TEST(LabelsLayoutFiles, TemporariesOfAKilledRewriteGoWhenTheFilesAreLoaded) {
  Fixture fx;
  const halvern_test::ScopedRuntimeFolder runtime(fx.dir.Path());  // no other copy's lock counts
  // A temporary is named after its target: a dot, the target's name, another dot and six
  // characters. The third belongs to envelope.lbf, which is not one of the fixture's paths.
  const std::string stale = fx.dir.File(".labels.lbf.Q3xk9a"), staleBackup = fx.dir.File(".labels.lbk.Zp07Lm"),
                    other = fx.dir.File(".envelope.lbf.Q3xk9a");
  for (const std::string& path : {stale, staleBackup, other}) ASSERT_TRUE(sys::ReplaceFileAtomically(path, "half"));
  LabelFormatFile f;
  LayoutFileState st;
  ASSERT_EQ(LoadLabelFormats(fx.paths, kTag, f, st), 1);
  EXPECT_FALSE(sys::FileExists(stale));
  EXPECT_FALSE(sys::FileExists(staleBackup));
  EXPECT_TRUE(sys::FileExists(other));
}

}  // namespace
