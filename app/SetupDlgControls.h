// Small helpers the engine setup dialogs share: lists whose entries carry the enumeration value
// they stand for, and colour conversion between TColor and Qt.
#pragma once

#include <QColor>
#include <QComboBox>
#include <initializer_list>
#include <utility>

#include "Graphics.h"

// Entries as (caption, value); the value is the entry's item data.
template <typename Enum>
void AddEnumItems(QComboBox* box, std::initializer_list<std::pair<const char*, Enum>> items) {
  for (const auto& [caption, value] : items)
    box->addItem(QString::fromLatin1(caption), static_cast<int>(value));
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
