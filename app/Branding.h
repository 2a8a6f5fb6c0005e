#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace app {

// The medium's own settings for the window, an optional file beside its
// pages. Without it, or for what it leaves out, the built-in ones hold.
constexpr const char* kBrandingFile = "\\HTML\\launcher.ini";

struct TBranding {
  // The application's title: the window's caption, its task-bar entry and
  // every message box's caption (in the code page).
  std::optional<std::string> Title;
  // Lines the launcher skips or cannot follow, for the checker; warnings
  // for what it reads but leaves as built in.
  struct Problem {
    int Line = 0;
    std::string Message;
    bool Warning = false;
  };
  std::vector<Problem> Problems;
};

// What the file says; unknown sections and keys are reported and skipped.
TBranding ReadBranding(const platform::TIniFile& file);

// The medium's file read and taken in, or nothing when it has none (a file
// that cannot be read is reported as line 0).
std::optional<TBranding> LoadBranding();

}  // namespace app
