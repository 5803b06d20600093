/*
 * Keeps a set of pixels as bits, 64 columns to a word with each row starting on a fresh word, and
 * paints it in one pass. Any lets Clear and Paint skip an empty set.
 */
#include "drawing/pixel_set.h"

#include <algorithm>

namespace talvenor {

void TPixelSet::Clear() {
  if (Any) std::fill(Words.begin(), Words.end(), 0);
  Any = false;
}

void TPixelSet::AddRun(const std::int32_t* Columns, const std::int32_t* Rows, int Count) {
  std::uint64_t* Out = Words.data();
  const auto PerRow = static_cast<std::size_t>(WordsPerRow);
  for (int I = 0; I < Count; ++I) {
    // With 130 columns a row takes 3 words, so column 70 of row 2 is bit 6 of word 7.
    const std::size_t Word = static_cast<std::size_t>(Rows[I]) * PerRow + (static_cast<std::uint32_t>(Columns[I]) >> 6);
    Out[Word] |= std::uint64_t{1} << (Columns[I] & 63);
  }
  Any = Any || Count > 0;
}

void TPixelSet::Paint(std::vector<std::uint32_t>& Pixels, std::uint32_t Color) const {
  if (!Any) return;
  for (int Y = 0; Y < Height; ++Y) {
    const std::uint64_t* Row = Words.data() + static_cast<std::size_t>(Y) * WordsPerRow;
    std::uint32_t* Out = Pixels.data() + static_cast<std::size_t>(Y) * Width;
    for (int Word = 0; Word < WordsPerRow; ++Word)
      for (std::uint64_t Bits = Row[Word]; Bits != 0; Bits &= Bits - 1) Out[Word * 64 + __builtin_ctzll(Bits)] = Color;
  }
}

}  // namespace talvenor
