/*
 * Drives the labels and envelopes dialog from outside, through scripted clicks, and checks what it
 * leaves behind. A typical test fills the card file, stores a layout, runs the dialog with scripts
 * that press its controls, and then looks at the pending run, the stored layouts and settings, or
 * the text and pages of the PDF. The dialog only settles the run; PrintLabelsOrEnvelopes must
 * follow before a PDF exists. Values from a dialog are captured inside its script, because its
 * controls are gone when RunDialog returns. Message boxes are scripted before the action that
 * opens them.
 */
#include "labels/ui/LabelsDialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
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
#include "labels/LabelSettings.h"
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
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "print/PrintJob.h"
#include "cardfile/CardStrings.h"
#include "tests/labels/ui/DialogScripts.h"

#include "labels/LayoutFiles.h"
#include "tests/labels/ui/LabelsDialogFixture.h"

namespace {

using namespace labels;
using labels_test::AddCard;
using labels_test::LabelsDialog;
using labels_test::NameAndStreet;
using labels_test::OnDialogs;

// SettleRange changes both strings in place, so each case works on copies and the originals stay
// available for the failure message.
TEST(LabelsRangeTexts, TheRangeIsSettledAsTheDialogShowsIt) {
  struct Case {
    const char *from, *to, *wantFrom, *wantTo;
  } cases[] = {
      {"m", "c", "c", "m"},   // typed backwards: used as c to m
      {"", "t", "t", "t"},    // an empty from takes to
      {"k", "", "k", "k"},    // an empty to takes from
      {"", "", "a", "z"},     // both empty: the defaults
      {"b", "d", "b", "d"},
  };
  for (const Case& c : cases) {
    std::string from = c.from, to = c.to;
    SettleRange(from, to, false);
    EXPECT_EQ(from, c.wantFrom) << c.from << " to " << c.to;
    EXPECT_EQ(to, c.wantTo) << c.from << " to " << c.to;
  }
  // With the third argument true, two empty bounds settle to "0" and the single byte 0xDC, where
  // false gives "a" and "z".
  std::string from, to;
  SettleRange(from, to, true);
  EXPECT_EQ(from, "0");
  EXPECT_EQ(to, std::string(1, '\xDC'));
}

TEST_F(LabelsDialog, EachWayOfChoosingCardsGathersItsCardsInTheCardFilesOrder) {
  card::OpenCardfileState& st = card::OpenCardfile();
  EXPECT_TRUE(ChooseLabelCards(st, {}, kCardsAll, "", "").empty()) << "the placeholder card prints nothing";
  AddPeople();  // sorted: Adams, Moss, Young
  ASSERT_EQ(st.CardCount(), 3);
  // Marked card, selected rows and current card are deliberately different here, so that a way of
  // choosing that reads the wrong source gives a different list: card 2 is marked, rows 0 and 2
  // are selected, card 1 is current.
  card::ToggleEntryMark(st.index[2]);
  st.currentCard = 1;
  EXPECT_EQ(ChooseLabelCards(st, {0, 2}, kCardsSelectedRows, "", ""), (std::vector<int>{0, 2}));
  EXPECT_EQ(ChooseLabelCards(st, {}, kCardsMarked, "", ""), (std::vector<int>{2}));
  EXPECT_EQ(ChooseLabelCards(st, {}, kCardsAll, "", ""), (std::vector<int>{0, 1, 2}));
  // From b to n leaves out Adams before it and Young after it, which keeps Moss, card 1.
  EXPECT_EQ(ChooseLabelCards(st, {}, kCardsRange, "b", "n"), (std::vector<int>{1}));
  EXPECT_EQ(ChooseLabelCards(st, {}, kCardsCurrent, "", ""), (std::vector<int>{1}));
  // The last argument overrides the choice of all cards: the same call without it gives 0, 1 and
  // 2.
  EXPECT_EQ(ChooseLabelCards(st, {}, kCardsAll, "", "", 1), (std::vector<int>{1}))
      << "a layout without field lists prints the current card alone";
  const std::vector<std::string> texts = ReadLabelCardTexts(st, {0, 2});
  ASSERT_EQ(texts.size(), 2u);
  // The 18 characters are 5 of the name, 2 of the line break and 11 of the street; what follows
  // them in the text is not compared.
  EXPECT_EQ(texts[0].substr(0, 18), "Adams\r\n2 Elm Stree");
  EXPECT_EQ(texts[1].substr(0, 5), "Young");
}

TEST_F(LabelsDialog, APrinterOfOneCopyGreysTheCopiesAndThePrintRunTakesOne) {
  // Replaces the fixture's printer of 99 copies before the dialog opens, since the test is about
  // what the dialog makes of the printer it finds.
  UsePrinter(1);
  AddPeople();
  AddAddressLayout();
  bool greyed = false;
  EXPECT_EQ(RunDialog(107, {[&](HWND d) {
                greyed = !Enabled(d, kCopiesEdit);
                Press(d, IDOK);
              }}),
            1);
  EXPECT_TRUE(greyed);
  EXPECT_EQ(PendingLabelRun().copies, 1);
}

TEST_F(LabelsDialog, WithNoCardLayoutsTheListShowsNoneAndPrintIsRefused) {
  AddPeople();
  std::string shown;
  EXPECT_EQ(RunDialog(107, {[&](HWND d) {
                shown = Text(d, kLayoutList);
                // The answer has to be waiting before OK is pressed: the message box opens inside
                // that call, and the script cannot go on until it is closed. As the refusal leaves
                // the dialog open, the script cancels it afterwards.
                hv::test::ScriptMessageBox(IDOK);
                Press(d, IDOK);
                EXPECT_TRUE(IsWindow(d)) << "the dialog stays";
                Press(d, IDCANCEL);
              }}),
            0);
  EXPECT_EQ(shown, card::CardString(17));
  ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
  EXPECT_EQ(hv::test::MessageBoxCalls().back().text, card::CardString(8028));
}

TEST_F(LabelsDialog, DeleteInTheLayoutListOfAReadOnlyCardFileRemovesNothing) {
  AddPeople();
  AddAddressLayout();
  // Set after the layout is stored, because a read-only card file would not take it.
  card::OpenCardfile().readOnly = true;
  int before = 0, after = 0;
  RunDialog(107, {[&](HWND d) {
              HWND list = GetDlgItem(d, kLayoutList);
              before = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
              // The list is told it has the focus before the key arrives, as it would be when a
              // user tabs into it and presses Delete.
              Press(d, kLayoutList, CBN_SETFOCUS);
              SendMessageA(list, WM_KEYDOWN, VK_DELETE, 0);
              hv::test::PumpUntilIdle();
              after = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
              Press(d, IDCANCEL);
            }});
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty()) << "nothing is asked";
  card::OpenCardfile().readOnly = false;
}

