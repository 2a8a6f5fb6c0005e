// A medium's launcher.ini is untrusted text: every entry and problem names
// a line of the file, in order, and every entry is found by its names.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int codePage : {1251, 1252}) {
    const platform::TIniFile file = platform::ReadIniFile(text, codePage);
    int last = 0;
    for (const platform::TIniEntry& entry : file.Entries) {
      if (entry.Line <= last || static_cast<size_t>(entry.Line) > size + 1) std::abort();
      last = entry.Line;
      const platform::TIniEntry* found = file.Find(entry.Section, entry.Key);
      if (!found || found->Line < entry.Line) std::abort();
    }
    for (const platform::TIniProblem& problem : file.Problems)
      if (problem.Line < 1 || static_cast<size_t>(problem.Line) > size + 1) std::abort();
  }
  return 0;
}
