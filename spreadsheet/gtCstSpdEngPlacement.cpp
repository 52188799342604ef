// Cell placement: the text items of a band get a column from their horizontal position and a
// row from their vertical position and their neighbours. Placement never fails: empty texts are
// passed over, negative and non-finite positions clamped, and column numbers bounded.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "TextUtils.h"
#include "gtCstSpdEng.h"
#include "gtUtils.h"

namespace {

// More columns than any sheet can show, few enough to keep the column lists small whatever the
// positions.
constexpr int kMaxPlacementColumn = 32767;
// Positions beyond a billion pixels are clamped so rows and columns stay within int.
constexpr double kMaxPosition = 1e9;

using ItemList = std::vector<TgtFmTextItem*>;

std::u16string TrimmedFirstLine(const TgtTextItem& item) {
  return item.Lines.empty() ? std::u16string() : TrimText(item.Lines.front());
}

double Sanitise(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -kMaxPosition, kMaxPosition);
}

int RoundToInt(double v) { return static_cast<int>(std::lround(Sanitise(v))); }

class Placement {
 public:
  Placement(TgtCustomSpreadSheetEngine& engine, const TgtSpreadSheetPreferences& prefs,
            const TgtSheetFormatting& formatting)
      : prefs_(prefs), formatting_(formatting), cu_(engine.ColumnUnit()), ru_(engine.RowUnit()) {}

  int Run(TgtItemList& list);

 private:
  double Width(const TgtTextItem& item, bool trimmed) {
    const std::u16string text =
        trimmed ? TrimmedFirstLine(item) : (item.Lines.empty() ? u"" : item.Lines.front());
    return MeasureText(text, item.Font).Width;
  }
  // The height of an item's first line: the same for every text in a font, so kept per font.
  double Height(const TgtTextItem& item) {
    const std::string key = item.Font.Name + "/" + std::to_string(item.Font.Height()) + "/" +
                            std::to_string(item.Font.Style.Bits());
    auto it = heights_.find(key);
    if (it == heights_.end()) it = heights_.emplace(key, MeasureText(u"", item.Font).Height).first;
    return it->second;
  }
  void EnsureColumn(int column) {
    if (column >= static_cast<int>(columns_.size()))
      columns_.resize(static_cast<std::size_t>(column) + 1);
  }
  void MoveToColumn(TgtFmTextItem* item, int column) {
    auto& from = columns_[static_cast<std::size_t>(item->Column)];
    from.erase(std::remove(from.begin(), from.end(), item), from.end());
    EnsureColumn(column);
    item->Column = column;
    columns_[static_cast<std::size_t>(column)].push_back(item);
  }
  // Shifts the columns after `column` one to the right, leaving column + 1 empty: all of them,
  // or with untilEmpty only the run of non-empty ones (the first empty column takes the shift).
  bool InsertColumnAfter(int column, bool untilEmpty) {
    EnsureColumn(column + 1);
    std::size_t end = columns_.size();
    if (untilEmpty)
      for (std::size_t c = static_cast<std::size_t>(column) + 1; c < columns_.size(); ++c)
        if (columns_[c].empty()) {
          end = c;
          break;
        }
    if (end == columns_.size()) {
      if (static_cast<int>(columns_.size()) > kMaxPlacementColumn) return false;
      columns_.emplace_back();
    }
    columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(end));
    columns_.insert(columns_.begin() + column + 1, ItemList{});
    for (std::size_t c = static_cast<std::size_t>(column) + 2; c <= end; ++c)
      for (auto* it : columns_[c]) it->Column = static_cast<int>(c);
    return true;
  }
  void AssignColumns(ItemList& byX);
  void AssignRows(ItemList& byY);
  void AlignRight();
  void ResolveSharedCells();

  const TgtSpreadSheetPreferences& prefs_;
  const TgtSheetFormatting& formatting_;
  double cu_, ru_;
  std::vector<ItemList> columns_;
  std::unordered_map<std::string, double> heights_;
  std::unordered_map<TgtFmTextItem*, double> originalX_;
  int lastRow_ = -1;
};