TEST_F(LabelsDialog, DeleteAsksAndOkRemovesTheLayout) {
  AddPeople();
  AddAddressLayout();
  // Starts at -1 so that a script that never ran cannot pass for a list of 0 layouts.
  int after = -1;
  RunDialog(107, {[&](HWND d) {
              HWND list = GetDlgItem(d, kLayoutList);
              Press(d, kLayoutList, CBN_SETFOCUS);
              hv::test::ScriptMessageBox(IDOK);
              SendMessageA(list, WM_KEYDOWN, VK_DELETE, 0);
              hv::test::PumpUntilIdle();
              after = CurrentLabelJob().cardLayouts.count;
              Press(d, IDCANCEL);
            }});
  EXPECT_EQ(after, 0);
  // The count taken in the script comes from the dialog's memory. Loading the layouts again shows
  // that the card file lost the layout too, although the dialog was left by Cancel.
  CardLayouts stored;
  CardLayoutsState state;
  ASSERT_EQ(LoadCardLayouts(card::OpenCardfile(), "Default", stored, state), 1);
  EXPECT_EQ(stored.count, 0) << "Cancel keeps the confirmed delete";
  ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
  EXPECT_NE(hv::test::MessageBoxCalls().front().text.find("Address"), std::string::npos);
}

TEST_F(LabelsDialog, TheRangeEditsSettleOnLosingTheFocus) {
  AddPeople();
  AddAddressLayout();
  std::string from, to;
  RunDialog(107, {[&](HWND d) {
              Press(d, kRangeRadio);
              SetDlgItemTextA(d, kRangeFrom, "m");
              SetDlgItemTextA(d, kRangeTo, "c");
              // Setting the text from a program moves no focus, so the notification is sent by
              // hand. It comes from the first edit alone, and yet both texts are settled: m and c
              // become c and m.
              Press(d, kRangeFrom, EN_KILLFOCUS);
              from = Text(d, kRangeFrom);
              to = Text(d, kRangeTo);
              Press(d, IDOK);
            }});
  EXPECT_EQ(from, "c");
  EXPECT_EQ(to, "m");
  // The upper bound takes in names that begin with it: Moss sorts after the bare letter m and is
  // still printed. Adams lies before c and Young after m.
  ASSERT_EQ(PendingLabelRun().cardTexts.size(), 1u) << "Moss lies between c and m";
  EXPECT_EQ(PendingLabelRun().cardTexts[0].substr(0, 4), "Moss");
}

TEST_F(LabelsDialog, PrintWithAllCardsWritesTheirLabelsAndThePictureShowsTheSheet) {
  AddPeople();
  AddAddressLayout();
  std::string page, label;
  QImage picture;
  EXPECT_EQ(RunDialog(107, {[&](HWND d) {
                // The button two after kCurrentRadio chooses all cards, which gives the three
                // texts expected below.
                Press(d, kCurrentRadio + 2);
                hv::test::PumpUntilIdle();
                picture = hv::test::GrabWindow(d);
                page = Text(d, kPageSize);
                label = Text(d, kLabelSize);
                Press(d, IDOK);
              }}),
            1);
  hv::test::SavePng(picture, "dlg_labels.png");
  // Letter paper, the default of UsePrinter, in inches.
  EXPECT_EQ(page, "8.50 × 11.00");
  EXPECT_FALSE(label.empty());
  ASSERT_EQ(PendingLabelRun().cardTexts.size(), 3u);
  EXPECT_EQ(PendingLabelRun().copies, 1);
  // OK has only filled PendingLabelRun; the PDF is written here.
  PrintLabelsOrEnvelopes();
  ASSERT_EQ(Pdfs().size(), 1);
  // Unless the user asks for a group per letter, the three cards (three letters) share one page.
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(out_.path() + "/" + Pdfs().front()), QPdfDocument::Error::None);
  EXPECT_EQ(pdf.pageCount(), 1);
}

TEST_F(LabelsDialog, EnvelopesUseTheEnvelopeCaptionAndPrintOnePagePerCard) {
  AddPeople();
  AddAddressLayout();
  std::string caption, sizes[3];
  QImage picture;
  EXPECT_EQ(RunDialog(108, {[&](HWND d) {
                char text[300] = {};
                GetWindowTextA(d, text, sizeof text);
                caption = text;
                // The three size texts have consecutive control numbers from kPageSize on: the
                // paper, its printable area, and the label or, for envelopes, the addressee box.
                for (int i = 0; i < 3; ++i) sizes[i] = Text(d, kPageSize + i);
                Press(d, kCurrentRadio + 2);
                picture = hv::test::GrabWindow(d);
                Press(d, IDOK);
              }}),
            1);
  hv::test::SavePng(picture, "dlg_envelopes.png");
  // The paper's size and printable area (Letter, turned when envelopes print across it), and
  // the default design's addressee box.
  EXPECT_TRUE(sizes[0] == "11.00 × 8.50" || sizes[0] == "8.50 × 11.00") << sizes[0];
  EXPECT_FALSE(sizes[1].empty());
  EXPECT_EQ(sizes[2], "2.50 × 1.75");
  // rfind with position 0 can match only at the start, so this asks whether the caption begins
  // with the envelope text.
  EXPECT_EQ(caption.rfind(card::CardString(8017), 0), 0u) << caption;
  EXPECT_NE(caption.find(" -> "), std::string::npos) << "the printer follows";
  EXPECT_EQ(PendingLabelRun().mode, kLabelModeEnvelopes);
  ASSERT_FALSE(PendingLabelRun().envelopeDesign.empty());
  PrintLabelsOrEnvelopes();
  // One run writes one file, whatever the number of cards in it.
  EXPECT_EQ(Pdfs().size(), 1);
}

// The envelope design made for a first print carries the owner given at the first start as its
// return address, not the lines to fill in.
TEST_F(LabelsDialog, TheFirstEnvelopeDesignCarriesTheOwnersAddress) {
  // The owner is written before the dialog opens, because the design takes its return address when
  // it is made for the first print.
  ASSERT_TRUE(IntlWriteStringSetting(frame::Frame().resources, 4402, 4446, "Ann Example\r\nExample Ltd\r\n"));
  AddPeople();
  AddAddressLayout();
  RunDialog(108, {[&](HWND d) {
              Press(d, kCurrentRadio + 2);
              Press(d, IDOK);
            }});
  PrintLabelsOrEnvelopes();
  // Cleared before the assertions that can end the test, so that a failure does not leave the
  // owner set.
  IntlWriteStringSetting(frame::Frame().resources, 4402, 4446, "");
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(out_.path() + "/" + Pdfs().front()), QPdfDocument::Error::None);
  const QString text = pdf.getAllText(0).text();
  EXPECT_TRUE(text.contains("Ann Example")) << text.toStdString();
  EXPECT_TRUE(text.contains("Example Ltd")) << text.toStdString();
  // The text a design shows when no owner is known must not appear beside or instead of the
  // owner's lines.
  EXPECT_FALSE(text.contains("Your Name")) << text.toStdString();
}

