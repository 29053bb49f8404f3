#include "cardfile/CardCommandGate.h"

#include <optional>

namespace card {
namespace {

// Whether the state allows the command; nothing for a command every state allows.
std::optional<bool> Decide(const CardCommandState& s, unsigned command) {
  switch (command) {
    case 104:
    case 105: return s.modified || s.hasName;  // Save, Save As
    case 107:
    case 108:
    case 109:
    case 110: return s.printer && s.hasCards;  // labels, envelopes, printing cards
    case 201:
    case 202: return s.selection;  // Cut, Copy
    case 203: case 209:
    case 404: case 405: case 406: case 407:
    case 501: case 503: case 505: case 506: case 508: return s.hasCards;
    case 204:
    case 409: return s.clipboardText;  // Paste, Paste as card
    case 205:
    case 206: return s.hasCards;
    case 207:
    case 208: return false;  // kept for commands no state enables
    case 403: return s.hasFieldNames;
    case 408:
    case 410:
    case 502: return s.hasFieldNames && (s.hasCards || s.hasName);
    case 504:
    case 509: return s.hasCards && s.findActive;  // Find Next, Find Previous
    default: return std::nullopt;
  }
}

}  // namespace

bool CardCommandAllowedIn(const CardCommandState& s, unsigned command) { return Decide(s, command).value_or(true); }

bool IsCardCommandGated(unsigned command) { return Decide(CardCommandState{}, command).has_value(); }

}  // namespace card