void Placement::AssignColumns(ItemList& byX) {
  double columnEnd = 0;
  int current = -1, followers = 0, previousOpening = -1;
  TgtFmTextItem* remembered = nullptr;
  for (auto* item : byX) {
    const double x = std::max(0.0, item->X);
    if (columnEnd == 0 || columnEnd <= x) {
      int column = std::max(0, RoundToInt(x / cu_));
      // A text at or past the column's end opens the next column even when its position would
      // round to the same number.
      if (column <= previousOpening) column = previousOpening + 1;
      column = std::min(column, kMaxPlacementColumn);
      current = column;
      previousOpening = column;
      columnEnd = x + cu_;
      followers = 0;
      EnsureColumn(column);
    } else {
      followers = std::min(followers + 1, 3);
      if (followers == 1) {
        remembered = item;
      } else if (followers == 2 && remembered) {
        if (!TrimmedFirstLine(*item).empty()) {
          const double w1 = Width(*remembered, true), w2 = Width(*item, true);
          const double right1 = remembered->X + w1, right2 = item->X + w2;
          if (right1 == right2) {
            columnEnd = right2;  // a column of right-aligned texts
          } else if (remembered->X + w1 / 2 == item->X + w2 / 2) {
            columnEnd = item->X + w2 / 2;  // a column of centred texts
          } else {
            followers -= 1;
            remembered = item;
          }
        } else {
          followers -= 1;
        }
      }
    }
    item->Column = current;
    columns_[static_cast<std::size_t>(current)].push_back(item);
  }
}

void Placement::AssignRows(ItemList& byY) {
  int row = -1;
  double rowStart = -ru_;
  TgtFmTextItem* previous = nullptr;
  // The order in which items got their row: a column's items of the current row are visited
  // latest first, as they were placed.
  std::unordered_map<const TgtFmTextItem*, std::size_t> placedAt;
  ItemList sameCell;
  for (auto* item : byY) {
    if (TrimmedFirstLine(*item).empty()) continue;
    if (item->Y < 0) item->Y = 0;
    if (item->Y - rowStart < ru_) {
      if (previous && item->Y < previous->Y + Height(*previous) / 2) {
        // Joins the row; an item above it in the same cell pushes it one row down. The cell's
        // items are found through the column, not by walking the whole row: a row of thousands of
        // columns stays linear.
        sameCell.clear();
        for (auto* q : columns_[static_cast<std::size_t>(item->Column)])
          if (q->Row == row && placedAt.count(q)) sameCell.push_back(q);
        std::sort(sameCell.begin(), sameCell.end(),
                  [&](const auto* a, const auto* b) { return placedAt[a] > placedAt[b]; });
        for (auto* q : sameCell) {
          if (q->Y + Height(*q) / 2 <= item->Y) {
            ++row;
            break;
          }
          previous = q;
        }
      } else {
        row += formatting_.RowSpacing == -1 ? 1 : formatting_.RowSpacing + 1;
        rowStart = item->Y;
      }
      if (previous && item->Column == previous->Column && item->X != previous->X) {
        // Two texts of one column that do not start together: the part of the column that
        // starts past the earlier text's end gets a column of its own.
        const double edge = previous->X + Width(*previous, false);
        const int column = item->Column;
        bool any = false;
        for (auto* it : columns_[static_cast<std::size_t>(column)]) any |= it->X >= edge;
        if (any && InsertColumnAfter(column, false)) {
          ItemList moving;
          for (auto* it : columns_[static_cast<std::size_t>(column)])
            if (it->X >= edge) moving.push_back(it);
          for (auto* it : moving) MoveToColumn(it, column + 1);
        }
      }
    } else {
      rowStart = item->Y;
      if (formatting_.RowSpacing == -1) {
        const int byPosition = RoundToInt(item->Y / ru_);
        row = byPosition > row ? byPosition : row + 1;
      } else {
        row += formatting_.RowSpacing + 1;
      }
    }
    item->Row = row;
    lastRow_ = std::max(lastRow_, row);
    previous = item;
    placedAt.emplace(item, placedAt.size());
  }
}

void Placement::AlignRight() {
  double minLeft = 0, maxLeft = 0, minWidth = 0, maxWidth = 0;
  int r = 0;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    ItemList right;
    for (auto* it : columns_[c])
      if (it->Alignment == caRight) right.push_back(it);
    if (!right.empty()) {
      bool first = true;
      for (auto* it : right) {
        const double w = Width(*it, false), left = it->X - w;
        if (first || left < minLeft) minLeft = left, minWidth = w;
        if (first || left > maxLeft) maxLeft = left, maxWidth = w;
        r = first ? it->Row : std::min(r, it->Row);
        first = false;
      }
    }
    auto matches = [&](const TgtFmTextItem& cand) {
      const double from = cand.X, to = cand.X + Width(cand, false);
      auto inside = [&](double v) { return v >= from && v <= to; };
      return inside(minLeft) || inside(maxLeft) || inside(minLeft + minWidth / 2) ||
             inside(maxLeft + maxWidth / 2);
    };
    auto search = [&](const ItemList& group) -> TgtFmTextItem* {
      TgtFmTextItem* found = nullptr;
      for (auto* cand : group)
        if (cand->Row < r && matches(*cand)) found = cand;
      return found;
    };
    TgtFmTextItem* match = search(columns_[c]);
    if (!match && r > 0 && c > 0) {
      int previousColumn = -1;
      for (int k = 1; k <= 3 && static_cast<int>(c) - k >= 0; ++k)
        if (!columns_[c - static_cast<std::size_t>(k)].empty()) {
          previousColumn = static_cast<int>(c) - k;
          break;
        }
      if (previousColumn < 0) return;  // nothing to align with from here on
      match = search(columns_[static_cast<std::size_t>(previousColumn)]);
    }
    if (!match && r > 0 && c + 1 < columns_.size()) match = search(columns_[c + 1]);
    if (!match) continue;
    const int target = match->Column;
    for (auto* it : right)
      if (it->Column != target) MoveToColumn(it, target);
  }
}