TEST_F(LabelsDialog, PreviewShowsThePagesOfTheRun) {
  AddPeople();
  AddAddressLayout();
  // The user asked for a group per letter once: the choice is kept.
  ASSERT_TRUE(IntlWriteIntSetting(frame::Frame().resources, kLabelSettingsSection, 8156, 1));
  int pageCount = 0, kind = 0;
  QImage preview;
  RunDialog(107, {[&](HWND d) {
                    Press(d, kCurrentRadio + 2);
                    // A script that opens a further dialog queues that dialog's script itself. The
                    // order matters: OnDialogs first, then the open dialog is named as the last
                    // one scripted, so that the new script waits for the next dialog, and then the
                    // button is pressed.
                    OnDialogs({[&](HWND p) {
                      // The job's state is read while the preview is open, since it describes the
                      // preview being shown.
                      pageCount = print::JobState().pageCount;
                      kind = print::JobState().jobKind;
                      preview = hv::test::GrabWindow(p);
                      SendMessageA(p, WM_COMMAND, IDCANCEL, 0);
                    }});
                    labels_test::LastScriptedDialog() = d;
                    // Returns only after the preview has been closed by its own script, so the
                    // Cancel that follows reaches the labels dialog.
                    Press(d, kPreviewButton);
                    Press(d, IDCANCEL);
                  }});
  hv::test::SavePng(preview, "preview_labels.png");
  EXPECT_EQ(kind, kLabelPreviewJob);
  EXPECT_EQ(pageCount, 3) << "Adams, Moss and Young each start a group of their letter";
  // Back to no groups, so that the choice does not reach later runs.
  IntlWriteIntSetting(frame::Frame().resources, kLabelSettingsSection, 8156, 0);
}

TEST_F(LabelsDialog, TheEnvelopePreviewShowsAPageACard) {
  AddPeople();
  AddAddressLayout();
  int pageCount = 0, kind = 0;
  QImage preview;
  RunDialog(108, {[&](HWND d) {
                    Press(d, kCurrentRadio + 2);
                    OnDialogs({[&](HWND p) {
                      pageCount = print::JobState().pageCount;
                      kind = print::JobState().jobKind;
                      preview = hv::test::GrabWindow(p);
                      SendMessageA(p, WM_COMMAND, IDCANCEL, 0);
                    }});
                    labels_test::LastScriptedDialog() = d;
                    Press(d, kPreviewButton);
                    Press(d, IDCANCEL);
                  }});
  hv::test::SavePng(preview, "preview_envelope.png");
  EXPECT_EQ(kind, kEnvelopePreviewJob);
  // No setting for groups is made here: envelopes take a page a card without it, unlike labels.
  EXPECT_EQ(pageCount, 3) << "one envelope a card";
}

}  // namespace

namespace {

// Returns an empty string when the clipboard cannot be opened or holds no text. The text is copied
// while the block is locked, because the pointer is good only until the unlock, and the block is
// not freed because it belongs to the clipboard.
std::string ClipboardText(HWND owner) {
  std::string text;
  if (!OpenClipboard(owner)) return text;
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(block))) text = p;
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

TEST_F(LabelsDialog, CopyAddressPutsTheCurrentCardsAddressOnTheClipboard) {
  AddPeople();
  // Counted before any address layout is stored, to show that the 1 found below comes from the one
  // this test adds.
  EXPECT_EQ(EnvelopeLayoutElementCount(), 0) << "no address layout yet: the command edits it instead";
  card::OpenCardfileState& st = card::OpenCardfile();
  CardLayouts layouts;
  CardLayoutsState state;
  ASSERT_EQ(LoadCardLayouts(st, "Default", layouts, state), 1);
  EditedLayout address = NameAndStreet();
  // Fixed text around the markers is kept. For Moss the first marker gives the name and the second
  // the street, so the lines are "Mr Moss", "3 Ash Lane" and "Town"; each single carriage return
  // reaches the clipboard as a carriage return and line feed.
  address.elements[0].SetText("Mr " + std::string(1, kFieldMarker) + "\r" + std::string(1, kFieldMarker) + "\rTown");
  ASSERT_TRUE(StoreAddressLayout(layouts, address));
  // The address layout so far exists only in the local copy; it must be stored in the card file
  // before the commands that read the card file can find it.
  ASSERT_EQ(StoreCardLayouts(st, layouts, state), 1);
  EXPECT_EQ(EnvelopeLayoutElementCount(), 1);
  st.currentCard = 1;  // Moss
  ASSERT_EQ(CopyCardAddress(), 1);
  EXPECT_EQ(ClipboardText(main_), "Mr Moss\r\n3 Ash Lane\r\nTown");
}

}  // namespace

namespace {

// The fallback of -99 matches none of the values the tests expect, so a setting that was never
// written fails the comparison.
int StoredSetting(UINT key) {
  return IntlReadIntSetting(frame::Frame().resources, kLabelSettingsSection, key, -99);
}

TEST_F(LabelsDialog, TheSortListNamesAFieldUsedTwiceOnceAndItsFirstItemStores255) {
  AddPeople();
  card::OpenCardfileState& st = card::OpenCardfile();
  CardLayouts layouts;
  CardLayoutsState state;
  ASSERT_EQ(LoadCardLayouts(st, "Default", layouts, state), 1);
  EditedLayout twice = NameAndStreet();
  // Both field lists hold fields 0 and 1, so the layout names four fields in all, of which the
  // sort list may show two.
  twice.elements.push_back(twice.elements[0]);  // a second field list with the name again
  twice.ordinals.push_back(1);
  ASSERT_TRUE(AddCardLayout(layouts, twice));
  // Field 1 is Street. The list puts the item for no sorting first, so a field stands one place
  // further down: field 1 is item 2.
  layouts.entries[0].sortField = 1;
  ASSERT_EQ(StoreCardLayouts(st, layouts, state), 1);
  std::vector<std::string> items;
  int stored = -1;
  QImage picture;
  // The first script belongs to the labels dialog and the second to the options it opens. Pressing
  // the options button returns when the second dialog has closed, and OK then settles the run with
  // the new choice.
  RunDialog(107, {[&](HWND d) { Press(d, kOptionsButton); Press(d, IDOK); },
                  [&](HWND o) {
                    HWND list = GetDlgItem(o, 630);
                    for (int i = 0; i < SendMessageA(list, CB_GETCOUNT, 0, 0); ++i) {
                      char text[64] = {};
                      SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                      items.emplace_back(text);
                    }
                    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 2) << "the layout sorts by Street";
                    picture = hv::test::GrabWindow(o);
                    // Item 0 is no sorting. The layout keeps it as 255, while the run that is
                    // handed to printing carries -1.
                    SendMessageA(list, CB_SETCURSEL, 0, 0);
                    Press(o, IDOK);
                    stored = CurrentLabelJob().cardLayouts.entries[0].sortField;
                  }});
  hv::test::SavePng(picture, "dlg_label_options.png");
  EXPECT_EQ(items, (std::vector<std::string>{card::CardString(2975), "Name", "Street"}));
  EXPECT_EQ(stored, 255);
  EXPECT_EQ(PendingLabelRun().collect.sortField, -1);
}

