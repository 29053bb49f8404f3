// A cardfile of 30,000 realistic cards (names, addresses, phones, a note on every fifth card)
// written once into a temporary folder for the card file's benchmarks.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardSort.h"
#include "cardfile/WorkingFile.h"

namespace card {

// Writes a sorted cardfile through the card code's own working file and save routines, for
// benchmarks to open by its path. The constructor points the home variables and the card data
// folder at a new temporary folder before Build runs, because Build creates its working file from
// there on. Files() shares one instance and removes the folder at exit.
struct BenchFiles {
  std::string dir;
  std::string path;
  OpenCardfileState state;

  BenchFiles() {
    char tmpl[] = "/tmp/cardbench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) ::setenv(var, dir.c_str(), 1);
    SetCardDataFolder(dir);
    path = dir + "/people.hcf";
    Build();
  }
  ~BenchFiles() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
  }

  // Sets up the state, working file and field names first, then appends the cards and indexes them
  // in memory, and finally sorts and saves. A failed save aborts, since no benchmark could use the
  // result.
  void Build() {
    static const char* last[] = {"Smith", "Müller", "García", "Rossi", "Novák", "Jensen", "Dubois", "Kowalski",
                                 "Nakamura", "O'Brien", "Andersson", "Schulz", "Silva", "Bianchi", "Weber", "Clark"};
    static const char* first[] = {"Anna", "Ben", "Chloé", "David", "Eva", "Felix", "Greta", "Hugo", "Ines", "Jonas"};
    static const char* street[] = {"Main Street", "Hauptstraße", "Rue de la Paix", "Via Roma", "Oak Avenue"};
    static const char* city[] = {"Berlin", "Paris", "Roma", "Praha", "Madrid", "London", "Wien", "Oslo"};
    InitCardFileState(state);
    EnsureWorkingFile(state, "");
    EmptyWorkingFile("");
    const std::string names = "Last name\r\nFirst name\r\nStreet\r\nCity\r\nPostcode\r\nPhone\r\nMobile\r\nEmail\r\n";
    WriteFieldNames(state, names);
    state.fieldCount = 8;
    state.SetIndexDefinition("Last name, First name");
    // Fields 0 and 1 are the last and first name, the same two the index definition above names.
    FieldNumbers numbers{0, 1, -1};
    // The fixed seed makes a given build produce the same cards on every run, so timings stay
    // comparable.
    std::mt19937 rng(42);
    state.index.clear();
    DiskFile working(state.workingPath, DiskFile::Mode::ReadWrite);
    for (int i = 0; i < 30000; ++i) {
      std::string l = last[rng() % 16], f = first[rng() % 10];
      // The eight lines must follow the order of the field names. The ranges keep the lengths
      // steady: postcodes run from 10000 to 99998, always five digits.
      std::string text = l + " " + std::to_string(rng() % 1000) + "\r\n" + f + "\r\n" + std::to_string(1 + rng() % 200) +
                         " " + street[rng() % 5] + "\r\n" + city[rng() % 8] + "\r\n" + std::to_string(10000 + rng() % 89999) +
                         "\r\n+49 30 " + std::to_string(1000000 + rng() % 8999999) + "\r\n+49 170 " +
                         std::to_string(1000000 + rng() % 8999999) + "\r\n" + f + "." + l + "@example.org\r\n";
      std::string note = i % 5 == 0 ? std::string(100 + rng() % 500, 'n') : std::string();
      CardIndexEntry e{};
      InitCardIndexEntry(e, 0, kEntryChanged);
      // One second apart, so no two cards share a stamp.
      e.stamp = 1500000000 + i;
      RebuildIndexLine(e, text, numbers, numbers);
      AppendCardRecord(working, e, CardBody{text, note, {}});
      state.index.push_back(e);
    }
    // The handle on the working file is released before CardFileSave works with the same state.
    working.Close();
    SortCardIndex(state.index, kSortAscending);
    if (!CardFileSave(state, path)) std::abort();
  }
};

// The static inside an inline function is one object for the whole program, built at the first
// call; that call also changes the home variables, so it belongs before code that reads them.
inline BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

}  // namespace card
