/*
 * Builds the main window's editor on QPlainTextEdit. A TParserHighlighter runs each text block
 * through the attached TSimpleParser and turns the parser's per-byte style string into Qt
 * character formats. A child gutter widget paints the line numbers. A TDCMemo core carries the
 * editor's look and is refreshed with the current text whenever exporters ask for it. SetParser
 * gives the same parser to both the highlighter and the core, and the destructor clears it from
 * both. Find and replace keep their settings in search_, which TFindDialog edits and
 * QPlainTextEdit::find runs.
 */
#include "DCMemoEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <unordered_map>

#include "FindDialog.h"
#include "Graphics.h"
#include "MemoEnvOptions.h"

namespace {

// The packed value is read with red in the low byte, green in the next byte and blue in the third.
QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont ToQFont(const TFont& font) {
  QFont f(QString::fromStdString(font.Name));
  // A negative height is a pixel size with its sign dropped, a positive one is used as is, and
  // zero falls back to 11 pixels. The constructor's -11 therefore gives 11 pixels.
  f.setPixelSize(font.Height() < 0 ? -font.Height() : (font.Height() > 0 ? font.Height() : 11));
  f.setBold(font.Style.Contains(TFontStyle::fsBold));
  f.setItalic(font.Style.Contains(TFontStyle::fsItalic));
  f.setUnderline(font.Style.Contains(TFontStyle::fsUnderline));
  f.setStrikeOut(font.Style.Contains(TFontStyle::fsStrikeOut));
  // Asks Qt's font matching for a fixed-pitch family if the named one is not available.
  f.setStyleHint(QFont::TypeWriter);
  return f;
}

// Bytes a UTF-8 sequence takes, judged by its lead byte (toUtf8 output is well formed).
int Utf8Length(unsigned char lead) {
  // Worked cases: 0xC3 >> 5 is 0x6, so 2 bytes; 0xE2 >> 4 is 0xE, so 3 bytes; 0xF0 >> 3 is 0x1E,
  // so 4 bytes. Continuation bytes reach the final return and count as 1.
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// The gutter gets its size and its painting from the editor. The editor places it over the left
// viewport margin in resizeEvent.
class TLineNumberArea : public QWidget {
 public:
  explicit TLineNumberArea(TDCMemoEdit* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return {editor_->LineNumberAreaWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_->PaintLineNumbers(event); }

 private:
  TDCMemoEdit* editor_;
};

}  // namespace

// Style strings hold one byte per byte of the UTF-8 line; Qt counts UTF-16 units. Each
// character takes the style of its first byte.
class TParserHighlighter : public QSyntaxHighlighter {
 public:
  explicit TParserHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}
  ~TParserHighlighter() override { Detach(); }

  // Unsubscribes from the old parser first, so that parser's change callback can no longer reach
  // this highlighter. It then drops the cached formats and re-highlights everything, because style
  // numbers map to different fonts under a different parser. Passing the current parser again does
  // nothing.
  void SetParser(TSimpleParser* parser) {
    if (parser == parser_) return;
    Detach();
    parser_ = parser;
    if (parser_)
      listener_ = parser_->AddChangeListener([this] {
        formats_.clear();
        rehighlight();
      });
    formats_.clear();
    rehighlight();
  }
  TSimpleParser* Parser() const { return parser_; }

 protected:
  void highlightBlock(const QString& text) override {
    if (!parser_) return;
    const QTextBlock block = currentBlock();
    // The first block starts from state 0, and each later block takes the state its predecessor
    // stored; this carries multi-line constructs across lines. Qt re-highlights the following
    // block whenever a block's stored state changes.
    const auto startState =
        block.previous().isValid() ? static_cast<std::uint32_t>(previousBlockState()) : 0u;
    const QByteArray bytes = text.toUtf8();
    const std::string_view line(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::string styles;
    // The block number seeds the style string and is set as the parser's line position before
    // ParseLine, which returns the state at the end of the line.
    parser_->InitStyleString(block.blockNumber(), line, styles);
    parser_->SetLinePos(block.blockNumber());
    const std::uint32_t endState = parser_->ParseLine(line, startState, styles);
    setCurrentBlockState(static_cast<int>(endState));
    // Pads with style 0, or cuts, so every byte has a style even when the parser wrote a different
    // length.
    styles.resize(line.size(), '\0');

    // pos16 tracks the UTF-16 position that setFormat expects, and a format is emitted for each
    // run of equal style. A 4-byte character is a surrogate pair, so it advances pos16 by 2; every
    // other character advances it by 1. Example: "aé😀" has bytes 1+2+4, and pos16 goes 0, 1, 2, 4.
    int runStart = 0, pos16 = 0, runStyle = -1;
    for (std::size_t i = 0; i < line.size();) {
      const int style = static_cast<unsigned char>(styles[i]);
      const int length = Utf8Length(static_cast<unsigned char>(line[i]));
      if (style != runStyle) {
        if (runStyle >= 0) setFormat(runStart, pos16 - runStart, FormatOf(runStyle));
        runStart = pos16;
        runStyle = style;
      }
      pos16 += length == 4 ? 2 : 1;
      i += static_cast<std::size_t>(length);
    }
    // Closes the last run. An empty line leaves runStyle at -1 and sets no format.
    if (runStyle >= 0) setFormat(runStart, pos16 - runStart, FormatOf(runStyle));
  }

 private:
  // Runs before every parser change and from the destructor, so the parser keeps no callback into
  // a highlighter that is gone.
  void Detach() {
    if (parser_) parser_->RemoveChangeListener(listener_);
    parser_ = nullptr;
  }

  // Builds one Qt format per style number on first use and caches it until the parser changes or
  // announces a change.
  const QTextCharFormat& FormatOf(int style) {
    auto it = formats_.find(style);
    if (it != formats_.end()) return it->second;
    QTextCharFormat format;
    const TFont& font = parser_->GetStyleFont(style);
    format.setForeground(ToQColor(font.Color));
    format.setFontWeight(font.Style.Contains(TFontStyle::fsBold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.Style.Contains(TFontStyle::fsItalic));
    format.setFontUnderline(font.Style.Contains(TFontStyle::fsUnderline));
    format.setFontStrikeOut(font.Style.Contains(TFontStyle::fsStrikeOut));
    TColor back;
    // Only a background that differs from the editor's is drawn, so selections stay visible.
    if (parser_->GetStyleBackColor(style, back) &&
        ColorToRGB(back) != ColorToRGB(MemoEnvOptions().Color))
      format.setBackground(ToQColor(back));
    // References to unordered_map values stay valid across later insertions, so the reference
    // returned here lasts until formats_ is cleared.
    return formats_.emplace(style, format).first->second;
  }

  TSimpleParser* parser_ = nullptr;
  // The id AddChangeListener returned; it has meaning only while parser_ is set.
  int listener_ = 0;
  std::unordered_map<int, QTextCharFormat> formats_;
};

TDCMemoEdit::TDCMemoEdit(QWidget* parent)
    : QPlainTextEdit(parent),
      core_(std::make_unique<TDCMemo>()),
      highlighter_(new TParserHighlighter(document())),
      lineNumbers_(new TLineNumberArea(this)) {
  // The editors' own look, used when the global options are switched off.
  core_->Font.Name = "Tahoma";
  core_->Font.SetHeight(-11);
  core_->Font.Color = clBlack;
  core_->SetTabStops("9,17");
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The gutter width depends on how many digits the line count has, so the margin is recomputed as
  // lines come and go. For example, going from 999 to 1000 lines moves from 3 digits to 4.
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(LineNumberAreaWidth(), 0, 0, 0); });
  // updateRequest fires on scrolling and on repaints of the text area, so the gutter follows both.
  connect(this, &QPlainTextEdit::updateRequest, this, &TDCMemoEdit::UpdateLineNumberArea);
  // Runs after the core's defaults are set, so the first look comes from those defaults or from
  // the global options.
  ApplyOptions();
}

// SetParser gave the parser to both the highlighter and the core, so both are cleared before the
// members are destroyed.
TDCMemoEdit::~TDCMemoEdit() {
  highlighter_->SetParser(nullptr);
  core_->SetParser(nullptr);
}

void TDCMemoEdit::SetParser(TSimpleParser* parser) {
  highlighter_->SetParser(parser);
  core_->SetParser(parser);
}

// Answered by the highlighter; SetParser gave the core the same pointer.
TSimpleParser* TDCMemoEdit::Parser() const { return highlighter_->Parser(); }

std::string TDCMemoEdit::Text() const { return toPlainText().toStdString(); }

// The Qt document, not the core, holds the edits, so the text and the object name are copied into
// the core on every call. The returned reference lives as long as the editor does.
TDCMemo& TDCMemoEdit::Core() {
  core_->SetText(Text());
  core_->Name = objectName().toStdString();
  return *core_;
}

void TDCMemoEdit::ApplyOptions() {
  const QFont font = ToQFont(core_->EditorFont());
  setFont(font);
  document()->setDefaultFont(font);
  // A tab is eight times the advance of a space in the editor font.
  setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 8);
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(core_->EditorColor()));
  p.setColor(QPalette::Text, ToQColor(core_->EditorFont().Color));
  // Selection colours are fixed, whatever the options say.
  p.setColor(QPalette::Highlight, ToQColor(clNavy));
  p.setColor(QPalette::HighlightedText, ToQColor(clWindow));
  setPalette(p);
  setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
  highlighter_->rehighlight();
}

