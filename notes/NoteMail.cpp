/*
 * Turns a message into a percent-encoded mailto: URL for one installed callback, and starts the
 * messaging program through another. Both callbacks are empty until set, and until then sending
 * and starting report failure. Files for the messaging program go into a folder named after the
 * process id, which MessengerFolder creates on demand and registers for removal at exit.
 */
#include "notes/NoteMail.h"

#include "notes/NotesToolStrings.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace notes {

namespace {

// Built on the first call, so a sender can be set during static initialization, whatever the order
// of the files.
MailSender& Sender() {
  static MailSender sender;
  return sender;
}

ProgramStarter& Starter() {
  static ProgramStarter starter;
  return starter;
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
         c == '~';
}

// Works on bytes, so a multi-byte UTF-8 character gives several triples: é (C3 A9) becomes %C3%A9,
// and a blank %20. The unsigned copy keeps bytes from 0x80 up from indexing before the hex table.
std::string PercentEncode(std::string_view text, bool address) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c) || (address && c == '@')) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string CrLf(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "\r\n";
      // The LF of a CR LF pair is skipped, or the pair would come out as two line ends.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

void RemoveFolderAtExit() { RemoveMessengerFiles(); }

}  // namespace

bool IsSingleAddress(std::string_view address) {
  if (address.empty()) return false;
  return address.find_first_of(",?&\r\n") == std::string_view::npos;
}

// The commas between recipients stay unencoded because they separate addresses. `joiner` is '?'
// for whichever field comes first, so a message without a subject has "?body=".
MailtoUrl BuildMailtoUrl(const MailMessage& message) {
  MailtoUrl out;
  std::string to;
  for (const std::string& a : message.to) {
    if (!IsSingleAddress(a)) {
      out.leftOut.push_back(a);
      continue;
    }
    if (!to.empty()) to += ',';
    to += PercentEncode(a, true);
  }
  std::string url = "mailto:" + to;
  char joiner = '?';
  if (!message.subject.empty()) {
    url += joiner + std::string("subject=") + PercentEncode(message.subject, false);
    joiner = '&';
  }
  if (!message.body.empty()) url += joiner + std::string("body=") + PercentEncode(CrLf(message.body), false);
  // The limit applies to the encoded length, where a blank already takes three bytes.
  if (url.size() > kMaxMailtoBytes) {
    out.tooLong = true;
    return out;
  }
  out.url = std::move(url);
  return out;
}

void SetMailSender(MailSender sender) { Sender() = std::move(sender); }

MailSendResult SendMail(const MailMessage& message) {
  MailSendResult r;
  MailtoUrl url = BuildMailtoUrl(message);
  if (url.tooLong) {
    r.message = kMsgMailTooLong;
    return r;
  }
  // The first test keeps an empty std::function from being called, which would throw.
  r.sent = Sender() && Sender()(url.url);
  if (!r.sent) {
    r.message = kMsgMailNoOpener;
    return r;
  }
  // Addresses left out are reported only after the opener took the URL, so `sent` is true together
  // with a message.
  if (!url.leftOut.empty()) {
    r.message = kMsgMailAddressLeftOut;
    for (const std::string& a : url.leftOut) r.detail += (r.detail.empty() ? "" : "; ") + a;
  }
  return r;
}

std::vector<int> CardsToMail(const std::vector<int>& selected, int currentCard) {
  if (selected.empty()) return currentCard >= 0 ? std::vector<int>{currentCard} : std::vector<int>{};
  return std::vector<int>(selected.begin(), selected.begin() + std::min<std::size_t>(selected.size(), kMaxMailRecipients));
}

std::string MessengerPath() {
  char buffer[1301] = {};
  const std::string key = NotesString(kStrMessengerKey);
  const std::string value = NotesString(kStrMessengerValue);
  if (!IntlReadRegistryString(HKEY_CURRENT_USER, key.c_str(), value.c_str(), buffer, sizeof buffer)) return {};
  std::string path(buffer);
  return sys::IsAbsolutePath(path) ? path : std::string();
}

bool IsMessengerAvailable() { return !MessengerPath().empty(); }

void SetMessengerStarter(ProgramStarter starter) { Starter() = std::move(starter); }

int StartMessenger(const std::string& file) {
  const std::string path = MessengerPath();
  if (path.empty() || !Starter()) return -1;
  std::vector<std::string> arguments;
  // Switch and file are separate arguments, so a path with blanks needs no quoting.
  if (!file.empty()) arguments = {"/m", file};
  return Starter()(path, arguments);
}

std::string MessengerFolder() {
  static bool registered = false;
  std::string runtime = sys::RuntimeFolder();
  if (runtime.empty()) return {};
  const std::string folder = sys::JoinPath(runtime, "halvern-messenger-" + std::to_string(::getpid()));
  if (!sys::FolderExists(folder) && !sys::CreateFolderTree(folder, 0700)) return {};
  struct stat st {};
  // lstat does not follow a symbolic link, so a link under this name is refused, as is a folder
  // owned by another user.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  ::chmod(folder.c_str(), 0700);
  // The folder is asked for again with each file, but the exit handler must be registered only
  // once.
  if (!registered) {
    registered = true;
    std::atexit(RemoveFolderAtExit);
  }
  return folder;
}

std::string WriteMessengerFile(std::string_view bytes, unsigned extensionId) {
  const std::string folder = MessengerFolder();
  if (folder.empty()) return {};
  const std::string temp = sys::MakeTempName(folder, "hvm");
  if (temp.empty()) return {};
  // Keeps the temporary name's stem and swaps its extension for the requested one.
  const std::string path = temp.substr(0, temp.size() - sys::ExtensionPart(temp).size()) + NotesString(extensionId);
  sys::DeleteFilePath(temp);
  if (!sys::ReplaceFileAtomically(path, bytes)) return {};
  ::chmod(path.c_str(), 0600);
  return path;
}

void RemoveMessengerFiles() {
  std::string runtime = sys::RuntimeFolder();
  if (runtime.empty()) return;
  // Builds the name again because MessengerFolder would create the folder just to have it removed.
  const std::string folder = sys::JoinPath(runtime, "halvern-messenger-" + std::to_string(::getpid()));
  if (sys::FolderExists(folder)) std::filesystem::remove_all(folder);
}

}  // namespace notes
