#include "gtPainterEngine.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>
#include <cmath>
#include <numeric>

#include "Fonts.h"

namespace {

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The Qt font of the face our layout measured the text with, at the layout's em size.
QFont QtFontFor(const TFontFace& face, const TFont& font, double emPixels) {
  QFont qfont(QString::fromStdString(face.FamilyName()));
  qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(emPixels))));
  qfont.setBold(face.IsBold() || font.Style.Contains(TFontStyle::fsBold));
  qfont.setItalic(face.IsItalic() || font.Style.Contains(TFontStyle::fsItalic));
  qfont.setUnderline(font.Style.Contains(TFontStyle::fsUnderline));
  qfont.setStrikeOut(font.Style.Contains(TFontStyle::fsStrikeOut));
  qfont.setKerning(false);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  return qfont;
}

}  // namespace

TgtPainterEngine::TgtPainterEngine() {
  FileDescription = "Printer";
  // Pages of code carry text; shapes and pictures have no place on a printed listing.
  capabilities_ = capText;
  Preferences.ShowSetupDialog = false;
  Preferences.OpenAfterCreate = false;
}

void TgtPainterEngine::SetTarget(QPainter* painter, std::function<void()> newSheet) {
  painter_ = painter;
  newSheet_ = std::move(newSheet);
  sheets_ = 0;
}

void TgtPainterEngine::DoBeginPage() {
  if (!painter_) return;
  if (sheets_ > 0 && newSheet_) newSheet_();
  ++sheets_;
}

void TgtPainterEngine::RenderText(TgtTextItem& item) {
  if (!painter_ || item.Lines.empty()) return;
  std::u16string text = item.Lines.front();
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
    text.resize(text.size() - 2);
  if (text.empty()) return;
  const auto face = ResolveFont(item.Font);
  const TTextMetric metrics = TextMetrics(*face, item.Font);
  std::vector<double> advances = item.CharAdvances;
  if (advances.size() < text.size()) {
    const std::vector<int> own = CharAdvances(*face, item.Font, text);
    advances.assign(own.begin(), own.end());
  }
  const double width = std::accumulate(advances.begin(), advances.begin() + text.size(), 0.0);

  QString qtext = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  for (QChar& c : qtext)
    if (c.unicode() < 0x20) c = u' ';  // control characters take their advance, show nothing
  const QFont qfont = QtFontFor(*face, item.Font, EmPixels(*face, item.Font));
  // Qt's advances differ a little from the layout's whole-pixel ones: the run is stretched to
  // the width the layout gave it, so columns line up as on the PDF page. (Letter spacing would
  // split the run into single characters for a reader of the printed PDF.)
  const double natural = QFontMetricsF(qfont).horizontalAdvance(qtext);
  const double stretch = natural > 0 ? width / natural : 1.0;

  painter_->save();
  if (item.HasClipRect)
    painter_->setClipRect(QRectF(QPointF(item.ClipRect.Left, item.ClipRect.Top),
                                 QPointF(item.ClipRect.Right, item.ClipRect.Bottom)),
                          Qt::IntersectClip);
  painter_->translate(item.X, item.Y);
  if (item.Angle != 0 && !item.HasClipRect) painter_->rotate(-item.Angle);
  if (item.Brush.Style == TBrushStyle::bsSolid &&
      ColorToRGB(item.Brush.Color) != ColorToRGB(clWindow))
    painter_->fillRect(QRectF(0, 0, width, metrics.Height), ToQColor(item.Brush.Color));
  painter_->scale(stretch, 1.0);
  painter_->setFont(qfont);
  painter_->setPen(ToQColor(item.Font.Color));
  painter_->drawText(QPointF(0, metrics.Ascent), qtext);
  painter_->restore();
}
