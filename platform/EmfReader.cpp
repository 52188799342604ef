// Enumeration and typed parsing of EMF records. Every read goes through TCursor, which checks it
// against the record's own size; arrays are checked as count <= room / element size, so a count
// never overflows into a small product and nothing is allocated beyond what the record holds.

#include "EmfReader.h"

#include <bit>
#include <initializer_list>
#include <string>

// The message leads with the record index and byte offset, e.g. "EMF record 3 at offset 120: ...",
// and both numbers are also kept as fields so callers need not parse the text; header failures
// report record 0 at offset 0.
EEmfError::EEmfError(const std::string& what, std::size_t recordIndex, std::size_t offset)
    : std::runtime_error("EMF record " + std::to_string(recordIndex) + " at offset " +
                         std::to_string(offset) + ": " + what),
      recordIndex_(recordIndex),
      offset_(offset) {}

namespace {

// The header's fixed part: type and size (8), Bounds and Frame (32), signature, version, byte and
// record counts (16), handles and reserved (4), description count and offset and palette entries
// (12), Device and Millimeters (16), which is 88 bytes.
constexpr std::size_t kHeaderMinSize = 88;
// The first extension adds three 32-bit fields, pixel format size and offset and the OpenGL flag:
// 88 + 12 = 100.
constexpr std::size_t kHeaderExt1Size = 100;
// The second extension adds Micrometers, two 32-bit values: 100 + 8 = 108.
constexpr std::size_t kHeaderExt2Size = 108;

// Has no bounds check of its own; every caller has already made sure that at + 4 does not pass the
// data's size.
std::uint32_t LoadU32(TEmfBytes d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Sequential little-endian reads inside one record. A read past the end sets Failed and yields
// zero; parsers read everything and check Failed once at the end.
class TCursor {
 public:
  // The default start of 8 skips the record's type and size, so parsers begin at their first
  // field. A start past the data fails at once and clamps to the end, keeping pos_ <= size so Room
  // never wraps.
  explicit TCursor(TEmfBytes data, std::size_t pos = 8) : data_(data), pos_(pos) {
    if (pos_ > data_.size()) {
      pos_ = data_.size();
      failed_ = true;
    }
  }

  bool Failed() const { return failed_; }
  std::size_t Pos() const { return pos_; }
  // Cannot wrap: every path that would move pos_ past the end fails and clamps instead.
  std::size_t Room() const { return data_.size() - pos_; }

  // A failed read leaves the position unchanged, and every later read fails too, so a parser may
  // read on and check only once.
  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return data_[pos_++];
  }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    // Both bytes are promoted to int before the shift, so the high byte never overflows 8 bits.
    auto v = static_cast<std::uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = LoadU32(data_, pos_);
    pos_ += 4;
    return v;
  }
  // Reinterprets the 32 bits as two's complement, so 0xFFFFFFFF reads as -1.
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  // Keeps the stored bits as an IEEE float; no numeric conversion takes place.
  float F32() { return std::bit_cast<float>(U32()); }

  // One statement per field, so the fields are read in their stored order, X before Y.
  TPointL Point() {
    TPointL p;
    p.X = I32();
    p.Y = I32();
    return p;
  }
  TSizeL Size2() {
    TSizeL s;
    s.Cx = I32();
    s.Cy = I32();
    return s;
  }
  // Stored as Left, Top, Right, Bottom: 16 bytes.
  TRectL Rect() {
    TRectL r;
    r.Left = I32();
    r.Top = I32();
    r.Right = I32();
    r.Bottom = I32();
    return r;
  }
  // Six floats, 24 bytes, in the stored matrix order.
  TXForm XForm() {
    TXForm x;
    x.M11 = F32();
    x.M12 = F32();
    x.M21 = F32();
    x.M22 = F32();
    x.Dx = F32();
    x.Dy = F32();
    return x;
  }

  // Moves to an absolute offset inside the record (the end itself included).
  void Seek(std::size_t pos) {
    // Seeking to exactly the end is allowed, so an empty array there still fits; seeking further
    // fails and clamps. Seek never clears an earlier failure.
    if (pos > data_.size()) {
      failed_ = true;
      pos_ = data_.size();
    } else {
      pos_ = pos;
    }
  }

  // Whether count elements of elemSize bytes fit from the current position to the record's end.
  bool Fits(std::uint64_t count, std::size_t elemSize) {
    // Checks by division so count * elemSize is never formed. With 20 bytes left and 8-byte
    // elements, 20 / 8 = 2: a count of 2 fits and 3 fails. The position does not move.
    if (failed_) return false;
    std::size_t room = data_.size() - pos_;
    if (count > room / elemSize) failed_ = true;
    return !failed_;
  }

