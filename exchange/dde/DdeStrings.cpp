/*
 * Looks texts up by id once and keeps them, and derives the list separator and terminator from two
 * of them.
 */
#include "exchange/dde/DdeStrings.h"

#include <map>
#include <mutex>

#include "exchange/ExchangeStrings.h"

namespace exch {

const std::string& DdeString(unsigned id) {
  static std::map<unsigned, std::string> cache;
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  // Entries are never erased and map nodes do not move, so the returned reference stays valid
  // after the lock is released.
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, ExchangeString(id)).first;
  return it->second;
}

const std::string& ListSeparator() {
  static const std::string s = DdeString(kStrListSeparator).empty() ? std::string("\t") : DdeString(kStrListSeparator).substr(0, 1);
  return s;
}

const std::string& ListTerminator() {
  static const std::string s = DdeString(kStrListTerminator).empty() ? std::string("\r\n") : DdeString(kStrListTerminator).substr(0, 2);
  return s;
}

}  // namespace exch
