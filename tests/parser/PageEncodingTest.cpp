// Pages saved as UTF-8: what announces it, what merely looks like it, and
// the code page a page is turned into with what it cannot show.
#include "parser/PageEncoding.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

using parser::AnnouncesUtf8;
using parser::ConvertUtf8Page;
using parser::LooksLikeUtf8;

const std::string kBom = "\xEF\xBB\xBF";

TEST(PageEncoding, WhatAnnouncesUtf8) {
  const std::string far(parser::kEncodingWindow, ' ');
  const struct {
    const char* what;
    std::string page;
    bool announces;
  } cases[] = {
      {"a byte-order mark", kBom + "<P>x", true},
      {"META Content-Type",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">", true},
      {"lower case, spaces, UTF8",
       "<meta http-equiv=content-type content='text/html; charset = UTF8'>", true},
      {"a META CHARSET of its own", "<META CHARSET=\"utf-8\">", true},
      {"Windows-1251 named",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">", false},
      {"utf-8 outside a META", "<P>charset=utf-8", false},
      {"a META past the window", far + "<META CHARSET=utf-8>", false},
      {"a mark that is not at the start", "<P>" + kBom, false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AnnouncesUtf8(c.page), c.announces) << c.what;
}

TEST(PageEncoding, WhatLooksLikeUtf8) {
  const struct {
    const char* what;
    std::string page;
    bool looks;
  } cases[] = {
      {"Russian in UTF-8", "<P>Добро пожаловать", true},
      {"Western in UTF-8", "<P>Café", true},
      {"the same in Windows-1251", platform::Utf8ToBytes("<P>Добро пожаловать", 1251), false},
      {"the same in Windows-1252", platform::Utf8ToBytes("<P>Café", 1252), false},
      {"ASCII alone", "<P>plain", false},
      {"UTF-8 signs but no letters", "<P>a — b © “c”", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeUtf8(c.page), c.looks) << c.what;
}

// The page's own code page first; another when the first lacks what the
// other holds; the one lacking fewest when none holds all, with each line's
// lost characters once each. The byte-order mark goes.
TEST(PageEncoding, ConvertsToTheCodePageThatHoldsThePage) {
  const struct {
    const char* what;
    std::string page;
    std::vector<int> codePages;
    int codePage;
    std::string bytes;  // UTF-8 of what the code page shows
    std::vector<std::pair<int, std::string>> lost;
  } cases[] = {
      {"Russian, own 1251", kBom + "<P>Добро", {1251, 1252}, 1251, "<P>Добро", {}},
      {"Western, own 1251", "<P>Café €5", {1251, 1252}, 1252, "<P>Café €5", {}},
      {"Western, own 1252", "<P>Café", {1252, 1251}, 1252, "<P>Café", {}},
      {"both scripts: Russian wins",
       "<P>Добро\n<P>café ñ é 中",
       {1251, 1252},
       1251,
       "<P>Добро\n<P>caf? ? ? ?",
       {{2, "éñ中"}}},
      {"an invalid byte",
       "<P>a\xFF"
       "b",
       {1251, 1252},
       1251,
       "<P>a?b",
       {{1, "\xEF\xBF\xBD"}}},
      {"a question mark is its own", "<P>Что?", {1251, 1252}, 1251, "<P>Что?", {}},
  };
  for (const auto& c : cases) {
    const parser::TConvertedPage page = ConvertUtf8Page(c.page, c.codePages);
    EXPECT_EQ(page.CodePage, c.codePage) << c.what;
    EXPECT_EQ(platform::BytesToUtf8(page.Bytes, page.CodePage), c.bytes) << c.what;
    std::vector<std::pair<int, std::string>> lost;
    for (const auto& l : page.Lost) lost.emplace_back(l.Line, l.Characters);
    EXPECT_EQ(lost, c.lost) << c.what;
  }
}

}  // namespace