 private:
  // The subtraction is safe because pos_ never exceeds the data's size.
  bool Need(std::size_t n) {
    if (failed_ || data_.size() - pos_ < n) {
      failed_ = true;
      return false;
    }
    return true;
  }

  TEmfBytes data_;
  std::size_t pos_;
  bool failed_ = false;
};

// A linear scan; each list holds only a few record types.
bool IsOneOf(std::uint32_t type, std::initializer_list<std::uint32_t> types) {
  for (std::uint32_t t : types)
    if (t == type) return true;
  return false;
}

// cb bytes at offset off of the record; empty when cb is 0; nullopt when they leave the record.
std::optional<TEmfBytes> Slice(TEmfBytes record, std::uint32_t off, std::uint32_t cb) {
  // A zero size gives an empty part whatever the offset, so an absent bitmap with any offset is
  // accepted. The check avoids forming off + cb: for a 100-byte record, off 80 with cb 20 fits and
  // cb 21 does not.
  if (cb == 0) return TEmfBytes{};
  if (off > record.size() || cb > record.size() - off) return std::nullopt;
  return record.subspan(off, cb);
}

// Where a record keeps a device-independent bitmap: offset and size of its BITMAPINFO and of its
// bits, as four consecutive fields.
struct DibRefs {
  // Offsets count from the record's start, not from the cursor.
  std::uint32_t offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
};

// Reads through the cursor, so on a short record the fields are zero and the cursor is failed;
// callers check Failed before resolving.
DibRefs ReadDibRefs(TCursor& c) {
  DibRefs r;
  r.offBmi = c.U32();
  r.cbBmi = c.U32();
  r.offBits = c.U32();
  r.cbBits = c.U32();
  return r;
}

// The two parts of the bitmap, or false when either leaves the record.
bool ResolveDib(TEmfBytes record, const DibRefs& r, TEmfBytes& bmi, TEmfBytes& bits) {
  // Both parts are resolved before either output is written, so on false bmi and bits keep their
  // earlier values.
  auto b = Slice(record, r.offBmi, r.cbBmi);
  auto d = Slice(record, r.offBits, r.cbBits);
  if (!b || !d) return false;
  bmi = *b;
  bits = *d;
  return true;
}

// count UTF-16 units at the cursor, cut at the first NUL (fixed-size name fields).
std::u16string FixedName(TCursor& c, std::size_t count) {
  // All count units are consumed even after the NUL, so the cursor lands past the whole field: a
  // 32-unit name holding "Arial" yields five units and still advances 64 bytes.
  std::u16string s;
  bool ended = false;
  for (std::size_t i = 0; i < count; ++i) {
    auto u = static_cast<char16_t>(c.U16());
    if (u == 0) ended = true;
    if (!ended) s.push_back(u);
  }
  return s;
}

// count points at the cursor, 16-bit pairs when small. The caller has checked that they fit.
std::vector<TPointL> Points(TCursor& c, std::uint32_t count, bool small) {
  // Fits is checked before reserving, so a huge count never allocates. 16-bit coordinates are
  // sign-extended into the 32-bit point; when the points do not fit the result is empty and the
  // cursor is failed.
  std::vector<TPointL> pts;
  if (!c.Fits(count, small ? 4 : 8)) return pts;
  pts.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    TPointL p;
    if (small) {
      p.X = c.I16();
      p.Y = c.I16();
    } else {
      p = c.Point();
    }
    pts.push_back(p);
  }
  return pts;
}

// RGNDATA of cb bytes at the cursor ([MS-EMF] 2.2.24): a 32-byte header, then nCount RECTLs.
std::optional<TEmfRegion> Region(TCursor& c, std::uint32_t cb) {
  // The region must lie within cb bytes from the cursor and hold at least the 32-byte header. The
  // header fields are read first and validated afterwards, relying on the cursor reading zeros if
  // anything was short.
  std::size_t start = c.Pos();
  if (!c.Fits(cb, 1) || cb < 32) return std::nullopt;
  std::uint32_t headerSize = c.U32();
  c.U32();  // iType, RDH_RECTANGLES
  std::uint32_t count = c.U32();
  c.U32();  // nRgnSize
  TEmfRegion region;
  region.Bounds = c.Rect();
  // Seeking to start + headerSize skips any header bytes beyond the 32 that were read.
  if (headerSize < 32 || headerSize > cb) return std::nullopt;
  c.Seek(start + headerSize);
  // Each RECTL takes 16 bytes: with cb 64 and a 32-byte header at most 2 rectangles are allowed.
  if (count > (cb - headerSize) / 16) return std::nullopt;
  region.Rects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) region.Rects.push_back(c.Rect());
  if (c.Failed()) return std::nullopt;
  return region;
}