TEST_F(LabelsDialog, EnvelopeOffsetsAreStoredInHundredthsRounded) {
  AddPeople();
  AddAddressLayout();
  QImage picture;
  RunDialog(108, {[&](HWND d) { Press(d, kOptionsButton); Press(d, IDCANCEL); },
                  [&](HWND o) {
                    // 0.29 times 100 is slightly less than 29 in a double, so cutting off the
                    // fraction would store 28; rounding gives 29. The 1.5 becomes 150 exactly and
                    // would not show the difference.
                    double down = 1.5, in = 0.29;
                    SendDlgItemMessageA(o, 570, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&down));
                    SendDlgItemMessageA(o, 572, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&in));
                    Press(o, 656);  // portrait, fed at the right
                    picture = hv::test::GrabWindow(o);
                    Press(o, IDOK);
                  }});
  hv::test::SavePng(picture, "dlg_envelope_options.png");
  // The options were confirmed with OK and the labels dialog then cancelled: the settings stay
  // stored all the same.
  EXPECT_EQ(StoredSetting(8150), 150);
  EXPECT_EQ(StoredSetting(8149), 29) << "0.29 inch is not cut to 0.28";
  EXPECT_EQ(StoredSetting(8146), 0);
  EXPECT_EQ(StoredSetting(8147), 2);
}

TEST_F(LabelsDialog, APrinterThatCannotRotateHidesTheLandscapePicture) {
  // Built by hand because UsePrinter has no argument for a printer that cannot turn the page.
  hv::TestPrinterSetup setup;
  setup.landscape = false;
  setup.offset = 0;
  setup.folder = out_.path().toStdString();
  hv::SetTestPrinter(setup);
  AddPeople();
  AddAddressLayout();
  // Starts as true, the opposite of the expected value, so a script that never ran makes the test
  // fail.
  bool landscapeShown = true;
  RunDialog(107, {[&](HWND d) { Press(d, kOptionsButton); Press(d, IDCANCEL); },
                  [&](HWND o) {
                    landscapeShown = IsWindowVisible(GetDlgItem(o, 624)) != FALSE;
                    Press(o, IDCANCEL);
                  }});
  EXPECT_FALSE(landscapeShown);
}

}  // namespace

namespace {

// Stays at -1 when the control does not answer, which is none of the gaps the tests expect.
double SpinOf(HWND dialog, int id) {
  double v = -1;
  SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&v));
  return v;
}

// Selecting an item from a program sends no notification, so CBN_SELCHANGE is sent after it, as a
// user's choice would. Items count from 0: in the lists of rows and columns item 2 means three.
void Choose(HWND dialog, int list, int item) {
  SendDlgItemMessageA(dialog, list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
  hv::test::PumpUntilIdle();
}

void SetName(HWND save, const char* name) { SetWindowTextA(GetDlgItem(save, 700), name); }

TEST_F(LabelsDialog, RowsEnableTheRowGapAndOneRowShowsZeroButKeepsIt) {
  AddPeople();
  AddAddressLayout();
  bool enabledAtThree = false, enabledAtOne = true;
  double shownAtThree = -1, shownAtOne = -1, kept = -1;
  QImage picture;
  RunDialog(107, {[&](HWND d) {
                    // The gap is put into the job before the custom sheet opens, so that the sheet
                    // starts from 0.25.
                    CurrentLabelJob().current.rowGap = 0.25;
                    Press(d, kCustomButton);
                    Press(d, IDCANCEL);
                  },
                  [&](HWND c) {
                    Choose(c, 582, 2);
                    enabledAtThree = Enabled(c, 580);
                    shownAtThree = SpinOf(c, 580);
                    picture = hv::test::GrabWindow(c);
                    // With a single row there is no gap to set: the field shows 0 and is greyed.
                    // The record must still hold 0.25, or going back to several rows would lose
                    // the user's gap.
                    Choose(c, 582, 0);
                    enabledAtOne = Enabled(c, 580);
                    shownAtOne = SpinOf(c, 580);
                    kept = CurrentLabelJob().current.rowGap;
                    Press(c, IDCANCEL);
                  }});
  hv::test::SavePng(picture, "dlg_custom_sheet_rows.png");
  EXPECT_TRUE(enabledAtThree);
  EXPECT_DOUBLE_EQ(shownAtThree, 0.25);
  EXPECT_FALSE(enabledAtOne);
  EXPECT_DOUBLE_EQ(shownAtOne, 0);
  EXPECT_DOUBLE_EQ(kept, 0.25);
}

TEST_F(LabelsDialog, CancelInTheCustomSheetPutsTheFormatBack) {
  AddPeople();
  AddAddressLayout();
  LabelFormatRecord before, after;
  RunDialog(107, {[&](HWND d) {
                    // A copy, not a reference: the custom sheet changes the job's current format
                    // while it is open.
                    before = CurrentLabelJob().current;
                    Press(d, kCustomButton);
                    after = CurrentLabelJob().current;
                    Press(d, IDCANCEL);
                  },
                  [&](HWND c) {
                    Choose(c, 583, 3);
                    Choose(c, 584, 5);
                    SendMessageA(c, WM_COMMAND, MAKEWPARAM(591, BN_CLICKED), 0);
                    // The command alone does not tick the box, so the tick is set first and the
                    // command sent again for the dialog to read it.
                    CheckDlgButton(c, 591, BST_CHECKED);
                    Press(c, 591);
                    // Shows that the choices had really reached the job, without which finding the
                    // old format after Cancel would prove nothing.
                    EXPECT_EQ(CurrentLabelJob().current.Columns(), 4);
                    Press(c, IDCANCEL);
                  }});
  EXPECT_EQ(after.Columns(), before.Columns());
  EXPECT_EQ(after.sheetType, before.sheetType);
  EXPECT_EQ(after.twoSided, before.twoSided);
}

TEST_F(LabelsDialog, SavingASheetAddsANewNameOverwritesItsOwnAndAsksForAnother) {
  AddPeople();
  AddAddressLayout();
  int countAfterAdd = 0, countAfterSame = 0;
  std::string selectedName;
  // Makes a script that chooses a number of columns and confirms. The number is captured by value,
  // because the script runs long after this call has returned.
  auto customOk = [&](int columns) {
    return [columns](HWND c) {
      Choose(c, 583, columns - 1);
      Press(c, IDOK);
    };
  };
  // Seven scripts serve seven dialogs in the order they open: the labels dialog, then a custom
  // sheet and its save dialog three times over. A script added or removed in between would hand
  // the later ones to the wrong dialog.
  RunDialog(107, {[&](HWND d) {
                    Press(d, kCustomButton);  // a new name: added
                    countAfterAdd = static_cast<int>(CurrentLabelJob().formats.records.size());
                    Press(d, kCustomButton);  // its own name again: overwritten
                    countAfterSame = static_cast<int>(CurrentLabelJob().formats.records.size());
                    Press(d, kCustomButton);  // the other sheet's name: asked, then replaced
                    selectedName = CurrentLabelJob().current.Name();
                    Press(d, IDOK);
                  },
                  customOk(3),
                  [&](HWND s) {
                    SetName(s, "Three across");
                    hv::test::SavePng(hv::test::GrabWindow(s), "dlg_save_format.png");
                    Press(s, IDOK);
                  },
                  customOk(2),
                  [&](HWND s) { Press(s, IDOK); },
                  customOk(4),
                  [&](HWND s) {
                    SetName(s, "Default");
                    // Only this third save meets another sheet's name and asks, so only here is an
                    // answer prepared.
                    hv::test::ScriptMessageBox(IDOK);
                    Press(s, IDOK);
                  }});
  EXPECT_EQ(countAfterAdd, 2);
  EXPECT_EQ(countAfterSame, 2);
  EXPECT_EQ(selectedName, "Default");
  ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
  EXPECT_NE(hv::test::MessageBoxCalls().back().text.find("Default"), std::string::npos);
  const LabelFormatFile& f = CurrentLabelJob().formats;
  ASSERT_EQ(f.records.size(), 2u);
  // Default was replaced in its own place and not moved to the end: record 0 now has the 4 columns
  // of the last save, and record 1 keeps the 2 of the second.
  EXPECT_EQ(f.records[0].Columns(), 4) << "Default replaced";
  EXPECT_EQ(f.records[1].Columns(), 2) << "Three across overwritten with two columns";
}

// The sheet file cannot be written when the dialog closes: the user is told which file, the
// sheet they saved is still offered by the next dialog of the run, and that dialog writes it.
TEST_F(LabelsDialog, ASheetThatCouldNotBeSavedIsToldAndKeptForTheNextDialog) {
  AddPeople();
  AddAddressLayout();
  RunDialog(107, {[&](HWND d) {
                    Press(d, kCustomButton);
                    // The failure is set after the custom sheet has been saved in the dialog and
                    // before the dialog closes, so it hits the writing of the sheet file and
                    // leaves the sheet in memory.
                    sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename);
                    Press(d, IDCANCEL);
                  },
                  [&](HWND c) {
                    Choose(c, 583, 2);
                    Press(c, IDOK);
                  },
                  [&](HWND s) {
                    SetName(s, "Three across");
                    Press(s, IDOK);
                  }});
  // Switched off before the second dialog, whose closing has to write the file.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  const std::string file = CurrentLabelJob().paths.current;
  ASSERT_FALSE(file.empty());
  ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
  EXPECT_NE(hv::test::MessageBoxCalls().back().text.find(file), std::string::npos);
  std::vector<std::string> offered;
  RunDialog(107, {[&](HWND d) {
    for (const LabelFormatRecord& r : CurrentLabelJob().formats.records) offered.push_back(r.Name());
    Press(d, IDCANCEL);
  }});
  EXPECT_EQ(offered, (std::vector<std::string>{"Default", "Three across"}));
  // Read back from the disk and not from the job, which held the sheet even while the file could
  // not be written.
  LabelFormatFile onDisk;
  LayoutFileState state;
  ASSERT_EQ(LoadLabelFormats(CurrentLabelJob().paths, card::CardString(8105), onDisk, state), 1);
  ASSERT_EQ(onDisk.records.size(), 2u);
  EXPECT_EQ(onDisk.records[1].Name(), "Three across");
}

