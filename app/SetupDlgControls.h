// Small helpers the engine setup dialogs share: lists whose entries carry the enumeration value
// they stand for, numbers read from edit fields, and colour conversion between TColor and Qt.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "Bitmap.h"
#include "Graphics.h"

// Entries as (caption, value); the value is the entry's item data.
template <typename Enum>
void AddEnumItems(QComboBox* box, std::initializer_list<std::pair<const char*, Enum>> items) {
  for (const auto& [caption, value] : items)
    box->addItem(QString::fromLatin1(caption), static_cast<int>(value));
}

// A list of the pixel formats bitmaps are made in, "1 bit" to "32 bit".
inline QComboBox* NewPixelFormatList() {
  auto* box = new QComboBox;
  AddEnumItems(box, {std::pair{"1 bit", pf1bit},
                     {"4 bit", pf4bit},
                     {"8 bit", pf8bit},
                     {"15 bit", pf15bit},
                     {"16 bit", pf16bit},
                     {"24 bit", pf24bit},
                     {"32 bit", pf32bit}});
  return box;
}

// Takes the entries of these values out of the list (a format dialog narrowing a base list).
template <typename Enum>
void RemoveEnumItems(QComboBox* box, std::initializer_list<Enum> values) {
  for (Enum value : values) {
    const int index = box->findData(static_cast<int>(value));
    if (index >= 0) box->removeItem(index);
  }
}

// Shows the entry of a value; an unknown value leaves nothing selected.
template <typename Enum>
void SelectEnum(QComboBox* box, Enum value) {
  box->setCurrentIndex(box->findData(static_cast<int>(value)));
}

// The value of the selected entry; `fallback` when nothing is selected.
template <typename Enum>
Enum SelectedEnum(const QComboBox* box, Enum fallback) {
  const QVariant data = box->currentData();
  return data.isValid() ? static_cast<Enum>(data.toInt()) : fallback;
}

inline QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

inline TColor FromQColor(const QColor& c) {
  return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}

// The whole number in an edit field. Throws std::invalid_argument with the message the user
// sees when the text is not one, or lies outside [min, max]; callers read every field before
// storing any, so a refused OK changes nothing.
inline int IntegerField(const QLineEdit* edit, const QString& caption, int min, int max) {
  const QString text = edit->text().trimmed();
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  if (!ok) throw std::invalid_argument("'" + text.toStdString() + "' is not a valid integer value");
  if (value < min || value > max)
    throw std::invalid_argument(caption.toStdString() + " takes " + std::to_string(min) + " to " +
                                std::to_string(max));
  return static_cast<int>(value);
}

// A number above 0 and up to `max` in an edit field, with '.' as the decimal point whatever the
// machine's locale. Throws as IntegerField does.
inline double ScaleField(const QLineEdit* edit, const QString& caption, double max) {
  const QString text = edit->text().trimmed();
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  if (!ok || !std::isfinite(value))
    throw std::invalid_argument("'" + text.toStdString() + "' is not a valid floating point value");
  if (value <= 0 || value > max)
    throw std::invalid_argument(caption.toStdString() + " takes numbers above 0 and up to " +
                                QString::number(max).toStdString());
  return value;
}

// How a scale is shown: the shortest text that reads back as the same number of its type (a
// float 1.1 shows as "1.1", not as the double it widens to).
template <typename Number>
QString ScaleText(Number value) {
  char text[32];
  const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
  return QString::fromLatin1(text, end - text);
}
