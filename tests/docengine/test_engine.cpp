// The engine base: settings, units, lifecycle, the state stack, output files and the dispatch of
// items to the writer hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Bitmap.h"
#include "RecordingEngine.h"

namespace fs = std::filesystem;

TEST(PagesToRender, Entries) {
  struct Case {
    const char* list;
    std::vector<int> pages;  // of 1..6
  };
  // An empty list accepts every page, and entries such as x are skipped while the rest still
  // count. A reversed range like 3-1 and a range with no start like -2 accept nothing. Overlapping
  // entries still give each page once.
  const Case cases[] = {
      {"", {1, 2, 3, 4, 5, 6}},
      {"2,x,4-5", {2, 4, 5}},
      {"abc", {}},
      {"3-1", {}},
      {"1,1-2,6", {1, 2, 6}},
      {"2 ,4", {4}},  // a blank is not a digit: "2 " is ignored
      {"-2", {}},
  };
  for (const auto& c : cases) {
    std::vector<int> got;
    for (int p = 1; p <= 6; ++p)
      if (PageInRange(c.list, p)) got.push_back(p);
    EXPECT_EQ(got, c.pages) << '"' << c.list << '"';
  }
}

// The default paper is 8.2677 by 11.6929 inches at 96 pixels per inch. Letter is 8.5 × 96 = 816 by
// 11 × 96 = 1056, and landscape swaps the two sides.
TEST(PageSettings, PaperTableUnitsAndOrientation) {
  TgtPageSettings page;
  EXPECT_NEAR(page.WidthPx(), 8.2677 * 96, 1e-9);
  EXPECT_NEAR(page.HeightPx(), 11.6929 * 96, 1e-9);
  page.SetPaperSize(TgtPaperSize::Letter);
  EXPECT_DOUBLE_EQ(page.WidthPx(), 816);
  EXPECT_DOUBLE_EQ(page.HeightPx(), 1056);
  page.SetWidth(100);  // not Custom: ignored
  EXPECT_DOUBLE_EQ(page.WidthPx(), 816);
  page.SetOrientation(TPrinterOrientation::poLandscape);
  EXPECT_DOUBLE_EQ(page.WidthPx(), 1056);
  page.SetPaperSize(TgtPaperSize::ps11X17);
  EXPECT_DOUBLE_EQ(page.HeightPx(), 10 * 96);  // landscape: the 10-inch side across
  // Width and height take effect only on Custom paper and are read in the current unit. With
  // inches, 2 becomes 2 × 96 = 192 pixels while Width still reports 2.
  page.SetPaperSize(TgtPaperSize::Custom);
  page.SetUnitFactor(UnitFactor(TgtUnitType::muInches));
  page.SetWidth(2);
  EXPECT_DOUBLE_EQ(page.WidthPx(), 192);
  EXPECT_DOUBLE_EQ(page.Width(), 2);
  // Unit factors are pixels per unit: 96/72 pixels per point, times points per millimetre or times
  // 0.05 points per twip.
  EXPECT_NEAR(UnitFactor(TgtUnitType::muMM), 96.0 / 72 * 2.83464, 1e-12);
  EXPECT_DOUBLE_EQ(UnitFactor(TgtUnitType::muTwips), 96.0 / 72 * 0.05);
}

TEST(Engine, FileNamesDropTheirExtension) {
  TRecordingEngine e;
  // Only the extension of the last path part is removed; the dot in the directory name stays.
  e.SetFileName("/tmp/out.dir/report.pdf");
  EXPECT_EQ(e.FileName(), "/tmp/out.dir/report");
  EXPECT_EQ(e.OutputName(), "/tmp/out.dir/report.rec");
  // A page number goes between the base name and the engine's extension.
  EXPECT_EQ(e.OutputName(2), "/tmp/out.dir/report2.rec");
  e.SetFileName("/tmp/out.dir/plain");
  EXPECT_EQ(e.FileName(), "/tmp/out.dir/plain");
  e.BeginDoc();
  e.SetFileName("/tmp/other");  // not while a document is open
  EXPECT_EQ(e.FileName(), "/tmp/out.dir/plain");
  e.EndDoc();
}

