#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parser {

// How far into a page its META must come to announce the page's encoding,
// as browsers look for it.
constexpr size_t kEncodingWindow = 4096;

// Whether a page announces that it is UTF-8: a byte-order mark, or a META
// whose HTTP-EQUIV is Content-Type and whose CONTENT names charset=utf-8,
// in the first kEncodingWindow bytes.
bool AnnouncesUtf8(std::string_view page);

// Whether the bytes are valid UTF-8 holding letters beyond ASCII: a page
// saved as UTF-8 that does not say so.
bool LooksLikeUtf8(std::string_view page);

// A UTF-8 page turned into 8-bit text.
struct TConvertedPage {
  std::string Bytes;  // in CodePage, without the byte-order mark
  int CodePage = 0;
  // Each line (from 1) that holds characters CodePage lacks, shown as '?',
  // with those characters as UTF-8, each once, in the order met.
  struct Unshown {
    int Line = 0;
    std::string Characters;
  };
  std::vector<Unshown> Lost;
};

// Converts a UTF-8 page to the first of `codePages` that holds all of its
// characters, else to the one that lacks fewest (the first of those); an
// invalid byte is one character that none holds.
TConvertedPage ConvertUtf8Page(std::string_view page, const std::vector<int>& codePages);

}  // namespace parser
