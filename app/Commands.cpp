/*
 * Holds the main window's commands as one compile-time table and hands it out as a span. It also
 * gives the ordered list of the convert group's command names, and works out a command's
 * status-bar hint. The table and the group are constexpr arrays local to this file, so the spans
 * returned point into static storage that lasts for the whole program and never changes.
 * CommandHint reads only the entry it is given: an explicit hint wins, otherwise the caption is
 * used with its accelerator ampersands removed.
 */
#include "Commands.h"

#include <array>

namespace {
// Named flags let each table row read as bold or toggle instead of a bare true. They fill
// TCommandDef's fifth and sixth members in order, so a toggle row must pass false for Bold first.
constexpr bool kBold = true;
constexpr bool kToggle = true;

// The element count is deduced from the initializers. Rows that leave out Bold and Toggle get the
// struct's false defaults. CommandTable callers see the rows in exactly this order.
constexpr std::array kCommands = {
    TCommandDef{"ExportSingleFile", "Con&vert", "F5", nullptr, kBold},
    TCommandDef{"ConvertToHTML", "Convert To &HTML", "F5", nullptr, kBold},
    TCommandDef{"ConvertToPDF", "Convert To &PDF", "", nullptr},
    TCommandDef{"ConvertToRTF", "Convert To &RTF", "", nullptr},
    TCommandDef{"ConvertToLotus", "Convert To &Lotus", "", nullptr},
    TCommandDef{"ConvertToBitmap", "Convert To &Bitmap", "", nullptr},
    TCommandDef{"ConvertToPNG", "Convert To &PNG", "", nullptr},
    TCommandDef{"ConvertToJPG", "Convert To &JPG", "", nullptr},
    TCommandDef{"ConvertToSVG", "Convert To &SVG", "", nullptr},
    TCommandDef{"ConvertToQuattroPro", "Convert To &QuattroPro", "", nullptr},
    TCommandDef{"ConvertToExcel", "Convert To &Excel", "", nullptr},
    TCommandDef{"IndentCode", "&Indent", "F6", nullptr, kBold},
    TCommandDef{"ConfigureSourceCodeFormatter", "Code &Formatting Options", "Ctrl+F8", nullptr},
    TCommandDef{"IndentConfigurations", "Indent &Configurations", "", nullptr},
    TCommandDef{"Design", "&Print", "", nullptr, kBold},
    TCommandDef{"PageSetup", "Page Se&tup", "Ctrl+Shift+P", nullptr},
    TCommandDef{"PrintPreview", "Print P&review", "Ctrl+Alt+P", nullptr},
    TCommandDef{"Print", "&Print", "Ctrl+P", nullptr},
    TCommandDef{"ToogleFocus", "&Toogle Focus", "F4",
                "Toogle Focus between Tabs listbox and Selected Tab inspector"},
    TCommandDef{"MinimizeToSystemTray", "&Minimize To SystemTray", "Esc", nullptr},
    TCommandDef{"CloseThisFile", "&Close File", "Ctrl+W", nullptr},
    TCommandDef{"ExitBtn", "E&xit", "Alt+X", nullptr},
    TCommandDef{"Undo", "&Undo", "Ctrl+Z", nullptr},
    TCommandDef{"Redo", "&Redo", "Ctrl+Shift+Z", nullptr},
    TCommandDef{"Cut", "C&ut", "Ctrl+X", "Cut selected items to clipboard"},
    TCommandDef{"CopyBtn", "&Copy", "Ctrl+C", "Copy selected items to clipboard"},
    TCommandDef{"Paste", "&Paste", "Ctrl+V", "Paste selected items from clipboard"},
    TCommandDef{"SelectAll", "&Select All", "Ctrl+A", nullptr},
    TCommandDef{"Delete", "&Delete", "Del", nullptr},
    TCommandDef{"Find", "&Find", "Ctrl+F", nullptr},
    TCommandDef{"FindNext", "Find &Next", "F3", nullptr},
    TCommandDef{"Replace", "&Replace", "Ctrl+H", nullptr},
    TCommandDef{"OpenFile", "&Open File", "Ctrl+Shift+O", nullptr},
    TCommandDef{"SaveFile", "&Save File", "Ctrl+S", nullptr},
    TCommandDef{"PasteFromClipBoard", "&Paste From Clipboard", "", nullptr},
    TCommandDef{"SaveOutput", "&Save Output", "Ctrl+Shift+S", nullptr},
    TCommandDef{"Preview", "&Preview", "", nullptr},
    TCommandDef{"MaximizeInputPanel", "&Maximize Input Panel", "", nullptr},
    TCommandDef{"MaximizeInputPanel2", "&Maximize Input Panel", "F11", nullptr, false, kToggle},
    TCommandDef{"SplitVertical", "Split &Vertically", "", nullptr, false, kToggle},
    TCommandDef{"SplitHorizontal", "Split &Horizontally", "", nullptr, false, kToggle},
    TCommandDef{"AddFile", "&Add File(s)", "Ins", nullptr},
    TCommandDef{"DeleteFileBtn", "&Delete File(s)", "Del", nullptr},
    TCommandDef{"EditSelectedItem", "&Edit Selected Item", "Ctrl+Return", nullptr},
    TCommandDef{"Options", "&Options", "F8", nullptr},
    TCommandDef{"EditorOptions", "&Editor Options", "Shift+F8", nullptr},
    TCommandDef{"HomePage", "Quillmark &Home Page", "", nullptr},
    TCommandDef{"CheckForUpdates", "&Check For Updates", "", nullptr},
    TCommandDef{"TechnicalSupport", "Technical &Support", "", nullptr},
    TCommandDef{"AboutBtn", "&About", "", nullptr},
};
// Holds names, not indexes into kCommands, so this group keeps an order of its own. Inserting or
// reordering an entry here shifts the position, and so the stored meaning, of every entry after
// it.
constexpr const char* kConvertGroup[] = {
    "ConvertToHTML", "ConvertToPDF", "ConvertToRTF", "ConvertToLotus",      "ConvertToBitmap",
    "ConvertToPNG",  "ConvertToJPG", "ConvertToSVG", "ConvertToQuattroPro", "ConvertToExcel"};
}  // namespace

// The array converts implicitly to a span over all of its rows, without copying them.
std::span<const TCommandDef> CommandTable() { return kCommands; }

std::span<const char* const> ConvertGroup() { return kConvertGroup; }

// Copies every caption character except '&'. For example, "Convert To &HTML" gives "Convert To
// HTML". Caption must be a non-null, terminated string.
std::string CommandHint(const TCommandDef& command) {
  // Any non-null Hint, even an empty one, is returned as written; only nullptr falls back to the
  // caption.
  if (command.Hint) return command.Hint;
  std::string hint;
  for (const char* c = command.Caption; *c; ++c)
    if (*c != '&') hint += *c;
  return hint;
}