void Placement::ResolveSharedCells() {
  auto hasText = [](const TgtFmTextItem& it) { return !TrimmedFirstLine(it).empty(); };
  auto occupied = [&](int column, int row) {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return false;
    for (auto* it : columns_[static_cast<std::size_t>(column)])
      if (it->Row == row && hasText(*it)) return true;
    return false;
  };
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const ItemList snapshot = columns_[c];
    for (auto* a : snapshot) {
      if (a->Column != static_cast<int>(c) || !hasText(*a)) continue;
      for (auto* g : snapshot) {
        if (g == a || g->Column != static_cast<int>(c) || a->Column != static_cast<int>(c) ||
            !hasText(*g) || g->Row != a->Row)
          continue;
        if (g->X < a->X) {
          const int next = a->Column + 1;
          if (next > kMaxPlacementColumn) break;
          if (occupied(next, a->Row)) {
            // Makes room: the run of non-empty columns after A's shifts one to the right.
            if (!InsertColumnAfter(a->Column, true)) break;
          }
          MoveToColumn(a, next);
        } else if (g->X == a->X && g->Y < a->Y) {
          const int nextRow = a->Row + 1;
          bool taken = false;
          for (auto* it : columns_[c]) taken |= it != a && it->Row == nextRow;
          if (taken)
            for (auto& column : columns_)
              for (auto* it : column)
                if (it->Row > a->Row) ++it->Row;
          a->Row = nextRow;
          lastRow_ = std::max(lastRow_, nextRow);
        }
      }
    }
  }
}

int Placement::Run(TgtItemList& list) {
  // 1. Every page text becomes an item that can hold its cell.
  ItemList items;
  for (auto& owned : list) {
    auto* text = dynamic_cast<TgtTextItem*>(owned.get());
    if (!text || dynamic_cast<TgtSheetTextItem*>(text)) continue;
    auto* fm = dynamic_cast<TgtFmTextItem*>(text);
    if (!fm) {
      auto copy = std::make_unique<TgtFmTextItem>();
      static_cast<TgtTextItem&>(*copy) = *text;
      fm = copy.get();
      owned = std::move(copy);
    }
    fm->X = Sanitise(fm->X);
    fm->Y = Sanitise(fm->Y);
    if (fm->Alignment == caRight && prefs_.ApplyAlignment) {
      originalX_[fm] = fm->X;
      fm->X += Width(*fm, false);
    }
    items.push_back(fm);
  }
  // 2., 3. Columns, in order of X.
  std::stable_sort(items.begin(), items.end(),
                   [](const auto* a, const auto* b) { return a->X < b->X; });
  AssignColumns(items);
  // 4., 5. Rows, in the order of the page (by Y, then X).
  SortTextItemsByPosition(list, ru_);
  ItemList byY;
  for (auto& owned : list)
    if (auto* fm = dynamic_cast<TgtFmTextItem*>(owned.get());
        fm && !dynamic_cast<TgtSheetTextItem*>(fm))
      byY.push_back(fm);
  AssignRows(byY);
  if (prefs_.ApplyAlignment) AlignRight();
  if (prefs_.MultiPass) ResolveSharedCells();
  for (auto& [item, x] : originalX_) item->X = x;
  if (formatting_.ColumnSpacing != -1) {
    int next = formatting_.ColumnSpacing;
    for (auto& column : columns_) {
      if (column.empty()) continue;
      for (auto* it : column) it->Column = next;
      next = std::min(kMaxPlacementColumn, next + formatting_.ColumnSpacing + 1);
    }
  }
  return lastRow_;
}

}  // namespace

void TgtCustomSpreadSheetEngine::SortTextItems(TgtItemList& list) {
  Placement placement(*this, SheetPreferences(), Formatting);
  const int lastRow = placement.Run(list);
  maxRow_ = std::max(maxRow_, lastRow);
}
