// The medium's launcher.ini: what it says, and the window's pictures made
// from it.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "app/BrandedLayout.h"
#include "app/Branding.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/Region.h"
#include "platform/ui/ButtonLook.h"
#include "platform/ui/QtBridge.h"

namespace {

namespace fs = std::filesystem;
using app::TBranding;

// The problems as "LINE: message" lines, a warning marked so.
std::string Lines(const std::vector<TBranding::Problem>& problems) {
  std::string text;
  for (const TBranding::Problem& problem : problems)
    text += std::to_string(problem.Line) + (problem.Warning ? ": warning: " : ": ") +
            problem.Message + "\n";
  return text;
}

TBranding Read(const std::string& ini) {
  // The ini text is parsed with 1251 as its code page and then turned into branding, so each test
  // starts from plain file text.
  return app::ReadBranding(platform::ReadIniFile(ini, 1251));
}

TEST(Branding, WhatTheFileSays) {
  // Section and key names here are written in other cases ("[window]", "TITLE", "key"), so the
  // reader must match them without regard to case.
  const TBranding branding = Read(
      "[window]\nTITLE=Setup Wizard\n[Buttons]\n1=Programs\n6=Exit\n3=\n9=Nine\n"
      "[Skin]\nPicture=skin.bmp\nkey=0, 128,255\nButtons=\nSound=on\n");
  EXPECT_EQ(branding.Title, "Setup Wizard");
  EXPECT_EQ(branding.Captions[0]->Value, "Programs");
  EXPECT_EQ(branding.Captions[0]->Line, 4);
  EXPECT_EQ(branding.Captions[5]->Value, "Exit");
  // Button 3's empty value, button 9 out of range and the unnamed buttons 2, 4 and 5 all leave
  // their slot empty.
  for (int k : {1, 2, 3, 4}) EXPECT_FALSE(branding.Captions[k]) << k;
  EXPECT_EQ(branding.SkinPicture->Value, "skin.bmp");
  // Blanks around the numbers of an "R,G,B" key are allowed: "0, 128,255" still reads as one
  // colour.
  EXPECT_EQ(branding.SkinKey.Value, platform::RGB(0, 128, 255));
  EXPECT_FALSE(branding.ButtonsPicture);
  // Empty values only warn, while an unknown key is an error that lists the keys its section
  // accepts.
  EXPECT_EQ(Lines(branding.Problems),
            "6: warning: an empty caption: button 3 keeps its own\n"
            "7: unknown key '9' in [Buttons] (it has 1 to 6, one for each button)\n"
            "11: warning: no file named: the window keeps its own buttons\n"
            "12: unknown key 'Sound' in [Skin] (it has Picture, Key, Buttons)\n");

  // A key colour with no skin picture to apply it to is reported as a warning on its own line, 2.
  const TBranding keyAlone = Read("[Skin]\nKey=#00FF00\n");
  EXPECT_EQ(Lines(keyAlone.Problems),
            "2: warning: a key colour without a Picture: it marks the outside of a skin "
            "picture only\n");
  // An empty file still yields a usable key colour, the built-in default.
  EXPECT_EQ(Read("").SkinKey.Value, app::kDefaultSkinKey);
  EXPECT_EQ(Read("[Window]\nTitle=First\n[window]\ntitle=Last\n").Title, "Last");
  // An empty last key takes back the earlier ones, as its warning says.
  const TBranding undone = Read(
      "[Window]\nTitle=First\nTitle=\n[Buttons]\n1=One\n1=\n[Skin]\nPicture=a.bmp\n"
      "Picture=\nButtons=b.bmp\nButtons=\n");
  // Each key's empty second value clears the first value, so nothing of "First", "One", "a.bmp" or
  // "b.bmp" is left.
  EXPECT_FALSE(undone.Title);
  EXPECT_FALSE(undone.Captions[0]);
  EXPECT_FALSE(undone.SkinPicture);
  EXPECT_FALSE(undone.ButtonsPicture);
}

// Each case pairs key text with the colour it must parse to, or with nullopt where it must be
// refused.
TEST(Branding, KeyColours) {
  struct Case {
    const char* text;
    // Only two forms are accepted: "#" with exactly six hex digits in either case, or three
    // decimal numbers from 0 to 255. Too few or too many parts, signs, a colour name, empty text
    // and a number too large for any integer are all refused.
    std::optional<platform::TColor> color;
  } cases[] = {
      {"#FF00FF", platform::RGB(255, 0, 255)},
      {"#0a0B0c", platform::RGB(10, 11, 12)},
      {"255,0,255", platform::RGB(255, 0, 255)},
      {" 1 , 2 , 3 ", platform::RGB(1, 2, 3)},
      {"#FF00F", std::nullopt},
      {"#FF00FG", std::nullopt},
      {"#-1-1-1", std::nullopt},
      {"FF00FF", std::nullopt},
      {"256,0,0", std::nullopt},
      {"-1,0,0", std::nullopt},
      {"1,2", std::nullopt},
      {"1,2,3,4", std::nullopt},
      {"magenta", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999,0,0", std::nullopt},
  };
  // The case text is streamed into the failure message, so a failing case names its own input.
  for (const Case& c : cases) EXPECT_EQ(app::ParseKeyColor(c.text), c.color) << c.text;
  // A refused key becomes an error on its own line, 3, quoting the text and showing both accepted
  // forms.
  EXPECT_EQ(Lines(Read("[Skin]\nPicture=s.bmp\nKey=pink\n").Problems),
            "3: not a colour: 'pink' (write it #RRGGBB or R,G,B, as #FF00FF)\n");
}

// Messages quote the file: on a terminal they are UTF-8 once, whatever the
// file's encoding, and control bytes cannot steer it.
TEST(Branding, ProblemsAsMessageLines) {
  // The file opens with a UTF-8 byte order mark, and its section is still recognised, so the mark
  // is not read as part of the first line. The title mixes characters the launcher can show with
  // ones it cannot, and a key name is built from control bytes.
  const TBranding branding =
      Read("\xEF\xBB\xBF[Window]\nTitle=Мастер 中文\n\x1B]0;owned\x07=1\n[Окно]\nA=1\n");
  // Only the title's unshowable characters are reported; the Cyrillic part of the title passes
  // silently.
  ASSERT_EQ(branding.Problems.size(), 3u);
  // ProblemText gives only the message, without the line number that Lines adds.
  EXPECT_EQ(app::ProblemText(branding.Problems[0]), "characters the launcher cannot show: 中文");
  // Control bytes are written out as "\x1B" and "\x07" escapes instead of being passed through
  // raw.
  EXPECT_EQ(app::ProblemText(branding.Problems[1]),
            "unknown key '\\x1B]0;owned\\x07' in [Window] (it has Title)");
  // A section name that is not ASCII is quoted back in UTF-8, as it appeared in the file.
  EXPECT_EQ(app::ProblemText(branding.Problems[2]),
            "unknown section [Окно] (there are [Window], [Buttons], [Skin])");
}

// A medium folder with the given files in its HTML folder.
class BrandedMedium : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pictures are saved into HTML under the temporary medium root, which is where the branding
    // looks for the files it names.
    fs::create_directories(medium_.Path() / "HTML");
    platform::SetMediumRoot(medium_.Path());
  }
  // Pictures are always saved as BMP, the only format the branding reads, and a failed save stops
  // the test.
  void Save(const QImage& picture, const char* name) {
    ASSERT_TRUE(
        picture.save(QString::fromStdString((medium_.Path() / "HTML" / name).string()), "BMP"));
  }
  app::StoredLayout Brand(const std::string& ini) {
    // Problems are cleared on each call, so every check sees only the problems of the last ini it
    // branded.
    problems_.clear();
    return app::BrandLayout(app::BuiltInLayout(), Read(ini), problems_);
  }
  // The built-in skin with every pixel outside its shape in the key colour.
  static QImage KeyedBuiltInSkin(QRgb key) {
    const app::StoredLayout builtIn = app::BuiltInLayout();
    // The built-in mask is rebuilt as a region so that each pixel can be tested against the shape.
    const auto shape = platform::Region::FromRgnData(
        std::span(builtIn.mask2).subspan(4));  // after the value's length
    // Pixels inside the shape keep the built-in picture; only those outside are painted with the
    // key colour.
    QImage skin = platform::ToQImage(builtIn.skin);
    for (int y = 0; y < skin.height(); ++y)
      for (int x = 0; x < skin.width(); ++x)
        if (!shape->Contains(x, y)) skin.setPixel(x, y, key);
    return skin;
  }

