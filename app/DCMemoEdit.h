// The editors of the main window: a QPlainTextEdit over the editor text core TDCMemo. The text
// lives in the Qt document; Core() hands the exporters a TDCMemo holding the same text and
// parser. Highlighting calls the attached parser line by line, carrying the 32-bit line state
// from one line to the next, and draws each character with the style the parser gave it.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <memory>

#include "dcMemo.h"

class TParserHighlighter;
class QTextDocument;

struct TSearchOptions {
  QString Text;
  QString Replacement;
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool Backward = false;
};

class TDCMemoEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TDCMemoEdit(QWidget* parent = nullptr);
  ~TDCMemoEdit() override;

  // Not owned; null: no colouring. The editor re-highlights when the parser announces a change.
  void SetParser(TSimpleParser* parser);
  TSimpleParser* Parser() const;

  // The text core with this editor's text, parser, document name and look, for exports.
  TDCMemo& Core();

  // Text as UTF-8, lines joined with LF.
  std::string Text() const;
  bool Empty() const { return document()->isEmpty(); }
  bool Modified() const { return document()->isModified(); }
  void SetModified(bool value) { document()->setModified(value); }

  // Font, background and tab width from the global editor options (or the core's own when it
  // does not use them); called when those options change.
  void ApplyOptions();

  // The editor's own search: a dialog, then the same search again with Find Next.
  void ShowFindDialog();
  void ShowReplaceDialog();
  bool FindNext();                // false when nothing (more) was found
  bool SelectionIsMatch() const;  // the selection is exactly a match of the current search
  TSearchOptions& Search() { return search_; }

  // The gutter with the line numbers; shown unless switched off (the code example editors).
  void SetLineNumbers(bool visible);
  int LineNumberAreaWidth() const;  // 0 when switched off
  void PaintLineNumbers(QPaintEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateLineNumberArea(const QRect& rect, int dy);

  std::unique_ptr<TDCMemo> core_;
  TParserHighlighter* highlighter_;
  QWidget* lineNumbers_;
  TSearchOptions search_;
  bool lineNumbersVisible_ = true;
};
