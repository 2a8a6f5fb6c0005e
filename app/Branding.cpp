/*
 * Turns the entries of the medium's launcher.ini into a TBranding. ReadBranding first copies the
 * INI reader's own problems, then sends each entry to the reader of its section, matched ignoring
 * ASCII case. Entries are taken in file order, so a later key replaces an earlier one, and an
 * empty value resets the setting with a warning. Unknown sections and keys become errors with
 * their line. LoadBranding reads the file within a size limit in the code page, and ParseKeyColor
 * reads the [Skin] Key colour.
 */
#include "app/Branding.h"

#include <charconv>

#include "app/MessageText.h"
#include "base/AsciiCase.h"
#include "platform/Paths.h"
#include "platform/TextLines.h"

namespace app {

namespace {

using base::EqualsIgnoringAsciiCase;

void Report(TBranding& branding, int line, std::string message, bool warning = false) {
  branding.Problems.push_back({line, std::move(message), warning});
}

// Button k's number from its key, "1" to "6"; 0 for any other key.
int ButtonNumber(const std::string& key) {
  // Only a single digit counts: "01", "7" and "" give 0. The number is 1-based, and Captions is
  // indexed with k - 1.
  return key.size() == 1 && key[0] >= '1' && key[0] <= '6' ? key[0] - '0' : 0;
}

void ReadWindow(TBranding& branding, const platform::TIniEntry& entry) {
  if (!EqualsIgnoringAsciiCase(entry.Key, "Title")) {
    Report(branding, entry.Line, "unknown key '" + entry.Key + "' in [Window] (it has Title)");
  } else if (entry.Value.empty()) {
    // As with any repeated key the last one holds: an empty one takes back
    // the earlier ones, as its warning says.
    branding.Title.reset();
    Report(branding, entry.Line, "an empty title: the launcher keeps its own", true);
  } else {
    branding.Title = entry.Value;
  }
}

void ReadButtons(TBranding& branding, const platform::TIniEntry& entry) {
  const int k = ButtonNumber(entry.Key);
  if (k == 0) {
    Report(branding, entry.Line,
           "unknown key '" + entry.Key + "' in [Buttons] (it has 1 to 6, one for each button)");
  } else if (entry.Value.empty()) {
    branding.Captions[k - 1].reset();
    Report(branding, entry.Line, "an empty caption: button " + std::to_string(k) + " keeps its own",
           true);
  } else {
    branding.Captions[k - 1] = TSetting<std::string>{entry.Value, entry.Line};
  }
}

void ReadSkin(TBranding& branding, const platform::TIniEntry& entry) {
  // picture and buttons choose which optional the empty-value and value branches write: the
  // conditional yields a reference to one of the two members.
  const bool picture = EqualsIgnoringAsciiCase(entry.Key, "Picture");
  const bool buttons = EqualsIgnoringAsciiCase(entry.Key, "Buttons");
  // Key is handled before the Picture/Buttons split; an empty Key is no reset but fails to parse
  // and is reported as not a colour.
  if (EqualsIgnoringAsciiCase(entry.Key, "Key")) {
    if (const std::optional<platform::TColor> key = ParseKeyColor(entry.Value))
      branding.SkinKey = {*key, entry.Line};
    else
      Report(branding, entry.Line,
             "not a colour: '" + entry.Value + "' (write it #RRGGBB or R,G,B, as #FF00FF)");
  } else if (!picture && !buttons) {
    Report(branding, entry.Line,
           "unknown key '" + entry.Key + "' in [Skin] (it has Picture, Key, Buttons)");
  } else if (entry.Value.empty()) {
    (picture ? branding.SkinPicture : branding.ButtonsPicture).reset();
    Report(branding, entry.Line,
           "no file named: the window keeps its own " + std::string(picture ? "skin" : "buttons"),
           true);
  } else {
    (picture ? branding.SkinPicture : branding.ButtonsPicture) =
        TSetting<std::string>{entry.Value, entry.Line};
  }
}

}  // namespace

std::optional<platform::TColor> ParseKeyColor(std::string_view text) {
  int rgb[3] = {};
  // Hex form: exactly "#" and six digits, each pair read base 16. from_chars accepts a leading
  // "-", so "#-1..." parses -1, which the < 0 test refuses; end must pass both digits, so
  // "#1Z0000" fails on its first pair.
  if (text.size() == 7 && text[0] == '#') {
    for (int i = 0; i < 3; ++i) {
      const char* first = text.data() + 1 + ptrdiff_t{2} * i;
      const auto [end, error] = std::from_chars(first, first + 2, rgb[i], 16);
      if (error != std::errc() || end != first + 2 || rgb[i] < 0) return std::nullopt;
    }
  } else {
    // Decimal form: from_chars skips no spaces, so the loops skip them around each number and
    // comma. " 255, 0 ,255" gives RGB(255, 0, 255); "255,0,255,1" leaves ",1" and fails, as do 256
    // and "+5".
    const char* at = text.data();
    const char* const stop = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
      while (at < stop && *at == ' ') ++at;
      const auto [end, error] = std::from_chars(at, stop, rgb[i]);
      if (error != std::errc() || rgb[i] < 0 || rgb[i] > 255) return std::nullopt;
      at = end;
      while (at < stop && *at == ' ') ++at;
      if (i < 2) {
        if (at == stop || *at != ',') return std::nullopt;
        ++at;
      }
    }
    if (at != stop) return std::nullopt;
  }
  return platform::RGB(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                       static_cast<uint8_t>(rgb[2]));
}

TBranding ReadBranding(const platform::TIniFile& file) {
  TBranding branding;
  // The INI reader's problems come first and keep the characters the code page lacks.
  for (const platform::TIniProblem& problem : file.Problems)
    branding.Problems.push_back({problem.Line, problem.Message, false, problem.Characters});
  for (const platform::TIniEntry& entry : file.Entries) {
    if (EqualsIgnoringAsciiCase(entry.Section, "Window"))
      ReadWindow(branding, entry);
    else if (EqualsIgnoringAsciiCase(entry.Section, "Buttons"))
      ReadButtons(branding, entry);
    else if (EqualsIgnoringAsciiCase(entry.Section, "Skin"))
      ReadSkin(branding, entry);
    else
      Report(branding, entry.Line,
             "unknown section [" + entry.Section + "] (there are [Window], [Buttons], [Skin])");
  }
  if (branding.SkinKey.Line != 0 && !branding.SkinPicture)
    Report(branding, branding.SkinKey.Line,
           "a key colour without a Picture: it marks the outside of a skin picture only", true);
  return branding;
}

std::optional<TBranding> LoadBranding() {
  // No file gives nothing, and the built-in look holds without any problem; an unreadable file
  // gives a TBranding holding only a line-0 problem, which the checker reports.
  if (!platform::FileExists(kBrandingFile)) return std::nullopt;
  platform::TReadError error;
  const std::optional<std::string> bytes =
      platform::ReadWholeFile(kBrandingFile, platform::kMaxLineFileBytes, &error);
  if (!bytes) {
    TBranding unreadable;
    Report(unreadable, 0,
           error.TooLarge ? "larger than 1 MB: the launcher does not read it"
                          : "cannot be read (" + error.Reason + "): the window keeps its own look");
    return unreadable;
  }
  return ReadBranding(platform::ReadIniFile(*bytes, platform::AnsiCodePage()));
}

std::string ProblemText(const TBranding::Problem& problem) {
  return Shown(problem.Message) + Escaped(problem.Characters);
}

}  // namespace app