// Turns a failed cursor into nullopt, so a parser with many reads needs a single check at its end.
template <class T>
std::optional<T> Done(const TCursor& c, T value) {
  if (c.Failed()) return std::nullopt;
  return value;
}

}  // namespace

// --- Enumeration ---

TEmrHeader ReadEmfHeader(TEmfBytes emf) {
  // At least 88 bytes are required before anything is read, so the loads at offsets 0 and 4 and
  // the fixed part are in range.
  if (emf.size() < kHeaderMinSize)
    throw EEmfError("truncated header: " + std::to_string(emf.size()) + " bytes, at least " +
                        std::to_string(kHeaderMinSize) + " needed",
                    0, 0);
  std::uint32_t type = LoadU32(emf, 0);
  std::uint32_t size = LoadU32(emf, 4);
  if (type != EMR_HEADER)
    throw EEmfError("not an enhanced metafile: first record has type " + std::to_string(type), 0,
                    0);
  // The header record must cover the fixed part, be a multiple of 4 like every record, and lie
  // inside the data.
  if (size < kHeaderMinSize || size % 4 != 0 || size > emf.size())
    throw EEmfError("header size " + std::to_string(size) + " is invalid for " +
                        std::to_string(emf.size()) + " bytes of data",
                    0, 0);
  // Only the header record's own bytes are parsed, so a description or pixel format offset
  // pointing outside it fails.
  std::optional<TEmrHeader> header = ParseHeader(TEmfRecord{type, 0, 0, emf.first(size)});
  if (!header) throw EEmfError("malformed header (description outside the record)", 0, 0);
  if (header->Signature != ENHMETA_SIGNATURE)
    throw EEmfError("header signature is not \" EMF\"", 0, 0);
  // The metafile length claimed by the header must include the header record and fit in the data;
  // bytes beyond it are allowed and never enumerated.
  if (header->Bytes < size || header->Bytes > emf.size())
    throw EEmfError("header byte count " + std::to_string(header->Bytes) + " does not fit the " +
                        std::to_string(emf.size()) + " bytes of data",
                    0, 0);
  return *header;
}

// Walks the records from offset 0, the header included as record 0. A 108-byte header followed by
// a 20-byte EMR_EOF gives callbacks at (0, 0) and (1, 108) and returns 2.
std::size_t EnumerateEmf(TEmfBytes emf, const TEmfRecordCallback& callback) {
  TEmrHeader header = ReadEmfHeader(emf);
  // Only the bytes the header claims are walked.
  TEmfBytes body = emf.first(header.Bytes);
  std::size_t offset = 0;
  std::size_t index = 0;
  while (offset < body.size()) {
    std::size_t room = body.size() - offset;
    // Eight bytes are needed for the type and size.
    if (room < 8)
      throw EEmfError("truncated record: " + std::to_string(room) + " bytes left", index, offset);
    std::uint32_t type = LoadU32(body, offset);
    std::uint32_t size = LoadU32(body, offset + 4);
    // A size below 8 is rejected; a size of zero would otherwise keep the walk at the same offset
    // forever.
    if (size < 8 || size % 4 != 0)
      throw EEmfError(EmfRecordName(type) + " has invalid size " + std::to_string(size), index,
                      offset);
    // A record may not run past the claimed end.
    if (size > room)
      throw EEmfError(EmfRecordName(type) + " of " + std::to_string(size) +
                          " bytes runs past the " + "end of the metafile (" + std::to_string(room) +
                          " bytes left)",
                      index, offset);
    // The callback sees records before the walk has validated the rest, so a later error throws
    // after earlier records were already handed over.
    callback(TEmfRecord{type, index, offset, body.subspan(offset, size)});
    offset += size;
    ++index;
    // Stops at the first EMR_EOF, returning the count including it; bytes after it are not
    // examined.
    if (type == EMR_EOF) return index;
  }
  // Reaching the claimed end without EMR_EOF is an error.
  throw EEmfError("metafile ends without EMR_EOF", index, offset);
}

// Wraps bytes as a record without validating them; Type is read only when 8 bytes are present, and
// otherwise, like Index and Offset, keeps its default.
TEmfRecord RecordView(TEmfBytes bytes) {
  TEmfRecord r;
  r.Data = bytes;
  if (bytes.size() >= 8) r.Type = LoadU32(bytes, 0);
  return r;
}

// --- Typed parsers ---

