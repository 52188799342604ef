// Cell records, worksheets and the workbook globals.
#include "gtCstXLSEng.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>

#include "TextUtils.h"
#include "gtCompoundFile.h"
#include "gtSpdMetafilePicture.h"
#include "gtUtils.h"

namespace {

// WriteWorkbook writes 15 style XF records (indexes 0 to 14) and then the default cell format
// (index 15, the Chunk default). The cell attributes' formats therefore start at 16, in the order
// of CellAttribs().
constexpr unsigned kFirstCellXF = 16;
// WriteWorkbook writes four copies of the engine font first (indexes 0 to 3), so the first entry
// of Fonts() is font 5.
constexpr unsigned kFirstCellFont = 5;  // font index 4 does not exist in the format

// Gives the number-format index that goes into the cell's XF. Any type not listed, text included,
// gets 0.
std::uint16_t FormatIndex(std::uint8_t cellType) {
  switch (cellType) {
    case ctInteger: return 1;
    case ctFloat: return 2;
    case ctCurrency: return 5;
    case ctTime: return 19;
    case ctDate: return 15;
    case ctDateTime: return 22;
    default: return 0;
  }
}

// Drops commas, hyphens and dots, then requires at least one character left and every one of them
// an ASCII digit. So "1,234.5-" is true, while "--" and "12a" are false.
bool DigitsOnly(const std::string& s) {
  std::string rest;
  for (char c : s)
    if (c != ',' && c != '-' && c != '.') rest += c;
  return !rest.empty() &&
         std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A worksheet name the format accepts: at most 31 characters, none of : \ / ? * [ ].
std::string ValidSheetName(std::string name) {
  for (char& c : name)
    if (std::string_view(":\\/?*[]").find(c) != std::string_view::npos) c = '_';
  // Cuts bytes, not code points. The caller has already converted the name to code page 1252,
  // where each byte is one character.
  if (name.size() > 31) name.resize(31);
  return name;
}

}  // namespace

TgtCustomExcelEngine::TgtCustomExcelEngine()
    : TgtCustomSpreadSheetEngine(std::make_unique<TgtExcelPreferences>()) {
  FileExtension = "xls";
  FileDescription = "Microsoft Excel Workbook";
  ItemsToRender = irText | irImage;
  ImageSettings.OutputImageFormat = TgtOutputImageFormat::ifMetafile;
  // Only BMP and metafile pass. Any other format fills the message and is refused.
  ImageSettings.IsSupported = [](TgtOutputImageFormat format, std::string& message) {
    if (format == TgtOutputImageFormat::ifBMP || format == TgtOutputImageFormat::ifMetafile)
      return true;
    message = "The Excel Engine supports only  BMP and Metafile image formats";
    return false;
  };
}

// Shows nothing and reports 1.
int TgtCustomExcelEngine::ShowDefaultSetupDialog() { return 1; }

void TgtCustomExcelEngine::ConvertMetafile(const TMetafile& metafile, double x, double y) {
  // Without MetafileAsImage the base engine turns the page's texts into cells.
  if (!ExcelPreferences().MetafileAsImage)
    return TgtCustomSpreadSheetEngine::ConvertMetafile(metafile, x, y);
  auto picture = std::make_shared<TBitmap>(DrawMetafilePicture(metafile));
  // A picture that draws empty adds neither an image nor an item.
  if (picture->Empty()) return;
  Images().push_back(picture);
  auto item = std::make_unique<TgtImageItem>();
  item->X = x + AreaLeft();
  item->Y = y + AreaTop();
  item->Width = metafile.Width();
  item->Height = metafile.Height();
  // The index of the bitmap just pushed, so the item and Images() stay paired.
  item->ImageIndex = static_cast<int>(Images().size()) - 1;
  item->ImageSettings = ImageSettings;
  // Forced to metafile whatever the engine's own setting is, so the page picture is written as a
  // metafile.
  item->ImageSettings.OutputImageFormat = TgtOutputImageFormat::ifMetafile;
  item->Bounds = {item->X, item->Y, item->X + item->Width, item->Y + item->Height};
  CurrentItems().push_back(std::move(item));
}

void TgtCustomExcelEngine::DoBeginDoc() {
  TgtCustomSpreadSheetEngine::DoBeginDoc();
  sheetData_.clear();
  chunks_.clear();
  cellAt_.clear();
  sheets_.clear();
  sheetCount_ = 0;
  CreateTables();
  outputName_.clear();
  // An empty outputName_ is what makes WriteWorkbook write to UserStream instead of a file.
  if (!Preferences.OutputToUserStream || !UserStream) outputName_ = CreateOutputFile(OutputName());
}

int TgtCustomExcelEngine::SheetRow(int pageRow) const {
  // rowOffset_ is zero or the negative page row where the current worksheet began. After an
  // overflow at page row 70000 it is -70000, so page row 70005 becomes sheet row 5.
  return std::clamp(pageRow + rowOffset_, 0, xls::kMaxRow);
}

std::string TgtCustomExcelEngine::CellString(const TgtTextItem& item) {
  // Only the first line of the item becomes the cell. An item with no lines yields an empty
  // string, which RenderText skips.
  const std::u16string text = item.Lines.empty() ? std::u16string() : item.Lines.front();
  return CellText(TrimText(Substitute(text)));
}

void TgtCustomExcelEngine::RenderText(TgtTextItem& item) {
  std::string text = CellString(item);
  if (text.empty()) return;
  // A trailing minus on a digits-only text moves to the front: "1,234.50-" becomes "-1,234.50".
  if (text.back() == '-' && DigitsOnly(text)) text = "-" + text.substr(0, text.size() - 1);

  const auto* fm = dynamic_cast<const TgtFmTextItem*>(&item);
  const auto* sheet = dynamic_cast<const TgtSheetTextItem*>(&item);
  // Sheet text items carry their own type, alignment and wrapping. Other items get a type guessed
  // from the text, general alignment and the preference's wrapping.
  const std::uint8_t type = sheet ? sheet->CellType : CellType(text);
  const std::uint8_t alignment = sheet ? sheet->Alignment : std::uint8_t{caGeneral};
  const bool wrap = sheet ? sheet->WordWrap : SheetPreferences().WordWrap;
  const std::uint16_t format = FormatIndex(type);
  const int xf = CellAttribIndex(FontIndex(item.Font) + static_cast<int>(kFirstCellFont), alignment,
                                 wrap, &item.Brush, format) +
                 static_cast<int>(kFirstCellXF);

  // Items without a row and column land in row 0, column 0.
  const int pageRow = fm ? fm->Row : 0;
  if (pageRow + rowOffset_ > xls::kMaxRow) {
    // The worksheet is full: the rest of the document continues on the next one, as after a
    // page boundary.
    FinishWorksheet();
    // FinishWorksheet has just set rowOffset_ to 0, so this must follow it. It makes the current
    // page row row 0 of the new worksheet.
    rowOffset_ = -pageRow;
  }
  const int row = SheetRow(pageRow);
  // Columns past the last one fold into it, where AddCell joins their texts.
  const int column = std::clamp(fm ? fm->Column : 0, 0, xls::kMaxColumn);
  const bool isNumber = type == ctInteger || type == ctFloat || type == ctCurrency;
  double value = 0;
  if (isNumber) {
    std::string number = text;
    // Accounting negatives in parentheses become signed: "(12.50)" is parsed as "-12.50".
    if (number.size() >= 2 && number.front() == '(' && number.back() == ')')
      number = "-" + number.substr(1, number.size() - 2);
    value = NumberText(number, Locale);
  }
  // The text is kept even for numbers, since a later text in the same cell turns the cell into a
  // joined label.
  AddCell(row, column, xf, item.X, isNumber, value, std::move(text));
}

TXlsBytes& TgtCustomExcelEngine::CellStream() {
  // Consecutive object writes share one chunk. A cell added in between starts a new one, so
  // objects keep their place among cells in the write order.
  if (chunks_.empty() || !chunks_.back().IsObject) {
    chunks_.emplace_back();
    chunks_.back().IsObject = true;
  }
  return chunks_.back().Records;
}

// cellAt_ holds indexes into chunks_. They stay valid because chunks_ is only appended to until
// WriteCells clears both together.
void TgtCustomExcelEngine::AddCell(int row, int column, int xf, double x, bool isNumber,
                                   double value, std::string text) {
  const auto key = std::make_pair(row, column);
  if (auto it = cellAt_.find(key); it != cellAt_.end()) {
    Chunk& c = chunks_[it->second];
    // Texts are joined in order of X, and the format of the cell's first text is kept. With "B" at
    // X=50 and then "A" at X=10, the cell reads "A B" and its X becomes 10.
    c.Text = x < c.X ? text + " " + c.Text : c.Text + " " + text;
    c.X = std::min(c.X, x);
    // A joined cell is always a label, even if both parts were numbers.
    c.IsNumber = false;
    return;
  }
  Chunk c;
  c.Row = row;
  c.Column = column;
  c.Xf = xf;
  c.X = x;
  c.IsNumber = isNumber;
  c.Value = value;
  c.Text = std::move(text);
  cellAt_.emplace(key, chunks_.size());
  chunks_.push_back(std::move(c));
}

void TgtCustomExcelEngine::WriteCells(TXlsBytes& out) {
  for (const Chunk& c : chunks_) {
    if (c.IsObject) {
      out.insert(out.end(), c.Records.begin(), c.Records.end());
    } else if (c.IsNumber) {
      xls::WriteNumber(out, c.Row, c.Column, c.Xf, c.Value);
    } else {
      // Labels longer than kMaxLabel are counted in truncatedCells_ before WriteLabel gets them.
      if (c.Text.size() > xls::kMaxLabel) ++truncatedCells_;
      xls::WriteLabel(out, c.Row, c.Column, c.Xf, c.Text);
    }
  }
  // Clearing both leaves the next worksheet starting with no cells or objects.
  chunks_.clear();
  cellAt_.clear();
}

void TgtCustomExcelEngine::DoEndPage() {
  TgtCustomSpreadSheetEngine::DoEndPage();
  const int perSheet = ExcelPreferences().PagesPerWorksheet;
  // With PagesPerWorksheet 2, a sheet is finished after pages 2, 4, 6 and so on. A value of 0 or
  // less never finishes one here.
  if (perSheet > 0 && CurrentPage() % perSheet == 0) FinishWorksheet();
}

void TgtCustomExcelEngine::FinishWorksheet() {
  const int k = ++sheetCount_;
  TXlsBytes& o = sheetData_;
  xls::WriteBOF(o, xls::kWorksheet);
  for (const auto& w : ColumnWidths()) xls::WriteColInfo(o, w.Column, w.Width);
  xls::WriteDimensions(o);
  // Only the first worksheet gets a WINDOW2 record.
  if (k == 1) xls::WriteWindow2(o);
  if (ExcelPreferences().PageMargins) {
    const double ppi = ScreenPPI();
    // Margins are written in inches: page pixels divided by screen pixels per inch.
    xls::WriteMargin(o, xls::rtLeftMargin, Page().LeftMarginPx() / ppi);
    xls::WriteMargin(o, xls::rtRightMargin, Page().RightMarginPx() / ppi);
    xls::WriteMargin(o, xls::rtTopMargin, Page().TopMarginPx() / ppi);
    xls::WriteMargin(o, xls::rtBottomMargin, Page().BottomMarginPx() / ppi);
  }
  if (ExcelPreferences().PrintGridLines) xls::WritePrintGridLines(o);
  // WriteSheetBackground runs before WriteCells. Any objects it sends to CellStream() are appended
  // to chunks_, after the cells rendered so far.
  WriteSheetBackground();
  WriteCells(o);
  xls::WriteEOF(o);

  const std::string fallback = "Sheet" + std::to_string(k);
  std::string name = fallback;
  if (OnNeedSheetName) {
    OnNeedSheetName(*this, name, k);
    // Only a name the callback supplied is converted and cleaned. The default "SheetN" is used as
    // it is.
    name = ValidSheetName(Utf8ToCp1252(name));
  }
  const bool taken = std::any_of(sheets_.begin(), sheets_.end(),
                                 [&](const Sheet& s) { return SameText(s.Name, name); });
  // An empty name, or one SameText finds among earlier sheets, reverts to "Sheet" and the sheet's
  // number.
  if (taken || name.empty()) name = fallback;
  // End is the length of sheetData_ after this sheet. WriteWorkbook uses the previous sheet's End
  // as this sheet's start.
  sheets_.push_back({name, o.size()});
  rowOffset_ = 0;
  maxRow_ = 0;
}

void TgtCustomExcelEngine::DoEndDoc() {
  const int perSheet = ExcelPreferences().PagesPerWorksheet;
  // Finishes the last sheet unless DoEndPage has just finished it. With PagesPerWorksheet 2 and 4
  // pages nothing remains, while 5 pages leave one. An empty sheets_ always gets a sheet, so the
  // workbook has at least one.
  if (perSheet == 0 || CurrentPage() % perSheet != 0 || sheets_.empty()) FinishWorksheet();
  WriteWorkbook();
  sheetNames_.clear();
  // Names are converted back to UTF-8 before sheets_ is cleared, so SheetNames() outlives the
  // document.
  for (const auto& s : sheets_) sheetNames_.push_back(Cp1252ToUtf8(s.Name));
  sheetData_.clear();
  sheetData_.shrink_to_fit();
  sheets_.clear();
  FreeTables();
  TgtCustomSpreadSheetEngine::DoEndDoc();
}

void TgtCustomExcelEngine::WriteWorkbook() {
  TXlsBytes g;
  xls::WriteBOF(g, xls::kWorkbookGlobals);
  xls::WriteCodePage(g, 1252);
  xls::WriteWindow1(g);
  auto fontRecord = [&](const TFont& f) {
    xls::TXlsFont r;
    // The point size is clamped to 1 through 409 and stored in twentieths of a point: 10 pt gives
    // 200.
    r.HeightTwips = static_cast<unsigned>(std::clamp(f.Size(), 1, 409) * 20);
    r.Italic = f.Style.Contains(TFontStyle::fsItalic);
    r.StrikeOut = f.Style.Contains(TFontStyle::fsStrikeOut);
    r.Bold = f.Style.Contains(TFontStyle::fsBold);
    r.Underline = f.Style.Contains(TFontStyle::fsUnderline);
    r.ColorIndex = static_cast<unsigned>(ColorIndex(f.Color) + 8);
    r.Charset = f.Charset;
    r.Name = Utf8ToCp1252(f.Name);
    xls::WriteFont(g, r);
  };
  ColorIndex(Font.Color);
  // These four records are fonts 0 to 3, which kFirstCellFont counts on.
  for (int i = 0; i < 4; ++i) fontRecord(Font);
  for (std::size_t i = 0; i < Fonts().size(); ++i) fontRecord(Fonts()[i]);
  for (int i = 0; i < 15; ++i) xls::WriteStyleXF(g);

  const bool borders = CellBorder.Enabled;
  const unsigned borderColor =
      borders ? static_cast<unsigned>(ColorIndex(CellBorder.Color) + 8) : 0;
  auto cellFormat = [&](unsigned font, unsigned format, std::uint8_t alignment, bool wrap,
                        const TBrush* brush) {
    xls::TXlsCellFormat f;
    f.Font = font;
    f.Format = format;
    f.Alignment = alignment;
    f.Wrap = wrap;
    if (brush) {
      f.HasBrush = true;
      f.WhiteIndex = static_cast<unsigned>(ColorIndex(clWhite) + 8);
      f.BrushIndex = static_cast<unsigned>(ColorIndex(brush->Color) + 8);
      f.FillPattern = xls::FillPattern(*brush);
    }
    f.Borders = borders;
    f.BorderStyle = static_cast<unsigned>(CellBorder.Style);
    f.BorderColor = borderColor;
    xls::WriteCellXF(g, f);
  };
  TBrush background;
  background.Color = BackgroundColor;
  const bool plain = ColorToRGB(BackgroundColor) == ColorToRGB(clWindow);
  // This is XF 15, the default cell format. It gets a fill only when the background colour's RGB
  // differs from clWindow's.
  cellFormat(0, 0, caGeneral, SheetPreferences().WordWrap, plain ? nullptr : &background);
  // One XF per cell attribute, in the same order that CellAttribIndex results are offset from by
  // kFirstCellXF.
  for (const auto& a : CellAttribs())
    cellFormat(static_cast<unsigned>(a.FontNumber), a.FormatCode, a.Alignment, a.Wrap, &a.Brush);
  xls::WriteStyle(g);
  if (SheetPreferences().UseDefaultPalette) {
    std::vector<TColor> palette(std::begin(kDefaultSheetPalette), std::end(kDefaultSheetPalette));
    xls::WritePalette(g, palette);
  } else {
    xls::WritePalette(g, Colors());
  }

  // A BOUNDSHEET record takes 11 bytes plus its name, cut to 255. remaining is the size of the
  // records still to be written, the current one included.
  std::size_t remaining = 0;
  for (const auto& s : sheets_) remaining += 11 + std::min<std::size_t>(s.Name.size(), 255);
  std::size_t start = 0;
  for (const auto& s : sheets_) {
    // A sheet's absolute offset is calculated as the current globals, plus the BOUNDSHEETs still
    // to come, plus the 4-byte EOF, plus the sheet's start in sheetData_. For example, take
    // globals of 1000 bytes, sheets "A" and "B", and a first sheet of 500 bytes. The offsets are
    // then 1000+24+4+0=1028 and 1012+12+4+500=1528.
    const std::size_t offset = g.size() + remaining + 4 + start;
    // Offsets are stored in 32 bits, so a larger stream throws before anything is written.
    if (offset > 0xFFFFFFFFull)
      throw std::length_error("The workbook is too large for an .xls file");
    remaining -= 11 + std::min<std::size_t>(s.Name.size(), 255);
    xls::WriteBoundSheet(g, static_cast<std::uint32_t>(offset), s.Name);
    start = s.End;
  }
  xls::WriteEOF(g);
  g.insert(g.end(), sheetData_.begin(), sheetData_.end());

  const std::vector<std::uint8_t> file = BuildCompoundFile(g);
  if (outputName_.empty()) {
    UserStream->write(reinterpret_cast<const char*>(file.data()),
                      static_cast<std::streamsize>(file.size()));
    return;
  }
  std::ofstream out(outputName_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  // Checked after close, so a failure while flushing the data is caught too.
  if (!out) throw EFileCreateError(outputName_, "cannot be written");
}