TEST_F(LabelsDialog, ASixtyFourthSheetIsRefused) {
  AddPeople();
  AddAddressLayout();
  bool stayed = false;
  RunDialog(107, {[&](HWND d) {
                    LabelFormatFile& f = CurrentLabelJob().formats;
                    // Fills the list to 63 directly, without going through the save dialog 62
                    // times. The size at each turn names the record, so starting from Default
                    // alone the names run from Sheet 1 to Sheet 62 and none is used twice.
                    while (f.records.size() < 63) {
                      // Taken as a copy, since adding to the vector may move its records and leave
                      // a reference to the first one dangling.
                      LabelFormatRecord r = f.records[0];
                      r.SetName("Sheet " + std::to_string(f.records.size()));
                      f.records.push_back(r);
                    }
                    Press(d, kCustomButton);
                    Press(d, IDCANCEL);
                  },
                  [&](HWND c) {
                    OnDialogs({[&](HWND s) {
                      SetName(s, "One more");
                      hv::test::ScriptMessageBox(IDOK);
                      Press(s, IDOK);
                    }});
                    labels_test::LastScriptedDialog() = c;
                    Press(c, IDOK);
                    // The refusal must leave the custom sheet open with the user's choices, so the
                    // script has to cancel it itself.
                    stayed = IsWindow(c) && IsWindowVisible(c);
                    Press(c, IDCANCEL);
                  }});
  EXPECT_TRUE(stayed);
  ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
  EXPECT_EQ(hv::test::MessageBoxCalls().back().text, card::CardString(9060));
}

}  // namespace

namespace {

TEST_F(LabelsDialog, SheetType1OpensTheTwoSidedOptionsWithTheArrangementGreyed) {
  AddPeople();
  AddAddressLayout();
  bool arrangementEnabled = true, firstChosen = false, twoSidedGreyed = false;
  QImage picture;
  RunDialog(107, {[&](HWND d) {
                    // The type is set in the job before the custom sheet opens, as the options
                    // reached from that sheet depend on it.
                    CurrentLabelJob().current.sheetType = 1;
                    Press(d, kCustomButton);
                    Press(d, IDCANCEL);
                  },
                  [&](HWND c) {
                    Press(c, 520);
                    Press(c, IDCANCEL);
                  },
                  [&](HWND t) {
                    // Joined with "or", so that a single enabled arrangement button among the
                    // three is enough to fail the test.
                    arrangementEnabled = Enabled(t, 603) || Enabled(t, 604) || Enabled(t, 605);
                    firstChosen = IsDlgButtonChecked(t, 603) == BST_CHECKED;
                    twoSidedGreyed = !Enabled(t, 600);
                    picture = hv::test::GrabWindow(t);
                    Press(t, IDOK);
                  }});
  hv::test::SavePng(picture, "dlg_two_sided.png");
  EXPECT_FALSE(arrangementEnabled);
  EXPECT_TRUE(firstChosen);
  EXPECT_TRUE(twoSidedGreyed) << "one-sided: the back side's choices are greyed";
}

}  // namespace

#include <QPainter>
#include <QPdfDocument>
#include "tests/labels/ui/PdfReading.h"

namespace {

using labels_test::InkMask;
using labels_test::InkNotNear;

// Draws one page along both paths, through the printed PDF and through the preview, at the same
// pixel size, and compares the ink in both directions.
TEST_F(LabelsDialog, APreviewPageEqualsItsPrintedPageWithinAPixel) {
  AddPeople();
  AddAddressLayout();
  RunDialog(107, {[&](HWND d) {
              Press(d, kCurrentRadio + 2);
              Press(d, IDOK);
            }});
  // Copied before printing, so that the preview starts from the very run that was printed,
  // whatever printing does to the pending one.
  const LabelRunSetup setup = PendingLabelRun();
  PrintLabelsOrEnvelopes();
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(out_.path() + "/" + Pdfs().front()), QPdfDocument::Error::None);
  constexpr double kDpi = 100;
  const QSizeF pt = pdf.pagePointSize(0);
  // PDF sizes are in points, 72 to the inch. Letter is 612 by 792 points, which gives 850 by 1100
  // pixels at 100 dpi.
  const QSize size(static_cast<int>(pt.width() / 72 * kDpi), static_cast<int>(pt.height() / 72 * kDpi));
  QImage printed(size, QImage::Format_RGB32);
  printed.fill(Qt::white);
  {
    QPainter p(&printed);
    // Painted over white, because a rendered PDF page may leave its paper transparent, and that
    // would not compare as blank paper.
    p.drawImage(0, 0, pdf.render(0, size));
  }

