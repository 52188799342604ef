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

bool Compress(JpegJob& job, const TBitmap& bitmap, int quality, std::vector<JSAMPLE>& row) {
  job.cinfo.err = jpeg_std_error(&job.err.mgr);
  job.err.mgr.error_exit = OnJpegError;
  if (setjmp(job.err.jump)) return false;
  jpeg_create_compress(&job.cinfo);
  jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);
  job.cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
  job.cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
  job.cinfo.input_components = 3;
  job.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&job.cinfo);
  jpeg_set_quality(&job.cinfo, quality, TRUE);
  jpeg_start_compress(&job.cinfo, TRUE);
  while (job.cinfo.next_scanline < job.cinfo.image_height) {
    const int y = static_cast<int>(job.cinfo.next_scanline);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const auto rgb = static_cast<std::uint32_t>(bitmap.Pixel(x, y));
      row[3 * static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(rgb & 0xFF);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<JSAMPLE>((rgb >> 8) & 0xFF);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<JSAMPLE>((rgb >> 16) & 0xFF);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&job.cinfo, rows, 1);
  }
  jpeg_finish_compress(&job.cinfo);
  return true;
}

}  // namespace

std::string EncodeJpeg(const TBitmap& bitmap, int quality) {
  if (bitmap.Empty()) throw EBitmapError("JPEG encoding: the bitmap is empty");
  std::vector<JSAMPLE> row(3 * static_cast<std::size_t>(bitmap.Width()));
  JpegJob job;
  const bool ok = Compress(job, bitmap, std::clamp(quality, 1, 100), row);
  std::string out;
  if (ok) out.assign(reinterpret_cast<const char*>(job.buffer), job.size);
  jpeg_destroy_compress(&job.cinfo);
  std::free(job.buffer);
  if (!ok) throw EBitmapError(std::string("JPEG encoding failed: ") + job.err.message);
  return out;
}
