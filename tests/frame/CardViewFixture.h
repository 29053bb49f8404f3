// The frame's fixture for tests of the card view: the lists of open and recovered cardfiles, the
// untitled cardfile's working file and the untitled notebook's journal, and the fonts file are removed before and after each test,
// so that nothing of a test is opened again by a later test's start, which then is a first start
// as the user sees one.
#pragma once

#include <string>

#include "FrameTestFixture.h"
#include "cardfile/CardFontsFile.h"
#include "cardfile/CardfileState.h"
#include "platform/sys/File.h"

namespace frametest {

class CardViewTest : public FrameTest {
 protected:
  void SetUp() override
  {
    FrameTest::SetUp();
    ForgetCardfileLists();
    // The open cardfile and the fonts of the test before are not this program's.
    card::InitCardFileState(card::OpenCardfile());
    card::BookFontSlots().clear();
  }
  void TearDown() override
  {
    FrameTest::TearDown();
    ForgetCardfileLists();
  }
  // A path in a folder of its own: no working file of an earlier test lies beside it.
  static std::string FreshCardfilePath(const std::string& name)
  {
    static int made = 0;
    const std::string folder = DataFolder() + "cards-" + std::to_string(++made);
    sys::CreateFolderTree(folder, 0700);
    return folder + "/" + name;
  }
  static void ForgetCardfileLists()
  {
    for (const char* list : {"cardset.dat", "cardset.old", "cardrecv.dat", "cardopen.dat", "Untitled.hcw", "Untitled.hnj", "bookfont.dat"})
      sys::DeleteFilePath(DataFolder() + list);
  }
};

}  // namespace frametest
