// Reading "cityinfo.dat" whole: a 4-byte header and 202-byte records (6 bytes of tree links and
// a 196-byte city record). The time library keeps the cities in memory; the tree is for the
// planner store's searches by name.
#pragma once

#include <string>
#include <vector>

#include "platform/maker/CityRecord.h"

namespace zn {

inline constexpr std::size_t kRecordFileHeader = 4;
inline constexpr std::size_t kRecordFileRecord = 202;
inline constexpr std::size_t kRecordFileLinks = 6;
// The file's name in the data folder and in the install folder.
inline constexpr const char* kCityFileName = "cityinfo.dat";

// Every whole record of the file, deleted ones included. False when the file cannot be read.
bool ReadCityFile(const std::string& path, std::vector<CityRecord>& records);

// Copies the install folder's city file into the data folder when the data folder has none.
// True when the data folder's file exists afterwards.
bool InstallCityFile(const std::string& dataFolder);

}  // namespace zn