TEST(Engine, LifecycleAndOnePagePerEmptyDocument) {
  TRecordingEngine e;
  std::vector<std::string> events;
  e.OnBeforeBeginDoc = [&](auto&) { events.push_back("before begin"); };
  e.OnAfterBeginDoc = [&](auto&) { events.push_back("after begin"); };
  e.OnBeforeEndDoc = [&](auto&) { events.push_back("before end"); };
  e.OnAfterEndDoc = [&](auto&) { events.push_back("after end"); };
  e.EndDoc();  // nothing open: nothing happens
  EXPECT_TRUE(e.Calls.empty());
  e.BeginDoc();
  e.BeginDoc();  // already open
  EXPECT_EQ(e.CurrentPage(), 1);
  // A document ended without adding pages still renders one page. Each page ends with the EOF
  // record of its own metafile before EndPage.
  e.EndDoc();
  EXPECT_EQ(e.Status(), esEnded);
  EXPECT_FALSE(e.DocumentOpen());
  EXPECT_EQ(e.Calls,
            (std::vector<std::string>{"BeginDoc", "BeginPage 1", "EOF", "EndPage", "EndDoc"}));
  // Each event fires once; the repeated BeginDoc raises none.
  EXPECT_EQ(events,
            (std::vector<std::string>{"before begin", "after begin", "before end", "after end"}));
}

TEST(Engine, CancelledSetupOpensNothing) {
  TRecordingEngine e;
  e.Preferences.ShowSetupDialog = true;
  // The provider is set on the class and shared by every engine, so it is reset right after use.
  // Left set, it would cancel the setup of every later test.
  TgtCustomDocumentEngine::SetSetupDialogProvider([](auto&) { return mrCancel; });
  e.BeginDoc();
  TgtCustomDocumentEngine::SetSetupDialogProvider(nullptr);
  EXPECT_EQ(e.Status(), esCancelled);
  EXPECT_FALSE(e.DocumentOpen());
  // After a cancelled setup there is no document to close, so EndDoc calls no hook.
  e.EndDoc();
  EXPECT_TRUE(e.Calls.empty());
}

TEST(Engine, OnlyListedPagesAreRendered) {
  TRecordingEngine e;
  e.PagesToRender = "2,x,4-5";
  e.BeginDoc();
  for (int i = 0; i < 4; ++i) e.NewPage();
  EXPECT_EQ(e.PageCount(), 5);
  e.EndDoc();
  // Four new pages after the first make five, but only pages 2, 4 and 5 reach the writer hooks.
  // BeginPage gets each page's real number.
  EXPECT_EQ(e.Calls, (std::vector<std::string>{"BeginDoc", "BeginPage 2", "EOF", "EndPage",
                                               "BeginPage 4", "EOF", "EndPage", "BeginPage 5",
                                               "EOF", "EndPage", "EndDoc"}));
}

