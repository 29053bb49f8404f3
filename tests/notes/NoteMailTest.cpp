// Notes by mail and to the messaging program: the exact mailto: address, the recipients, the
// argument vector, and never a shell.
#include "tests/notes/NotesTestSupport.h"

#include "notes/NoteMail.h"
#include "notes/NotesToolStrings.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Settings.h"
#include "platform/sys/File.h"
#include "platform/sys/LastError.h"

#include <sys/stat.h>

namespace {

using namespace notes;

TEST(NotesMail, TheMailtoAddressIsUtf8PercentEncodedWithCrLfLines) {
  struct Case {
    const char* what;
    MailMessage message;
    const char* url;
  } cases[] = {
      {"all three parts", {{"ann@example.org", "bo+b@example.org"}, "Hi & bye?", "line 1\nline 2"},
       "mailto:ann@example.org,bo%2Bb@example.org?subject=Hi%20%26%20bye%3F&body=line%201%0D%0Aline%202"},
      {"UTF-8", {{}, "Gr\xc3\xbc\xc3\x9f" "e", ""}, "mailto:?subject=Gr%C3%BC%C3%9Fe"},
      {"body only, CR ends", {{}, "", "a\rb\r\nc"}, "mailto:?body=a%0D%0Ab%0D%0Ac"},
  };
  // Expected text is compared as a whole. The plus sign must become %2B, as some readers take a
  // bare one for a space, while @ and the comma between addresses stay. An empty part is left out
  // together with its name, and any line end in the body becomes %0D%0A.
  for (const Case& c : cases) EXPECT_EQ(BuildMailtoUrl(c.message).url, c.url) << c.what;
}

TEST(NotesMail, AnAddressThatIsNotOneAddressIsLeftOutAndNamed) {
  // Five of the six entries would add a recipient, a header or nothing at all if they were copied
  // into the address: a comma, ?cc=, &body=, a line break and an empty string.
  MailtoUrl u = BuildMailtoUrl({{"a@x.org", "b@x.org, c@x.org", "d@x.org?cc=e@x.org", "f@x.org&body=x", "g@x.org\r\nBcc: h", ""}, "s", ""});
  EXPECT_EQ(u.url, "mailto:a@x.org?subject=s");
  EXPECT_EQ(u.leftOut.size(), 5u);
  std::vector<std::string> opened;
  // Stands in for the real sender, so no mail program starts. It refers to the local list and must
  // be reset before the test returns.
  SetMailSender([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  MailSendResult r = SendMail({{"a@x.org", "b@x.org,c@x.org"}, "s", "b"});
  EXPECT_TRUE(r.sent);
  // A sent mail can still carry a message: the good address went out, and the detail names the one
  // that did not.
  EXPECT_EQ(r.message, kMsgMailAddressLeftOut);
  EXPECT_EQ(r.detail, "b@x.org,c@x.org");
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:a@x.org?subject=s&body=b"});
  SetMailSender({});
}

TEST(NotesMail, AnAddressOver32KilobytesGivesAMessageNeverACutBody) {
  std::vector<std::string> opened;
  SetMailSender([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // A space is encoded as %20, three bytes, so 11,000 of them pass the limit of 32,768, while the
  // 10,000 below make 30,000 and fit.
  MailSendResult r = SendMail({{"a@x.org"}, "s", std::string(11000, ' ')});  // 33,000 bytes encoded
  EXPECT_FALSE(r.sent);
  EXPECT_EQ(r.message, kMsgMailTooLong);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(SendMail({{"a@x.org"}, "s", std::string(10000, ' ')}).sent);
  SetMailSender({});
}

TEST(NotesMail, CardsGetTheFirstHundredOfTheSelectionOrTheCurrentCard) {
  std::vector<int> selected;
  for (int i = 0; i < 150; ++i) selected.push_back(i * 2);
  const std::vector<int> to = CardsToMail(selected, 7);
  ASSERT_EQ(to.size(), 100u);
  // The selection holds 0, 2, 4 and so on, so its hundredth card is 99 * 2 = 198.
  EXPECT_EQ(to.back(), 198);
  EXPECT_EQ(CardsToMail({}, 7), std::vector<int>{7});
  // -1 means that there is no current card, and with no selection either, no one is mailed.
  EXPECT_TRUE(CardsToMail({}, -1).empty());
}

class NotesMessenger : public NotesTest {};

TEST_F(NotesMessenger, TheProgramStartsByItsAbsolutePathWithSlashMAndTheFile) {
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  // Records the start in place of running a program. The 42 is an arbitrary non-negative result; a
  // negative one from StartMessenger means nothing was started.
  SetMessengerStarter([&](const std::string& path, const std::vector<std::string>& args) {
    started.emplace_back(path, args);
    return 42;
  });
  const std::string key = NotesString(kStrMessengerKey), value = NotesString(kStrMessengerValue);
  struct Case {
    const char* setting;
    bool starts;
  } cases[] = {{"/opt/messenger/bin/Messenger.EXE --flag", true}, {"relative/messenger", false}, {"", false}};
  for (const Case& c : cases) {
    started.clear();
    // The key's value is written by the program that installs the messenger.
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, 0, nullptr, &k, nullptr), ERROR_SUCCESS);
    // The size of a REG_SZ value includes the closing NUL, hence the + 1. Each pass overwrites the
    // value of the one before.
    RegSetValueExA(k, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(c.setting), static_cast<DWORD>(strlen(c.setting) + 1));
    RegCloseKey(k);
    EXPECT_EQ(IsMessengerAvailable(), c.starts) << c.setting;
    EXPECT_EQ(StartMessenger("/run/user/x/note 1.rtf") >= 0, c.starts) << c.setting;
    if (!c.starts) {
      EXPECT_TRUE(started.empty());
      continue;
    }
    ASSERT_EQ(started.size(), 1u);
    // The setting is taken as one path, blanks and "--flag" included, and is not split into
    // arguments as a shell would do.
    EXPECT_EQ(started[0].first, c.setting) << "the whole path, nothing cut at .EXE";
    EXPECT_EQ(started[0].second, (std::vector<std::string>{"/m", "/run/user/x/note 1.rtf"}));
    StartMessenger("");
    EXPECT_TRUE(started[1].second.empty()) << "without a file the program is started bare";
  }
  SetMessengerStarter({});
}

TEST_F(NotesMessenger, FilesForTheProgramLiveInAPrivateFolderRemovedAtTheEnd) {
  const std::string path = WriteMessengerFile("{\\rtf1 body}", kExtRichText);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(Slurp(path), "{\\rtf1 body}");
  EXPECT_EQ(path.substr(path.size() - 4), ".rtf");
  struct stat st {};
  ASSERT_EQ(::stat(MessengerFolder().c_str(), &st), 0);
  // Only the owner may enter, list or write the folder, since the files in it hold note text.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // rfind with start 0 finds a match at the very beginning or none, so this checks that the path
  // starts with the folder.
  EXPECT_EQ(path.rfind(MessengerFolder(), 0), 0u);
  EXPECT_EQ(path.find(sys::CurrentFolder() + "/hvm"), std::string::npos);
  RemoveMessengerFiles();
  EXPECT_FALSE(sys::FileExists(path));
}

}  // namespace
