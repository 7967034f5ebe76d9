// Picture chapters in the whole reader: entered from a page and gone back
// from, as the first chapter and as the summary, and refused.
#include <gtest/gtest.h>

#include "tests/graphics/pcx_builder.h"
#include "tests/startup/reader_fixture.h"

namespace startup {
namespace {

using graphics_test::ByteString;

constexpr int kTop = 3, kLeft = 2;

// 320 x 200 in 256 colours: colour 1 everywhere, the palette's entry 1 red.
ByteString RedPicture() {
  static const std::vector<uint8_t> palette = [] {
    std::vector<uint8_t> p(768, 0);
    p[3] = 0xFC;
    return p;
  }();
  return graphics_test::Pcx(graphics_test::PcxHeader{},
                            graphics_test::RunLengthCode(ByteString(320 * 200, 1)), &palette);
}

ByteString DamagedPicture() {
  ByteString pcx = RedPicture();
  pcx[0] = 11;  // no PCX manufacturer
  return pcx;
}

struct SeenPicture {
  uint8_t mode = 0;
  uint8_t colour = 0;
  uint8_t red = 0;
};

void KeepPicture(ReaderFixture& r, SeenPicture& seen) {
  r.backend.Inspect([&seen](const platform::Machine& m) {
    seen.mode = m.video.GetMode();
    seen.colour = m.video.Graphics().PixelValue(319, 199);
    seen.red = m.video.Graphics().Dac(seen.colour)[0];
  });
}

TEST(PictureChapter, IsShownOverThePageWhichComesBackExactly) {
  ReaderFixture r({Page("Sommaire", {"voir l'image : touche P", "deuxième ligne"}),
                   tools::Chapter::Picture("P", RedPicture())});
  std::string before, after;
  r.backend.Inspect([&before](const platform::Machine& m) { before = platform::ScreenText(m); });
  r.backend.Char('P');
  SeenPicture seen;
  KeepPicture(r, seen);
  r.backend.Char(' ');
  r.backend.Inspect([&after](const platform::Machine& m) { after = platform::ScreenText(m); });
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(seen.mode, 0x13);
  EXPECT_EQ(seen.colour, 1);
  EXPECT_EQ(seen.red, 63);
  EXPECT_EQ(after, before);
  EXPECT_EQ(r.pc.video.GetMode(), 3);
}

TEST(PictureChapter, AsTheFirstChapterItGoesBackToTheSummary) {
  ReaderFixture r(
      {Page("Sommaire", {"le sommaire"}), tools::Chapter::Picture("Introduction", RedPicture())});
  SeenPicture seen;
  KeepPicture(r, seen);
  r.backend.Char(' ');
  std::string page;
  r.Keep(page, kTop, kLeft, 11);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(seen.mode, 0x13);
  EXPECT_EQ(page, "le sommaire");
}

TEST(PictureChapter, AsTheSummaryItLeavesAPageThatTakesCommands) {
  ReaderFixture r({tools::Chapter::Picture("Sommaire", RedPicture()), Page("A", {"une page"})});
  SeenPicture seen;
  KeepPicture(r, seen);
  r.backend.Char(' ');
  r.backend.Extended(scan_codes::kDownKey);  // a command that stays: the page stays
  uint8_t mode_after = 0;
  r.backend.Inspect([&mode_after](const platform::Machine& m) { mode_after = m.video.GetMode(); });
  r.backend.Char('A');
  std::string page;
  r.Keep(page, kTop, kLeft, 8);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(seen.mode, 0x13);
  EXPECT_EQ(mode_after, 3) << "the picture is not shown again";
  EXPECT_EQ(page, "une page");
}

// Every refusal, by the adapter or by the picture, comes to the same page.
TEST(PictureChapter, ARefusedPictureOpensErreurImageOrStaysOnThePage) {
  struct Case {
    const char* what;
    platform::AdapterKind adapter;
    ByteString picture;
  };
  ByteString no_marker = RedPicture();
  no_marker[no_marker.size() - 769] = 0;
  ByteString encoding = RedPicture();
  encoding[2] = 0;
  const Case cases[] = {
      {"monochrome adapter", platform::AdapterKind::kMono, RedPicture()},
      {"256 colours on a CGA", platform::AdapterKind::kCga, RedPicture()},
      {"256 colours on an EGA", platform::AdapterKind::kEga, RedPicture()},
      {"no palette marker", platform::AdapterKind::kVga, no_marker},
      {"manufacturer", platform::AdapterKind::kVga, DamagedPicture()},
      {"encoding", platform::AdapterKind::kVga, encoding},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderFixture r({Page("Sommaire", {"le sommaire"}), tools::Chapter::Picture("P", c.picture),
                     Page("ErreurImage", {"image illisible"})},
                    state::kDefaultScrambleKey, c.adapter);
    r.backend.Char('P');
    std::string page;
    r.Keep(page, kTop, kLeft, 15);
    r.backend.Char(27);  // Esc: back from the error page
    std::string back;
    r.Keep(back, kTop, kLeft, 11);
    r.Quit();
    EXPECT_EQ(r.Run(), 0);
    EXPECT_EQ(page, "image illisible");
    EXPECT_EQ(back, "le sommaire");
  }
}

// Without the document's error page, a box says why the picture cannot be
// shown, or why only in part, over the page, which stays.
TEST(PictureChapter, WithoutErreurImageABoxSaysWhyThePictureCannotBeShown) {
  ByteString upside_down = RedPicture();
  upside_down[10] = 0;  // Ymax 0 under Ymin 1
  upside_down[6] = 1;
  ByteString cut = RedPicture();
  cut[1] = 3;             // no palette behind it
  cut.resize(128 + 200);  // a run cut short: the data ends on the first lines
  struct Case {
    const char* what;
    ByteString picture;
    bool shown;
    const char* box;
  };
  const Case cases[] = {
      {"manufacturer", DamagedPicture(), false,
       "Image impossible à afficher : ce n'est pas une image PCX"},
      {"height", upside_down, false,
       "Image impossible à afficher : son en-tête annonce une taille impossible"},
      {"cut short", cut, true, "Image incomplète : ses données s'arrêtent avant sa dernière ligne"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderFixture r({Page("Sommaire", {"le sommaire"}), tools::Chapter::Picture("P", c.picture)});
    r.backend.Char('P');
    SeenPicture seen;
    if (c.shown) {
      KeepPicture(r, seen);
      r.backend.Char(' ');
    }
    std::string box, page;
    r.Keep(box, 12, 1, 80);
    r.backend.Char(' ');
    r.Keep(page, kTop, kLeft, 11);
    r.Quit();
    EXPECT_EQ(r.Run(), 0);
    EXPECT_NE(box.find(c.box), std::string::npos) << box;
    EXPECT_EQ(page, "le sommaire");
    EXPECT_EQ(seen.mode, c.shown ? 0x13 : 0);
    EXPECT_EQ(r.pc.video.GetMode(), 3);
  }
}

// A refused picture with no page under it is no place to go back to: from
// its error page, Esc shows the summary rather than the picture again.
TEST(PictureChapter, ARefusedFirstPictureGoesBackFromErreurImageToTheSummary) {
  ReaderFixture r({Page("Sommaire", {"le sommaire"}),
                   tools::Chapter::Picture("Introduction", DamagedPicture()),
                   Page("ErreurImage", {"image illisible"})});
  std::string page, back;
  r.Keep(page, kTop, kLeft, 15);
  r.backend.Char(27);
  r.Keep(back, kTop, kLeft, 11);
  r.Quit();
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(page, "image illisible");
  EXPECT_EQ(back, "le sommaire");
}

// An error page that is itself a refused picture is not opened from
// itself: the reader goes back, or stays on the summary's empty page,
// instead of opening pictures for ever without a key read, and the quit
// prompt stays reachable. Cases: a damaged picture opened from a page, a
// damaged summary picture, and a summary whose record and ErreurImage's
// name the same damaged data.
TEST(PictureChapter, AnErreurImageThatIsARefusedPictureIsNotOpenedFromItself) {
  ReaderFixture from_page({Page("Sommaire", {"voir [Image]"}),
                           tools::Chapter::Picture("Image", DamagedPicture()),
                           tools::Chapter::Picture("ErreurImage", DamagedPicture())});
  std::string page;
  from_page.backend.Char('\t').Char('\r');
  from_page.Keep(page, kTop, kLeft, 12);
  from_page.Quit();
  EXPECT_EQ(from_page.Run(), 0);
  EXPECT_EQ(page, "voir [Image]");

  for (const bool same_data : {false, true}) {
    SCOPED_TRACE(same_data ? "the same data" : "two pictures");
    tools::DocumentPlan plan;
    plan.chapters = {tools::Chapter::Picture("Sommaire", DamagedPicture()),
                     tools::Chapter::Picture("ErreurImage", DamagedPicture())};
    if (same_data) {
      for (const state::ChapterRecord& r : tools::WriteDocument(plan).directory)
        if (r.ChapterName.View().starts_with(state::AsBytes("Sommaire")))
          plan.chapters[1].position = r.ChapterPosition;
    }
    ReaderFixture summary({});
    ASSERT_EQ(tools::SaveDocument(summary.path, plan), "");
    summary.backend.SetWaitObserver([&summary](const platform::Machine&) {
      if (summary.backend.clock().NowNs() > 600'000'000'000) throw std::runtime_error("lock-up");
    });
    summary.backend.Char(27);
    summary.Quit();
    EXPECT_EQ(summary.Run(), 0);
    EXPECT_NE(platform::ScreenText(summary.pc).find("Merci d'avoir consulté ce document"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace startup