TEST(Engine, ItemsGoToTheirHooksInOrder) {
  TRecordingEngine e;
  e.BeginDoc();
  // Items are pushed straight into the open page's list, bypassing the drawing calls, so each
  // hook's dispatch is checked on its own.
  auto& items = e.CurrentItems();
  auto text = std::make_unique<TgtTextItem>();
  text->Lines = {u"hello"};
  items.push_back(std::move(text));
  auto box = std::make_unique<TgtTextBoxItem>();
  box->Lines = {u"boxed"};
  box->Brush.Style = TBrushStyle::bsClear;
  // With a clear brush and only the left frame edge set, the base text box draws one line, 0,0 to
  // 0,10 for its height, before its text.
  box->Frame.Left = true;
  box->BoxHeight = 10;
  items.push_back(std::move(box));
  items.push_back(std::make_unique<TgtImageStream>());
  items.push_back(std::make_unique<TgtImageItem>());
  for (std::uint8_t type :
       {stLine, stRectangle, stEllipse, stPolygon, stPolyline, stPie, stPolyBezier}) {
    auto shape = std::make_unique<TgtShapeItem>();
    shape->ShapeType = type;
    shape->Points = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    shape->PointCount = 4;
    items.push_back(std::move(shape));
  }
  items.push_back(std::make_unique<TgtShapeItem>());  // no points: skipped
  auto poly = std::make_unique<TgtPolyShapeItem>();
  // A poly shape holding one polyline shape reaches RenderPolyShape as a polyline.
  poly->Shapes.push_back(std::make_unique<TgtShapeItem>());
  poly->Shapes.back()->ShapeType = stPolyline;
  items.push_back(std::move(poly));
  items.push_back(std::make_unique<TgtPolyShapeItem>());  // empty: skipped
  auto clip = std::make_unique<TgtClipItem>();
  clip->ResetClip = true;
  items.push_back(std::move(clip));
  auto path = std::make_unique<TgtPathItem>();
  path->Operation = TgtPathItem::opStroke;
  items.push_back(std::move(path));
  items.push_back(std::make_unique<TgtPolyPolygonItem>());
  items.push_back(std::make_unique<TgtPolyDrawItem>());
  // A pushed EOF item is dispatched like any other, which is why the page shows two EOF calls.
  items.push_back(std::make_unique<TgtEOFItem>());
  // A plain TgtDocumentItem falls through to RenderCustomItem.
  items.push_back(std::make_unique<TgtDocumentItem>());
  e.EndDoc();
  EXPECT_EQ(e.Calls, (std::vector<std::string>{
                         "BeginDoc",      "BeginPage 1", "Text hello",  "TextBox",
                         "Line 0,0,0,10", "Text boxed",  "ImageStream", "Image",
                         "Line 1,2,3,4",  "Rectangle",   "Ellipse",     "Polygon",
                         "Polyline",      "Pie",         "PolyBezier",  "PolyShape polyline",
                         "Clip reset",    "Path 6",      "PolyPolygon", "PolyDraw",
                         "EOF",           "Custom",
                         "EOF",  // the page metafile's own end record
                         "EndPage",       "EndDoc"}));
}

TEST(Engine, StateStackAndPageErrors) {
  TRecordingEngine e;
  e.BeginDoc();
  e.Font.Name = "Changed";
  // With no OnErrorMessage handler, a state id that was never saved or is negative throws, and so
  // does a page outside the one-page document.
  EXPECT_THROW(e.RestoreState(5), EInvalidEngineState);
  EXPECT_THROW(e.RestoreState(-2), EInvalidEngineState);
  EXPECT_THROW(e.SetActivePage(9), EInvalidPageNumber);
  std::vector<std::string> errors;
  // Once a handler is set, the same errors reach it with their messages and nothing is thrown.
  e.OnErrorMessage = [&](auto&, const std::exception& ex) { errors.push_back(ex.what()); };
  e.RestoreState(5);
  e.SetActivePage(0);
  EXPECT_EQ(errors, (std::vector<std::string>{"Not a valid Engine State identifier",
                                              "Invalid Page Number"}));
  e.EndDoc();
  EXPECT_NE(e.Font.Name, "Changed") << "EndDoc brings back the state saved by BeginDoc";
}