  ASSERT_GT(BeginLabelPreview(setup, ScratchFile()), 0);
  HDC reference = print::CreatePrinterDC(nullptr, 0, 1, 0, 1);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.width(), size.height());
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, size.width(), size.height()};
  // A new bitmap has no defined contents. It is filled before the mapping mode changes, while the
  // rectangle still counts in pixels.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetMapMode(dc, MM_ANISOTROPIC);
  // The window takes the printer's extent and the viewport the image's, so the page is drawn in
  // printer units and scaled to the bitmap. At 300 dpi about three printer units fall on one pixel
  // of the 100 dpi image.
  SetWindowExtEx(dc, GetDeviceCaps(reference, HORZRES), GetDeviceCaps(reference, VERTRES), nullptr);
  SetViewportExtEx(dc, size.width(), size.height(), nullptr);
  print::JobState().pageShown = 1;
  PreviewLabelPage(dc, reference);
  // The bitmap must leave the device context before it is deleted below, as GDI does not delete a
  // selected bitmap.
  SelectObject(dc, old);
  const QImage previewed = hv::test::BitmapImage(bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DeleteDC(reference);
  EndLabelPreview();

  hv::test::SavePng(previewed, "preview_labels_page1.png");
  hv::test::SavePng(printed, "printed_labels_page1.png");
  const QImage a = InkMask(previewed), b = InkMask(printed);
  int ink = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) ink += qGray(a.pixel(x, y)) != 0;
  // Two empty pictures would agree perfectly, so some ink is required first. More than 20 pixels
  // also keeps the tolerance below from rounding down to 0.
  ASSERT_GT(ink, 20) << "the preview draws the labels";
  // A twentieth of the preview's ink may differ: 1000 inked pixels allow 50. Checking one
  // direction alone would miss ink that the other picture has in addition.
  EXPECT_LE(InkNotNear(a, b), ink / 20) << "preview ink the printed page does not have";
  EXPECT_LE(InkNotNear(b, a), ink / 20) << "printed ink the preview does not have";
}

}  // namespace

