// A private folder for each notes test, with the user's folders pointed into it.
#pragma once

#include "platform/maker/TimeLibrary.h"

#include "notes/NotesFileName.h"
#include "notes/NotesSave.h"
#include "notes/NotesSet.h"
#include "notes/NotesStrings.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A file's bytes, and a file made of `bytes`.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
inline void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Leaves beside the set `name` the working files of an earlier run that was killed: three notes
// named `prefix`-0, -1, -2 in a folder 9 of their own, which only that set's working folder list
// knows.
inline void PlantForeignWorkingFiles(const std::string& name, const std::string& prefix) {
  notes::NotesSet foreign = notes::NewNotesSet();
  foreign.name = name;
  foreign.folders.push_back(notes::MakeFolderEntry("Foreign", 0, 0, notes::kDefaultFolderFlags, 9));
  for (int k = 0; k < 3; ++k) {
    notes::NoteIndexEntry e;
    e.flags = notes::kEntryNew;
    e.folderId = 9;
    e.created = 77;
    e.identity = notes::NewNoteIdentity();
    foreign.entries.push_back(e);
    ASSERT_TRUE(notes::WriteNoteRecord(foreign, foreign.entries.size() - 1, prefix + "-" + std::to_string(k),
                                       "not of this set", 77));
  }
  ASSERT_TRUE(notes::WriteWorkingFolderList(foreign));
}

class NotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/notestest-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    halvern_test::PointUserFoldersInto(dir_ + "/user");
    notes::SetNotesDataFolder(dir_ + "/user/XDG_DATA_HOME");
    name_ = dir_ + "/book.hnf";
    // The time library as a fresh process has it, whatever zone an earlier test chose.
    zn::ConfigureTimeLibrary(zn::TimeLibraryConfig{});
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string File(unsigned ext) const { return notes::MakeNotesFileName(name_, ext); }
  // A set of `name_` opened fresh.
  notes::NotesSet Open(notes::OpenResult* result = nullptr, std::int32_t now = 1000) const {
    notes::NotesSet set;
    notes::OpenResult r = notes::OpenNotesSet(name_, set, now);
    if (result) *result = r;
    return set;
  }
  // Appends a new note of folder `folderId` with the given streams to the set's working records.
  static std::size_t AddNote(notes::NotesSet& set, const std::string& subject, const std::string& body,
                             std::int16_t folderId = 0, std::int32_t created = 500) {
    notes::NoteIndexEntry e;
    e.flags = notes::kEntryNew;
    e.folderId = folderId;
    e.created = created;
    e.identity = notes::NewNoteIdentity();
    set.entries.push_back(e);
    EXPECT_TRUE(notes::WriteNoteRecord(set, set.entries.size() - 1, subject, body, created));
    return set.entries.size() - 1;
  }
  static bool SaveNotesFileForTest(notes::NotesSet& set) { return notes::SaveNotesFile(set, set.name).ok; }
  static std::string SubjectOf(const notes::NotesSet& set, std::size_t i) {
    std::string s, b;
    EXPECT_TRUE(notes::ReadNoteStreams(set, set.entries[i], s, b));
    return s;
  }
  static std::string BodyOf(const notes::NotesSet& set, std::size_t i) {
    std::string s, b;
    EXPECT_TRUE(notes::ReadNoteStreams(set, set.entries[i], s, b));
    return b;
  }

  std::string dir_;
  std::string name_;
};
