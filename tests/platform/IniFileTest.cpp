/*
 * Tests ReadIniFile by reading each text with code page 1251 and flattening the result through
 * Shown, then comparing the whole list at once. A second test checks that Find matches section and
 * key names ignoring case, and returns the later of two equal keys. Values are kept as code-page
 * bytes, so Shown turns them back into UTF-8 before any comparison.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"

namespace {

using platform::ReadIniFile;

// Each entry as "LINE [Section] Key=Value", each problem as "LINE: message".
std::vector<std::string> Shown(const platform::TIniFile& file) {
  std::vector<std::string> out;
  for (const auto& e : file.Entries)
    out.push_back(std::to_string(e.Line) + " [" + e.Section + "] " + e.Key + "=" +
                  platform::BytesToUtf8(e.Value, 1251));
  for (const auto& p : file.Problems)
    out.push_back(std::to_string(p.Line) + ": " + p.Message + p.Characters);
  return out;
}

TEST(IniFile, SectionsKeysCommentsAndBadLines) {
  // The same word as raw Windows-1251 bytes, so a value already in the code page must read the
  // same as its UTF-8 spelling.
  const std::string cyrillic1251 = platform::Utf8ToBytes("Мастер", 1251);
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"blanks trimmed, CR LF", "[Window]\r\n  Title = Setup  \r\n", {"2 [Window] Title=Setup"}},
      {"comments and blank lines", "; note\n# note\n\n[ S ]\nk=v", {"5 [S] k=v"}},
      {"an equals sign in the value", "[S]\nk=a=b", {"2 [S] k=a=b"}},
      {"bad lines are named and skipped",
       "k=v\n[S\nnoequals\n=v\n[]\n[S]\nk=v",
       {"7 [S] k=v", "1: a key before any [section]: 'k=v'",
        "2: not a section: '[S' (a section is written [Name])",
        "3: not a key: 'noequals' (a key is written Name=value)",
        "4: not a key: '=v' (a key is written Name=value)",
        "5: not a section: '[]' (a section is written [Name])"}},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF[Window]\nTitle=Мастер",
       {"2 [Window] Title=Мастер"}},
      {"UTF-8 without one", "[Window]\nTitle=Мастер", {"2 [Window] Title=Мастер"}},
      {"the code page", "[Window]\nTitle=" + cyrillic1251, {"2 [Window] Title=Мастер"}},
      {"characters the code page lacks",
       "[Window]\nTitle=中文 Setup",
       {"2 [Window] Title=?? Setup", "2: characters the launcher cannot show: 中文"}},
  };
  // Characters 1251 cannot hold become '?' in the value and are also reported as a problem on
  // their own line.
  for (const auto& c : cases) EXPECT_EQ(Shown(ReadIniFile(c.text, 1251)), c.expected) << c.what;
}

TEST(IniFile, NamesMatchIgnoringCaseAndTheLastKeyWins) {
  const platform::TIniFile file = ReadIniFile("[window]\ntitle=A\n[WINDOW]\nTITLE=B\n", 1252);
  const platform::TIniEntry* title = file.Find("Window", "Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Value, "B");
  EXPECT_EQ(title->Line, 4);
  EXPECT_EQ(file.Find("Window", "Caption"), nullptr);
  EXPECT_EQ(file.Find("Buttons", "Title"), nullptr);
}

}  // namespace
