/*
 * Builds a frame whose vertical layout holds a title strip first, then whatever AddWidget adds.
 * The strip has its own horizontal layout with the bold title and any widgets from AddTitleWidget.
 * SetStyle restyles only the strip.
 */
#include "JzNavPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TJzNavPanel::TJzNavPanel(const QString& title, QWidget* parent)
    : QFrame(parent), title_(new QLabel(title)), strip_(new QWidget) {
  // The style sheets in SetStyle select the strip by this name.
  strip_->setObjectName(QStringLiteral("TitleStrip"));
  strip_->setAutoFillBackground(true);
  stripLayout_ = new QHBoxLayout(strip_);
  stripLayout_->setContentsMargins(6, 2, 4, 2);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  // Stretch 1 lets the title take spare width, which pushes title widgets to the right end.
  stripLayout_->addWidget(title_, 1);

  content_ = new QVBoxLayout(this);
  content_->setContentsMargins(0, 0, 0, 0);
  content_->setSpacing(0);
  content_->addWidget(strip_);
  setFrameShape(QFrame::StyledPanel);
  SetStyle(TNavPanelStyle::stXPTheme);
}

QString TJzNavPanel::Title() const { return title_->text(); }

void TJzNavPanel::AddWidget(QWidget* widget, int stretch) { content_->addWidget(widget, stretch); }

void TJzNavPanel::AddTitleWidget(QWidget* widget) { stripLayout_->addWidget(widget); }

void TJzNavPanel::SetStyle(TNavPanelStyle style) {
  style_ = style;
  if (style == TNavPanelStyle::stXPTheme)
    strip_->setStyleSheet(QStringLiteral(
        "#TitleStrip { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5a7edc, "
        "stop:1 #3a5fbf); } #TitleStrip QLabel { color: white; }"));
  else
    strip_->setStyleSheet(
        QStringLiteral("#TitleStrip { background: palette(dark); } #TitleStrip QLabel { color: "
                       "palette(light); }"));
}
