#pragma once
// A set of pixels of a bitmap, one bit each, painted in one colour in memory
// order: many scattered writes of one colour, such as a trail's, become a pass
// over the rows that writes each pixel once.

#include <cstdint>
#include <vector>

namespace talvenor {

class TPixelSet {
 public:
  /// An empty set for a Width x Height bitmap.
  TPixelSet(int Width, int Height)
      : Width(Width),
        Height(Height),
        WordsPerRow((Width + 63) / 64),
        Words(static_cast<std::size_t>(WordsPerRow) * Height, 0) {}

  /// Adds the pixels (Columns[I], Rows[I]) for I from 0 to Count - 1, all of
  /// them inside the bitmap, without a test per pixel.
  void AddRun(const std::int32_t* Columns, const std::int32_t* Rows, int Count);

  void Clear();

  /// Sets every pixel of the set to Color, row by row, on a bitmap of the set's size.
  void Paint(std::vector<std::uint32_t>& Pixels, std::uint32_t Color) const;

 private:
  int Width, Height, WordsPerRow;
  std::vector<std::uint64_t> Words;
  bool Any = false;
};

}  // namespace talvenor
