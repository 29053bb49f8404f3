// The labels dialog's test fixture: a card file of its own, the test printer writing PDFs into
// a folder of the test, the main window, the labels' scratch file, and scripted dialogs.
#pragma once

#include <gtest/gtest.h>

#include "labels/ui/LabelsDialog.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <algorithm>
#include <functional>

#include "cardfile/CardCommit.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardListSelection.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "labels/LayoutEditing.h"
#include "labels/ui/LabelCardGathering.h"
#include "labels/ui/LabelPreview.h"
#include "labels/ui/LabelServices.h"
#include "platform/maker/ui/LayoutEditor.h"
#include "platform/maker/ui/LayoutLibrary.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/Printers.h"
#include "platform/win/TestSupport.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "print/PrintJob.h"
#include "cardfile/CardStrings.h"
#include "tests/labels/ui/DialogScripts.h"

namespace labels_test {

using namespace labels;

inline LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }


// Adds a card with `text` to the open card file; its number.
inline int AddCard(card::OpenCardfileState& st, const std::string& text) {
  // A new card book already holds one placeholder entry in its index while hasCards is false, so
  // the first text goes into that entry. Later texts append a fresh entry: three calls give three
  // cards, not four.
  if (st.hasCards) {
    card::CardIndexEntry entry{};
    card::MakePlaceholderEntry(st, entry);
    st.hasCards = true;  // making a placeholder entry clears it
    st.index.push_back(entry);
    st.currentCard = st.CardCount() - 1;
  }
  // The commit works on the current entry, so the indexed one has to be copied there before the
  // edits are applied.
  st.currentEntry = st.index[static_cast<std::size_t>(st.currentCard)];
  card::CardEdits edits;
  edits.text = text;
  edits.textModified = true;
  // EXPECT and not ASSERT, since an ASSERT can stand only in a function returning void.
  EXPECT_EQ(card::CommitCurrentCard(st, edits), 1);
  // The number holds until the next card is added, because the index is kept sorted: Young is card
  // 0 when it is alone and card 2 once Adams and Moss are in.
  return st.currentCard;
}

// A layout with one field list of two lines. Each marker in the text takes the next entry of
// fields, so the first line prints field 0 and the second field 1, which are Name and Street in
// the card book that SetUp makes.
inline EditedLayout NameAndStreet() {
  EditedLayout e;
  e.name = "Address";
  e.width = 2.5;
  e.height = 1;
  LayoutElement el;
  el.kind = kKindFieldList;
  el.SetText(std::string(1, kFieldMarker) + "\r" + std::string(1, kFieldMarker));
  el.fields[0] = 0;
  el.fields[1] = 1;
  el.fieldCount = 2;
  el.left = 6;
  el.top = 6;
  el.right = 234;
  el.bottom = 90;
  el.fontSlot = 1;
  el.pointSize = 8;
  el.SetFace("Sans Serif");
  e.elements.push_back(el);
  // The ordinals run parallel to the elements: whoever adds an element has to add an ordinal too.
  e.ordinals.push_back(0);
  return e;
}

