// The document lifecycle, the state stack, output files and the item dispatch.
#include "gtCstDocEng.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FileUtils.h"
#include "PendingOutput.h"
#include "TextUtils.h"
#include "gtMetafileProcessor.h"

// The process environment, passed to posix_spawnp so the opened viewer inherits it.
extern char** environ;

namespace {

// A function-local static, so every engine shares the one provider that SetSetupDialogProvider
// installs.
TgtCustomDocumentEngine::TSetupDialogProvider& SetupProvider() {
  static TgtCustomDocumentEngine::TSetupDialogProvider provider;
  return provider;
}

// Returns true for an empty view too, which is why PageInRange tests for emptiness first.
bool AllDigitsOrDash(std::string_view s) {
  for (char c : s)
    if (!(c >= '0' && c <= '9') && c != '-') return false;
  return true;
}

// Returns -1 for an empty string or any non-digit. Because it stops once v passes 100000000 before
// multiplying, v stays under about 1000000009 and never overflows int.
int ToInt(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    if (v > 100000000) return -1;
    v = v * 10 + (c - '0');
  }
  return s.empty() ? -1 : v;
}

}  // namespace

// Walks the comma-separated entries, skipping any that hold other characters such as spaces. For
// "1,3,5-12" and page 7, the entry "5-12" splits at the dash into 5 and 12, and 5 <= 7 <= 12
// matches. "5-" gives to = -1 and matches nothing. "1-2-3" splits at the first dash, and
// ToInt("2-3") is -1.
bool PageInRange(const std::string& pagesToRender, int page) {
  if (pagesToRender.empty()) return true;
  std::size_t start = 0;
  // The loop runs while start <= size, so an empty entry after a trailing comma is still visited.
  // It ends when start reaches size + 1.
  while (start <= pagesToRender.size()) {
    std::size_t comma = pagesToRender.find(',', start);
    if (comma == std::string::npos) comma = pagesToRender.size();
    std::string_view entry(pagesToRender.data() + start, comma - start);
    if (!entry.empty() && AllDigitsOrDash(entry)) {
      const auto dash = entry.find('-');
      if (dash == std::string_view::npos) {
        if (ToInt(entry) == page) return true;
      } else {
        const int from = ToInt(entry.substr(0, dash));
        const int to = ToInt(entry.substr(dash + 1));
        if (from >= 0 && to >= 0 && page >= from && page <= to) return true;
      }
    }
    start = comma + 1;
  }
  return false;
}

// Input resolution starts at the screen's PPI, so ConvertMetafile plays metafiles without a
// rescaling replay until a caller changes it.
TgtCustomDocumentEngine::TgtCustomDocumentEngine()
    : InputXRes(ScreenPPI()), InputYRes(ScreenPPI()), factor_(UnitFactor(TgtUnitType::muInches)) {
  page_.SetUnitFactor(factor_);
}

// Unregisters so the shared settings object holds no pointer to a destroyed engine.
TgtCustomDocumentEngine::~TgtCustomDocumentEngine() {
  if (settings_) settings_->Unregister(this);
}

// Assigning the same object again returns early, so CopyInto does not overwrite values the engine
// has changed since.
void TgtCustomDocumentEngine::SetSettings(TgtDocSettings* settings) {
  if (settings_ == settings) return;
  if (settings_) settings_->Unregister(this);
  settings_ = settings;
  if (settings_) {
    settings_->Register(this);
    settings_->CopyInto(*this);
  }
}

void TgtCustomDocumentEngine::SetSetupDialogProvider(TSetupDialogProvider provider) {
  SetupProvider() = std::move(provider);
}

void TgtCustomDocumentEngine::SetMeasurementUnit(TgtUnitType unit) {
  unit_ = unit;
  factor_ = UnitFactor(unit);
  page_.SetUnitFactor(factor_);
}

