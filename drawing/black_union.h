#pragma once
// The union of many black figures, composed as bits and painted once. Where
// every pixel that a sequence of drawing calls paints is black, the calls'
// order does not matter, and each pixel of the union need be written only once.
//
// The bits are kept in tiles of 8 x 8 pixels, one 64-bit word each. A figure of
// a size met before is laid down from its tile pattern for the figure's offset
// within a tile, worked out once: a circle a hundred pixels across then costs
// some seventy word operations instead of three hundred pixel writes.

#include <array>
#include <cstdint>
#include <vector>

#include "drawing/ellipse_shape.h"

namespace talvenor {

class TBlackUnion {
 public:
  /// An empty union for a Width x Height bitmap.
  TBlackUnion(int Width, int Height);

  void Clear();

  /// Adds the pixels that TCanvas::Ellipse paints for the box of columns X1 to
  /// X2 - 1 and rows Y1 to Y2 - 1 (X1 < X2, Y1 < Y2) with a pen PenWidth wide
  /// and, if Filled, a solid brush. Rows supplies the rows of large figures.
  void AddEllipse(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2, int PenWidth, bool Filled,
                  TEllipseShapeCache& Rows);

  /// Paints every pixel of the union black on a bitmap of the union's size.
  void PaintBlack(std::vector<std::uint32_t>& Pixels) const;

 private:
  static constexpr int TileSide = 8;
  static constexpr int TileShift = 3;
  // Tiles kept around the bitmap, so that figures standing partly outside it
  // are laid down without a check per word.
  static constexpr int PadTiles = 8;
  // Figures larger than this, or whose pattern would need more words per
  // offset, are composed row by row instead.
  static constexpr std::int64_t LargestPatterned = 1024;
  static constexpr int WidestPatternedPen = 255;
  static constexpr std::size_t MostWordsPerPhase = 1024;
  static constexpr int Phases = TileSide * TileSide;

  /// A figure's size, pen and brush in one word, for a quick search.
  static std::uint64_t PatternKey(std::int64_t Width, std::int64_t Height, int PenWidth, bool Filled) {
    return static_cast<std::uint64_t>(Width) | static_cast<std::uint64_t>(Height) << 16 |
           static_cast<std::uint64_t>(PenWidth) << 32 | static_cast<std::uint64_t>(Filled) << 48;
  }

  struct TPattern {
    std::int64_t Width = -1, Height = -1;
    int PenWidth = 0;
    bool Filled = false;
    bool Tiled = false;  ///< false for a figure composed row by row
    std::int64_t MinDx = 0, MaxDx = 0, MinDy = 0, MaxDy = 0;  ///< bounds of every phase's tiles
    /// Phase P's words are those from PhaseStart[P] to PhaseStart[P + 1] - 1:
    /// their bits, and where they go, from the tile holding the box's top-left
    /// pixel, as an offset in the grid (Dy * GridWidth + Dx) and as Dx and Dy.
    std::array<std::uint32_t, Phases + 1> PhaseStart{};
    std::vector<std::uint64_t> Bits;
    std::vector<std::int32_t> Offsets;
    std::vector<std::int16_t> Dxs, Dys;
  };

  const TPattern& PatternFor(std::int64_t Width, std::int64_t Height, int PenWidth, bool Filled);
  void BuildPattern(TPattern& Pattern) const;
  /// Sets the bits of columns Left to Right of row Y, clipped to the bitmap.
  void AddSpan(std::int64_t Y, std::int64_t Left, std::int64_t Right);

  int BitmapWidth, BitmapHeight;
  int GridWidth, GridHeight;
  std::vector<std::uint64_t> Tiles;
  std::array<TPattern, 24> Patterns;
  std::array<std::uint64_t, 24> PatternKeys{};  ///< 0 for a pattern not yet made
  std::size_t NextPattern = 0;
  /// Per hash of a key, the pattern last found for it: most lookups end there.
  std::array<std::uint8_t, 64> LastFound{};
};

}  // namespace talvenor