TEST(Engine, AnOutputFileThatCannotBeCreatedClosesTheDocument) {
  const fs::path dir = fs::temp_directory_path() / "qm-engine-test";
  fs::create_directories(dir);
  TRecordingEngine e;
  e.BeginDoc();
  const std::string first = (dir / "page1.rec").string();
  // The file is written beside its name and takes it when the document ends.
  const std::string part = e.CreateOutputFile(first);
  EXPECT_TRUE(part.starts_with(first + ".part")) << part;
  EXPECT_TRUE(fs::exists(part));
  EXPECT_FALSE(fs::exists(first));
  try {
    // The directory "missing" does not exist, so the file cannot be created.
    e.CreateOutputFile((dir / "missing/page2.rec").string());
    FAIL() << "no error";
  } catch (const EFileCreateError& err) {
    EXPECT_STREQ(err.what(),
                 "File could not be created!\r\n\r\nPossible cause: It could be in use by some "
                 "other application");
  }
  // The failure ends the document with its own status and deletes the .part file made earlier.
  EXPECT_EQ(e.Status(), esFileCreateFailed);
  EXPECT_FALSE(e.DocumentOpen());
  EXPECT_FALSE(fs::exists(part)) << "files written so far are removed";
  fs::remove_all(dir);
}

TEST(Engine, AbortRequestedEndsTheDocumentAndRemovesItsFiles) {
  const fs::path dir = fs::temp_directory_path() / "qm-engine-abort";
  fs::create_directories(dir);
  TRecordingEngine e;
  // OpenAfterCreate is set so the test can show that an abort turns it off.
  e.Preferences.OpenAfterCreate = true;
  e.BeginDoc();
  e.CreateOutputFile((dir / "a.rec").string());
  e.AbortRequested = true;
  // The abort request is acted on at the page change: the document closes, the flag is cleared and
  // the output file is removed.
  e.NewPage();
  EXPECT_FALSE(e.DocumentOpen());
  EXPECT_FALSE(e.AbortRequested);
  EXPECT_FALSE(e.Preferences.OpenAfterCreate);
  EXPECT_FALSE(fs::exists(dir / "a.rec"));
  fs::remove_all(dir);
}

