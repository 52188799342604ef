// The SVG engine's pages, shapes and text; images are in gtSVGEngImages.cpp.
#include "gtSVGEng.h"

#include <filesystem>
#include <stdexcept>

#include "gtSVGEng_p.h"
#include "gtUtils.h"

// Only JPEG and PNG pass the IsSupported check; the lambda captures this, so it must not outlive
// the engine.
TgtSVGEngine::TgtSVGEngine() : patterns_(std::make_unique<svg::TPatternList>()) {
  FileExtension = "svg";
  FileDescription = "Scalable Vector Graphics";
  capabilities_ = capText | capImage | capShape | capNaturalImageSize | capReserved;
  Preferences.ActiveHyperLinks = true;
  ImageSettings.OutputImageFormat = TgtOutputImageFormat::ifJPEG;
  ImageSettings.IsSupported = [this](TgtOutputImageFormat format, std::string& message) {
    return IsImageFormatSupported(format, message);
  };
}

TgtSVGEngine::~TgtSVGEngine() = default;

bool TgtSVGEngine::IsImageFormatSupported(TgtOutputImageFormat format, std::string& message) const {
  if (format == TgtOutputImageFormat::ifJPEG || format == TgtOutputImageFormat::ifPNG) return true;
  message = "The SVG supports only JPEG and PNG image formats";
  return false;
}

// ---- document and pages ----

void TgtSVGEngine::EndDoc() {
  if (!DocumentOpen()) return;
  // Read before the base call, so the cleanup below follows the abort state as it was when EndDoc
  // began.
  const bool aborting = AbortRequested;
  try {
    TgtCustomPlainsheetEngine::EndDoc();
  } catch (...) {
    // The base has removed the pages; the pictures they referred to go with them.
    if (file_.is_open()) file_.close();
    out_ = nullptr;
    RemoveImageFiles();
    throw;
  }
  // Image files are removed after the base has finished, and only for an aborted document.
  if (aborting) RemoveImageFiles();
}

void TgtSVGEngine::DoBeginDoc() {
  patterns_->Clear();
  writtenImages_.clear();
  // imageFiles_ is cleared only here, not in DoEndDoc, so ImageFiles() still lists the last
  // document's files once it has ended. imageCounter_ is never reset.
  imageFiles_.clear();
  rotation_ = {};
}

void TgtSVGEngine::DoEndDoc() {
  patterns_->Clear();
  writtenImages_.clear();
}

void TgtSVGEngine::DoBeginPage() {
  page_.clear();
  patterns_->Clear();
  rotation_ = {};
  // A user stream is used only when the preference is set and a stream was given; otherwise each
  // page gets its own file, and EFileCreateError is thrown if it cannot be opened.
  if (Preferences.OutputToUserStream && UserStream != nullptr) {
    out_ = UserStream;
  } else {
    const std::string name = CreateOutputFile(OutputName(CurrentPage()));
    file_.open(name, std::ios::binary | std::ios::trunc);
    if (!file_) throw EFileCreateError(name, "cannot be opened for writing");
    out_ = &file_;
  }
  // Pixels whatever the unit: the items are in pixels, and a unitless SVG length is one pixel.
  svg::AppendHeader(page_, Page().WidthPx(), Page().HeightPx(), DocInfo.Title, DocInfo.Subject);
}

void TgtSVGEngine::DoEndPage() {
  // The pattern definitions are gathered while the page is drawn, so they can only be appended as
  // the footer.
  svg::AppendFooter(page_, patterns_->Definitions());
  if (out_ == nullptr) return;
  out_->write(page_.data(), static_cast<std::streamsize>(page_.size()));
  out_->flush();
  // The stream state is read after the flush, so a failure on flush is caught too.
  const bool ok = static_cast<bool>(*out_);
  page_.clear();
  // Only the engine's own file is closed; UserStream stays open for the next page.
  if (out_ == &file_) file_.close();
  out_ = nullptr;
  // The throw comes after out_ is cleared and the file is closed, so a failed page leaves no
  // stream attached.
  if (!ok)
    throw std::runtime_error("SVG engine: writing page " + std::to_string(CurrentPage()) + " of " +
                             FileName() + " failed");
}

// ---- shapes ----

void TgtSVGEngine::SetRotation(int angle, double cx, double cy) { rotation_ = {angle, cx, cy}; }

void TgtSVGEngine::EndShape(const TPen* pen, const TBrush* brush) {
  // A rotation set by SetRotation applies to the next shape only, because Angle is reset to 0
  // after that shape.
  svg::AppendRotation(page_, rotation_.Angle, rotation_.X, rotation_.Y);
  svg::AppendShapeEnd(page_, pen, brush, *patterns_);
  rotation_.Angle = 0;
}