void TDCMemoEdit::SetLineNumbers(bool visible) {
  lineNumbersVisible_ = visible;
  lineNumbers_->setVisible(visible);
  setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

// Width is 8 pixels of padding plus the advance of one '9' per digit, reserving at least three
// digits. For example, 1234 lines give 4 digits, while 12 lines still reserve 3.
int TDCMemoEdit::LineNumberAreaWidth() const {
  if (!lineNumbersVisible_) return 0;
  int digits = 1;
  for (int n = qMax(1, blockCount()); n >= 10; n /= 10) ++digits;
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(digits, 3);
}

// dy is the vertical scroll in pixels. When it is nonzero the gutter scrolls by the same amount;
// otherwise only the strip beside the repainted text is redrawn.
void TDCMemoEdit::UpdateLineNumberArea(const QRect& rect, int dy) {
  if (dy)
    lineNumbers_->scroll(0, dy);
  else
    lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
}

// The gutter is a child placed over the viewport margin, so it has to be resized to the full
// height by hand whenever the editor is.
void TDCMemoEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  lineNumbers_->setGeometry(QRect(r.left(), r.top(), LineNumberAreaWidth(), r.height()));
}

// Starts at the first visible block and maps each block's geometry into viewport coordinates with
// contentOffset. It stops once a block begins below the paint rect. A wrapped block gets a single
// number, drawn at its first line, right-aligned 4 pixels from the edge.
void TDCMemoEdit::PaintLineNumbers(QPaintEvent* event) {
  QPainter painter(lineNumbers_);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::PlaceholderText));
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int lineHeight = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    const int bottom = top + qRound(blockBoundingRect(block).height());
    // Hidden blocks still move top down by their height, but get no number.
    if (block.isVisible() && bottom >= event->rect().top())
      painter.drawText(0, top, lineNumbers_->width() - 4, lineHeight, Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    block = block.next();
    top = bottom;
  }
}

