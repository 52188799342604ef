#include "JpegImage.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// libjpeg reports fatal errors through a callback that must not return; the jump brings the
// encoder back here, where the error becomes an exception outside libjpeg's frames.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Everything the compressor touches after setjmp lives here, so no C++ object with a
// destructor is skipped by the jump.
struct JpegJob {
  jpeg_compress_struct cinfo{};
  JpegError err{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

// Row y of the bitmap as samples: R, G, B per pixel, or one grey value per pixel. 24- and 32-bit
// rows are read straight from the bitmap's bytes (B, G, R order).
void FillRow(const TBitmap& bitmap, int y, bool grayscale, std::vector<JSAMPLE>& row) {
  const auto format = bitmap.PixelFormat();
  const std::uint8_t* line = bitmap.ScanLine(y);
  for (int x = 0; x < bitmap.Width(); ++x) {
    std::uint32_t r, g, b;
    if (format == pf24bit || format == pf32bit) {
      const std::size_t at = static_cast<std::size_t>(x) * (format == pf24bit ? 3 : 4);
      b = line[at];
      g = line[at + 1];
      r = line[at + 2];
    } else {
      const auto rgb = static_cast<std::uint32_t>(bitmap.Pixel(x, y));
      r = rgb & 0xFF;
      g = (rgb >> 8) & 0xFF;
      b = (rgb >> 16) & 0xFF;
    }
    const auto i = static_cast<std::size_t>(x);
    if (grayscale) {
      // ITU-R BT.601 luma, the weights JFIF's YCbCr uses.
      row[i] = static_cast<JSAMPLE>((299 * r + 587 * g + 114 * b + 500) / 1000);
    } else {
      row[3 * i] = static_cast<JSAMPLE>(r);
      row[3 * i + 1] = static_cast<JSAMPLE>(g);
      row[3 * i + 2] = static_cast<JSAMPLE>(b);
    }
  }
}

bool Compress(JpegJob& job, const TBitmap& bitmap, const TJpegOptions& options,
              std::vector<JSAMPLE>& row) {
  job.cinfo.err = jpeg_std_error(&job.err.mgr);
  job.err.mgr.error_exit = OnJpegError;
  if (setjmp(job.err.jump)) return false;
  jpeg_create_compress(&job.cinfo);
  jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);
  job.cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
  job.cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
  job.cinfo.input_components = options.Grayscale ? 1 : 3;
  job.cinfo.in_color_space = options.Grayscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&job.cinfo);
  jpeg_set_quality(&job.cinfo, std::clamp(options.Quality, 1, 100), TRUE);
  if (options.Progressive) jpeg_simple_progression(&job.cinfo);
  jpeg_start_compress(&job.cinfo, TRUE);
  while (job.cinfo.next_scanline < job.cinfo.image_height) {
    FillRow(bitmap, static_cast<int>(job.cinfo.next_scanline), options.Grayscale, row);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&job.cinfo, rows, 1);
  }
  jpeg_finish_compress(&job.cinfo);
  return true;
}

}  // namespace

std::string EncodeJpeg(const TBitmap& bitmap, int quality) {
  TJpegOptions options;
  options.Quality = quality;
  return EncodeJpeg(bitmap, options);
}

std::string EncodeJpeg(const TBitmap& bitmap, const TJpegOptions& options) {
  if (bitmap.Empty()) throw EBitmapError("JPEG encoding: the bitmap is empty");
  std::vector<JSAMPLE> row(3 * static_cast<std::size_t>(bitmap.Width()));
  JpegJob job;
  const bool ok = Compress(job, bitmap, options, row);
  std::string out;
  if (ok) out.assign(reinterpret_cast<const char*>(job.buffer), job.size);
  jpeg_destroy_compress(&job.cinfo);
  std::free(job.buffer);
  if (!ok) throw EBitmapError(std::string("JPEG encoding failed: ") + job.err.message);
  return out;
}