void TgtSVGEngine::RenderLine(const TPen& pen, double x1, double y1, double x2, double y2) {
  svg::AppendLineGeometry(page_, x1, y1, x2, y2);
  EndShape(&pen, nullptr);
}

void TgtSVGEngine::RenderRectangle(const TPen& pen, const TBrush* brush, double x1, double y1,
                                   double x2, double y2) {
  svg::AppendRectGeometry(page_, x1, y1, x2, y2);
  EndShape(&pen, brush);
}

void TgtSVGEngine::RenderRoundRect(const TPen& pen, const TBrush* brush, double x1, double y1,
                                   double x2, double y2, double cornerWidth, double cornerHeight) {
  svg::AppendRoundRectGeometry(page_, x1, y1, x2, y2, cornerWidth, cornerHeight);
  EndShape(&pen, brush);
}

void TgtSVGEngine::RenderEllipse(const TPen& pen, const TBrush* brush, double x1, double y1,
                                 double x2, double y2) {
  svg::AppendEllipseGeometry(page_, x1, y1, x2, y2);
  EndShape(&pen, brush);
}

void TgtSVGEngine::RenderPolygon(const TgtPoints& points, int count, const TBrush* brush,
                                 const TPen& pen, bool isPolygon) {
  svg::AppendPolygonGeometry(page_, points, count, isPolygon);
  EndShape(&pen, brush);
}

void TgtSVGEngine::RenderArc(const TPen& pen, double x1, double y1, double x2, double y2, double xs,
                             double ys, double xe, double ye) {
  svg::AppendArcGeometry(page_, svg::TArcKind::akArc, x1, y1, x2, y2, xs, ys, xe, ye);
  EndShape(&pen, nullptr);
}

void TgtSVGEngine::RenderPie(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                             double y2, double xs, double ys, double xe, double ye) {
  svg::AppendArcGeometry(page_, svg::TArcKind::akPie, x1, y1, x2, y2, xs, ys, xe, ye);
  EndShape(&pen, brush);
}

void TgtSVGEngine::RenderChord(const TPen& pen, const TBrush* brush, double x1, double y1,
                               double x2, double y2, double xs, double ys, double xe, double ye) {
  svg::AppendArcGeometry(page_, svg::TArcKind::akChord, x1, y1, x2, y2, xs, ys, xe, ye);
  EndShape(&pen, brush);
}

void TgtSVGEngine::RenderPolyBezier(const TgtPoints& points, int count, const TPen& pen) {
  svg::AppendPolyBezierGeometry(page_, points, count);
  EndShape(&pen, nullptr);
}

// ---- text ----

void TgtSVGEngine::RenderText(TgtTextItem& item) {
  if (item.Lines.empty()) return;
  // Only the first line of the item is rendered.
  std::u16string line = item.Lines.front();
  // Substitution runs only when the line has a "<%" marker. An empty Clock falls back to the
  // current time.
  if (Preferences.CalculateVariables && line.find(u"<%") != std::u16string::npos) {
    TgtVariableContext context;
    context.Page = CurrentPage();
    context.PageCount = PageCount();
    context.DocInfo = &DocInfo;
    context.Now = Clock ? Clock() : std::time(nullptr);
    line = SubstituteVariables(std::move(line), true, context);
  }
  if (line.ends_with(u"\r\n")) line.resize(line.size() - 2);

  // The background, clear or not, as a rectangle of the text's extent turned with the text.
  const TgtTextSize extent = MeasureText(line, item.Font);
  // The background is drawn through RenderRectangle, so it is turned by this rotation. EndShape
  // then resets the rotation, which is why the text element applies the item's angle again below.
  SetRotation(item.Angle, item.X, item.Y);
  TPen noPen;
  noPen.Style = TPenStyle::psClear;
  RenderRectangle(noPen, &item.Brush, item.X, item.Y, item.X + extent.Width,
                  item.Y + extent.Height);

  page_ += "<text x=\"";
  svg::AppendNumber(page_, item.X);
  page_ += "\" y=\"";
  // The y coordinate is moved from the top of the text down by the font size converted from points
  // to pixels; 12 pt at 96 PPI adds 16.
  svg::AppendNumber(page_, item.Y + item.Font.Size() * ScreenPPI() / 72.0);
  svg::AppendRotation(page_, item.Angle, item.X, item.Y);
  page_ += "\" ";
  svg::AppendTextStyle(page_, item.Font);
  page_ += '>';
  svg::AppendTextWithLinks(page_, line, Preferences.ActiveHyperLinks);
  page_ += "</text>\r\n";
}
