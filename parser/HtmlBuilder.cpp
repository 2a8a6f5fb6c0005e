// The document builder: a recursive-descent reader over the scanner's
// symbols that fills a document with sections. Its state lives in one
// Builder object per parse; these are its entries.
#include "parser/HtmlBuilder.h"

#include <cstdio>
#include <memory>

#include "parser/Builder.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"

namespace parser {

namespace {

using builder::Builder;

TParseResult Run(layout::TSectionList& document, TAnchorList& anchors, const TParseHooks& hooks,
                 const std::function<bool(THtmlScanner&)>& open, bool plainText,
                 bool swallowParseError) {
  // The page's files are looked up many at a time, the medium unchanged.
  const platform::TLookupBatch lookups;
  Builder builder(document, anchors, hooks);
  try {
    if (!open(builder.Scanner())) {
      builder.Finish();
      return builder.Result();
    }
    builder.Scanner().NextChar();
    if (plainText) {
      builder.ReadPlainText();
    } else {
      builder.Scanner().NextSymbol();
      builder.ReadDocument();
    }
  } catch (const EParseError&) {
    builder.Finish();
    if (!swallowParseError) throw;
    return builder.Result();
  } catch (...) {
    builder.Finish();
    throw;
  }
  builder.Finish();
  return builder.Result();
}

// The first bytes of an open file, as many as can announce its encoding;
// the file is read again from its start afterwards.
std::string EncodingWindow(std::FILE* file) {
  std::string head(kEncodingWindow, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::rewind(file);
  return head;
}

}  // namespace

TParseResult ParseHtmlFile(layout::TSectionList& document, TAnchorList& anchors,
                           const std::filesystem::path& file, const TParseHooks& hooks) {
  // One opening of the file for both the look at its start and the parse.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(platform::OpenRegularFile(file),
                                                         &std::fclose);
  if (opened && AnnouncesUtf8(EncodingWindow(opened.get()))) {
    opened.reset();
    if (const std::optional<std::string> bytes =
            platform::ReadHostFile(file, platform::kMaxWholeFileBytes)) {
      const int own = platform::CharsetToCodePage(document.CharSet);
      TConvertedPage page = ConvertUtf8Page(*bytes, {own, own == 1251 ? 1252 : 1251});
      if (page.CodePage != own) document.CharSet = platform::CodePageToCharset(page.CodePage);
      TParseResult result = Run(
          document, anchors, hooks,
          [&](THtmlScanner& s) {
            s.Source().OpenMemory(page.Bytes.data(), page.Bytes.size());
            return true;
          },
          false, true);
      result.CodePage = page.CodePage;
      result.Lost = std::move(page.Lost);
      return result;
    }
  }
  return Run(
      document, anchors, hooks,
      [&](THtmlScanner& s) {
        // A UTF-8 page that could not be read whole is read as it stands.
        if (!opened) opened.reset(platform::OpenRegularFile(file));
        return s.Source().AdoptFile(opened.release());
      },
      false, true);
}

TParseResult ParseHtmlBuffer(layout::TSectionList& document, TAnchorList& anchors,
                             std::string_view html, const TParseHooks& hooks) {
  TParseHooks bufferHooks;  // no META or sound hook for a memory block
  bufferHooks.Include = hooks.Include;
  bufferHooks.Script = hooks.Script;
  return Run(
      document, anchors, bufferHooks,
      [&](THtmlScanner& s) {
        s.Source().OpenMemory(html.data(), html.size());
        return true;
      },
      false, false);
}

TParseResult ParseTextFile(layout::TSectionList& document, TAnchorList& anchors,
                           const std::filesystem::path& file) {
  return Run(
      document, anchors, TParseHooks{}, [&](THtmlScanner& s) { return s.Source().OpenFile(file); },
      true, true);
}

}  // namespace parser
