#include "app/Branding.h"

#include "base/AsciiCase.h"
#include "platform/Paths.h"
#include "platform/TextLines.h"

namespace app {

TBranding ReadBranding(const platform::TIniFile& file) {
  TBranding branding;
  for (const platform::TIniProblem& problem : file.Problems)
    branding.Problems.push_back({problem.Line, problem.Message, false});
  for (const platform::TIniEntry& entry : file.Entries) {
    if (base::EqualsIgnoringAsciiCase(entry.Section, "Window")) {
      if (!base::EqualsIgnoringAsciiCase(entry.Key, "Title")) {
        branding.Problems.push_back(
            {entry.Line, "unknown key '" + entry.Key + "' in [Window] (it has Title)", false});
      } else if (entry.Value.empty()) {
        branding.Problems.push_back(
            {entry.Line, "an empty title: the launcher keeps its own", true});
      } else {
        branding.Title = entry.Value;
      }
    } else if (base::EqualsIgnoringAsciiCase(entry.Section, "Buttons") ||
               base::EqualsIgnoringAsciiCase(entry.Section, "Skin")) {
      branding.Problems.push_back({entry.Line,
                                   "[" + entry.Section + "] " + entry.Key +
                                       " is not read by this launcher yet: the window keeps its "
                                       "own",
                                   true});
    } else {
      branding.Problems.push_back(
          {entry.Line,
           "unknown section [" + entry.Section + "] (there are [Window], [Buttons], [Skin])",
           false});
    }
  }
  return branding;
}

std::optional<TBranding> LoadBranding() {
  if (!platform::FileExists(kBrandingFile)) return std::nullopt;
  platform::TReadError error;
  const std::optional<std::string> bytes =
      platform::ReadWholeFile(kBrandingFile, platform::kMaxLineFileBytes, &error);
  if (!bytes) {
    TBranding unreadable;
    unreadable.Problems.push_back(
        {0,
         error.TooLarge ? "larger than 1 MB: the launcher does not read it"
                        : "cannot be read (" + error.Reason + "): the launcher keeps its own title",
         false});
    return unreadable;
  }
  return ReadBranding(platform::ReadIniFile(*bytes, platform::AnsiCodePage()));
}

}  // namespace app
