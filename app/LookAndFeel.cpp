/*
 * Maps a look-and-feel name to a bar-manager style, and that style to a Qt widget style and a
 * three-colour scheme. ApplyBarManagerStyle lays that scheme over the style's standard palette.
 */
#include "LookAndFeel.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

TBarManagerStyle BarManagerStyleFor(const std::string& lookAndFeel) {
  if (lookAndFeel == "Office 97") return TBarManagerStyle::bmsStandard;
  if (lookAndFeel == "Office 2000") return TBarManagerStyle::bmsEnhanced;
  if (lookAndFeel == "Office XP") return TBarManagerStyle::bmsFlat;
  if (lookAndFeel == "Windows XP") return TBarManagerStyle::bmsXP;
  return TBarManagerStyle::bmsOffice11;
}

QString QtStyleNameFor(TBarManagerStyle style) {
  switch (style) {
    case TBarManagerStyle::bmsStandard:
    case TBarManagerStyle::bmsEnhanced: return QStringLiteral("Windows");
    default: return QStringLiteral("Fusion");
  }
}

namespace {
// Face, light face, highlight: the three colours that set each look apart.
struct Scheme {
  QColor face, window, highlight;
};

Scheme SchemeFor(TBarManagerStyle style) {
  switch (style) {
    case TBarManagerStyle::bmsStandard:
      return {QColor(0xC0, 0xC0, 0xC0), Qt::white, QColor(0x00, 0x00, 0x80)};
    case TBarManagerStyle::bmsEnhanced:
      return {QColor(0xD4, 0xD0, 0xC8), Qt::white, QColor(0x0A, 0x24, 0x6A)};
    case TBarManagerStyle::bmsFlat:
      return {QColor(0xF0, 0xF0, 0xF0), Qt::white, QColor(0xB6, 0xBD, 0xD2)};
    case TBarManagerStyle::bmsXP:
      return {QColor(0xEC, 0xE9, 0xD8), Qt::white, QColor(0x31, 0x6A, 0xC5)};
    case TBarManagerStyle::bmsOffice11: break;
  }
  // bmsOffice11 breaks out of the switch to reach this line, as would any value outside the enum.
  return {QColor(0xC3, 0xDA, 0xF9), Qt::white, QColor(0x31, 0x6A, 0xC5)};
}
}  // namespace

void ApplyBarManagerStyle(TBarManagerStyle style) {
  const QString name = QtStyleNameFor(style);
  // The style is replaced only when its name differs, ignoring case. If QStyleFactory cannot make
  // the new style, the current one stays.
  if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) != 0)
    if (QStyle* s = QStyleFactory::create(name)) QApplication::setStyle(s);
  const Scheme scheme = SchemeFor(style);
  // Built from the style just set, so every colour the scheme leaves alone is that style's own.
  QPalette palette = QApplication::style()->standardPalette();
  palette.setColor(QPalette::Window, scheme.face);
  palette.setColor(QPalette::Button, scheme.face);
  palette.setColor(QPalette::Base, scheme.window);
  palette.setColor(QPalette::Highlight, scheme.highlight);
  // Text on a highlight follows the highlight's lightness. bmsFlat's B6BDD2 has (0xD2 + 0xB6) / 2
  // = 196, so its text is black; bmsXP's 316AC5 has 123, so its text is white.
  palette.setColor(QPalette::HighlightedText,
                   scheme.highlight.lightness() > 150 ? Qt::black : Qt::white);
  QApplication::setPalette(palette);
}
