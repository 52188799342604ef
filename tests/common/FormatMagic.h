// How each export format's files begin, taken from the formats' own definitions, so a test can
// tell that a file is what its name says. Keyed by the registry's format names
// (workflow/ExportFormats.h); a registered format missing here fails the format tests.
#pragma once

#include <string>
#include <string_view>

struct TFormatMagic {
  const char* Format;
  std::string_view Bytes;
};

inline constexpr TFormatMagic kFormatMagic[] = {
    {"html", "<!DOCTYPE"},
    {"rtf", "{\\rtf1"},
    {"pdf", "%PDF-1.4\r\n"},
    {"bmp", "BM"},
    {"png", "\x89PNG\r\n\x1A\n"},
    {"jpeg", "\xFF\xD8\xFF"},
    {"svg", "<?xml version=\"1.0\""},
    {"xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"},               // compound file signature
    {"wk1", std::string_view("\x00\x00\x02\x00\x04\x04", 6)},  // BOF record, version 0x0404
    {"wb1", std::string_view("\x00\x00\x02\x00\x01\x10", 6)},  // BOF record, version 0x1001
};

// The bytes a file of the format starts with; empty when the table does not know the format.
inline std::string_view FormatMagic(std::string_view format) {
  for (const auto& m : kFormatMagic)
    if (format == m.Format) return m.Bytes;
  return {};
}
