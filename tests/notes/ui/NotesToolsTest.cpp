// The notebook's exchange commands in the notes view: import, export, templates, mail and the
// messaging program, older notebooks through Open and Save As, merging, copying and deleting.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "notes/NoteMail.h"
#include "notes/NoteTemplates.h"
#include "notes/NotesSave.h"
#include "notes/NotesStrings.h"
#include "platform/sys/Modules.h"
#include "notes/NoteSearch.h"
#include "notes/NotesToolStrings.h"
#include "notes/OldNotesFormat.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NoteFontsDialog.h"
#include "notes/ui/NotesTools.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/File.h"
#include "platform/sys/LastError.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"
#include "platform/win/FontEnum.h"
#include "platform/win/ShellApi.h"

#include <QDir>
#include <QTimer>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace notes;

// Fixture for the tool commands. Tests reach a dialog in two ways: Box creates it with its real
// procedure so its controls can be worked directly, or the dialog hook answers in its place by
// filling the structure behind the LPARAM, and NotepadCommand then acts on that result.
class NotesTools : public NotesViewTest {
 protected:
  void SetUp() override {
    NotesViewTest::SetUp();
    TheNotesToolHooks() = NotesToolHooks{};
  }
  void TearDown() override {
    // The hooks and the two senders outlive a test, while the lambdas put into them capture its
    // local variables by reference. They must be dropped here so that the next test can't call
    // into dead variables.
    TheNotesToolHooks() = NotesToolHooks{};
    SetMailSender({});
    SetMessengerStarter({});
    // The base goes last because it destroys the windows and deletes the private folder.
    NotesViewTest::TearDown();
  }
  void Write(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes exactly as given, which matters because the tests compare line
    // ends; trunc replaces a file left by an earlier call.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Creates the dialog modeless, so the test goes on while the box is open. The dialog procedure
  // writes its result through param, so the object behind it must outlive the box, and the caller
  // destroys the box.
  HWND Box(int id, DLGPROC proc, LPARAM param) {
    static HINSTANCE texts = LoadLibraryA("uitext.dll");
    HWND box = CreateDialogParamA(texts, MAKEINTRESOURCEA(id), main_, proc, param);
    EXPECT_NE(box, nullptr);
    ShowWindow(box, SW_SHOW);
    hv::test::PumpUntilIdle();
    return box;
  }
  // Sends the dialog the notification a control would send its parent. SendMessage returns only
  // after the dialog procedure has run, so the effect can be checked on the next line. Pass
  // another code for controls that aren't buttons.
  static void Click(HWND box, int id, int code = BN_CLICKED) {
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
  }
  static bool Enabled(HWND box, int id) { return IsWindowEnabled(GetDlgItem(box, id)) != FALSE; }
};

TEST_F(NotesTools, TheImportBoxListsFilesAndThreeFilesBecomeThreeNotesOneSecondApart) {
  std::vector<std::string> files;
  for (const char* n : {"a.txt", "b.txt", "c.rtf"}) {
    files.push_back(dir_ + "/" + n);
    Write(files.back(), std::string(n) == "c.rtf" ? "{\\rtf1\\ansi rich {\\b text}\\par}" : std::string("plain ") + n);
  }
  std::vector<std::string> chosen;
  HWND box = Box(RID_DIALOG(4511), ImportTextFileDlgProc, reinterpret_cast<LPARAM>(&chosen));
  // Button 310 has nothing to act on while the list is empty; it is checked again once files are
  // listed.
  EXPECT_FALSE(Enabled(box, 310));
  for (const std::string& f : files) {
    SetDlgItemTextA(box, 1152, f.c_str());
    Click(box, 308);
  }
  // A file that doesn't exist is refused with one message naming it, and the list stays at three
  // rows.
  SetDlgItemTextA(box, 1152, (dir_ + "/missing.txt").c_str());
  Click(box, 308);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("missing.txt"), std::string::npos);
  EXPECT_EQ(SendDlgItemMessageA(box, 12, LB_GETCOUNT, 0, 0), 3);
  EXPECT_TRUE(Enabled(box, 310));
  SetDlgItemTextA(box, 1152, "");
  hv::test::PumpUntilIdle();
  hv::test::SavePng(hv::test::GrabWindow(box), "import_box.png");
  Click(box, IDOK);
  // The whole vector is compared, so the box has to keep both the paths and the order in which
  // they were added.
  EXPECT_EQ(chosen, files);
  DestroyWindow(box);

