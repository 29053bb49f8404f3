/*
 * Builds message boxes from string resources with one text put in, and plugs them into the hooks
 * of Services() that are still empty. Box serves both ways in: ShowMessageById with the caller's
 * window, and the hooks with the window kept from installation.
 */
#include "cardfile/ui/CardMessageBoxes.h"

#include <algorithm>

#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"

namespace card {
namespace {

constexpr unsigned kStrAppName = 45;
constexpr std::size_t kMaxInsertBytes = 255;
constexpr std::size_t kMaxAppNameBytes = 513;

std::string Limited(std::string text, std::size_t bytes) {
  if (text.size() > bytes) text.resize(FitCharacters(text, bytes));
  return text;
}

int Box(HWND owner, unsigned textId, const std::string& insert, UINT flags) {
  std::string text = MessageTextWithInsert(CardString(textId), insert);
  std::string caption = CardString(kStrAppName);
  return MessageBox(owner, text.c_str(), caption.c_str(), flags);
}

}  // namespace

std::string MessageTextWithInsert(const std::string& text, const std::string& insert) {
  std::size_t s = text.find("%s"), one = text.find("%1");
  // npos is the largest size_t, so the minimum is the earlier placeholder or the only one. "Delete
  // %s?" with "Ann" gives 7 and npos, hence "Delete Ann?"; without a placeholder the insert is
  // dropped.
  std::size_t at = std::min(s, one);
  if (at == std::string::npos) return text;
  return text.substr(0, at) + insert + text.substr(at + 2);
}

int ShowMessageById(HWND owner, unsigned textId, unsigned insertId, UINT flags) {
  std::string insert = insertId ? Limited(CardString(insertId), kMaxInsertBytes)
                                : Limited(CardString(kStrAppName), kMaxAppNameBytes);
  return Box(owner, textId, insert, flags);
}

void InstallCardMessageBoxes(HWND owner) {
  CardServices& s = Services();
  if (s.showMessage && s.askQuestion && s.askYesNo) return;  // the frame's own boxes (with Yes to All) stay
  // Each hook is tested by itself, so a partly filled set is completed. A later call with another
  // owner changes nothing while these hooks stay in place.
  if (!s.showMessage) s.showMessage = [owner](unsigned textId, const std::string& insert) {
    return Box(owner, textId, insert, MB_OK | MB_ICONERROR);
  };
  // No is the default button here, so Enter alone does not confirm.
  if (!s.askYesNo) s.askYesNo = [owner](unsigned textId, const std::string& insert) {
    return Box(owner, textId, insert, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  };
  if (!s.askQuestion) s.askQuestion = [owner](unsigned textId, const std::string& insert) {
    return Box(owner, textId, insert, MB_YESNOCANCEL | MB_ICONQUESTION);
  };
}

}  // namespace card
