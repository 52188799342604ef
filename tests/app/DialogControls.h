// Finding a setup dialog's controls as a user does: by the caption on them or beside them.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QWidget>

// A check box, radio button or push button by its caption.
template <typename T>
T* Button(QWidget* root, const QString& caption) {
  for (T* b : root->findChildren<T*>())
    if (b->text() == caption) return b;
  return nullptr;
}

// The control a caption label names.
template <typename T>
T* Field(QWidget* root, const QString& caption) {
  for (QLabel* label : root->findChildren<QLabel*>())
    if (label->text() == caption) return qobject_cast<T*>(label->buddy());
  return nullptr;
}

inline QGroupBox* Group(QWidget* root, const QString& title) {
  for (QGroupBox* g : root->findChildren<QGroupBox*>())
    if (g->title() == title) return g;
  return nullptr;
}

inline bool HasGroup(QWidget* root, const QString& title) { return Group(root, title) != nullptr; }

inline void Choose(QComboBox* box, const QString& caption) {
  const int index = box->findText(caption);
  QVERIFY2(index >= 0, qPrintable(caption));
  box->setCurrentIndex(index);
}

// The captions of a list, in order.
inline QStringList Entries(const QComboBox* box) {
  QStringList entries;
  for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
  return entries;
}
