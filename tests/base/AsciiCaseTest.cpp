// Only a-z and A-Z fold: the letters of a code page name different things
// in each case (0xDF and 0xFF are Я and я in Windows-1251).
#include "base/AsciiCase.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(base::AsciiUpper(std::string("abz\xFF{@[`")), "ABZ\xFF{@[`");
  EXPECT_EQ(base::AsciiLower(std::string("ABZ\xDF{@[`")), "abz\xDF{@[`");
  EXPECT_TRUE(base::EqualsIgnoringAsciiCase("Left", "lEFT"));
  EXPECT_FALSE(base::EqualsIgnoringAsciiCase("\xDF", "\xFF"));
  EXPECT_FALSE(base::EqualsIgnoringAsciiCase("left ", "left"));
  std::string tail = "abc";
  base::MakeAsciiUpper(tail, 1);
  EXPECT_EQ(tail, "aBC");
}

TEST(AsciiCase, KeywordIndexMatchesWholeValues) {
  struct Case {
    const char* value;
    int index;
  } const cases[] = {{"left", 0}, {"CENTER", 1}, {"Right", 2},  {"", -1},
                     {"lef", -1}, {"leftt", -1}, {" left", -1}, {"centre", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(base::KeywordIndex(c.value, {"left", "center", "right"}), c.index) << c.value;
}

}  // namespace