std::optional<TEmrHeader> ParseHeader(const TEmfRecord& record) {
  // Reads the fixed part in stored order; the extensions and description are handled after the
  // fixed part proves readable.
  if (record.Type != EMR_HEADER) return std::nullopt;
  TCursor c(record.Data);
  TEmrHeader h;
  h.Bounds = c.Rect();
  h.Frame = c.Rect();
  h.Signature = c.U32();
  h.Version = c.U32();
  h.Bytes = c.U32();
  h.Records = c.U32();
  h.Handles = c.U16();
  c.U16();  // reserved
  std::uint32_t nDescription = c.U32();
  std::uint32_t offDescription = c.U32();
  h.PalEntries = c.U32();
  h.Device = c.Size2();
  h.Millimeters = c.Size2();
  if (c.Failed()) return std::nullopt;
  // The extensions are present when the fixed part reaches them: the fixed part ends at the
  // record's end, or earlier where the description starts.
  std::size_t fixedEnd = record.Data.size();
  // For a 108-byte header with its description at offset 88, fixedEnd becomes 88, so neither
  // extension is read even though the record is long enough.
  if (nDescription != 0 && offDescription != 0 && offDescription < fixedEnd)
    fixedEnd = offDescription;
  // The cursor sits at 88 here, so the extension fields follow the fixed part directly.
  if (fixedEnd >= kHeaderExt1Size) {
    h.HasExtension1 = true;
    h.CbPixelFormat = c.U32();
    h.OffPixelFormat = c.U32();
    h.OpenGL = c.U32();
    // A pixel format block can likewise cut the fixed part short before Micrometers.
    if (h.CbPixelFormat != 0 && h.OffPixelFormat != 0 && h.OffPixelFormat < fixedEnd)
      fixedEnd = h.OffPixelFormat;
  }
  if (fixedEnd >= kHeaderExt2Size) {
    h.HasExtension2 = true;
    h.Micrometers = c.Size2();
  }
  // The description is counted in UTF-16 units of 2 bytes and located by its offset from the
  // record's start.
  if (nDescription != 0) {
    c.Seek(offDescription);
    if (!c.Fits(nDescription, 2)) return std::nullopt;
    h.Description.reserve(nDescription);
    for (std::uint32_t i = 0; i < nDescription; ++i)
      h.Description.push_back(static_cast<char16_t>(c.U16()));
  }
  return Done(c, h);
}

// A record shorter than 8 bytes fails already in the cursor's constructor.
std::optional<TEmrEof> ParseEof(const TEmfRecord& record) {
  if (record.Type != EMR_EOF) return std::nullopt;
  TCursor c(record.Data);
  TEmrEof e;
  e.PalEntries = c.U32();
  e.OffPalEntries = c.U32();
  // SizeLast sits at the record's end, after any palette entries.
  if (record.Data.size() >= 4) c.Seek(record.Data.size() - 4);
  e.SizeLast = c.U32();
  return Done(c, e);
}

std::optional<TEmrPoly> ParsePoly(const TEmfRecord& record) {
  // The 16-bit variants store each point as two 16-bit values; the others as two 32-bit values.
  bool small = IsOneOf(record.Type, {EMR_POLYBEZIER16, EMR_POLYGON16, EMR_POLYLINE16,
                                     EMR_POLYBEZIERTO16, EMR_POLYLINETO16});
  if (!small && !IsOneOf(record.Type, {EMR_POLYBEZIER, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIERTO,
                                       EMR_POLYLINETO}))
    return std::nullopt;
  TCursor c(record.Data);
  TEmrPoly p;
  p.Type = record.Type;
  p.Bounds = c.Rect();
  std::uint32_t count = c.U32();
  p.Points = Points(c, count, small);
  return Done(c, p);
}

// Figures are counted in 4-byte entries, followed by the points of all figures together.
std::optional<TEmrPolyPoly> ParsePolyPoly(const TEmfRecord& record) {
  bool small = IsOneOf(record.Type, {EMR_POLYPOLYLINE16, EMR_POLYPOLYGON16});
  if (!small && !IsOneOf(record.Type, {EMR_POLYPOLYLINE, EMR_POLYPOLYGON})) return std::nullopt;
  TCursor c(record.Data);
  TEmrPolyPoly p;
  p.Type = record.Type;
  p.Bounds = c.Rect();
  std::uint32_t figures = c.U32();
  std::uint32_t total = c.U32();
  if (!c.Fits(figures, 4)) return std::nullopt;
  p.Counts.reserve(figures);
  // Summed in 64 bits so many large counts cannot wrap; counts 3 and 4 require a total of 7, and
  // then 7 points follow.
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < figures; ++i) {
    p.Counts.push_back(c.U32());
    sum += p.Counts.back();
  }
  if (sum != total) return std::nullopt;
  p.Points = Points(c, total, small);
  return Done(c, p);
}

