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
      : Width(Width), Height(Height), WordsPerRow((Width + 63) / 64), Words(static_cast<std::size_t>(WordsPerRow) * Height, 0) {}

  /// Adds the pixel (X, Y); one outside the bitmap is ignored.
  void Add(std::int32_t X, std::int32_t Y) {
    if (static_cast<std::uint32_t>(X) >= static_cast<std::uint32_t>(Width) ||
        static_cast<std::uint32_t>(Y) >= static_cast<std::uint32_t>(Height))
      return;
    Words[static_cast<std::size_t>(Y) * WordsPerRow + (static_cast<std::uint32_t>(X) >> 6)] |= std::uint64_t{1} << (X & 63);
    Any = true;
  }

  /// Adds the pixels (Columns[I], Rows[I]) for I from 0 to Count - 1, all of
  /// them inside the bitmap, most of them next to the one before: the bits of
  /// one word are gathered before the word is written.
  void AddRun(const std::int32_t* Columns, const std::int32_t* Rows, int Count);

  bool Empty() const { return !Any; }
  void Clear();

  /// Sets every pixel of the set to Color, row by row, on a bitmap of the set's size.
  void Paint(std::vector<std::uint32_t>& Pixels, std::uint32_t Color) const;

 private:
  int Width, Height, WordsPerRow;
  std::vector<std::uint64_t> Words;
  bool Any = false;
};

}  // namespace talvenor
