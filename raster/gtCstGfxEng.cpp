// The page lifecycle of the graphics engines: the page bitmap and its background, the page's
// encoding beside the drawing of the next one, and the page files.
#include "gtCstGfxEng.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "gtPagePainter_p.h"

TgtCustomGraphicsEngine::TgtCustomGraphicsEngine() = default;

TgtCustomGraphicsEngine::~TgtCustomGraphicsEngine() {
  // Pages still being encoded belong to a document that never ended: wait for them and drop them.
  for (auto& page : pending_)
    if (page.Bytes.valid()) page.Bytes.wait();
}

void TgtCustomGraphicsEngine::NewPage() {
  try {
    TgtCustomDocumentEngine::NewPage();
  } catch (...) {
    // Only with ProcessAfterEachPage does a page get written here. End the document as an
    // aborted one, which removes the pages written so far, without drawing anything more.
    if (DocumentOpen()) {
      abandoning_ = true;
      const bool openAfter = Preferences.OpenAfterCreate;
      Preferences.OpenAfterCreate = false;
      AbortRequested = true;
      try {
        EndDoc();
      } catch (...) {
      }
      AbortRequested = false;
      Preferences.OpenAfterCreate = openAfter;
      abandoning_ = false;
    }
    throw;
  }
}

void TgtCustomGraphicsEngine::DoBeginDoc() {
  pending_.clear();
  painter_.reset();
  pageBitmap_.reset();
}

void TgtCustomGraphicsEngine::DoBeginPage() {
  painter_.reset();
  pageBitmap_.reset();
  if (abandoning_) return;
  if (!(std::isfinite(ScaleX) && std::isfinite(ScaleY) && ScaleX > 0 && ScaleY > 0))
    throw EBitmapError("page pictures: ScaleX and ScaleY must be above 0");
  // The page's size in pixels whatever the measurement unit: a page measured in inches is not
  // eight pixels wide.
  const double W = std::round(Page().WidthPx()), H = std::round(Page().HeightPx());
  const double w = std::max(1.0, std::round(W * ScaleX)), h = std::max(1.0, std::round(H * ScaleY));
  if (w > kMaxBitmapSide || h > kMaxBitmapSide || w * h > static_cast<double>(kMaxBitmapPixels))
    throw EBitmapError("page pictures: a page of " + std::to_string(static_cast<long long>(w)) +
                       " x " + std::to_string(static_cast<long long>(h)) + " pixels is too large");
  pageBitmap_ = std::make_unique<TBitmap>(static_cast<int>(w), static_cast<int>(h), pf32bit);
  painter_ = std::make_unique<TgtPagePainter>(*pageBitmap_, W > 0 ? w / W : ScaleX,
                                              H > 0 ? h / H : ScaleY);
  PaintBackground();
}

void TgtCustomGraphicsEngine::PaintBackground() {
  const double W = std::round(Page().WidthPx()), H = std::round(Page().HeightPx());
  painter_->FillRect(0, 0, W, H, BackgroundColor);
  if (!BackgroundImage || BackgroundImage->Empty()) return;
  const TBitmap& picture = *BackgroundImage;
  const double pw = picture.Width(), ph = picture.Height();
  using enum TgtBackgroundDisplayType;
  const TgtBackgroundDisplayType type = BackgroundImageDisplayType;
  if (type == dtTile) {
    for (double y = 0; y < H; y += ph)
      for (double x = 0; x < W; x += pw) painter_->DrawBitmap(picture, x, y, pw, ph);
    return;
  }
  double x = 0, y = 0;
  switch (type) {
    case dtTopCenter:
    case dtCenter:
    case dtBottomCenter: x = std::floor((W - pw) / 2); break;
    case dtTopRight:
    case dtCenterRight:
    case dtBottomRight: x = W - pw; break;
    default: break;
  }
  switch (type) {
    case dtCenterLeft:
    case dtCenter:
    case dtCenterRight: y = std::floor((H - ph) / 2); break;
    case dtBottomLeft:
    case dtBottomCenter:
    case dtBottomRight: y = H - ph; break;
    default: break;
  }
  painter_->DrawBitmap(picture, x, y, pw, ph);
}

void TgtCustomGraphicsEngine::DoEndPage() {
  if (abandoning_ || !painter_) return;
  painter_.reset();  // settles the drawing into the bitmap
  TBitmap page = std::move(*pageBitmap_);
  pageBitmap_.reset();
  // The encoding runs while the next pages are drawn; the files are written in page order here.
  pending_.push_back(
      {CurrentPage(), std::async(std::launch::async,
                                 [encode = PageEncoder(), picture = std::move(page)]() mutable {
                                   return encode(std::move(picture));
                                 })});
  const std::size_t inFlight = std::max(1u, std::thread::hardware_concurrency());
  while (pending_.size() > inFlight) FlushPendingPage();
}

void TgtCustomGraphicsEngine::DoEndDoc() {
  painter_.reset();
  pageBitmap_.reset();
  if (!abandoning_)
    while (!pending_.empty()) FlushPendingPage();
  pending_.clear();
}

void TgtCustomGraphicsEngine::FlushPendingPage() {
  if (pending_.empty()) return;
  TPendingPage page = std::move(pending_.front());
  pending_.pop_front();
  WritePage(page.PageNo, page.Bytes.get());
}

void TgtCustomGraphicsEngine::WritePage(int pageNo, const std::string& bytes) {
  if (Preferences.OutputToUserStream) {
    if (UserStream == nullptr)
      throw std::logic_error("page pictures: OutputToUserStream is set but UserStream is not");
    UserStream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!*UserStream) throw std::runtime_error("page pictures: the user stream failed");
    return;
  }
  std::string name = FileName() + std::to_string(pageNo);
  if (OnNeedFileName) OnNeedFileName(*this, name, pageNo);
  // Creates the file and lists it; when it cannot be created the earlier pages are removed,
  // the document is closed and EFileCreateError is raised.
  const std::string path = CreateOutputFile(name + "." + FileExtension);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  // A file created but not written (a full disk) fails the same way; ending the document
  // removes it with the others.
  if (!out) throw EFileCreateError(path, "cannot be written");
}
