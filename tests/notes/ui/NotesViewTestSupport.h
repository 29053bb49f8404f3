// A notes book in a private folder, in a top-level window of its own, for the offscreen tests
// of the notes view.
#pragma once

#include "notes/NotesFileName.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotePageCommands.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/Settings.h"
#include "platform/win/RichEdit.h"
#include "platform/win/TestSupport.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class NotesViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/notesview-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    halvern_test::PointUserFoldersInto(dir_ + "/user");
    sys::ReloadSettingsForTest();
    notes::SetNotesDataFolder(dir_ + "/data");
    std::filesystem::create_directories(dir_ + "/data");
    hv::test::Init();
    hv::test::ClearMessageBoxes();
    Start();
  }
  void TearDown() override {
    Stop();
    std::filesystem::remove_all(dir_);
  }

  // The notes book as the program makes it at start (the remembered set opened).
  void Start() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "NotesViewTestMain";
      RegisterClassA(&wc);
      registered = true;
    }
    notes::TheNotes() = notes::NotesView{};
    notes::TheNotes().ask.message = [this](const std::string& text, UINT) {
      messages_.push_back(text);
      return answer_;
    };
    main_ = CreateWindowExA(0, "NotesViewTestMain", "Notes", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 900, 560, nullptr,
                            nullptr, nullptr, nullptr);
    book_ = notes::CreateNoteBookWindow(nullptr, main_);
    ASSERT_NE(book_, nullptr);
    ShowWindow(main_, SW_SHOW);
    ShowWindow(book_, SW_SHOW);
    hv::test::PumpUntilIdle();
  }
  // The program ends (nothing is saved that was not saved).
  void Stop() {
    if (main_) DestroyWindow(main_);
    main_ = book_ = nullptr;
    hv::test::PumpUntilIdle();
    notes::TheNotes() = notes::NotesView{};
  }

  notes::NotesView& V() { return notes::TheNotes(); }
  notes::NotesBook& B() { return notes::TheNotes().book; }
  HWND Subject() { return notes::GetPageSubjectEdit(); }
  HWND Body() { return notes::GetPageBodyEdit(); }
  std::string Set() const { return dir_ + "/book.hnf"; }

  // Types a page (on the blank page when one is pending, else on a new one) and stores it.
  void AddNote(const std::string& subject, const std::string& body) {
    if (!B().blankPagePending) {
      ASSERT_EQ(notes::NewNotePage(), 1);
    }
    SetWindowTextA(Subject(), subject.c_str());
    SetWindowTextA(Body(), body.c_str());
    SendMessageA(Subject(), EM_SETMODIFY, TRUE, 0);
    SendMessageA(Body(), EM_SETMODIFY, TRUE, 0);
    ASSERT_EQ(notes::CommitCurrentPage(), 1);
  }
  std::vector<std::string> Subjects() {
    std::vector<std::string> out;
    for (int i = B().rangeStart; i < B().rangeEnd; ++i)
      out.push_back(notes::CachedSubjectOf(B().set.entries[static_cast<std::size_t>(i)]));
    return out;
  }

  std::string dir_;
  HWND main_ = nullptr;
  HWND book_ = nullptr;
  std::vector<std::string> messages_;
  int answer_ = IDOK;
};