  testing_support::TempDir medium_;
  std::vector<TBranding::Problem> problems_;
};

// Captions drawn on blank faces in the buttons' look are the stored
// pictures themselves when they say what those say.
TEST_F(BrandedMedium, CaptionsLookAsTheStoredOnes) {
  const app::StoredLayout builtIn = app::BuiltInLayout();
  // Each built-in caption is converted back to 1251 bytes, so the ini names exactly the captions
  // already stored.
  std::string ini = "[Buttons]\n";
  for (int k = 1; k <= 6; ++k)
    ini += std::to_string(k) + "=" + platform::Utf8ToBytes(builtIn.captions[k - 1], 1251) + "\n";
  const app::StoredLayout same = Brand(ini);
  EXPECT_EQ(Lines(problems_), "");
  for (int k = 0; k < 6; ++k) {
    // Redrawing the same text on a blank face must match the stored picture exactly, in both the
    // normal and the highlighted state.
    EXPECT_TRUE(same.normal[k] == builtIn.normal[k]) << "button " << k + 1;
    EXPECT_TRUE(same.highlighted[k] == builtIn.highlighted[k]) << "button " << k + 1;
  }

  // Another caption leaves none of the old one; a long one is drawn
  // smaller and stays clear of the edges.
  const app::StoredLayout english = Brand(
      "[Buttons]\n1=Programs\n2=Programs and their updates\n"
      "3=" +
      std::string(80, 'W') + "\n");
  // Button 3's caption is 80 "W"s, too wide at any readable size.
  EXPECT_EQ(english.captions[0], "Programs");
  EXPECT_FALSE(english.normal[0] == builtIn.normal[0]);
  EXPECT_TRUE(english.normal[3] == builtIn.normal[3]);  // not named: kept
  // Button 2 is 203 by 39 pixels, so a blank normal face of that size shows which pixels the
  // caption inked.
  const platform::Bitmap blank = platform::ButtonFace(203, 39, false);
  const platform::Bitmap& small = english.normal[1];
  int inked = 0;
  for (int y = 0; y < 39; ++y)
    for (int x = 0; x < 203; ++x) {
      const bool ink = small.GetPixel(x, y) != blank.GetPixel(x, y);
      inked += ink;
      // No ink may fall inside the caption margin at either side of the button.
      if (x < platform::kButtonCaptionMargin || x >= 203 - platform::kButtonCaptionMargin) {
        EXPECT_FALSE(ink) << x << ", " << y;
      }
    }
  // The caption must still be drawn at all, even though it is shrunk.
  EXPECT_GT(inked, 300);
  const std::string lines = Lines(problems_);
  // Button 2's caption only warns, because it still fits at a size that can be read.
  EXPECT_NE(lines.find("3: warning: the caption of button 2 is too wide for it: drawn at "),
            std::string::npos)
      << lines;
  // Button 3's problem has no "warning:" mark: at the size it would need, the caption is too small
  // to read.
  EXPECT_NE(lines.find("4: the caption of button 3 is too wide for it: drawn at "),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find(", too small to read: make it shorter\n"), std::string::npos) << lines;
}