namespace {

// Counts red pixels in a band of three rows around y, from x1 to x2 inclusive, leaving out what
// lies outside the image. The limits accept a nearly pure red: 255, 0, 0 counts and a pink of 255,
// 128, 128 does not.
int RedOnRow(const QImage& image, int y, int x1, int x2) {
  int red = 0;
  for (int x = std::max(x1, 0); x <= x2 && x < image.width(); ++x)
    for (int dy = -1; dy <= 1; ++dy) {
      if (y + dy < 0 || y + dy >= image.height()) continue;
      const QRgb p = image.pixel(x, y + dy);
      red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    }
  return red;
}

TEST_F(LabelsDialog, TheMouseOverABlockMarginFieldDrawsItsArrowAndLeavingErasesIt) {
  AddPeople();
  AddAddressLayout();
  int redOver = 0, redOff = 0, width = 0;
  QImage shown;
  RunDialog(107, {[&](HWND d) {
                    // A margin of half an inch separates the block's edge from the label's, so
                    // that there is a distance for the arrows to mark.
                    CurrentLabelJob().current.blockLeft = 0.5;
                    Press(d, kCustomButton);
                    Press(d, IDCANCEL);
                  },
                  [&](HWND c) {
                    hv::test::PumpUntilIdle();
                    const LabelJob& job = CurrentLabelJob();
                    const RECT b = job.firstBlock, l = job.firstLabel;
                    // The arrows are looked for at half the label's height.
                    const int y = (l.top + l.bottom) / 2;
                    width = l.left - b.left;
                    // The pointer over field 578, as the dialog sees it.
                    RECT r{};
                    GetWindowRect(GetDlgItem(c, 578), &r);
                    POINT over{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                    // GetWindowRect answers in screen coordinates, while the mouse event is given
                    // in those of the dialog.
                    ScreenToClient(c, &over);
                    hv::test::Mouse(c, QEvent::MouseMove, QPoint(over.x, over.y), Qt::NoButton);
                    hv::test::PumpUntilIdle();
                    // The picture's coordinates in the dialog's image.
                    POINT origin{0, 0};
                    // The block and label rectangles count from the picture's corner, and the
                    // grabbed image from the dialog's, so the picture's offset is added to every
                    // position looked at.
                    ClientToScreen(GetDlgItem(c, kPicture), &origin);
                    ScreenToClient(c, &origin);
                    shown = hv::test::GrabWindow(c);
                    // The search reaches 10 pixels beyond both edges, because arrows that point
                    // inwards begin outside the margin they mark.
                    redOver = RedOnRow(shown, origin.y + y, origin.x + b.left - 10, origin.x + l.left + 10);
                    hv::test::Mouse(c, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
                    hv::test::PumpUntilIdle();
                    redOff = RedOnRow(hv::test::GrabWindow(c), origin.y + y, origin.x + b.left - 10, origin.x + l.left + 10);
                    Press(c, IDCANCEL);
                  }});
  hv::test::SavePng(shown, "dlg_custom_sheet.png");  // an arrow shown
  ASSERT_GT(width, 4) << "the block's left margin shows in the picture";
  // The sum is 30 red pixels, an average of ten in each of the three rows that RedOnRow looks at.
  EXPECT_GE(redOver, 8 * 3 + 6) << "red arrows at the block's left edge and the label's, pointing in";
  EXPECT_EQ(redOff, 0) << "erased off every field";
}

}  // namespace

namespace {

// Reads the layouts from the card file afresh, so that tests see what was stored and not what a
// dialog holds in memory.
CardLayouts StoredLayouts() {
  CardLayouts layouts;
  CardLayoutsState state;
  EXPECT_EQ(LoadCardLayouts(card::OpenCardfile(), "Default", layouts, state), 1);
  return layouts;
}

// In the layout editor: adds a horizontal rule by a click, names the layout, confirms.
std::function<void(HWND)> EditorAddsARule(const std::string& name) {
  return [name](HWND e) {
    // The tool buttons follow the element kinds, which count from 1: kind 1 is the first tool,
    // hence the minus one.
    SendMessageA(e, WM_COMMAND, MAKEWPARAM(maker::kEditorFirstTool + kKindHorizontalRule - 1, BN_CLICKED), 0);
    HWND canvas = GetDlgItem(e, maker::kEditorCanvas);
    const maker::EditorCanvasMapping m = maker::LayoutCanvasMapping(canvas);
    // Four pixels inside the layout's corner as the canvas draws it. Pressing and releasing at the
    // same point makes it a click and not a drag.
    const LPARAM at = MAKELPARAM(m.originX + 4, m.originY + 4);
    SendMessageA(canvas, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(canvas, WM_LBUTTONUP, 0, at);
    SetDlgItemTextA(e, maker::kEditorName, name.c_str());
    SendMessageA(e, WM_COMMAND, IDOK, 0);
  };
}

TEST_F(LabelsDialog, TheLayoutEditorChangesALayoutOfTheSameNameAndAddsACopyUnderANewOne) {
  AddPeople();
  AddAddressLayout();
  std::vector<std::string> listed;
  RunDialog(107, {[&](HWND d) {
              // The editor is confirmed twice. "address" finds the existing Address and changes
              // it, giving the field list and a rule. "Envelope" finds no layout, so the result is
              // added as a second one, and the first stays as it was.
              OnDialogs({EditorAddsARule("address")});  // names compare without regard to case
              labels_test::LastScriptedDialog() = d;
              Press(d, kLayoutButton);
              OnDialogs({EditorAddsARule("Envelope")});
              labels_test::LastScriptedDialog() = d;
              Press(d, kLayoutButton);
              for (int i = 0; i < static_cast<int>(SendDlgItemMessageA(d, kLayoutList, CB_GETCOUNT, 0, 0)); ++i) {
                char text[64] = {};
                SendDlgItemMessageA(d, kLayoutList, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                listed.push_back(text);
              }
              Press(d, IDCANCEL);  // confirmed edits survive Cancel
            }});
  EXPECT_EQ(listed, (std::vector<std::string>{"Address", "Envelope"})) << "the same name keeps the layout's own";
  const CardLayouts layouts = StoredLayouts();
  ASSERT_EQ(layouts.count, 2);
  EXPECT_EQ(layouts.entries[0].count, 2) << "the field list and the first rule";
  EXPECT_EQ(layouts.entries[1].count, 3) << "a copy of the selected layout with the second rule";
  // The layouts share one array of elements, and an entry's first tells where its own begin. In
  // the copy, first is the field list, first + 1 the rule taken over and first + 2 the new rule.
  EXPECT_EQ(layouts.elements[static_cast<std::size_t>(layouts.entries[1].first)].kind, kKindFieldList);
  EXPECT_EQ(layouts.elements[static_cast<std::size_t>(layouts.entries[1].first + 2)].kind, kKindHorizontalRule);
}

TEST_F(LabelsDialog, AFifteenthCardLayoutIsRefusedWith9063AndTheEditDropped) {
  AddPeople();
  card::OpenCardfileState& st = card::OpenCardfile();
  CardLayouts layouts;
  CardLayoutsState state;
  ASSERT_EQ(LoadCardLayouts(st, "Default", layouts, state), 1);
  // Fourteen layouts fill the card file; each of these additions must still succeed.
  for (int i = 0; i < 14; ++i) {
    EditedLayout e = NameAndStreet();
    e.name = "Layout " + std::to_string(i);
    ASSERT_TRUE(AddCardLayout(layouts, e));
  }
  ASSERT_EQ(StoreCardLayouts(st, layouts, state), 1);
  hv::test::ScriptMessageBox(IDOK);
  RunDialog(107, {[&](HWND d) {
              OnDialogs({EditorAddsARule("Fifteenth")});
              labels_test::LastScriptedDialog() = d;
              Press(d, kLayoutButton);
              Press(d, IDCANCEL);
            }});
  ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
  EXPECT_EQ(hv::test::MessageBoxCalls().back().text, card::CardString(9063));
  const CardLayouts stored = StoredLayouts();
  EXPECT_EQ(stored.count, 14);
  // The refused edit must not end up in the selected layout either: with the rule added, that one
  // would have two elements.
  for (int i = 0; i < stored.count; ++i) EXPECT_EQ(stored.entries[static_cast<std::size_t>(i)].count, 1) << i;
}

// The envelope command: a field inserted into the address template of an empty layout.
INT_PTR RunEnvelopeCommand(HWND owner) {
  int result = 0;
  // The script sets no name: the command edits the card file's address layout, not one picked from
  // a list. Item 0 of the field list is the name field.
  OnDialogs({[](HWND e) {
    SendDlgItemMessageA(e, maker::kEditorFieldList, CB_SETCURSEL, 0, 0);
    SendMessageA(e, WM_COMMAND, MAKEWPARAM(maker::kEditorInsertField, BN_CLICKED), 0);
    SendMessageA(e, WM_COMMAND, IDOK, 0);
  }});
  result = EditCardEnvelopeLayout(owner);
  return result;
}

TEST_F(LabelsDialog, TheEnvelopeCommandStoresTheAddressLayoutUnlessTheCardFileIsReadOnly) {
  AddPeople();
  card::OpenCardfileState& st = card::OpenCardfile();
  st.readOnly = true;
  // The result is 1 in both cases, so it does not tell whether the layout was kept; the count of
  // elements does.
  EXPECT_EQ(RunEnvelopeCommand(main_), 1) << "a read-only card file runs the command";
  EXPECT_EQ(EnvelopeLayoutElementCount(), 0) << "but keeps its layouts";
  st.readOnly = false;
  EXPECT_EQ(RunEnvelopeCommand(main_), 1);
  EXPECT_EQ(EnvelopeLayoutElementCount(), 1);
  st.currentCard = 1;  // Moss
  ASSERT_EQ(CopyCardAddress(), 1);
  // Only the name field was inserted, so the copied address has no street.
  EXPECT_EQ(ClipboardText(main_), "Moss");
}

TEST_F(LabelsDialog, ALayoutMadeInTheEditorPrintsEachCardsNameOnItsLabel) {
  AddPeople();
  RunDialog(107, {[&](HWND d) {
              OnDialogs({[](HWND e) {
                // A field list over the whole label holding the name field.
                SendMessageA(e, WM_COMMAND, MAKEWPARAM(maker::kEditorFirstTool + kKindFieldList - 1, BN_CLICKED), 0);
                HWND canvas = GetDlgItem(e, maker::kEditorCanvas);
                const maker::EditorCanvasMapping m = maker::LayoutCanvasMapping(canvas);
                SendMessageA(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m.originX + 3, m.originY + 3));
                SendMessageA(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(m.originX + 400, m.originY + 400));
                SendMessageA(canvas, WM_LBUTTONUP, 0, MAKELPARAM(m.originX + 400, m.originY + 400));
                SendDlgItemMessageA(e, maker::kEditorFieldList, CB_SETCURSEL, 0, 0);
                SendMessageA(e, WM_COMMAND, MAKEWPARAM(maker::kEditorInsertField, BN_CLICKED), 0);
                SetDlgItemTextA(e, maker::kEditorName, "Names");
                SendMessageA(e, WM_COMMAND, IDOK, 0);
              }});
              labels_test::LastScriptedDialog() = d;
              Press(d, kLayoutButton);
              Press(d, kCurrentRadio + 2);  // all cards
              Press(d, IDOK);
            }});
  PrintLabelsOrEnvelopes();
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(out_.path() + "/" + Pdfs().front()), QPdfDocument::Error::None);
  QString text;  // a group per letter: a sheet each
  // The text of every page is joined, so the check holds whether the cards share a sheet or take
  // one each.
  for (int page = 0; page < pdf.pageCount(); ++page) text += pdf.getAllText(page).text() + "\n";
  for (const char* name : {"Adams", "Moss", "Young"}) EXPECT_TRUE(text.contains(name)) << name << " in " << text.toStdString();
  // Adams lives in Elm Street, so the word would appear if the second field had been printed.
  EXPECT_FALSE(text.contains("Street")) << "only the name field was placed";
  const CardLayouts layouts = StoredLayouts();
  ASSERT_EQ(layouts.count, 1);
  EXPECT_EQ(layouts.entries[0].Name(), "Names");
}

}  // namespace

namespace {

// The picture's pixels that are not the item's background.
int DrawnPixels(HWND dialog) {
  HWND picture = GetDlgItem(dialog, kPicture);
  // Invalidating and updating make the picture paint at once. Painting is also where the dialog
  // finds out whether the labels have room, so tests call this for that effect as well as for the
  // count.
  InvalidateRect(picture, nullptr, TRUE);
  UpdateWindow(picture);
  const QImage image = hv::test::GrabWindow(picture);
  // The corner pixel stands for the background, so nothing may be drawn there; a picture of one
  // colour gives 0.
  const QRgb face = image.pixel(0, 0);
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != face;
  return drawn;
}

TEST_F(LabelsDialog, TooManyRowsShowTheNoRoomTextGreyOkAndZeroSizes) {
  AddPeople();
  AddAddressLayout();
  bool okCrowded = true, okSound = false;
  std::string sizeCrowded;
  RunDialog(107, {[&](HWND d) {
              LabelJob& job = CurrentLabelJob();
              LabelFormatRecord& f = job.formats.records[0];
              // Kept as a copy, because f refers to the record inside the job and is about to be
              // changed; writing the copy back through f restores the sheet.
              const LabelFormatRecord sound = f;
              // The 59 gaps alone take 11.8 inches, more than the 11 inches of a Letter page,
              // before any label is counted.
              f.rows1 = 59;  // 60 rows with gaps of 0.2 inch: more than the page
              f.rowGap = 0.2;
              Press(d, kFormatList, CBN_SELCHANGE);
              DrawnPixels(d);
              Press(d, kFormatList, CBN_SELCHANGE);  // the sizes follow the picture's finding
              okCrowded = Enabled(d, IDOK);
              sizeCrowded = Text(d, kLabelSize);
              f = sound;
              Press(d, kFormatList, CBN_SELCHANGE);
              DrawnPixels(d);
              okSound = Enabled(d, IDOK);
              Press(d, IDCANCEL);
            }});
  EXPECT_FALSE(okCrowded) << "no room: OK is greyed";
  // A size of zero has no digit from 1 to 9, however many decimals it is shown with.
  EXPECT_EQ(sizeCrowded.find_first_of("123456789"), std::string::npos) << sizeCrowded << ": a label of 0 by 0";
  EXPECT_TRUE(okSound) << "a sheet with room gives OK back";
}

TEST_F(LabelsDialog, TheSizesStayRightAfterAPreview) {
  AddPeople();
  AddAddressLayout();
  std::string before[3], after[3];
  RunDialog(107, {[&](HWND d) {
              Press(d, kCurrentRadio + 2);
              for (int i = 0; i < 3; ++i) before[i] = Text(d, kPageSize + i);
              // The preview is closed straight away: the test is about whether having opened it
              // disturbs the sizes shown in the dialog behind it.
              OnDialogs({[](HWND p) { SendMessageA(p, WM_COMMAND, IDCANCEL, 0); }});
              labels_test::LastScriptedDialog() = d;
              Press(d, kPreviewButton);
              hv::test::PumpUntilIdle();
              for (int i = 0; i < 3; ++i) after[i] = Text(d, kPageSize + i);
              Press(d, IDCANCEL);
            }});
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(before[i].empty()) << i;
    EXPECT_EQ(after[i], before[i]) << "control " << kPageSize + i;
  }
}

TEST_F(LabelsDialog, AZoomedEnvelopeDesignWithoutAFieldListDrawsNothingMore) {
  AddPeople();
  AddAddressLayout();
  EnvelopeLayoutFile designs = DefaultEnvelopeLayout("No box", "Sender Street", "PRIORITY", "Sans Serif");
  designs.count = 1;
  // Element 1 is the addressee box. The entry's count has to follow, from 4 elements to the 3 that
  // are left, or it would reach past the end of the array.
  designs.elements.erase(designs.elements.begin() + 1);  // the addressee box
  designs.entries[0].count = 3;
  LayoutFileState state;
  const LayoutFilePaths paths{card::DataFolderFilePath(8003), card::DataFolderFilePath(8004)};
  // Stored before the dialog opens, so that the dialog reads this design and does not make the
  // default one, which has a box.
  ASSERT_EQ(SaveLayoutFile(paths, EncodeEnvelopeLayoutFile(designs, card::CardString(8105)), state), 1);
  int whole = 0, zoomed = -1;
  RunDialog(108, {[&](HWND d) {
              whole = DrawnPixels(d);
              Press(d, kLayoutList, CBN_SETFOCUS);  // the card layout's list zooms to the box
              // The same picture is measured again after the zoom, so the first count shows that
              // there was something to draw before.
              zoomed = DrawnPixels(d);
              Press(d, IDCANCEL);
            }});
  EXPECT_GT(whole, 100) << "unzoomed, the page and the envelope";
  EXPECT_EQ(zoomed, 0) << "no box to zoom to: only the background";
}

}  // namespace

namespace {

// One height of the address element and what the printed label must show for it.
struct CutCase {
  int height;           // of the field list (name and street, 8 points), layout units: a line takes about 14
  const char* printed;  // what the label shows
  bool marked;          // with the cut's ellipsis
};

class LabelsAddressFit : public LabelsDialog, public ::testing::WithParamInterface<CutCase> {};

TEST_P(LabelsAddressFit, AnAddressTooLongForItsElementPrintsSmallerOrMarksTheCut) {
  const CutCase& c = GetParam();
  card::OpenCardfileState& st = card::OpenCardfile();
  AddCard(st, "Young\r\n1 Oak Road");
  CardLayouts layouts;
  CardLayoutsState state;
  ASSERT_EQ(LoadCardLayouts(st, "Default", layouts, state), 1);
  EditedLayout layout = NameAndStreet();
  // The usual box of 84 units has ample room for both lines; the case's height replaces it,
  // measured from the same top.
  layout.elements[0].bottom = layout.elements[0].top + c.height;
  ASSERT_TRUE(AddCardLayout(layouts, layout));
  ASSERT_EQ(StoreCardLayouts(st, layouts, state), 1);
  // The card file holds a single card, so no choice of cards is needed before OK.
  RunDialog(107, {[&](HWND d) { Press(d, IDOK); }});
  PrintLabelsOrEnvelopes();
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(out_.path() + "/" + Pdfs().front()), QPdfDocument::Error::None);
  const QString text = pdf.getAllText(0).text();
  EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << text.toStdString();
  // Compared both ways: a cut must carry the ellipsis, and an address that fits a smaller size
  // must not.
  EXPECT_EQ(text.contains(QChar(0x2026)), c.marked) << text.toStdString();
}

// Two lines of about 14 units need 28. At a height of 23 they fit at some four fifths of the size,
// so the street is printed whole. Two thirds of 28 is nearly 19, so at 17 even the smallest size
// is too tall and the name ends in the ellipsis.
INSTANTIATE_TEST_SUITE_P(Heights, LabelsAddressFit,
                         ::testing::Values(CutCase{23, "1 Oak Road", false},  // both lines fit a smaller size
                                           CutCase{17, "Young\u2026", true}));  // not even at two thirds

}  // namespace
