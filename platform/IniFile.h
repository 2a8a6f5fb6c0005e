#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A settings file of sections and keys as an author writes it in any text
// editor:
//
//   ; a comment (also # ...)
//   [Window]
//   Title=Setup Wizard
//
// Names are matched ignoring ASCII case and kept as written; blanks around
// names and values are trimmed; lines end as a list file's do.
struct TIniEntry {
  int Line = 0;  // from 1
  std::string Section, Key, Value;
};

struct TIniProblem {
  TIniProblem(int line, std::string message, std::string characters = {})
      : Line(line), Message(std::move(message)), Characters(std::move(characters)) {}

  int Line = 0;
  std::string Message;  // in the code page, as it quotes the file
  // UTF-8: the characters the code page lacks, shown after the message.
  std::string Characters;
};

struct TIniFile {
  std::vector<TIniEntry> Entries;
  // Lines that are neither blank, a comment, a section nor a key, keys
  // before any section, and characters the code page lacks; each skipped.
  std::vector<TIniProblem> Problems;

  // The last entry of the key in the section, or null.
  const TIniEntry* Find(std::string_view section, std::string_view key) const;
};

// Reads the file's bytes, which are in the code page or in UTF-8 (with a
// byte-order mark, or valid UTF-8 with characters beyond ASCII), into the
// code page: a character it lacks becomes '?' and is reported.
TIniFile ReadIniFile(std::string_view bytes, int codePage);

}  // namespace platform