// The window shows the medium's buttons and names them so for screen
// readers; buttons it does not name keep their own.
TEST_F(BrandedMedium, TheWindowShowsAndNamesTheMediumsButtons) {
  const app::StoredLayout layout = Brand("[Buttons]\n2=Internet\n");
  // The window is built straight from the branded layout, so the button pictures below are
  // compared with what the layout holds.
  app::TForm1 form(layout);
  EXPECT_TRUE(form.Buttons[1]->Picture() == layout.normal[1]);
  // Image 0 of each button's image list holds its highlighted picture.
  EXPECT_TRUE(form.ImageLists[1]->Image(0) == layout.highlighted[1]);
  const auto name = [&](int k) {
    return QAccessible::queryAccessibleInterface(form.Buttons[k])->text(QAccessible::Name);
  };
  EXPECT_EQ(name(1), "Internet");
  // Button 1 keeps its built-in caption as its accessible name, because the ini names only button
  // 2.
  EXPECT_EQ(name(0), QString::fromUtf8("Программы"));
}

// The shape is every pixel not of the key colour: the built-in skin keyed
// outside its shape gives the stored mask byte for byte.
TEST_F(BrandedMedium, TheKeyColourMakesTheShape) {
  const app::StoredLayout builtIn = app::BuiltInLayout();
  // No Key is given, so the default key (255, 0, 255) has to mark the outside of the shape.
  Save(KeyedBuiltInSkin(qRgb(255, 0, 255)), "skin.bmp");
  const app::StoredLayout skinned = Brand("[Skin]\nPicture=skin.bmp\n");
  EXPECT_EQ(Lines(problems_), "");
  // The mask built from the key must equal the stored mask byte for byte.
  EXPECT_EQ(skinned.mask2, builtIn.mask2);
  // A pixel inside the shape keeps the colour of the picture it came from.
  EXPECT_EQ(skinned.skin.GetPixel(320, 300), builtIn.skin.GetPixel(320, 300));
  // Pixel (0, 0) lies outside the shape and stays in the key colour within the stored skin.
  EXPECT_EQ(skinned.skin.GetPixel(0, 0), platform::RGB(255, 0, 255));

  Save(KeyedBuiltInSkin(qRgb(0, 255, 0)), "green.bmp");
  // The same shape keyed in green is read only because Key names that colour.
  EXPECT_EQ(Brand("[Skin]\nPicture=green.bmp\nKey=#00FF00\n").mask2, builtIn.mask2);
  EXPECT_EQ(Lines(problems_), "");
}

