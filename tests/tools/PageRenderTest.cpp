#include "tools/PageRender.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "platform/CodePage.h"

namespace {

// A page written to PNG in bands must have exactly the pixels of the page
// drawn whole, wherever the band edges cut its lines, rules and bullets.
struct BandRow {
  std::string name;
  std::string html;  // empty: the demo page named `name`
  int bandRows;
};

class BandedPng : public ::testing::TestWithParam<BandRow> {};

TEST_P(BandedPng, MatchesThePageDrawnWhole) {
  const BandRow& row = GetParam();
  tools::PageSettings settings;
  tools::LaidOutPage page =
      row.html.empty()
          ? tools::LayOutFile(testing_support::SourceDir() / "demo/HTML" / (row.name + ".htm"),
                              settings)
          : tools::LayOutHtml(row.html, settings);
  const platform::Bitmap whole = tools::RenderPage(page, settings);

  testing_support::TempDir dir;
  const std::string path = (dir.Path() / "page.png").string();
  std::string error;
  ASSERT_TRUE(tools::WritePagePng(page, settings, path, error, row.bandRows)) << error;
  const QImage written = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(written.width(), whole.Width());
  ASSERT_EQ(written.height(), whole.Height());
  for (int y = 0; y < whole.Height(); ++y)
    for (int x = 0; x < whole.Width(); ++x)
      ASSERT_EQ(written.pixel(x, y) & 0x00FFFFFFu, whole.Row32(y)[x]) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, BandedPng,
    ::testing::Values(BandRow{"soft", "", 7}, BandRow{"help", "", 13}, BandRow{"products", "", 1},
                      BandRow{"Rules", "<P>a<HR><HR SIZE=5 WIDTH=50%><HR NOSHADE>b", 3},
                      BandRow{"Lists", "<UL><LI>one<LI>two<UL><LI>three</UL></UL><OL><LI>x</OL>",
                              5},
                      BandRow{"OneBand", "<H1>Title</H1>text", 0},
                      BandRow{"Tables",
                              "<TABLE BORDER=2 BGCOLOR=yellow BORDERCOLOR=red CELLPADDING=4>"
                              "<CAPTION>cap</CAPTION><TR><TH>head<TD BGCOLOR=lime>cell<BR>two"
                              "<TR><TD COLSPAN=2><TABLE BORDER ALIGN=right><TD>inner</TABLE>x"
                              "</TABLE><TABLE><TD>after<CAPTION ALIGN=bottom>below</TABLE>",
                              6}),
    [](const ::testing::TestParamInfo<BandRow>& info) { return info.param.name; });

// Narrow pages, very large fonts and wide pages: the band bitmap must be
// one the platform can make, and every band must hold page rows.
TEST(BandedPng, BandsFitThePlatformForAnyPage) {
  const struct {
    int width, height, size;
  } cases[] = {{5, 80000, 12},       {1, 2000000000, 12}, {30020, 6700, 1000},
               {65536, 70000, 1000}, {572, 1, 1000},      {20010, 1000000, 1}};
  for (const auto& c : cases) {
    const tools::BandGeometry bands = tools::PlanBands(c.width, c.height, c.size, 0);
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_GE(bands.Rows, 1);
    EXPECT_LE(bands.Rows, c.height);
    const int64_t bandHeight = int64_t{bands.Rows} + 2 * int64_t{bands.Overlap};
    EXPECT_TRUE(platform::Bitmap::SizeIsAllowed(c.width, bandHeight));
  }
}

// A page taller than any bitmap, on a narrow layout, still becomes a PNG.
TEST(BandedPng, NarrowTallPageIsWritten) {
  tools::PageSettings settings;
  settings.FontName = settings.PreFontName = std::string(platform::kTestFontName);
  settings.Width = 5;
  std::string html;
  for (int i = 0; i < 4300; ++i) html += "x<BR>";
  tools::LaidOutPage page = tools::LayOutHtml(html, settings);
  ASSERT_GT(page.Height, platform::Bitmap::kMaxDimension);
  testing_support::TempDir dir;
  const std::string path = (dir.Path() / "tall.png").string();
  std::string error;
  ASSERT_TRUE(tools::WritePagePng(page, settings, path, error)) << error;
  const QImage written(QString::fromStdString(path));
  EXPECT_EQ(written.height(), page.Height + 2 * settings.MarginHeight);
}

// A picture as tall as a page can be would take minutes to draw and
// compress: refused at once, with the sizes, and nothing written.
TEST(BandedPng, APictureOverThePixelCeilingIsRefused) {
  tools::PageSettings settings;
  settings.FontName = settings.PreFontName = std::string(platform::kTestFontName);
  settings.Width = 30000;
  tools::LaidOutPage page =
      tools::LayOutHtml("<IMG WIDTH=30000 HEIGHT=2147483647 SRC=none.bmp>", settings);
  testing_support::TempDir dir;
  const std::string path = (dir.Path() / "huge.png").string();
  std::string error;
  EXPECT_FALSE(tools::WritePagePng(page, settings, path, error));
  EXPECT_NE(error.find("at most 268435456 pixels"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
}

// At a screen's scale a page's picture holds the device pixels, drawn in
// bands exactly as whole, and its text is drawn at that size: a picture
// enlarged from scale 1 has equal squares of pixels, the page at scale 2
// glyph edges within them.
TEST(ScaledPages, TextHasTheDeviceDetailAndBandsMatchTheWhole) {
  tools::PageSettings settings;
  const std::string html =
      "<H2>Installation</H2><P>Close all programs, then <A HREF=x>choose one</A>. "
      "<I>Italic</I> and <TT>fixed</TT> text.<HR><UL><LI>one<LI>two</UL>"
      "<TABLE BORDER=1><TR><TD>cell<TD>another</TABLE>";
  tools::LaidOutPage page = tools::LayOutHtml(html, settings);
  const platform::Bitmap single = tools::RenderPage(page, settings);
  settings.Scale = 2;
  const platform::Bitmap doubled = tools::RenderPage(page, settings);
  ASSERT_EQ(doubled.Width(), 2 * single.Width());
  ASSERT_EQ(doubled.Height(), 2 * single.Height());
  int detailed = 0, inked = 0;
  for (int y = 0; y + 1 < doubled.Height(); y += 2)
    for (int x = 0; x + 1 < doubled.Width(); x += 2) {
      const uint32_t corner = doubled.Row32(y)[x];
      const bool uniform = doubled.Row32(y)[x + 1] == corner && doubled.Row32(y + 1)[x] == corner &&
                           doubled.Row32(y + 1)[x + 1] == corner;
      if (single.Row32(y / 2)[x / 2] != single.Row32(0)[0]) ++inked;
      if (!uniform) ++detailed;
    }
  ASSERT_GT(inked, 500);
  EXPECT_GT(detailed, inked / 2) << detailed << " of " << inked;

  for (const double scale : {1.25, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    settings.Scale = scale;
    const platform::Bitmap whole = tools::RenderPage(page, settings);
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "page.png").string();
    std::string error;
    ASSERT_TRUE(tools::WritePagePng(page, settings, path, error, 9)) << error;
    const QImage written =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(written.width(), whole.Width());
    ASSERT_EQ(written.height(), whole.Height());
    for (int y = 0; y < whole.Height(); ++y)
      for (int x = 0; x < whole.Width(); ++x)
        ASSERT_EQ(written.pixel(x, y) & 0x00FFFFFFu, whole.Row32(y)[x]) << x << ", " << y;
  }
}

// A page saved as UTF-8, with a byte-order mark or a META that says so,
// shows exactly as the same page saved in the code page that holds its
// characters: the same dump and the same picture. A Western page on the
// launcher (whose own code page is Windows-1251) is read in Windows-1252.
TEST(Utf8Pages, ShowAsTheirEightBitOriginals) {
  testing_support::TempDir folder;
  const std::string meta =
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\n";
  const struct {
    const char* name;
    std::string utf8;
    int codePage;
  } pages[] = {
      {"russian", "<TITLE>Добро</TITLE><H1>Добро пожаловать!</H1><P>Выберите «программу» — и всё.",
       1251},
      {"western", "<TITLE>Café</TITLE><H1>Bienvenue à bord</H1><P>Ça coûte 5 € — déjà payé.", 1252},
  };
  const auto read = [&](const std::string& file, const std::string& bytes, int charSet,
                        int* codePage) {
    const std::filesystem::path path = folder.Path() / file;
    std::ofstream(path, std::ios::binary) << bytes;
    tools::PageSettings settings;
    settings.FontName = settings.PreFontName = "TestFont";
    settings.CharSet = charSet;
    tools::LaidOutPage page = tools::LayOutFile(path, settings);
    if (codePage) *codePage = page.Result.CodePage;
    std::ostringstream dump;
    tools::DumpDocument(page, dump);
    settings.FontName = settings.PreFontName = "Arial";
    tools::LaidOutPage drawn = tools::LayOutFile(path, settings);
    const platform::Bitmap picture = tools::RenderPage(drawn, settings);
    return std::make_pair(dump.str(), picture);
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.name);
    // The original is shown in its own code page; the UTF-8 copies on the
    // launcher's Windows-1251 viewer.
    const int originalCharSet = platform::CodePageToCharset(p.codePage);
    // Its META names its own code page, which an 8-bit page's reader ignores.
    const std::string ownMeta =
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
        "charset=windows-" +
        std::to_string(p.codePage) + "\">\n";
    const auto original =
        read(std::string(p.name) + "-8bit.htm", ownMeta + platform::Utf8ToBytes(p.utf8, p.codePage),
             originalCharSet, nullptr);
    for (const auto& [kind, bytes] : {std::make_pair("bom", "\xEF\xBB\xBF" + meta + p.utf8),
                                      std::make_pair("meta", meta + p.utf8)}) {
      SCOPED_TRACE(kind);
      int codePage = 0;
      const auto copy = read(std::string(p.name) + "-" + kind + ".htm", bytes,
                             platform::RUSSIAN_CHARSET, &codePage);
      EXPECT_EQ(codePage, p.codePage);
      EXPECT_EQ(copy.first, original.first);
      EXPECT_TRUE(copy.second == original.second) << "the pictures differ";
    }
  }
}

}  // namespace