// The points come first, then one type byte per point.
std::optional<TEmrPolyDraw> ParsePolyDraw(const TEmfRecord& record) {
  bool small = record.Type == EMR_POLYDRAW16;
  if (!small && record.Type != EMR_POLYDRAW) return std::nullopt;
  TCursor c(record.Data);
  TEmrPolyDraw p;
  p.Type = record.Type;
  p.Bounds = c.Rect();
  std::uint32_t count = c.U32();
  p.Points = Points(c, count, small);
  // If Points failed, the cursor is already failed and Fits returns false as well.
  if (!c.Fits(count, 1)) return std::nullopt;
  p.Types.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) p.Types.push_back(c.U8());
  return Done(c, p);
}

// Each of these records carries exactly one 32-bit field after the type and size.
std::optional<TEmrValue> ParseValue(const TEmfRecord& record) {
  if (!IsOneOf(
          record.Type,
          {EMR_SETMAPMODE, EMR_SETBKMODE, EMR_SETPOLYFILLMODE, EMR_SETROP2, EMR_SETSTRETCHBLTMODE,
           EMR_SETICMMODE, EMR_SETMITERLIMIT, EMR_SETTEXTALIGN, EMR_SETTEXTCOLOR, EMR_SETBKCOLOR,
           EMR_SETARCDIRECTION, EMR_SETMAPPERFLAGS, EMR_RESTOREDC, EMR_SELECTOBJECT,
           EMR_DELETEOBJECT, EMR_SELECTPALETTE, EMR_SELECTCLIPPATH}))
    return std::nullopt;
  TCursor c(record.Data);
  TEmrValue v;
  v.Type = record.Type;
  v.Value = c.U32();
  return Done(c, v);
}

// These records have no fields; only the 8-byte type and size are required, and extra bytes are
// ignored.
std::optional<TEmrEmpty> ParseEmpty(const TEmfRecord& record) {
  if (!IsOneOf(record.Type, {EMR_SAVEDC, EMR_BEGINPATH, EMR_ENDPATH, EMR_CLOSEFIGURE, EMR_ABORTPATH,
                             EMR_FLATTENPATH, EMR_WIDENPATH, EMR_REALIZEPALETTE, EMR_SETMETARGN}))
    return std::nullopt;
  if (record.Data.size() < 8) return std::nullopt;
  return TEmrEmpty{record.Type};
}

// Each of these records holds one 32-bit point.
std::optional<TEmrPoint> ParsePoint(const TEmfRecord& record) {
  if (!IsOneOf(record.Type,
               {EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX, EMR_SETWINDOWORGEX, EMR_SETVIEWPORTORGEX,
                EMR_SETBRUSHORGEX, EMR_MOVETOEX, EMR_LINETO, EMR_OFFSETCLIPRGN}))
    return std::nullopt;
  TCursor c(record.Data);
  TEmrPoint p;
  p.Type = record.Type;
  p.Point = c.Point();
  return Done(c, p);
}

// Read as XNum, XDenom, YNum, YDenom; no division happens here.
std::optional<TEmrScaleExt> ParseScaleExt(const TEmfRecord& record) {
  if (!IsOneOf(record.Type, {EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX})) return std::nullopt;
  TCursor c(record.Data);
  TEmrScaleExt s;
  s.Type = record.Type;
  s.XNum = c.I32();
  s.XDenom = c.I32();
  s.YNum = c.I32();
  s.YDenom = c.I32();
  return Done(c, s);
}

std::optional<TEmrRect> ParseRect(const TEmfRecord& record) {
  if (!IsOneOf(record.Type, {EMR_RECTANGLE, EMR_ELLIPSE, EMR_INTERSECTCLIPRECT, EMR_EXCLUDECLIPRECT,
                             EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH}))
    return std::nullopt;
  TCursor c(record.Data);
  TEmrRect r;
  r.Type = record.Type;
  r.Rect = c.Rect();
  return Done(c, r);
}

// The bounding box, then the corner ellipse's width and height.
std::optional<TEmrRoundRect> ParseRoundRect(const TEmfRecord& record) {
  if (record.Type != EMR_ROUNDRECT) return std::nullopt;
  TCursor c(record.Data);
  TEmrRoundRect r;
  r.Box = c.Rect();
  r.Corner = c.Size2();
  return Done(c, r);
}

// The bounding box, then the start and end points that bound the arc.
std::optional<TEmrArc> ParseArc(const TEmfRecord& record) {
  if (!IsOneOf(record.Type, {EMR_ARC, EMR_CHORD, EMR_PIE, EMR_ARCTO})) return std::nullopt;
  TCursor c(record.Data);
  TEmrArc a;
  a.Type = record.Type;
  a.Box = c.Rect();
  a.Start = c.Point();
  a.End = c.Point();
  return Done(c, a);
}