TEST_F(BrandedMedium, SkinsTheWindowCannotTake) {
  const app::StoredLayout builtIn = app::BuiltInLayout();
  // The picture is 647 by 486, the skin size the window accepts, and has no key pixel anywhere.
  QImage plain(647, 486, QImage::Format_RGB32);
  plain.fill(qRgb(20, 40, 80));
  Save(plain, "plain.bmp");
  QImage holes = plain;
  holes.fill(qRgb(255, 0, 255));
  // Only the top 300 rows stay inside the shape; the rest, including the bottom row of buttons, is
  // keyed out.
  for (int y = 0; y < 486; ++y)
    for (int x = 0; x < 647; ++x)
      if (y < 300) holes.setPixel(x, y, qRgb(20, 40, 80));  // the bottom row's buttons left out
  Save(holes, "holes.bmp");
  // After holes.bmp is saved, the same image is filled entirely with the key colour and saved as
  // keyed.bmp.
  holes.fill(qRgb(255, 0, 255));
  Save(holes, "keyed.bmp");
  // The same picture scaled down to 640 by 480 fails the window's size check.
  Save(plain.scaled(640, 480), "small.bmp");
  // This file has a .bmp name but holds text, not a picture.
  std::ofstream(medium_.Path() / "HTML" / "text.bmp") << "not a picture";

  struct Case {
    const char* ini;
    const char* problems;
    // keepsTheSkin is true when the built-in mask stays; with no key pixels, or with a shape that
    // leaves buttons out, the picture is still taken.
    bool keepsTheSkin;
  } cases[] = {
      {"[Skin]\nPicture=plain.bmp\n",
       "2: warning: the skin picture has no pixel of the key colour #FF00FF: the window is a "
       "whole rectangle\n",
       false},
      {"[Skin]\nPicture=small.bmp\n",
       "2: the skin picture is 640 x 480, not 647 x 486: the window keeps its own skin\n", true},
      {"[Skin]\nPicture=none.bmp\n",
       "2: cannot read HTML\\none.bmp (No such file or directory): the window keeps its own "
       "skin\n",
       true},
      {"[Skin]\nPicture=text.bmp\n",
       "2: HTML\\text.bmp is not a BMP picture the launcher reads: the window keeps its own "
       "skin\n",
       true},
      {"[Skin]\nPicture=../skin.bmp\n",
       "2: '../skin.bmp' is not a file in the HTML folder (name it as skin.bmp is): the window "
       "keeps its own skin\n",
       true},
      {"[Skin]\nPicture=/skin.bmp\n",
       "2: '/skin.bmp' is not a file in the HTML folder (name it as skin.bmp is): the window keeps "
       "its own skin\n",
       true},
      {"[Skin]\nPicture=\\HTML\\skin.bmp\n",
       "2: '\\HTML\\skin.bmp' is not a file in the HTML folder (name it as skin.bmp is): the "
       "window keeps its own skin\n",
       true},
      {"[Skin]\nPicture=C:skin.bmp\n",
       "2: 'C:skin.bmp' is not a file in the HTML folder (name it as skin.bmp is): the window "
       "keeps its own skin\n",
       true},
      {"[Skin]\nPicture=sub/../../skin.bmp\n",
       "2: 'sub/../../skin.bmp' is not a file in the HTML folder (name it as skin.bmp is): the "
       "window keeps its own skin\n",
       true},
      {"[Skin]\nPicture=skin..bmp\n",
       "2: cannot read HTML\\skin..bmp (No such file or directory): the window keeps its own "
       "skin\n",
       true},
      {"[Skin]\nPicture=keyed.bmp\n",
       "2: every pixel of the skin picture is of the key colour #FF00FF: the window keeps its own "
       "skin\n",
       true},
      {"[Skin]\nPicture=holes.bmp\n",
       "2: the skin's shape leaves 7839 of the 7839 pixels of button 4 outside the window: draw "
       "them in other colours than the key\n"
       "2: the skin's shape leaves 7917 of the 7917 pixels of button 5 outside the window: draw "
       "them in other colours than the key\n"
       "2: the skin's shape leaves 7878 of the 7878 pixels of button 6 outside the window: draw "
       "them in other colours than the key\n"
       "2: the skin's shape leaves 76986 of the 191854 pixels of the page outside the window: "
       "draw them in other colours than the key\n",
       false},
  };
  // Each case checks both the problems reported and whether the mask changed.
  for (const Case& c : cases) {
    const app::StoredLayout layout = Brand(c.ini);
    EXPECT_EQ(Lines(problems_), c.problems) << c.ini;
    EXPECT_EQ(layout.mask2 == builtIn.mask2, c.keepsTheSkin) << c.ini;
  }
}

