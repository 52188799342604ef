// Reading enhanced metafiles: a bounds-checked walk over the records of an EMF byte stream and
// typed parsers that turn one record into its struct (EmfRecords.h).
//
// Two tiers of checking. EnumerateEmf checks the structure (the header, and that every record's
// size is sane and inside the data) and raises EEmfError, naming the record index and byte offset,
// when it is not: nothing after a broken record can be trusted. The typed parsers check one
// record's contents (every count and offset against the record's own size) and return nullopt
// when the record is not of their type or does not hold together; a caller skips such a record.
// Nothing is allocated beyond what the record's size can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "EmfRecords.h"

// A metafile that cannot be enumerated. RecordIndex is the 0-based index of the offending record
// (0 is the header), Offset its byte offset in the data.
class EEmfError : public std::runtime_error {
 public:
  EEmfError(const std::string& what, std::size_t recordIndex, std::size_t offset);
  std::size_t RecordIndex() const { return recordIndex_; }
  std::size_t Offset() const { return offset_; }

 private:
  std::size_t recordIndex_;
  std::size_t offset_;
};

// One record as EnumerateEmf hands it out. Data is the whole record, its Type and Size fields
// included, so offsets stored in the record (which count from the record's start) index Data
// directly. Data points into the enumerated buffer.
struct TEmfRecord {
  std::uint32_t Type = 0;
  std::size_t Index = 0;
  std::size_t Offset = 0;
  TEmfBytes Data;
};

using TEmfRecordCallback = std::function<void(const TEmfRecord&)>;

// Checks the header and calls callback for every record in order, the header first and EMR_EOF
// last; bytes after EMR_EOF or beyond the header's byte count are ignored. Returns the number of
// records seen. Throws EEmfError for a missing or malformed header, a record whose size is below
// 8, not a multiple of 4 or runs past the end, and a metafile without EMR_EOF. Exceptions thrown
// by the callback pass through.
std::size_t EnumerateEmf(TEmfBytes emf, const TEmfRecordCallback& callback);

// The header of a metafile, checked as EnumerateEmf checks it. Throws EEmfError.
TEmrHeader ReadEmfHeader(TEmfBytes emf);

// --- Typed parsers: nullopt when the record has another type or does not hold together ---

std::optional<TEmrHeader> ParseHeader(const TEmfRecord& record);
std::optional<TEmrEof> ParseEof(const TEmfRecord& record);
std::optional<TEmrPoly> ParsePoly(const TEmfRecord& record);
std::optional<TEmrPolyPoly> ParsePolyPoly(const TEmfRecord& record);
std::optional<TEmrPolyDraw> ParsePolyDraw(const TEmfRecord& record);
std::optional<TEmrValue> ParseValue(const TEmfRecord& record);
std::optional<TEmrEmpty> ParseEmpty(const TEmfRecord& record);
std::optional<TEmrPoint> ParsePoint(const TEmfRecord& record);
std::optional<TEmrScaleExt> ParseScaleExt(const TEmfRecord& record);
std::optional<TEmrRect> ParseRect(const TEmfRecord& record);
std::optional<TEmrRoundRect> ParseRoundRect(const TEmfRecord& record);
std::optional<TEmrArc> ParseArc(const TEmfRecord& record);
std::optional<TEmrExtSelectClipRgn> ParseExtSelectClipRgn(const TEmfRecord& record);
std::optional<TEmrFillRgn> ParseFillRgn(const TEmfRecord& record);
std::optional<TEmrXForm> ParseXForm(const TEmfRecord& record);
std::optional<TEmrCreatePen> ParseCreatePen(const TEmfRecord& record);
std::optional<TEmrExtCreatePen> ParseExtCreatePen(const TEmfRecord& record);
std::optional<TEmrCreateBrushIndirect> ParseCreateBrushIndirect(const TEmfRecord& record);
std::optional<TEmrCreateDibBrush> ParseCreateDibBrush(const TEmfRecord& record);
std::optional<TEmrExtCreateFontIndirectW> ParseExtCreateFontIndirectW(const TEmfRecord& record);
std::optional<TEmrCreatePalette> ParseCreatePalette(const TEmfRecord& record);
std::optional<TEmrGdiComment> ParseGdiComment(const TEmfRecord& record);
std::optional<TEmrExtTextOut> ParseExtTextOut(const TEmfRecord& record);
std::optional<TEmrBitBlt> ParseBitBlt(const TEmfRecord& record);
std::optional<TEmrMaskBlt> ParseMaskBlt(const TEmfRecord& record);
std::optional<TEmrSetDiBitsToDevice> ParseSetDiBitsToDevice(const TEmfRecord& record);
std::optional<TEmrStretchDiBits> ParseStretchDiBits(const TEmfRecord& record);

// ParseExtTextOut restricted to one of the two text record types.
std::optional<TEmrExtTextOut> ParseExtTextOutW(const TEmfRecord& record);
std::optional<TEmrExtTextOut> ParseExtTextOutA(const TEmfRecord& record);

// A record view over bytes that hold exactly one record (tests and tools): Type from the first
// four bytes, Index and Offset 0. Data shorter than 8 bytes gives Type 0.
TEmfRecord RecordView(TEmfBytes bytes);
