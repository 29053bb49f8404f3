#include "store/StoreStrings.h"

#include "store/StoreKinds.h"

#include <map>

namespace store {

int StoreFileNameId(int kind) {
  switch (kind) {
    case kScheduleKind: return 13200;
    case kCallsKind: return 13201;
    case kDayListKind: return 13202;
    case kToDoKind: return 13203;
    case kPickListsKind: return 13204;
    case kPlannerSettingsKind: return 13205;
    case kRepeatPatternsKind: return 13206;
    case kPeriodsKind: return 13207;
    case kAlarmSoundsKind: return 13209;
    default: return 0;
  }
}

std::string LoadStoreText(int id, std::size_t maxChars) {
  // TEMPORARY until the resource library lands: the same texts as resources/src/store.txt.
  static const std::map<int, std::string> kTexts = {
      {13085, ".OBW"},      {13086, ".OBJ"},      {13200, "SCHD"},      {13201, "CALL"},
      {13202, "DAYL"},      {13203, "TODO"},      {13204, "PICK"},      {13205, "PREF"},
      {13206, "RPAT"},      {13207, "HOLI"},      {13209, "SNDS"},      {13250, "HVSCHD1"},
      {13260, "HVSCHD4"},   {13261, "HVCALL4"},   {13262, "HVDAYL4"},   {13263, "HVTODO4"},
      {13267, "HVSCHD3"},   {13270, "HVSCHD2"},   {13271, "HVCALL2"},   {13272, "HVDAYL2"},
      {13273, "HVTODO2"},   {2945, "..."},        {2946, "..."},
  };
  auto it = kTexts.find(id);
  if (it == kTexts.end()) return {};
  return it->second.substr(0, maxChars);
}

}  // namespace store