// A zero region size means no region follows: HasRegion stays false and only Mode is set.
std::optional<TEmrExtSelectClipRgn> ParseExtSelectClipRgn(const TEmfRecord& record) {
  if (record.Type != EMR_EXTSELECTCLIPRGN) return std::nullopt;
  TCursor c(record.Data);
  TEmrExtSelectClipRgn r;
  std::uint32_t cb = c.U32();
  r.Mode = c.U32();
  if (c.Failed()) return std::nullopt;
  if (cb != 0) {
    std::optional<TEmfRegion> region = Region(c, cb);
    if (!region) return std::nullopt;
    r.HasRegion = true;
    r.Region = std::move(*region);
  }
  return Done(c, r);
}

// The region is required: a zero size fails in Region, which needs at least 32 bytes.
std::optional<TEmrFillRgn> ParseFillRgn(const TEmfRecord& record) {
  if (record.Type != EMR_FILLRGN) return std::nullopt;
  TCursor c(record.Data);
  TEmrFillRgn r;
  r.Bounds = c.Rect();
  std::uint32_t cb = c.U32();
  r.BrushIndex = c.U32();
  if (c.Failed()) return std::nullopt;
  std::optional<TEmfRegion> region = Region(c, cb);
  if (!region) return std::nullopt;
  r.Region = std::move(*region);
  return Done(c, r);
}

std::optional<TEmrXForm> ParseXForm(const TEmfRecord& record) {
  if (!IsOneOf(record.Type, {EMR_SETWORLDTRANSFORM, EMR_MODIFYWORLDTRANSFORM})) return std::nullopt;
  TCursor c(record.Data);
  TEmrXForm x;
  x.Type = record.Type;
  x.XForm = c.XForm();
  // Only the modify form carries a mode after the matrix; for the set form Mode keeps its default.
  if (record.Type == EMR_MODIFYWORLDTRANSFORM) x.Mode = c.U32();
  return Done(c, x);
}

std::optional<TEmrCreatePen> ParseCreatePen(const TEmfRecord& record) {
  if (record.Type != EMR_CREATEPEN) return std::nullopt;
  TCursor c(record.Data);
  TEmrCreatePen p;
  p.Index = c.U32();
  p.Style = c.U32();
  p.Width = c.Point();
  p.Color = c.U32();
  return Done(c, p);
}

// The bitmap references sit between the index and the pen style; a pen without a bitmap has zero
// sizes and resolves to empty parts.
std::optional<TEmrExtCreatePen> ParseExtCreatePen(const TEmfRecord& record) {
  if (record.Type != EMR_EXTCREATEPEN) return std::nullopt;
  TCursor c(record.Data);
  TEmrExtCreatePen p;
  p.Index = c.U32();
  const DibRefs dib = ReadDibRefs(c);
  p.PenStyle = c.U32();
  p.Width = c.U32();
  p.BrushStyle = c.U32();
  p.Color = c.U32();
  p.BrushHatch = c.U32();
  std::uint32_t entries = c.U32();
  if (!c.Fits(entries, 4)) return std::nullopt;
  p.StyleEntries.reserve(entries);
  for (std::uint32_t i = 0; i < entries; ++i) p.StyleEntries.push_back(c.U32());
  if (!ResolveDib(record.Data, dib, p.Bmi, p.Bits)) return std::nullopt;
  return Done(c, p);
}

// Index, style, colour and hatch, four 32-bit fields in that order.
std::optional<TEmrCreateBrushIndirect> ParseCreateBrushIndirect(const TEmfRecord& record) {
  if (record.Type != EMR_CREATEBRUSHINDIRECT) return std::nullopt;
  TCursor c(record.Data);
  TEmrCreateBrushIndirect b;
  b.Index = c.U32();
  b.Style = c.U32();
  b.Color = c.U32();
  b.Hatch = c.U32();
  return Done(c, b);
}

// The cursor check at the end covers every read, so Done is not needed before resolving the
// bitmap.
std::optional<TEmrCreateDibBrush> ParseCreateDibBrush(const TEmfRecord& record) {
  if (!IsOneOf(record.Type, {EMR_CREATEMONOBRUSH, EMR_CREATEDIBPATTERNBRUSHPT}))
    return std::nullopt;
  TCursor c(record.Data);
  TEmrCreateDibBrush b;
  b.Type = record.Type;
  b.Index = c.U32();
  b.Usage = c.U32();
  const DibRefs dib = ReadDibRefs(c);
  if (c.Failed()) return std::nullopt;
  if (!ResolveDib(record.Data, dib, b.Bmi, b.Bits)) return std::nullopt;
  return b;
}