// Gives each test its own folders, printer and card book. Much of the state behind the dialog is
// global to the process, so SetUp resets it and TearDown undoes the printer and window settings.
class LabelsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    const std::string base = home_.path().toStdString();
    // The variables must point into the temporary folder before hv::test::Init runs, so that
    // settings are not read from or written to the real home. The folders are open to their owner
    // alone, as XDG_RUNTIME_DIR requires.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
      const std::string dir = base + "/" + var;
      QDir().mkpath(QString::fromStdString(dir));
      QFile::setPermissions(QString::fromStdString(dir),
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      setenv(var, dir.c_str(), 1);
    }
    hv::test::Init();
    hv::test::ClearMessageBoxes();
    hv::HideDesktopPrinters(true);
    hv::SetPdfPrinterFolder(out_.path().toStdString());
    UsePrinter(99);
    // A window class stays registered for the whole process while SetUp runs for every test, and
    // registering the same name again would fail.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = MainProc;
      wc.lpszClassName = "HvLabelsDialogTestMain";
      RegisterClassA(&wc);
      registered = true;
    }
    main_ = CreateWindowExA(0, "HvLabelsDialogTestMain", "Halvern Desktop", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                            nullptr, nullptr, nullptr, nullptr);
    ShowWindow(main_, SW_SHOW);
    frame::Frame().mainWindow = main_;
    if (!frame::Frame().resources) frame::Frame().resources = LoadLibraryA("uitext.dll");
    LoadLibraryA("pickfloa");
    // These globals outlive a test, so a job left by the one before must not be taken for this
    // one's.
    print::Held() = print::HeldPrinter{};
    print::JobState() = print::PrintJobState{};
    QDir().mkpath(home_.path() + "/data");
    card::SetCardDataFolder(base + "/data/");
    card::OpenCardfileState& st = card::OpenCardfile();
    st = card::OpenCardfileState{};
    card::InitCardFileState(st);
    ASSERT_EQ(card::NewCardBook(st, "Name\r\nStreet\r\n"), 1);
    card::CardSelection().Clear();
    CurrentLabelJob() = LabelJob{};
    PendingLabelRun() = LabelRunSetup{};
    ASSERT_EQ(OpenLabelScratchFile(), 1);
  }
  void TearDown() override {
    CloseLabelScratchFile();
    labels_test::ClearScripts();
    frame::Frame().mainWindow = nullptr;
    // TearDown also runs after an assertion ended SetUp early, when main_ may still be null.
    if (IsWindow(main_)) DestroyWindow(main_);
    hv::SetTestPrinter(std::nullopt);
    hv::SetPdfPrinterFolder("");
    hv::HideDesktopPrinters(false);
    hv::test::PumpUntilIdle();
  }
  void UsePrinter(int maxCopies, int dpi = 300, short paper = DMPAPER_LETTER) {
    hv::TestPrinterSetup setup;
    setup.paper = paper;
    setup.dpi = dpi;
    setup.offset = 0;
    setup.maxCopies = maxCopies;
    setup.folder = out_.path().toStdString();
    hv::SetTestPrinter(setup);
  }
  void AddPeople() {
    card::OpenCardfileState& st = card::OpenCardfile();
    AddCard(st, "Young\r\n1 Oak Road");
    AddCard(st, "Adams\r\n2 Elm Street");
    AddCard(st, "Moss\r\n3 Ash Lane");
  }
  void AddAddressLayout() {
    card::OpenCardfileState& st = card::OpenCardfile();
    CardLayouts layouts;
    CardLayoutsState state;
    ASSERT_EQ(LoadCardLayouts(st, "Default", layouts, state), 1);
    ASSERT_TRUE(AddCardLayout(layouts, NameAndStreet()));
    ASSERT_EQ(StoreCardLayouts(st, layouts, state), 1);
  }
  // The scripts are queued first because the modal call returns only after the dialog has ended.
  // They go to the dialogs in the order these open. Command 107 is labels and 108 envelopes; the
  // result is 1 after OK and 0 after Cancel.
  INT_PTR RunDialog(int command, std::vector<std::function<void(HWND)>> scripts) {
    OnDialogs(std::move(scripts));
    return frame::RunModalDialogParam(frame::Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(3000)), main_,
                                      LbDlg1Proc, command);
  }
  // Sends the control's notification straight to the dialog. The control itself takes no part, so
  // a check box does not change its own state and a greyed button's command still arrives.
  static void Press(HWND dialog, int id, WORD code = BN_CLICKED) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    hv::test::PumpUntilIdle();
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  static std::string Text(HWND dialog, int id) {
    char buffer[300] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
  }
  QStringList Pdfs() const { return QDir(out_.path()).entryList({"*.pdf"}, QDir::Files); }

  QTemporaryDir home_, out_;
  HWND main_ = nullptr;
};

}  // namespace labels_test