// The six buttons' pictures from one file, captions drawn on them as they
// are.
TEST_F(BrandedMedium, ButtonsFromOnePicture) {
  // The picture has four strips of 39 rows, each holding three buttons 201, 203 and 202 pixels
  // wide: 606 by 156 in all.
  QImage buttons(app::kButtonsPictureWidth, app::kButtonsPictureHeight, QImage::Format_RGB32);
  const int left[3] = {0, 201, 404}, width[3] = {201, 203, 202};
  for (int strip = 0; strip < 4; ++strip)
    for (int i = 0; i < 3; ++i)
      for (int y = strip * 39; y < strip * 39 + 39; ++y)
        for (int x = left[i]; x < left[i] + width[i]; ++x)
          buttons.setPixel(x, y, qRgb(strip * 60, i * 100, 7));
  Save(buttons, "buttons.bmp");
  const app::StoredLayout layout = Brand("[Skin]\nButtons=buttons.bmp\n[Buttons]\n5=Help\n");
  EXPECT_EQ(Lines(problems_), "");
  for (int k = 0; k < 6; ++k) {
    // Buttons 1 to 3 come from strips 0 and 1, and buttons 4 to 6 from strips 2 and 3. In each
    // pair the first strip is the normal state and the second the highlighted one: for button 5,
    // red is 120 when normal and 180 when highlighted.
    const int row = k / 3, i = k % 3;
    EXPECT_EQ(layout.normal[k].Width(), width[i]);
    EXPECT_EQ(layout.normal[k].GetPixel(0, 0), platform::RGB(row * 120, i * 100, 7)) << k;
    // The bottom-right pixel checks that each cut ends exactly at the button's width and its 39th
    // row.
    EXPECT_EQ(layout.highlighted[k].GetPixel(width[i] - 1, 38),
              platform::RGB(row * 120 + 60, i * 100, 7))
        << k;
  }
  // The caption is drawn on the medium's picture, not on a built-in face.
  EXPECT_EQ(layout.normal[4].GetPixel(2, 2), platform::RGB(120, 100, 7));
  // At the middle of button 5, (101, 19), the caption "Help" has inked over the picture.
  EXPECT_NE(layout.normal[4].GetPixel(101, 19), platform::RGB(120, 100, 7));

  Save(buttons.scaled(600, 156), "narrow.bmp");
  // 600 by 156 is not the required 606 by 156, so the picture is refused as a whole.
  Brand("[Skin]\nButtons=narrow.bmp\n");
  EXPECT_EQ(Lines(problems_),
            "2: the buttons picture is 600 x 156, not 606 x 156: the buttons keep their own "
            "pictures\n");
}

}  // namespace