// The logical font takes 5 ints, 8 bytes and a 32-unit face name, 92 bytes; with the type, size
// and index, a record holding only that is 104 bytes long.
std::optional<TEmrExtCreateFontIndirectW> ParseExtCreateFontIndirectW(const TEmfRecord& record) {
  if (record.Type != EMR_EXTCREATEFONTINDIRECTW) return std::nullopt;
  TCursor c(record.Data);
  TEmrExtCreateFontIndirectW f;
  f.Index = c.U32();
  TLogFontW& lf = f.LogFont;
  lf.Height = c.I32();
  lf.Width = c.I32();
  lf.Escapement = c.I32();
  lf.Orientation = c.I32();
  lf.Weight = c.I32();
  lf.Italic = c.U8();
  lf.Underline = c.U8();
  lf.StrikeOut = c.U8();
  lf.CharSet = c.U8();
  lf.OutPrecision = c.U8();
  lf.ClipPrecision = c.U8();
  lf.Quality = c.U8();
  lf.PitchAndFamily = c.U8();
  lf.FaceName = FixedName(c, 32);
  if (c.Failed()) return std::nullopt;
  // The longer forms go on with a 64-unit full name and a 32-unit style name.
  if (c.Room() >= (64 + 32) * 2) {
    f.HasNames = true;
    f.FullName = FixedName(c, 64);
    f.Style = FixedName(c, 32);
  }
  return Done(c, f);
}

// The version and entry count are 16-bit; each entry takes 4 bytes.
std::optional<TEmrCreatePalette> ParseCreatePalette(const TEmfRecord& record) {
  if (record.Type != EMR_CREATEPALETTE) return std::nullopt;
  TCursor c(record.Data);
  TEmrCreatePalette p;
  p.Index = c.U32();
  p.Version = c.U16();
  std::uint16_t count = c.U16();
  if (!c.Fits(count, 4)) return std::nullopt;
  p.Entries.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) p.Entries.push_back(c.U32());
  return Done(c, p);
}

// Returns a view into the record rather than a copy, so it is valid only while the metafile's
// bytes live.
std::optional<TEmrGdiComment> ParseGdiComment(const TEmfRecord& record) {
  if (record.Type != EMR_GDICOMMENT) return std::nullopt;
  TCursor c(record.Data);
  std::uint32_t cb = c.U32();
  if (!c.Fits(cb, 1)) return std::nullopt;
  return TEmrGdiComment{record.Data.subspan(c.Pos(), cb)};
}

// The string and spacing offsets count from the record's start. The clip rectangle is stored only
// when ETO_NO_RECT is clear, so offDx sits 16 bytes earlier when it is set.
std::optional<TEmrExtTextOut> ParseExtTextOut(const TEmfRecord& record) {
  if (!IsOneOf(record.Type, {EMR_EXTTEXTOUTA, EMR_EXTTEXTOUTW})) return std::nullopt;
  TCursor c(record.Data);
  TEmrExtTextOut t;
  t.Wide = record.Type == EMR_EXTTEXTOUTW;
  t.Bounds = c.Rect();
  t.GraphicsMode = c.U32();
  t.ExScale = c.F32();
  t.EyScale = c.F32();
  t.Reference = c.Point();
  std::uint32_t nChars = c.U32();
  std::uint32_t offString = c.U32();
  t.Options = c.U32();
  if ((t.Options & ETO_NO_RECT) == 0) t.Rect = c.Rect();
  std::uint32_t offDx = c.U32();
  if (c.Failed()) return std::nullopt;
  if (nChars != 0) {
    std::size_t unit = t.Wide ? 2 : 1;
    c.Seek(offString);
    if (!c.Fits(nChars, unit)) return std::nullopt;
    t.Chars.reserve(nChars);
    for (std::uint32_t i = 0; i < nChars; ++i)
      t.Chars.push_back(t.Wide ? static_cast<char16_t>(c.U16()) : static_cast<char16_t>(c.U8()));
    if (offDx != 0) {
      // With ETO_PDY each character has an x and a y advance: 5 characters give 10 values. The
      // 64-bit product cannot wrap.
      std::uint64_t count = (t.Options & ETO_PDY) != 0 ? std::uint64_t{nChars} * 2 : nChars;
      c.Seek(offDx);
      if (!c.Fits(count, 4)) return std::nullopt;
      t.Dx.reserve(static_cast<std::size_t>(count));
      for (std::uint64_t i = 0; i < count; ++i) t.Dx.push_back(c.I32());
    }
  }
  return Done(c, t);
}

// Accepts only the wide record, so a caller can ask for one form.
std::optional<TEmrExtTextOut> ParseExtTextOutW(const TEmfRecord& record) {
  if (record.Type != EMR_EXTTEXTOUTW) return std::nullopt;
  return ParseExtTextOut(record);
}

