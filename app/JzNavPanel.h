// A titled panel: a title strip ("» Input") above its content. The look follows the window's
// look and feel: a shaded strip, or a flat one for the older looks.
#pragma once

#include <QFrame>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

enum class TNavPanelStyle { stXPTheme, stStandard };

class TJzNavPanel : public QFrame {
  Q_OBJECT

 public:
  TJzNavPanel(const QString& title, QWidget* parent = nullptr);

  QString Title() const;
  // Content goes below the title strip, top to bottom.
  void AddWidget(QWidget* widget, int stretch = 0);
  // Small widgets at the right end of the title strip.
  void AddTitleWidget(QWidget* widget);

  TNavPanelStyle Style() const { return style_; }
  void SetStyle(TNavPanelStyle style);

 private:
  QLabel* title_;
  QWidget* strip_;
  QHBoxLayout* stripLayout_;
  QVBoxLayout* content_;
  TNavPanelStyle style_ = TNavPanelStyle::stXPTheme;
};