// A document takes its file names only when it ends well: a link at the name is replaced, never
// followed, and the file an aborted document would have replaced stays as it was.
TEST(Engine, OutputFilesTakeTheirNamesOnlyWhenTheDocumentEnds) {
  const fs::path dir = fs::temp_directory_path() / "qm-engine-pending";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::ofstream(dir / "Source.java") << "source";
  // out.rec starts as a link to Source.java. Ending the document must replace the link with the
  // new file and leave Source.java untouched.
  fs::create_symlink("Source.java", dir / "out.rec");
  TRecordingEngine e;
  e.BeginDoc();
  // The temporary stream writes into the returned .part file and closes at the end of the
  // statement, before EndDoc moves that file onto out.rec.
  std::ofstream(e.CreateOutputFile((dir / "out.rec").string())) << "new";
  e.EndDoc();
  EXPECT_FALSE(fs::is_symlink(dir / "out.rec"));
  EXPECT_EQ(read(dir / "out.rec"), "new");
  EXPECT_EQ(read(dir / "Source.java"), "source");
  EXPECT_EQ(e.LastOutputFiles(), std::vector<std::string>{(dir / "out.rec").string()});

  e.BeginDoc();
  std::ofstream(e.CreateOutputFile((dir / "out.rec").string())) << "half";
  e.AbortRequested = true;
  e.NewPage();
  EXPECT_EQ(read(dir / "out.rec"), "new");
  // Only Source.java and out.rec remain, so the aborted document's .part file was removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

TEST(Engine, DrawingAreaFollowsTheReferencePointAndBand) {
  TRecordingEngine e;
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.Page().SetPaperSize(TgtPaperSize::Custom);
  e.Page().SetWidth(750);
  e.Page().SetHeight(800);
  e.Page().SetLeftMargin(10);
  e.Page().SetTopMargin(20);
  e.Page().SetRightMargin(30);
  e.Page().SetBottomMargin(40);
  e.Page().SetHeaderHeight(5);
  e.Page().SetFooterHeight(6);
  e.BeginDoc();
  // Left is the 10 left margin, and top is the 20 top margin plus the 5 header. Right is 750 − 30
  // = 720, and bottom is 800 − 40 − 6 = 754.
  EXPECT_DOUBLE_EQ(e.AreaLeft(), 10);
  EXPECT_DOUBLE_EQ(e.AreaTop(), 25);
  EXPECT_DOUBLE_EQ(e.AreaRight(), 720);
  EXPECT_DOUBLE_EQ(e.AreaBottom(), 754);
  e.EndDoc();
  e.ReferencePoint = TgtReferencePoint::rpPage;
  e.BeginDoc();
  // Measured from the page, the area starts at 0,0 and its bottom works out to 800 − 40 = 760.
  EXPECT_DOUBLE_EQ(e.AreaLeft(), 0);
  EXPECT_DOUBLE_EQ(e.AreaTop(), 0);
  EXPECT_DOUBLE_EQ(e.AreaBottom(), 760);
  e.EndDoc();
}

namespace {

// Keeps the bitmaps the base shape hooks rasterise.
class TShapeBitmapEngine : public TgtCustomDocumentEngine {
 public:
  // One RenderShapeBitmap call: the rasterised bitmap and the page position of its top-left
  // corner.
  struct Shot {
    TBitmap bitmap;
    double x, y;
  };
  std::vector<Shot> Shots;

 protected:
  // Only this hook is overridden, so the base rectangle and line hooks do the rasterising and hand
  // their bitmaps here.
  void RenderShapeBitmap(const TBitmap& bitmap, double x, double y) override {
    Shots.push_back({bitmap, x, y});
  }
};

}  // namespace

TEST(Engine, BaseShapeHooksRasteriseIntoTheBoundingBox) {
  TShapeBitmapEngine e;
  // This engine does not call MakeHeadless itself, so the test calls it before opening the
  // document.
  MakeHeadless(e);
  e.BeginDoc();
  auto rect = std::make_unique<TgtShapeItem>();
  rect->ShapeType = stRectangle;
  rect->Points = {{30, 20}, {50, 30}};
  rect->PointCount = 2;
  rect->Brush = std::make_unique<TBrush>();
  rect->Brush->Color = clRed;
  rect->Pen.Color = clBlue;
  rect->Pen.Width = 2;
  e.CurrentItems().push_back(std::move(rect));
  auto line = std::make_unique<TgtShapeItem>();
  line->ShapeType = stLine;
  line->Points = {{5, 7}, {15, 7}};
  line->PointCount = 2;
  e.CurrentItems().push_back(std::move(line));
  e.EndDoc();
  ASSERT_EQ(e.Shots.size(), 2u);
  const auto& r = e.Shots[0];
  // The bitmap is the bounding box of the two points, 50 − 30 by 30 − 20, placed at its top-left
  // corner 30,20.
  EXPECT_EQ(r.bitmap.Width(), 20);
  EXPECT_EQ(r.bitmap.Height(), 10);
  EXPECT_DOUBLE_EQ(r.x, 30);
  EXPECT_DOUBLE_EQ(r.y, 20);
  EXPECT_EQ(ColorToRGB(r.bitmap.Pixel(10, 5)), clRed);
  EXPECT_EQ(ColorToRGB(r.bitmap.Pixel(0, 5)), clBlue) << "the pen runs along the box's edge";
  EXPECT_TRUE(r.bitmap.Transparent());
  const auto& l = e.Shots[1];
  // A horizontal line from x 5 to 15 gives a bitmap 10 wide and one pixel tall.
  EXPECT_EQ(l.bitmap.Width(), 10);
  EXPECT_EQ(l.bitmap.Height(), 1);
}

TEST(Drawing, OperationsProduceItemsInsideTheDrawingArea) {
  TRecordingEngine e;
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.Page().SetLeftMargin(10);
  e.Page().SetTopMargin(20);
  e.Page().SetHeaderHeight(15);  // the page body starts at 35
  e.BeginDoc();
  // Drawing coordinates are relative to the page body, so 5,6 lands at 5 + 10, 6 + 35.
  e.TextOut(u"hello", 5, 6);
  e.TextOut(u"outside", -50, 6);  // left of the drawing area
  // The formatted text is split into one item per run: a, then bold b, then c, each placed after
  // the one before.
  e.TextOutFormatted(0, 40, u"a<B>b</b>c");
  e.Pen.Color = clRed;
  e.Brush.Color = clBlue;
  e.Rectangle(true, 1, 2, 30, 40);
  e.Line(0, 0, 5, 5);
  e.ItemsToRender = irText;  // shapes switched off
  // With shapes off in ItemsToRender, this ellipse adds no item.
  e.Ellipse(false, 0, 0, 5, 5);
  e.ItemsToRender = irText | irImage | irShape;
  TBitmap bitmap;
  bitmap.SetSize(48, 24);
  e.DrawImage(bitmap, 3, 4);
  e.BeginHeader();
  e.TextOut(u"head", 0, 0);
  e.EndHeader();
  auto& items = e.CurrentItems();
  // Header items go to their own list, so the body holds seven items: hello, the three runs, the
  // rectangle, the line and the image. The text outside the area and the ellipse added none.
  ASSERT_EQ(items.size(), 7u);
  auto& hello = dynamic_cast<TgtTextItem&>(*items[0]);
  EXPECT_DOUBLE_EQ(hello.X, 15);
  EXPECT_DOUBLE_EQ(hello.Y, 41);
  auto& a = dynamic_cast<TgtTextItem&>(*items[1]);
  auto& b = dynamic_cast<TgtTextItem&>(*items[2]);
  auto& c = dynamic_cast<TgtTextItem&>(*items[3]);
  EXPECT_EQ(a.Lines[0], u"a");
  EXPECT_TRUE(b.Font.Style.Contains(TFontStyle::fsBold));
  EXPECT_FALSE(c.Font.Style.Contains(TFontStyle::fsBold));
  EXPECT_GT(b.X, a.X);
  EXPECT_GT(c.X, b.X);
  auto& rect = dynamic_cast<TgtShapeItem&>(*items[4]);
  EXPECT_EQ(rect.ShapeType, stRectangle);
  ASSERT_TRUE(rect.Brush);
  EXPECT_EQ(rect.Brush->Color, clBlue);
  EXPECT_EQ(rect.Pen.Color, clRed);
  // The rectangle's second corner 30,40 is moved by the body origin 10,35.
  EXPECT_EQ((rect.Points[1]), (TgtPoint{40, 75}));
  auto& line = dynamic_cast<TgtShapeItem&>(*items[5]);
  EXPECT_FALSE(line.Brush) << "lines are never filled";
  auto& image = dynamic_cast<TgtImageItem&>(*items[6]);
  EXPECT_DOUBLE_EQ(image.Width, 48);
  EXPECT_DOUBLE_EQ(image.Height, 24);
  // The first image added to the engine gets slot 0.
  EXPECT_EQ(image.ImageIndex, 0);
  e.EndDoc();
  // The header is rendered before the page body.
  const auto head = std::find(e.Calls.begin(), e.Calls.end(), "Text head");
  const auto body = std::find(e.Calls.begin(), e.Calls.end(), "Text hello");
  ASSERT_NE(head, e.Calls.end());
  EXPECT_LT(head, body);
}

TEST(Drawing, NothingWhileClosedAndBadImagesReported) {
  TRecordingEngine e;
  // TextOut with no open document adds nothing, as the empty list after BeginDoc shows.
  e.TextOut(u"closed", 0, 0);
  e.BeginDoc();
  EXPECT_TRUE(e.CurrentItems().empty());
  std::string error;
  e.OnErrorMessage = [&](auto&, const std::exception& ex) { error = ex.what(); };
  // An empty bitmap cannot be added: AddImage returns -1 and reports the error through the
  // handler.
  EXPECT_EQ(e.AddImage(TBitmap()), -1);
  EXPECT_EQ(error, "Unknown Graphics format");
  // Angles wrap around 360, so 450 becomes 90. EndDoc then resets the angle to 0.
  e.SetTextAngle(450);
  EXPECT_EQ(e.TextAngle(), 90);
  e.EndDoc();
  EXPECT_EQ(e.TextAngle(), 0);
}

namespace {

// Builds a 400 by 300 metafile that writes "hi" at x,y with a 13-pixel font and advances of 8.
TMetafile TextAt(std::int32_t x, std::int32_t y) {
  TEmfWriter w(400, 300);
  TLogFontW font;
  font.Height = -13;
  font.FaceName = u"Liberation Mono";
  w.SelectObject(w.CreateFontIndirect(font));
  const std::int32_t dx[] = {8, 8};
  w.ExtTextOutW(x, y, 0, TRectL{}, u"hi", dx);
  TMetafile m;
  m.SetBytes(w.Finish());
  return m;
}

// Returns the X of the first text item on the current page, or -1 when there is none.
double FirstTextX(TgtCustomDocumentEngine& e) {
  for (auto& item : e.CurrentItems())
    if (auto* t = dynamic_cast<TgtTextItem*>(item.get())) return t->X;
  return -1;
}

}  // namespace

TEST(Engine, MetafilesDrawnAtAnotherResolutionAreReplayedAtTheScreens) {
  TRecordingEngine e;
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  // The input resolution is set to twice the screen's 96 pixels per inch.
  e.InputXRes = 192;
  e.InputYRes = 192;
  e.BeginDoc();
  e.PlayMetafile(TextAt(200, 100));
  EXPECT_DOUBLE_EQ(FirstTextX(e), 50) << "replayed at half size, then mapped from 192 to 96 ppi";
  e.EndDoc();

  class TNoReplay : public TRecordingEngine {
   public:
    // capNoReplayAtInputRes skips the replay at input resolution; only InputXRes is set here.
    TNoReplay() { capabilities_ |= capNoReplayAtInputRes; }
  } n;
  n.SetMeasurementUnit(TgtUnitType::muPixels);
  n.InputXRes = 192;
  n.BeginDoc();
  n.PlayMetafile(TextAt(200, 100));
  // Without the replay, 200 is halved only once, by the mapping from 192 to 96.
  EXPECT_DOUBLE_EQ(FirstTextX(n), 100);
  n.EndDoc();
}

TEST(DocSettings, SharedValuesReachEnginesThatStillHaveThem) {
  TgtDocSettings shared;
  shared.SetBackgroundColor(clYellow);
  TRecordingEngine a, b;
  // Both engines register with the same settings object, and each change to it is pushed to them.
  a.SetSettings(&shared);
  b.SetSettings(&shared);
  EXPECT_EQ(a.BackgroundColor, clYellow);
  b.BackgroundColor = clGreen;  // b goes its own way
  // A value an engine has set itself is no longer overwritten by shared changes.
  shared.SetBackgroundColor(clAqua);
  EXPECT_EQ(a.BackgroundColor, clAqua);
  EXPECT_EQ(b.BackgroundColor, clGreen);
  TgtDocInfo info;
  info.Title = u"Shared";
  shared.SetDocInfo(info);
  EXPECT_EQ(a.DocInfo.Title, u"Shared");
  shared.SetMeasurementUnit(TgtUnitType::muPixels);
  EXPECT_EQ(a.MeasurementUnit(), TgtUnitType::muPixels);
  // Passing nullptr unregisters the engine, so later shared changes leave its values as they were.
  a.SetSettings(nullptr);
  shared.SetBackgroundColor(clRed);
  EXPECT_EQ(a.BackgroundColor, clAqua) << "unregistered";
}