// Ignored while a document is open. A dot counts only after the last slash and not as the name's
// first character. "/tmp/report.pdf" becomes "/tmp/report", while "/tmp/.hidden" and "a.d/file"
// stay as they are.
void TgtCustomDocumentEngine::SetFileName(const std::string& name) {
  if (open_) return;
  // The extension is dropped: each format appends its own.
  const auto slash = name.rfind('/');
  const auto dot = name.rfind('.');
  fileName_ = (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
                  ? name.substr(0, dot)
                  : name;
}

// For "/tmp/report", page 2 and extension "svg" this gives "/tmp/report2.svg"; page 0 gives
// "/tmp/report.svg".
std::string TgtCustomDocumentEngine::OutputName(int page) const {
  return fileName_ + (page > 0 ? std::to_string(page) : std::string()) + "." + FileExtension;
}

// ---- lifecycle ----

void TgtCustomDocumentEngine::BeginDoc() {
  // A second BeginDoc on an open document does nothing, including no hooks.
  if (open_) return;
  if (OnBeforeBeginDoc) OnBeforeBeginDoc(*this);
  int result = mrOk;
  if (Preferences.ShowSetupDialog)
    result = SetupProvider() ? SetupProvider()(*this) : ShowDefaultSetupDialog();
  // On cancel open_ stays false and none of the previous document's data is reset.
  if (result == mrCancel) {
    status_ = esCancelled;
    return;
  }
  open_ = true;
  pages_.clear();
  for (auto& b : bands_) b = TgtBandItem{};
  images_.clear();
  states_.clear();
  outputFiles_.clear();
  pageCount_ = 0;
  currentPage_ = 0;
  // The stack was just cleared, so this is index 0. ReleaseDocument restores it so Font, Pen and
  // page changes made during the document do not outlast it.
  savedStateIndex_ = SaveState();
  // Page 1 exists before DoBeginDoc runs, so format engines see a current page.
  NewPage();
  DoBeginDoc();
  status_ = esBegun;
  if (OnAfterBeginDoc) OnAfterBeginDoc(*this);
}

void TgtCustomDocumentEngine::NewPage() {
  if (!open_) return;
  // An abort turns the next NewPage into the end of the document. AbortRequested is reset only
  // after EndDoc, which still sees it set and therefore skips committing the output files.
  if (AbortRequested) {
    Preferences.OpenAfterCreate = false;
    EndDoc();
    AbortRequested = false;
    return;
  }
  const bool hadPage = currentPage_ > 0;
  // Closing turns the previous page's canvas drawing into that page's items before a new page
  // replaces the canvas.
  if (hadPage) ClosePage();
  // With ProcessAfterEachPage each finished page is written at once, and RenderPage then drops its
  // items.
  if (Preferences.ProcessAfterEachPage && hadPage) RenderPage(currentPage_);
  ++pageCount_;
  currentPage_ = pageCount_;
  auto item = std::make_unique<TgtPageItem>();
  // Each page keeps its own copy of the page settings, so later changes to page_ do not alter
  // earlier pages.
  item->Page = page_;
  pages_.push_back(std::move(item));
  OpenPage();
  SelectBand(TgtBand::bnPageBody);
}

void TgtCustomDocumentEngine::EndDoc() {
  if (!open_) return;
  try {
    if (currentPage_ > 0) ClosePage();
    // In that mode every earlier page was rendered by NewPage, so only the last one is left.
    if (Preferences.ProcessAfterEachPage) {
      RenderPage(currentPage_);
    } else {
      for (int p = 1; p <= pageCount_; ++p) RenderPage(p);
    }
    if (OnBeforeEndDoc) OnBeforeEndDoc(*this);
    DoEndDoc();
    // An aborted document is discarded by ReleaseDocument; a finished one takes its names.
    if (!AbortRequested) CommitOutputFiles();
  } catch (...) {
    // A document that could not be finished leaves no half-written files behind (and the files
    // it would have replaced as they were), and the engine is ready for the next one.
    DiscardOutputFiles();
    // status_ stays as it was, so a failed EndDoc never reports esEnded.
    ReleaseDocument();
    throw;
  }
  if (OnAfterEndDoc) OnAfterEndDoc(*this);
  // Only the first output file is opened, even when the format wrote one per page.
  if (Preferences.OpenAfterCreate && !outputFiles_.empty()) OpenOutputFile(outputFiles_.front());
  ReleaseDocument();
  status_ = esEnded;
}

// Restores the state saved by BeginDoc if it is still on the stack. RestoreState does not pop, so
// index 0 remains valid unless ClearStates ran.
void TgtCustomDocumentEngine::ReleaseDocument() {
  if (savedStateIndex_ >= 0 && savedStateIndex_ < static_cast<int>(states_.size()))
    RestoreState(savedStateIndex_);
  savedStateIndex_ = -1;
  for (auto& b : bands_) b = TgtBandItem{};
  images_.clear();
  canvas_.reset();
  pageMetafile_.Clear();
  // CommitOutputFiles empties pendingOutputs_ on success, so anything still pending here belongs
  // to an aborted or unfinished document and its part files are removed.
  if (AbortRequested || !pendingOutputs_.empty()) DiscardOutputFiles();
  // After a discard outputFiles_ is empty, so LastOutputFiles lists nothing for an aborted or
  // failed document.
  lastOutputFiles_ = std::move(outputFiles_);
  outputFiles_.clear();
  ClearStates();
  pages_.clear();
  pageCount_ = 0;
  currentPage_ = 0;
  currentBand_ = TgtBand::bnPageBody;
  angle_ = 0;
  textFlag_ = false;
  open_ = false;
}

void TgtCustomDocumentEngine::SetActivePage(int page) {
  if (!open_) return;
  // Without ProcessAfterEachPage an out-of-range page raises EInvalidPageNumber. With it, the same
  // request is silently ignored.
  if (!Preferences.ProcessAfterEachPage && (page < 1 || page > pageCount_)) {
    Fail(EInvalidPageNumber());
    return;
  }
  if (page >= 1 && page <= pageCount_) {
    currentPage_ = page;
    SelectBand(TgtBand::bnPageBody);
  }
}

// ---- pages ----

void TgtCustomDocumentEngine::OpenPage() {
  // The page size as the page settings give it, in the engine's unit (pixels for the callers in
  // this program).
  pageMetafile_.Clear();
  // Sizes are rounded to whole units; for example, 816.4 gives 816.
  pageMetafile_.SetWidth(static_cast<int>(std::lround(page_.Width())));
  pageMetafile_.SetHeight(static_cast<int>(std::lround(page_.Height())));
  canvas_ = std::make_unique<TMetafileCanvas>(pageMetafile_);
}

void TgtCustomDocumentEngine::ClosePage() {
  // Without a canvas there is nothing open, so a second ClosePage does nothing.
  if (!canvas_) return;
  canvas_->Close();
  canvas_.reset();
  // The offset is 0, 0 because ConvertMetafile adds the drawing area's origin itself.
  ConvertMetafile(pageMetafile_, 0, 0);
}

void TgtCustomDocumentEngine::ConvertMetafile(const TMetafile& metafile, double x, double y) {
  if (metafile.Empty()) return;
  TgtMetafileProcessor processor(*this, true);
  const int ppi = ScreenPPI();
  // Replays only when the input resolution differs from the screen's, both values are positive,
  // and the engine has not set capNoReplayAtInputRes. With InputXRes 300 on a 96 PPI screen, sx is
  // 0.32, and a 2550-pixel-wide page becomes 816.
  if (!(capabilities_ & capNoReplayAtInputRes) && (InputXRes != ppi || InputYRes != ppi) &&
      InputXRes > 0 && InputYRes > 0) {
    // Drawn at the input resolution: play it into a page of the screen's resolution first.
    const double sx = static_cast<double>(ppi) / InputXRes,
                 sy = static_cast<double>(ppi) / InputYRes;
    const TMetafile copy =
        ReplayMetafileScaled(metafile, static_cast<int>(std::lround(page_.WidthPx() * sx)),
                             static_cast<int>(std::lround(page_.HeightPx() * sy)), sx, sy);
    // Items land relative to the current band's drawing area (left_, top_).
    processor.Process(copy, x + left_, y + top_);
    return;
  }
  processor.Process(metafile, x + left_, y + top_);
}

// ---- bands and the drawing area ----

void TgtCustomDocumentEngine::SelectBand(TgtBand band) {
  currentBand_ = band;
  // Uses the current page's copy of the settings, or page_ while no page exists yet.
  const TgtPageSettings& p = currentPage_ > 0 && currentPage_ <= static_cast<int>(pages_.size())
                                 ? pages_[static_cast<std::size_t>(currentPage_ - 1)]->Page
                                 : page_;
  const double width = p.WidthPx(), height = p.HeightPx();
  right_ = width - p.RightMarginPx();
  bottom_ = height - p.BottomMarginPx();
  // right_ and bottom_ always start at the page's right and bottom margins; only rpBand then
  // narrows bottom_ per band.
  switch (ReferencePoint) {
    case TgtReferencePoint::rpPage:
      left_ = 0;
      top_ = 0;
      break;
    case TgtReferencePoint::rpMargin:
      left_ = p.LeftMarginPx();
      top_ = p.TopMarginPx();
      break;
    // Each band gets its own vertical strip. With height 1100, margins 50, header 40 and footer
    // 30, the header spans 50 to 90, the body 90 to 1020 and the footer 1020 to 1050. Bands 3 and
    // 4 span the whole area inside the margins, 50 to 1050.
    case TgtReferencePoint::rpBand:
      left_ = p.LeftMarginPx();
      switch (band) {
        case TgtBand::bnHeader:
          top_ = p.TopMarginPx();
          bottom_ = top_ + p.HeaderHeightPx();
          break;
        case TgtBand::bnFooter:
          top_ = height - p.FooterHeightPx() - p.BottomMarginPx();
          bottom_ = top_ + p.FooterHeightPx();
          break;
        case TgtBand::bnBand3:
        case TgtBand::bnBand4:
          top_ = p.TopMarginPx();
          bottom_ = height - p.BottomMarginPx();
          break;
        case TgtBand::bnPageBody:
          top_ = p.TopMarginPx() + p.HeaderHeightPx();
          bottom_ = height - p.FooterHeightPx() - p.BottomMarginPx();
          break;
      }
      break;
  }
}

// The page-body branch indexes pages_ with currentPage_ - 1, so it needs an open document with at
// least one page.
TgtItemList& TgtCustomDocumentEngine::CurrentItems() {
  if (currentBand_ != TgtBand::bnPageBody) return BandItem(currentBand_).Items;
  return pages_[static_cast<std::size_t>(currentPage_ - 1)]->Items;
}

// Text shares the ordinary item list unless the format engine sets separateTextList_.
TgtItemList& TgtCustomDocumentEngine::CurrentTextItems() {
  if (!separateTextList_) return CurrentItems();
  if (currentBand_ != TgtBand::bnPageBody) return BandItem(currentBand_).TextItems;
  return pages_[static_cast<std::size_t>(currentPage_ - 1)]->TextItems;
}

// ---- state stack ----

int TgtCustomDocumentEngine::SaveState() {
  // Pushes a copy of the drawing state and returns its index for RestoreState.
  states_.push_back(TgtEngineState{Font, Pen, Brush, ImageSettings, page_, TextEffects});
  return static_cast<int>(states_.size()) - 1;
}

void TgtCustomDocumentEngine::RestoreState(int index) {
  // Errors go through Fail: an index below -1 or past the end, or an empty stack. Restoring leaves
  // the stack as it is, so one index can be restored again.
  if (index < -1 || index >= static_cast<int>(states_.size()) || states_.empty()) {
    Fail(EInvalidEngineState());
    return;
  }
  const std::size_t i = index == -1 ? states_.size() - 1 : static_cast<std::size_t>(index);
  const TgtEngineState& s = states_[i];
  Font = s.Font;
  Pen = s.Pen;
  Brush = s.Brush;
  ImageSettings = s.ImageSettings;
  page_ = s.Page;
  // The unit may have changed since the state was saved, so the restored page settings take the
  // current factor.
  page_.SetUnitFactor(factor_);
  TextEffects = s.TextEffects;
}

void TgtCustomDocumentEngine::ClearStates() { states_.clear(); }

// ---- output files ----

namespace {

// The reason part of a file error ("name: reason").
std::string ReasonOf(const EFileError& e, const std::string& fileName) {
  // For "out.pdf: Permission denied" and "out.pdf" this returns "Permission denied"; any other
  // message is returned whole.
  const std::string what = e.what();
  return what.starts_with(fileName + ": ") ? what.substr(fileName.size() + 2) : what;
}

}  // namespace

// If the pending file cannot be created, every part file this document made is removed and the
// document is released before the error is thrown. On success, the part file's path is returned
// for the caller to write to.
std::string TgtCustomDocumentEngine::CreateOutputFile(const std::string& fileName) {
  std::unique_ptr<TPendingOutput> out;
  try {
    out = std::make_unique<TPendingOutput>(fileName);
  } catch (const EFileError& e) {
    const std::string reason = ReasonOf(e, fileName);
    status_ = esFileCreateFailed;
    DiscardOutputFiles();
    if (open_) ReleaseDocument();
    throw EFileCreateError(fileName, reason);
  }
  // outputFiles_ and pendingOutputs_ grow together, so index i names the target of pending output
  // i.
  outputFiles_.push_back(fileName);
  pendingOutputs_.push_back(std::move(out));
  return pendingOutputs_.back()->Path();
}

void TgtCustomDocumentEngine::DiscardOutputFiles() noexcept {
  pendingOutputs_.clear();  // each removes its part file
  outputFiles_.clear();
}

void TgtCustomDocumentEngine::CommitOutputFiles() {
  // In order; when one cannot take its name, the files this document already put in place are
  // removed with the rest, so a document is there whole or not at all.
  std::size_t committed = 0;
  try {
    for (; committed < pendingOutputs_.size(); ++committed) pendingOutputs_[committed]->Commit();
  } catch (const EFileError& e) {
    // The loop stopped at the output whose Commit threw, so committed is its index.
    const std::string target = pendingOutputs_[committed]->Target();
    std::error_code ec;
    for (std::size_t i = 0; i < committed; ++i)
      std::filesystem::remove(pendingOutputs_[i]->Target(), ec);
    DiscardOutputFiles();
    throw EFileCreateError(target, ReasonOf(e, target));
  }
  // Emptied so ReleaseDocument sees nothing pending and keeps the committed files.
  pendingOutputs_.clear();
}

void TgtCustomDocumentEngine::OpenOutputFile(const std::string& fileName) {
  // Started and left to run: the viewer belongs to the user, not to this process.
  const char* argv[] = {"xdg-open", fileName.c_str(), nullptr};
  pid_t pid = 0;
  // WNOHANG reaps the child only if it has already exited and never blocks this process.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
    waitpid(pid, nullptr, WNOHANG);
}

// ---- rendering ----

void TgtCustomDocumentEngine::RenderPage(int pageNumber) {
  // Out-of-range page numbers are ignored without an error.
  if (pageNumber < 1 || pageNumber > static_cast<int>(pages_.size())) return;
  currentPage_ = pageNumber;
  TgtPageItem& page = *pages_[static_cast<std::size_t>(pageNumber - 1)];
  // A page left out by PagesToRender gets no hooks, but its items are still dropped below.
  if (PageInRange(PagesToRender, pageNumber)) {
    SelectBand(TgtBand::bnPageBody);
    if (OnBeforeBeginPage) OnBeforeBeginPage(*this);
    DoBeginPage();
    if (OnAfterBeginPage) OnAfterBeginPage(*this);
    RenderPageBorder();
    // The header and footer are shared by every page, so their text is sorted once, on page 1, and
    // later rendered with sortFirst false.
    if (separateTextList_ && pageNumber == 1) {
      SortTextItems(BandItem(TgtBand::bnHeader).TextItems);
      SortTextItems(BandItem(TgtBand::bnFooter).TextItems);
    }
    // True when the engine limits this band to the first page and this is a later page, so the
    // band is skipped.
    auto firstOnly = [&](std::uint16_t bit) { return (capabilities_ & bit) && pageNumber != 1; };
    // Drawing order: header, band 3, page body, footer, band 4.
    if (!firstOnly(capHeaderFirstPageOnly)) RenderBand(BandItem(TgtBand::bnHeader), false);
    if (!firstOnly(capBand3FirstPageOnly)) RenderBand(BandItem(TgtBand::bnBand3), true);
    RenderBand(page, true);
    if (!firstOnly(capFooterFirstPageOnly)) RenderBand(BandItem(TgtBand::bnFooter), false);
    if (!firstOnly(capBand4FirstPageOnly)) RenderBand(BandItem(TgtBand::bnBand4), true);
    if (OnBeforeEndPage) OnBeforeEndPage(*this);
    DoEndPage();
    if (OnAfterEndPage) OnAfterEndPage(*this);
  }
  // Only the page's items are freed; its page settings stay for SelectBand and RenderPageBorder.
  page.Items.clear();
  page.TextItems.clear();
}

void TgtCustomDocumentEngine::RenderBand(TgtBandItem& band, bool sortFirst) {
  if (sortFirst) SortTextItems(band.TextItems);
  for (auto& item : band.Items) RenderItem(*item);
  RenderTextList(band.TextItems);
}

void TgtCustomDocumentEngine::RenderTextList(TgtItemList& list) {
  for (auto& item : list)
    if (auto* text = dynamic_cast<TgtTextItem*>(item.get())) RenderText(*text);
}

void TgtCustomDocumentEngine::RenderItem(TgtDocumentItem& item) {
  // A text box is also a text item (RenderTextBox hands it to RenderText), so it must be tested
  // before TgtTextItem.
  if (auto* box = dynamic_cast<TgtTextBoxItem*>(&item)) return RenderTextBox(*box);
  if (auto* text = dynamic_cast<TgtTextItem*>(&item)) return RenderText(*text);
  if (auto* stream = dynamic_cast<TgtImageStream*>(&item)) return RenderImageStream(*stream);
  if (auto* image = dynamic_cast<TgtImageItem*>(&item)) return RenderImage(*image);
  if (auto* shape = dynamic_cast<TgtShapeItem*>(&item)) {
    if (shape->PointCount <= 0 || shape->Points.empty()) return;
    // A box shape without its corners, or an arc without its end points, is no shape; the
    // missing points are not taken as the page's origin.
    constexpr std::size_t kPointsNeeded[] = {2, 2, 2, 2, 1, 1, 4, 4, 4, 1};
    if (shape->ShapeType < std::size(kPointsNeeded) &&
        shape->Points.size() < kPointsNeeded[shape->ShapeType])
      return;
    const auto& p = shape->Points;
    // at() yields a default point past the end instead of reading out of range.
    auto at = [&](std::size_t i) { return i < p.size() ? p[i] : TgtPoint{}; };
    const TBrush* brush = shape->Brush.get();
    switch (shape->ShapeType) {
      case stLine: return RenderLine(shape->Pen, at(0).X, at(0).Y, at(1).X, at(1).Y);
      case stRectangle:
        return RenderRectangle(shape->Pen, brush, at(0).X, at(0).Y, at(1).X, at(1).Y);
      case stRoundRect:
        return RenderRoundRect(shape->Pen, brush, at(0).X, at(0).Y, at(1).X, at(1).Y, at(2).X,
                               at(2).Y);
      case stEllipse: return RenderEllipse(shape->Pen, brush, at(0).X, at(0).Y, at(1).X, at(1).Y);
      case stPolygon: return RenderPolygon(p, shape->PointCount, brush, shape->Pen, true);
      case stPolyline: return RenderPolygon(p, shape->PointCount, brush, shape->Pen, false);
      case stArc:
        return RenderArc(shape->Pen, at(0).X, at(0).Y, at(1).X, at(1).Y, at(2).X, at(2).Y, at(3).X,
                         at(3).Y);
      case stChord:
        return RenderChord(shape->Pen, brush, at(0).X, at(0).Y, at(1).X, at(1).Y, at(2).X, at(2).Y,
                           at(3).X, at(3).Y);
      case stPie:
        return RenderPie(shape->Pen, brush, at(0).X, at(0).Y, at(1).X, at(1).Y, at(2).X, at(2).Y,
                         at(3).X, at(3).Y);
      case stPolyBezier: return RenderPolyBezier(p, shape->PointCount, shape->Pen);
      default: return;
    }
  }
  if (auto* poly = dynamic_cast<TgtPolyShapeItem*>(&item)) {
    if (poly->Shapes.empty()) return;
    // The first shape alone decides the kind; a list that does not start with a polygon or
    // polyline is not drawn.
    const auto type = poly->Shapes.front()->ShapeType;
    if (type == stPolygon || type == stPolyline) RenderPolyShape(*poly, type == stPolygon);
    return;
  }
  if (auto* clip = dynamic_cast<TgtClipItem*>(&item)) return RenderClip(*clip);
  if (auto* path = dynamic_cast<TgtPathItem*>(&item)) return RenderPath(*path);
  if (auto* pp = dynamic_cast<TgtPolyPolygonItem*>(&item)) return RenderPolyPolygon(*pp);
  if (auto* eof = dynamic_cast<TgtEOFItem*>(&item)) return RenderEndOfMetafile(*eof);
  if (auto* pd = dynamic_cast<TgtPolyDrawItem*>(&item)) return RenderPolyDraw(*pd);
  // Any item kind not matched above goes to the format engine's RenderCustomItem.
  RenderCustomItem(item);
}

void TgtCustomDocumentEngine::RenderTextBox(TgtTextBoxItem& item) {
  // The box's corners come from its position plus its width and height.
  const double x1 = item.X, y1 = item.Y, x2 = item.X + item.BoxWidth, y2 = item.Y + item.BoxHeight;
  if (item.Frame.Left) RenderLine(item.Frame.Pen, x1, y1, x1, y2);
  if (item.Frame.Top) RenderLine(item.Frame.Pen, x1, y1, x2, y1);
  if (item.Frame.Right) RenderLine(item.Frame.Pen, x2, y1, x2, y2);
  if (item.Frame.Bottom) RenderLine(item.Frame.Pen, x1, y2, x2, y2);
  // The fill is drawn with a clear pen after the frame lines, and the text is drawn last.
  if (item.Brush.Style != TBrushStyle::bsClear) {
    TPen none;
    none.Style = TPenStyle::psClear;
    RenderRectangle(none, &item.Brush, x1, y1, x2, y2);
  }
  RenderText(item);
}

void TgtCustomDocumentEngine::RenderPageBorder() {
  // The border follows the current page's margins whatever ReferencePoint is set.
  if (currentPage_ < 1 || currentPage_ > static_cast<int>(pages_.size())) return;
  const TgtPageSettings& p = pages_[static_cast<std::size_t>(currentPage_ - 1)]->Page;
  TPen pen;
  pen.Width = PageBorder.Width;
  pen.Color = PageBorder.Color;
  pen.Style = PageBorder.Style;
  const double l = p.LeftMarginPx(), t = p.TopMarginPx();
  const double r = p.WidthPx() - p.RightMarginPx(), b = p.HeightPx() - p.BottomMarginPx();
  if (PageBorder.DrawLeft) RenderLine(pen, l, t, l, b);
  if (PageBorder.DrawTop) RenderLine(pen, l, t, r, t);
  if (PageBorder.DrawRight) RenderLine(pen, r, t, r, b);
  if (PageBorder.DrawBottom) RenderLine(pen, l, b, r, b);
}