  // Stands in for the import box: it receives the command's own vector through the LPARAM and
  // returns 1 as the box does on OK.
  TheNotesToolHooks().dialog = [&](int id, LPARAM param) -> INT_PTR {
    EXPECT_EQ(id, 4511);
    *reinterpret_cast<std::vector<std::string>*>(param) = files;
    return 1;
  };
  ASSERT_EQ(NotepadCommand(4127, 0), 1);
  ASSERT_EQ(B().set.entries.size(), 3u);
  // The times are taken relative to entry 0 and then sorted, so the order of the other two doesn't
  // matter. Entry 0 itself must be the earliest: were it the latest, the result would be -2, -1,
  // 0.
  const std::int32_t first = B().set.entries[0].created;
  std::vector<std::int32_t> times;
  for (const auto& e : B().set.entries) times.push_back(e.created - first);
  std::sort(times.begin(), times.end());
  EXPECT_EQ(times, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(CachedSubjectOf(B().set.entries[static_cast<std::size_t>(B().currentNote)]), files[2]) << "the last one imported is current";
  // The RTF was converted rather than taken as text: the bold group and the closing paragraph mark
  // leave no trace in the plain text.
  EXPECT_EQ(EditorPlainText(Body()), "rich text");
}

TEST_F(NotesTools, ImportsGoToTheFolderChosenAndCancelImportsNothing) {
  AddNote("home note", "x");
  // A second folder makes the command ask where the notes should go. Work becomes folder 1, after
  // the folder that already holds the home note.
  B().set.folders.push_back(MakeFolderEntry("Work", 0, 0, kDefaultFolderFlags, 1));
  const std::string file = dir_ + "/plan.txt";
  Write(file, "plan");
  TheNotesToolHooks().dialog = [&](int, LPARAM param) -> INT_PTR {
    *reinterpret_cast<std::vector<std::string>*>(param) = {file};
    return 1;
  };
  // The folder box is modal, so NotepadCommand doesn't return until it is answered. The timer must
  // therefore be set before the command and fires inside the box's own message loop. A row of zero
  // or more is selected and confirmed; a negative one cancels.
  auto onFolderBox = [](int row) {
    QTimer::singleShot(20, [row] {
      HWND box = GetActiveWindow();
      if (row >= 0) SendDlgItemMessageA(box, 12, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      SendMessageA(box, WM_COMMAND, MAKEWPARAM(row >= 0 ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
  };
  onFolderBox(-1);
  // The command returns 1 for a cancel as well, so only the number of entries tells whether
  // something was imported.
  ASSERT_EQ(NotepadCommand(4127, 0), 1);
  EXPECT_EQ(B().set.entries.size(), 1u) << "Cancel in the folder choice imports nothing";
  onFolderBox(1);
  ASSERT_EQ(NotepadCommand(4127, 0), 1);
  ASSERT_EQ(B().set.entries.size(), 2u);
  EXPECT_EQ(B().currentFolder, 1);
  // The import is counted in the chosen folder alone: folder 1 goes from 0 to 1, and folder 0
  // keeps its one home note.
  EXPECT_EQ(B().set.folders[1].noteCount, 1);
  EXPECT_EQ(B().set.folders[0].noteCount, 1);
  EXPECT_EQ(CachedSubjectOf(B().set.entries[static_cast<std::size_t>(B().currentNote)]), file);
}

TEST_F(NotesTools, TextFilesDroppedOnThePageBecomeNotesAndNothingGoesIntoTheEditor) {
  AddNote("open note", "body");
  const std::string text = dir_ + "/dropped.txt", picture = dir_ + "/photo.png";
  Write(text, "from a drop");
  Write(picture, "PNG");
  // Builds the notification a rich edit control sends its parent when files are dropped on it, and
  // returns the parent's answer. Zero tells the control not to take the files itself.
  auto drop = [&](std::vector<std::string> paths) {
    ENDROPFILES df{};
    df.nmhdr.hwndFrom = Body();
    df.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(Body()));
    df.nmhdr.code = EN_DROPFILES;
    df.hDrop = hv::MakeDropHandle(paths);
    const LRESULT r = SendMessageA(GetParent(Body()), WM_NOTIFY, df.nmhdr.idFrom, reinterpret_cast<LPARAM>(&df));
    // The handle belongs to the test. It can be freed here because SendMessage has already let the
    // page finish with it.
    DragFinish(static_cast<HDROP>(df.hDrop));
    return r;
  };
  EXPECT_EQ(drop({picture}), 0);
  EXPECT_EQ(B().set.entries.size(), 1u) << "a file that is no text makes no note";
  // In a mixed drop the picture is passed over without stopping the text file after it, so the
  // count goes from 1 to 2.
  EXPECT_EQ(drop({picture, text}), 0) << "the editor never takes the dropped files";
  ASSERT_EQ(B().set.entries.size(), 2u);
  EXPECT_EQ(CachedSubjectOf(B().set.entries[static_cast<std::size_t>(B().currentNote)]), text);
  EXPECT_EQ(EditorPlainText(Body()), "from a drop");
  B().set.readOnly = true;
  EXPECT_EQ(drop({text}), 0);
  EXPECT_EQ(B().set.entries.size(), 2u) << "a read-only notebook takes no drop";
  B().set.readOnly = false;
}

TEST_F(NotesTools, TheExportBoxOffersOnlyWhatExistsAndWritesTheChosenNotes) {
  AddNote("first", "one");
  AddNote("second", "two");
  NoteExportRequest request;
  HWND box = Box(RID_DIALOG(4510), NoteExportDlgProc, reinterpret_cast<LPARAM>(&request));
  EXPECT_FALSE(Enabled(box, 354)) << "no search: no found notes to choose";
  EXPECT_FALSE(Enabled(box, 351)) << "no marked note";
  EXPECT_EQ(IsDlgButtonChecked(box, 381), BST_CHECKED);
  // Choosing by folder with no folder selected leaves nothing to export, so OK goes grey.
  Click(box, 353);
  EXPECT_FALSE(Enabled(box, IDOK)) << "every note of no folder";
  // Selecting a row with LB_SETSEL sends no notification, so the next line sends LBN_SELCHANGE by
  // hand; without it the dialog wouldn't update OK and the All folders check.
  SendDlgItemMessageA(box, 12, LB_SETSEL, TRUE, 0);
  Click(box, 12, LBN_SELCHANGE);
  EXPECT_TRUE(Enabled(box, IDOK));
  EXPECT_EQ(IsDlgButtonChecked(box, 318), BST_CHECKED) << "every folder chosen checks All folders";
  hv::test::SavePng(hv::test::GrabWindow(box), "export_notes.png");
  Click(box, IDOK);
  EXPECT_EQ(request.scope, ExportScope::Folders);
  EXPECT_EQ(request.folders, std::vector<int>{0});
  EXPECT_TRUE(request.withSubjects);
  DestroyWindow(box);

  // Hands the command the very request the real box filled in above, so the box and the export are
  // tested as one path.
  TheNotesToolHooks().dialog = [&](int, LPARAM param) -> INT_PTR {
    *reinterpret_cast<NoteExportRequest*>(param) = request;
    return 1;
  };
  const std::string out = dir_ + "/export";
  // The name has no extension on purpose: the export has to add .txt itself, as the read below
  // shows.
  TheNotesToolHooks().saveName = [&](unsigned, const std::string&) { return out; };
  ASSERT_EQ(NotepadCommand(4121, 0), 1);
  // Each note is a subject line followed by its body, both ended by CR LF, with no blank line
  // between notes.
  EXPECT_EQ(Read(out + ".txt"), " Subject: first\r\none\r\n Subject: second\r\ntwo\r\n");
}

TEST_F(NotesTools, SaveBodyAsProposesTheSubjectAndWritesTheBody) {
  AddNote("a/b.c", "the body");
  std::string proposed;
  TheNotesToolHooks().saveName = [&](unsigned title, const std::string& p) {
    EXPECT_EQ(title, kStrSaveBodyTitle);
    proposed = p;
    return dir_ + "/body.rtf";
  };
  ASSERT_EQ(NotepadCommand(4175, 0), 1);
  // The slash and the dot in the subject are each replaced by a hyphen before .rtf is added, so
  // "a/b.c" gives neither a subfolder nor a second extension.
  EXPECT_EQ(proposed, "a-b-c.rtf");
  // rfind with position 0 looks only at the start of the string, so a result of 0 means the file
  // begins with the RTF header.
  EXPECT_EQ(Read(dir_ + "/body.rtf").rfind("{\\rtf1", 0), 0u);
}

// In the program no stand-in answers for the file names: the desktop's file box asks, with the
// tool's title and file type; a cancel writes nothing.
TEST_F(NotesTools, WithoutAStandInTheFileBoxAsksWhereTheBodyAndTheExportGo) {
  AddNote("plan", "the body");
  // SetUp has already emptied the tool hooks; with these two cleared as well, nothing is left to
  // answer and the real file box must open.
  TheNotes().ask.saveName = nullptr;
  TheNotes().ask.openName = nullptr;
  struct Seen {
    std::string title, types;
  } seen;
  // Prepares the answer to the next file box and must be called before the command that opens it.
  // It notes the title and the selected type before closing the box; an empty name means Cancel.
  // The name is captured by value because the timer fires after this call has returned.
  auto answer = [&seen](const std::string& name) {
    QTimer::singleShot(30, [&seen, name] {
      HWND box = GetActiveWindow();
      char text[256] = {};
      GetWindowTextA(box, text, sizeof text);
      seen.title = text;
      // The combo box returns -1 when no type is selected; the first row is read then.
      const LRESULT type = SendDlgItemMessageA(box, 1136, CB_GETCURSEL, 0, 0);
      char typeText[256] = {};
      SendDlgItemMessageA(box, 1136, CB_GETLBTEXT, static_cast<WPARAM>(type < 0 ? 0 : type), reinterpret_cast<LPARAM>(typeText));
      seen.types = typeText;
      if (name.empty()) {
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      SetDlgItemTextA(box, 1152, name.c_str());
      SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  };
  answer(dir_ + "/body.rtf");
  ASSERT_EQ(NotepadCommand(4175, 0), 1);
  EXPECT_EQ(seen.title, NotesString(kStrSaveBodyTitle));
  EXPECT_NE(seen.types.find("*.rtf"), std::string::npos) << seen.types;
  EXPECT_EQ(Read(dir_ + "/body.rtf").rfind("{\\rtf1", 0), 0u);

  NoteExportRequest request;
  request.scope = ExportScope::CurrentNote;
  request.withSubjects = false;
  TheNotesToolHooks().dialog = [&](int, LPARAM param) -> INT_PTR {
    *reinterpret_cast<NoteExportRequest*>(param) = request;
    return 1;
  };
  answer(dir_ + "/exported");
  ASSERT_EQ(NotepadCommand(4121, 0), 1);
  EXPECT_NE(seen.types.find("*.txt"), std::string::npos) << seen.types;
  // Without subjects the file holds just the body and its line end.
  EXPECT_EQ(Read(dir_ + "/exported.txt"), "the body\r\n");
  answer({});
  ASSERT_EQ(NotepadCommand(4121, 0), 1);
  // The two files are body.rtf and exported.txt from the steps above. QDir::Files leaves out the
  // data and user subfolders.
  EXPECT_EQ(QDir(QString::fromStdString(dir_)).entryList(QDir::Files).size(), 2) << "a cancel writes nothing";
}

TEST_F(NotesTools, MailOpensTheComposerWithTheNoteAndTheMessengerGetsItsFile) {
  AddNote("Plan & more", "line 1\nline 2");
  std::vector<std::string> urls;
  // Collects the links instead of starting a mail program; returning true reports that the mail
  // was handed over.
  SetMailSender([&](const std::string& url) {
    urls.push_back(url);
    return true;
  });
  // A comma separates addresses in a mailto link, so the second address can't be used as it
  // stands. It is left out and reported while the first still gets its mail.
  TheNotesToolHooks().cardRecipients = [] { return std::vector<std::string>{"ann@x.org", "bad,one@x.org"}; };
  ASSERT_EQ(NotepadCommand(4164, 0), 1);
  ASSERT_EQ(NotepadCommand(4163, 0), 1);
  ASSERT_EQ(urls.size(), 2u);
  // The ampersand becomes %26, or it would end the subject field, and the line break in the body
  // becomes %0D%0A.
  EXPECT_EQ(urls[0], "mailto:?subject=Plan%20%26%20more&body=line%201%0D%0Aline%202");
  EXPECT_EQ(urls[1], "mailto:ann@x.org?subject=Plan%20%26%20more&body=line%201%0D%0Aline%202");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("bad,one@x.org"), std::string::npos) << "the address left out is named";

  std::vector<std::vector<std::string>> started;
  SetMessengerStarter([&](const std::string& path, const std::vector<std::string>& args) {
    // The program path is put in front of the arguments, so the three items expected below are the
    // path, the switch and the file.
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    started.push_back(argv);
    return 7;
  });
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, NotesString(kStrMessengerKey).c_str(), 0, nullptr, 0, 0, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const char path[] = "/usr/lib/messenger/run";
  // sizeof counts the closing zero byte, which a REG_SZ value should include.
  RegSetValueExA(k, NotesString(kStrMessengerValue).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path);
  RegCloseKey(k);
  ASSERT_EQ(NotepadCommand(4185, 0), 1);
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(started[0].size(), 3u);
  EXPECT_EQ(started[0][0], path);
  EXPECT_EQ(started[0][1], "/m");
  EXPECT_EQ(started[0][2].rfind(MessengerFolder(), 0), 0u) << "the file is in the private folder";
  EXPECT_EQ(Read(started[0][2]).rfind("{\\rtf1", 0), 0u);
  // The note's file stays on disk after the command, since the started program still has to read
  // it, so the test removes it.
  RemoveMessengerFiles();
}

TEST_F(NotesTools, TemplatesAskOrReuseAndTheCaretGoesToTheMarker) {
  const std::string folder = TemplateFolder(NotesDataFolder());
  std::filesystem::create_directories(folder);
  // The braces are escaped so that RTF treats them as text. The merge then sees {Name}, a field to
  // fill in, and {^}, the place for the caret.
  Write(folder + "/Letter.rtf", "{\\rtf1\\ansi Dear \\{Name\\},\\par \\{^\\}\\par Bye\\par}");
  TheNotesToolHooks().currentCardValues = [] {
    MergeValues v;
    // Returning nullopt says the card has no such field, which is different from a field that is
    // empty.
    v.field = [](const QString& n) -> std::optional<QString> {
      if (n == "Name") return QString("Ann");
      return std::nullopt;
    };
    return v;
  };
  std::string listed;
  int dialogs = 0;
  TheNotesToolHooks().dialog = [&](int id, LPARAM param) -> INT_PTR {
    EXPECT_EQ(id, 4523);
    ++dialogs;
    *reinterpret_cast<std::string*>(param) = folder + "/Letter.rtf";
    // Clears the "ask each time" setting while the chooser is being answered, so the call with 1
    // below reuses the last template.
    IntlWriteStringSetting(LoadLibraryA("uitext.dll"), RID_STRING(2285), RID_STRING(2404), "0");
    return 1;
  };
  ASSERT_EQ(NewNoteFromTemplate(0), 1);  // 919: the chooser
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(B().set.entries.size(), 1u);
  // The subject is taken from the template's file name without its extension.
  EXPECT_EQ(EditorPlainText(Subject()), "Letter");
  EXPECT_EQ(EditorPlainText(Body()), "Dear Ann,\r\n\r\nBye");
  CHARRANGE sel{};
  SendMessageA(Body(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  // "Dear Ann," takes positions 0 to 8 and its paragraph break counts as one position in the
  // control, so the empty second paragraph starts at 10. Counting CR LF as two, as the plain text
  // does, would give 11.
  EXPECT_EQ(sel.cpMin, 10);
  ASSERT_EQ(NewNoteFromTemplate(1), 1);  // 917 with "ask each time" cleared: no chooser
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(B().set.entries.size(), 2u);
  ASSERT_EQ(NewNoteFromTemplate(0), 1);  // 919 always asks
  EXPECT_EQ(dialogs, 2);

  TheNotesToolHooks().dialog = nullptr;
  std::string chosen;
  HWND box = Box(RID_DIALOG(4523), NoteTemplateDlgProc, reinterpret_cast<LPARAM>(&chosen));
  EXPECT_EQ(SendDlgItemMessageA(box, 12, LB_GETCURSEL, 0, 0), 0) << "the last template is preselected";
  Click(box, IDOK);
  EXPECT_EQ(chosen, folder + "/Letter.rtf");
  DestroyWindow(box);
}

TEST_F(NotesTools, OlderNotebooksOpenConvertedAndSaveAsWritesThem) {
  AddNote("kept", "body text");
  const std::string older = dir_ + "/old.hno";
  // The .hno name is what makes Save As write the older format; ReadOldNotesSet then proves that
  // the file really has it.
  TheNotes().ask.saveName = [&](const std::string&) { return older; };
  ASSERT_EQ(NotepadCommand(4003, 0), 1);
  OldSetContent c = ReadOldNotesSet(older);
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.notes.size(), 1u);
  EXPECT_EQ(c.notes[0].body.toStdString(), "body text");
  TheNotes().ask.openName = [&] { return older; };
  ASSERT_EQ(NotepadCommand(4001, 0), 1);
  // The opened notebook takes the new extension, old.hno becoming old.hnf, so it no longer bears
  // the older file's name.
  EXPECT_EQ(B().set.name, dir_ + "/old.hnf");
  EXPECT_EQ(Subjects(), std::vector<std::string>{"kept"});
}

TEST_F(NotesTools, MergeBringsAnotherNotebooksFoldersAndNotes) {
  NotesSet other = NewNotesSet();
  other.name = dir_ + "/other.hnf";
  other.folders.push_back(MakeFolderEntry("Trips", 0, 0, kDefaultFolderFlags, 4));
  ASSERT_TRUE(SaveNotesFile(other, other.name).ok);
  TheNotesToolHooks().openName = [&](unsigned title, const std::string&) {
    EXPECT_EQ(title, kStrMergeTitle);
    // The blanks around the path check that the command trims the name before opening the file.
    return " " + other.name + " ";
  };
  ASSERT_EQ(NotepadCommand(4002, 0), 1);
  ASSERT_EQ(messages_.size(), 1u) << "an untitled notebook takes no merge";
  TheNotes().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("mine", "m");
  // Saving gives the notebook a name, which the merge requires; the same command was turned down
  // above while it was untitled.
  ASSERT_EQ(NotepadCommand(4003, 0), 1);
  ASSERT_EQ(NotepadCommand(4002, 0), 1);
  // The notebook's own folder and Trips make two: the other notebook's default folder doesn't
  // arrive as a third.
  EXPECT_EQ(B().set.folders.size(), 2u);
  EXPECT_EQ(B().set.folders[1].name, "Trips");
  EXPECT_EQ(B().set.name, Set());
}

TEST_F(NotesTools, TheDeleteBoxOffersOnlyWhatExistsAndAsksForEachNote) {
  AddNote("a", "1");
  AddNote("b", "2");
  HWND box = Box(RID_DIALOG(4509), DeleteNoteDlgProc, 0);
  EXPECT_FALSE(Enabled(box, 351));
  EXPECT_FALSE(Enabled(box, 352));
  EXPECT_EQ(IsDlgButtonChecked(box, 376), BST_CHECKED);
  DestroyWindow(box);
  // This box has no structure to fill, so its whole choice travels in the return value.
  TheNotesToolHooks().dialog = [](int, LPARAM) -> INT_PTR { return 1 | 0x100; };
  answer_ = IDNO;
  ASSERT_EQ(NotepadCommand(4109, 0), 1);
  EXPECT_EQ(B().set.entries.size(), 2u) << "No keeps the note";
  answer_ = IDYES;
  ASSERT_EQ(NotepadCommand(4109, 0), 1);
  EXPECT_EQ(B().set.entries.size(), 1u);
}

TEST_F(NotesTools, CopyASubsetMakesAnUntitledNotebookOfTheChosenNotes) {
  TheNotes().ask.saveName = [&](const std::string&) { return Set(); };
  AddNote("a", "apple");
  AddNote("b", "banana");
  // The notebook is saved under a name first, so the empty name checked at the end can only belong
  // to the new notebook.
  ASSERT_EQ(NotepadCommand(4003, 0), 1);
  CopyChoice choice;
  HWND box = Box(RID_DIALOG(4520), CopyNotesDlgProc, reinterpret_cast<LPARAM>(&choice));
  EXPECT_FALSE(Enabled(box, 453)) << "no search done";
  EXPECT_FALSE(Enabled(box, 451)) << "no marked notes";
  EXPECT_FALSE(Enabled(box, IDOK)) << "no folder chosen";
  DestroyWindow(box);
  // Copying by match opens a second dialog for the criteria. One hook answers both, telling them
  // apart by id, and both times the LPARAM points to the same kind of structure.
  TheNotesToolHooks().dialog = [](int id, LPARAM param) -> INT_PTR {
    auto* c = reinterpret_cast<CopyChoice*>(param);
    if (id == 4520) {
      c->kind = CopyKind::Matching;
      c->folders = {0};
    } else {
      // Only the body of note b contains this word, and a start time of 0 keeps the date from
      // ruling out either note.
      c->criteria.bodyText = "banana";
      c->criteria.flags = kScopeOnOrAfter;
      c->criteria.fromTime = 0;
    }
    return 1;
  };
  ASSERT_EQ(NotepadCommand(4174, 0), 1);
  EXPECT_TRUE(B().set.name.empty());
  // The copy exists only in memory, so it has to count as changed until it is saved.
  EXPECT_TRUE(B().set.modified);
  EXPECT_EQ(Subjects(), std::vector<std::string>{"b"});
}

TEST_F(NotesTools, ThePrintBoxAsksForACopyAtLeastAndHandsTheChoiceToPrinting) {
  AddNote("p", "print me");
  NotePrintChoice choice;
  HWND box = Box(RID_DIALOG(4507), PrintNoteDlgProc, reinterpret_cast<LPARAM>(&choice));
  EXPECT_FALSE(Enabled(box, 354)) << "no search: no found notes";
  EXPECT_EQ(GetDlgItemInt(box, 405, nullptr, FALSE), 1u);
  Click(box, 351);
  EXPECT_FALSE(Enabled(box, IDOK)) << "the marked notes of no folder";
  Click(box, 350);
  EXPECT_TRUE(Enabled(box, IDOK));
  // Zero copies is typed on purpose; the box raises it to 1 when OK stores the choice.
  SetDlgItemTextA(box, 405, "0");
  CheckDlgButton(box, 480, BST_CHECKED);
  hv::test::SavePng(hv::test::GrabWindow(box), "print_notes.png");
  std::vector<NotePrintChoice> previews;
  std::vector<HWND> owners;
  // This hook stays in place for the rest of the test, so the preview command near the end adds a
  // second entry to the same list.
  TheNotesToolHooks().previewNotes = [&](HWND owner, const NotePrintChoice& c) {
    owners.push_back(owner);
    previews.push_back(c);
  };
  // The preview opens from inside the print box, which stays open and can still be confirmed
  // afterwards.
  Click(box, 362);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(owners[0], box) << "the preview belongs to the dialog";
  Click(box, IDOK);
  EXPECT_EQ(choice.copies, 1) << "at least one copy";
  EXPECT_TRUE(choice.pageNumbers);
  EXPECT_EQ(choice.scope, 0);
  DestroyWindow(box);

  std::vector<NotePrintChoice> printed;
  TheNotesToolHooks().printNotes = [&](const NotePrintChoice& c) { printed.push_back(c); };
  TheNotesToolHooks().dialog = [&](int id, LPARAM param) -> INT_PTR {
    EXPECT_EQ(id, 4507);
    // Only the scope is changed, to a value other than the 0 seen above, which shows that the
    // box's choice reaches printing.
    reinterpret_cast<NotePrintChoice*>(param)->scope = 1;
    return 1;
  };
  ASSERT_EQ(NotepadCommand(4005, 0), 1);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].scope, 1);
  ASSERT_EQ(NotepadCommand(4007, 0), 1);
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_FALSE(previews[1].header) << "the preview command shows the current note without a header";
}

TEST_F(NotesTools, TheFontsBoxStoresTenForAHundredAndAppliesTwelve) {
  HWND box = Box(RID_DIALOG(4931), NoteFontsDlgProc, 0);
  ASSERT_GT(SendDlgItemMessageA(box, 475, CB_GETCOUNT, 0, 0), 0) << "the faces are listed";
  // The faces are those the font enumeration gives, one row each.
  std::set<std::string> enumerated;
  HDC screen = GetDC(nullptr);
  // A lambda without captures can serve as the Windows callback, so the set is passed through the
  // LPARAM. Returning 1 continues the enumeration; 0 would stop it after the first face.
  EnumFontFamiliesA(screen, nullptr, [](const LOGFONTA* f, const TEXTMETRICA*, DWORD, LPARAM data) {
    std::string name = f->lfFaceName;
    // Names are folded to lower case so that spellings differing only in case count as one face.
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    reinterpret_cast<std::set<std::string>*>(data)->insert(name);
    return 1;
  }, reinterpret_cast<LPARAM>(&enumerated));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(SendDlgItemMessageA(box, 475, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(enumerated.size()));
  char first[LF_FACESIZE] = {};
  SendDlgItemMessageA(box, 475, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  std::string folded = first;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(enumerated.count(folded), 1u);
  SendDlgItemMessageA(box, 475, CB_SETCURSEL, 0, 0);
  SendDlgItemMessageA(box, 477, CB_SETCURSEL, 0, 0);
  // The subject size is out of range and is stored as 10, while the 12 for the body is kept as
  // typed.
  SetDlgItemTextA(box, 476, "100");
  SetDlgItemTextA(box, 478, "12");
  Click(box, IDOK);
  EXPECT_EQ(V().subjectSize, 10);
  EXPECT_EQ(V().bodySize, 12);
  HINSTANCE texts = LoadLibraryA("uitext.dll");
  // The sizes must reach the stored settings as well as the running view, or they would be lost at
  // the next start.
  EXPECT_EQ(IntlReadIntSetting(texts, RID_STRING(2285), RID_STRING(2441), 0), 10);
  EXPECT_EQ(IntlReadIntSetting(texts, RID_STRING(2285), RID_STRING(2443), 0), 12);
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  SendMessageA(Body(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  // Character height is measured in twentieths of a point, so 12 points give 12 * 20 = 240. This
  // shows that the open page took the new size at once.
  EXPECT_EQ(cf.yHeight, 240);
  DestroyWindow(box);
}

TEST_F(NotesTools, ADialogIsCentredOnTheFullScreen) {
  HWND box = Box(RID_DIALOG(4509), DeleteNoteDlgProc, 0);
  RECT r{};
  GetWindowRect(box, &r);
  const int w = r.right - r.left;
  // Half of the width left over goes on each side: a box 400 wide on a screen of 1000 would start
  // at (1000 - 400) / 2 = 300. Only the horizontal position is checked.
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXFULLSCREEN) - w) / 2);
  DestroyWindow(box);
}

}  // namespace
