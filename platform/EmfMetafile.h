// Stand-ins for the platform's metafile objects: TMetafile holds a finished enhanced metafile's
// bytes and its size in pixels; TMetafileCanvas records into one and hands the bytes over when it
// is closed or destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EmfWriter.h"

class TMetafile {
 public:
  // Size in pixels at ScreenPPI. Set before drawing; LoadFromFile and SetBytes derive it from
  // the header's frame.
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width) { width_ = width; }
  void SetHeight(int height) { height_ = height; }

  bool Empty() const { return bytes_.empty(); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  // Takes a complete metafile; its header is checked (EEmfError) and gives Width and Height.
  void SetBytes(std::vector<std::uint8_t> bytes);
  void Clear() { bytes_.clear(); }

  // Writes the bytes as a .emf file (EFileError on failure); an empty metafile is an
  // InternalError, as there is nothing valid to write.
  void SaveToFile(const std::string& fileName) const;
  // Reads a .emf file: EFileError when it cannot be read, EEmfError when its header is bad.
  void LoadFromFile(const std::string& fileName);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// A recording canvas for a metafile of the metafile's current Width and Height. Close() (or the
// destructor, if Close was not called) finishes the recording and stores it in the metafile.
class TMetafileCanvas : public TEmfWriter {
 public:
  explicit TMetafileCanvas(TMetafile& metafile);
  ~TMetafileCanvas();
  TMetafileCanvas(const TMetafileCanvas&) = delete;
  TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

  void Close();

 private:
  TMetafile& metafile_;
  bool closed_ = false;
};
