#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Color.h"
#include "platform/IniFile.h"

namespace app {

// The medium's own settings for the window, an optional file beside its
// pages. Without it, or for what it leaves out, the built-in ones hold.
constexpr const char* kBrandingFile = "\\HTML\\launcher.ini";

// The key colour a skin picture marks its outside with when the file names
// none: magenta.
constexpr platform::TColor kDefaultSkinKey = 0x00FF00FF;

// A value the file gives, with the line it is on (for the checker).
template <typename T>
struct TSetting {
  T Value{};
  int Line = 0;
};

struct TBranding {
  // The application's title: the window's caption, its task-bar entry and
  // every message box's caption (in the code page).
  std::optional<std::string> Title;
  // The six buttons' captions (in the code page), drawn on their faces.
  std::array<std::optional<TSetting<std::string>>, 6> Captions;
  // [Skin]: the window's picture (a file in the HTML folder), the colour
  // that marks what lies outside the window, and the buttons' pictures.
  std::optional<TSetting<std::string>> SkinPicture;
  TSetting<platform::TColor> SkinKey{kDefaultSkinKey, 0};
  std::optional<TSetting<std::string>> ButtonsPicture;

  // Lines the launcher skips or cannot follow, for the checker; warnings
  // for what it reads but leaves as built in. Messages are in the code page
  // (they quote the file).
  struct Problem {
    Problem(int line, std::string message, bool warning = false, std::string characters = {})
        : Line(line),
          Message(std::move(message)),
          Warning(warning),
          Characters(std::move(characters)) {}

    int Line = 0;
    std::string Message;
    bool Warning = false;
    // UTF-8: characters the code page lacks, shown after the message.
    std::string Characters;
  };
  std::vector<Problem> Problems;
};

// What the file says; unknown sections and keys are reported and skipped.
TBranding ReadBranding(const platform::TIniFile& file);

// The medium's file read and taken in, or nothing when it has none (a file
// that cannot be read is reported as line 0).
std::optional<TBranding> LoadBranding();

// A problem's text as UTF-8 for a message line, control bytes escaped.
std::string ProblemText(const TBranding::Problem& problem);

// The colour a [Skin] Key names: "#RRGGBB" or "R,G,B" (0 to 255 each).
std::optional<platform::TColor> ParseKeyColor(std::string_view text);

}  // namespace app
