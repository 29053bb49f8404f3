// Sending a note or a card by mail, and the companion messaging program. There is no mail
// library: a message becomes a mailto: address (RFC 6068) that the desktop's mail composer
// opens, so nothing is ever sent unseen. The messaging program is started by its absolute path
// with an argument vector, never through a shell.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notes {

constexpr std::size_t kMaxMailtoBytes = 32 * 1024;
constexpr int kMaxMailRecipients = 100;

struct MailMessage {
  std::vector<std::string> to;  // UTF-8 addresses
  std::string subject;          // UTF-8
  std::string body;             // UTF-8; line ends of any kind
};

// One address: not empty, no comma, '?', '&' or line break.
bool IsSingleAddress(std::string_view address);

struct MailtoUrl {
  std::string url;                    // empty when too long
  std::vector<std::string> leftOut;   // addresses that were not single addresses
  bool tooLong = false;
};
// mailto:to1,to2?subject=...&body=... with UTF-8 percent-encoded and CR LF line ends.
MailtoUrl BuildMailtoUrl(const MailMessage& message);

// Where mailto: addresses go; the frame puts the desktop's opener here.
using MailSender = std::function<bool(const std::string& url)>;
void SetMailSender(MailSender sender);

struct MailSendResult {
  bool sent = false;
  unsigned message = 0;   // to show when not 0 (also after a send: addresses left out)
  std::string detail;     // the addresses left out
};
MailSendResult SendMail(const MailMessage& message);

// The cards a message to cards goes to: the first 100 of the selection, else the current card.
std::vector<int> CardsToMail(const std::vector<int>& selected, int currentCard);

// The messaging program: its path from the registry (absolute paths only).
std::string MessengerPath();
bool IsMessengerAvailable();
using ProgramStarter = std::function<int(const std::string& path, const std::vector<std::string>& arguments)>;
void SetMessengerStarter(ProgramStarter starter);
// Starts the program, with "/m" and the file when one is given. -1 when it cannot be started.
int StartMessenger(const std::string& file);

// The files handed to the messaging program live in a folder of the user's runtime directory
// that only the user can enter; it is removed at exit.
std::string MessengerFolder();
// Writes `bytes` into a new file of that folder with the extension of string `extensionId`;
// its path, or "" on failure.
std::string WriteMessengerFile(std::string_view bytes, unsigned extensionId);
void RemoveMessengerFiles();

}  // namespace notes