// Accepts only the narrow record.
std::optional<TEmrExtTextOut> ParseExtTextOutA(const TEmfRecord& record) {
  if (record.Type != EMR_EXTTEXTOUTA) return std::nullopt;
  return ParseExtTextOut(record);
}

namespace {

// The part EMR_BITBLT, EMR_STRETCHBLT and EMR_MASKBLT share, up to cbBitsSrc.
bool ReadBltCore(TCursor& c, TEmfBytes data, TEmrBitBlt& b) {
  // Leaves the cursor after cbBitsSrc, where stretch and mask records continue with their own
  // fields.
  b.Bounds = c.Rect();
  b.XDest = c.I32();
  b.YDest = c.I32();
  b.CxDest = c.I32();
  b.CyDest = c.I32();
  b.Rop = c.U32();
  b.XSrc = c.I32();
  b.YSrc = c.I32();
  b.XFormSrc = c.XForm();
  b.BkColorSrc = c.U32();
  b.UsageSrc = c.U32();
  const DibRefs dib = ReadDibRefs(c);
  if (c.Failed()) return false;
  if (!ResolveDib(data, dib, b.Bmi, b.Bits)) return false;
  return true;
}

}  // namespace

std::optional<TEmrBitBlt> ParseBitBlt(const TEmfRecord& record) {
  if (!IsOneOf(record.Type, {EMR_BITBLT, EMR_STRETCHBLT})) return std::nullopt;
  TCursor c(record.Data);
  TEmrBitBlt b;
  b.Type = record.Type;
  if (!ReadBltCore(c, record.Data, b)) return std::nullopt;
  // Only the stretch form stores a source size; a plain blit copies the destination size, giving a
  // 1:1 copy.
  if (record.Type == EMR_STRETCHBLT) {
    b.CxSrc = c.I32();
    b.CySrc = c.I32();
  } else {
    b.CxSrc = b.CxDest;
    b.CySrc = b.CyDest;
  }
  return Done(c, b);
}

// The mask's position, usage and its own bitmap pair follow the shared part.
std::optional<TEmrMaskBlt> ParseMaskBlt(const TEmfRecord& record) {
  if (record.Type != EMR_MASKBLT) return std::nullopt;
  TCursor c(record.Data);
  TEmrMaskBlt m;
  m.Blt.Type = EMR_MASKBLT;
  if (!ReadBltCore(c, record.Data, m.Blt)) return std::nullopt;
  m.Blt.CxSrc = m.Blt.CxDest;
  m.Blt.CySrc = m.Blt.CyDest;
  m.XMask = c.I32();
  m.YMask = c.I32();
  m.UsageMask = c.U32();
  const DibRefs dib = ReadDibRefs(c);
  if (c.Failed()) return std::nullopt;
  if (!ResolveDib(record.Data, dib, m.MaskBmi, m.MaskBits)) return std::nullopt;
  return m;
}

// Here the bitmap references come before the usage and the scan-line fields.
std::optional<TEmrSetDiBitsToDevice> ParseSetDiBitsToDevice(const TEmfRecord& record) {
  if (record.Type != EMR_SETDIBITSTODEVICE) return std::nullopt;
  TCursor c(record.Data);
  TEmrSetDiBitsToDevice s;
  s.Bounds = c.Rect();
  s.XDest = c.I32();
  s.YDest = c.I32();
  s.XSrc = c.I32();
  s.YSrc = c.I32();
  s.CxSrc = c.I32();
  s.CySrc = c.I32();
  const DibRefs dib = ReadDibRefs(c);
  s.UsageSrc = c.U32();
  s.StartScan = c.U32();
  s.NumScans = c.U32();
  if (c.Failed()) return std::nullopt;
  if (!ResolveDib(record.Data, dib, s.Bmi, s.Bits)) return std::nullopt;
  return s;
}

// Here the bitmap references come before usage and raster operation, and the destination size
// comes last.
std::optional<TEmrStretchDiBits> ParseStretchDiBits(const TEmfRecord& record) {
  if (record.Type != EMR_STRETCHDIBITS) return std::nullopt;
  TCursor c(record.Data);
  TEmrStretchDiBits s;
  s.Bounds = c.Rect();
  s.XDest = c.I32();
  s.YDest = c.I32();
  s.XSrc = c.I32();
  s.YSrc = c.I32();
  s.CxSrc = c.I32();
  s.CySrc = c.I32();
  const DibRefs dib = ReadDibRefs(c);
  s.UsageSrc = c.U32();
  s.Rop = c.U32();
  s.CxDest = c.I32();
  s.CyDest = c.I32();
  if (c.Failed()) return std::nullopt;
  if (!ResolveDib(record.Data, dib, s.Bmi, s.Bits)) return std::nullopt;
  return s;
}