void TDCMemoEdit::keyPressEvent(QKeyEvent* event) {
  // Only a plain Insert toggles overwrite mode; Insert with modifiers goes on to QPlainTextEdit's
  // own handling.
  if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
    setOverwriteMode(!overwriteMode());
    emit cursorPositionChanged();  // the status bar shows INS or OVR
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TDCMemoEdit::ShowFindDialog() {
  // The dialog writes search_ only when one of its action buttons is pressed. An accepted Find
  // searches at once.
  TFindDialog dialog(this, search_, false);
  if (dialog.exec() == QDialog::Accepted) FindNext();
}

void TDCMemoEdit::ShowReplaceDialog() {
  TFindDialog dialog(this, search_, true);
  const int result = dialog.exec();
  if (result == TFindDialog::kReplaceOne) {
    // A match the user has just found (and sees selected) is the one replaced; otherwise the
    // next one is looked for first.
    if (SelectionIsMatch() || FindNext()) textCursor().insertText(search_.Replacement);
  } else if (result == TFindDialog::kReplaceAll) {
    QTextCursor undoGroup = textCursor();
    undoGroup.beginEditBlock();  // one undo step for the whole run
    // Starting at the top and forcing a forward search makes each find begin after the text just
    // inserted, so the loop ends at the end of the document. The user's Backward setting is put
    // back afterwards.
    moveCursor(QTextCursor::Start);
    const bool backward = search_.Backward;
    search_.Backward = false;
    while (FindNext()) textCursor().insertText(search_.Replacement);
    search_.Backward = backward;
    undoGroup.endEditBlock();
  }
}

// Searches again from the selection's start with the same case and word flags, then checks that
// the match covers exactly the selection. Example: searching "ab" with "abc" selected finds 0..2,
// which is not 0..3, so the answer is false.
bool TDCMemoEdit::SelectionIsMatch() const {
  const QTextCursor selection = textCursor();
  if (search_.Text.isEmpty() || !selection.hasSelection()) return false;
  QTextDocument::FindFlags flags;
  if (search_.CaseSensitive) flags |= QTextDocument::FindCaseSensitively;
  if (search_.WholeWords) flags |= QTextDocument::FindWholeWords;
  const QTextCursor match = document()->find(search_.Text, selection.selectionStart(), flags);
  return !match.isNull() && match.selectionStart() == selection.selectionStart() &&
         match.selectionEnd() == selection.selectionEnd();
}

bool TDCMemoEdit::FindNext() {
  if (search_.Text.isEmpty()) return false;
  QTextDocument::FindFlags flags;
  if (search_.CaseSensitive) flags |= QTextDocument::FindCaseSensitively;
  if (search_.WholeWords) flags |= QTextDocument::FindWholeWords;
  if (search_.Backward) flags |= QTextDocument::FindBackward;
  // QPlainTextEdit::find starts at the current cursor and selects any match it finds, so repeated
  // calls step through the matches. It does not wrap at the document's end.
  return find(search_.Text, flags);
}
