/*
 * Gathers figures as bits in a padded grid of tiles, then turns the set bits into black pixels in
 * one pass. Small figures are laid down by OR-ing the words of a stored pattern, which is built
 * when its size is first asked for; larger ones go in row by row. A union starts with Clear, takes
 * its figures and ends with PaintBlack. Patterns outlive Clear, so later unions reuse them.
 */
#include "drawing/black_union.h"

#include <algorithm>

namespace talvenor {
namespace {

// The bits of columns From to To (0 <= From <= To <= 7) of one tile row.
std::uint64_t RowBits(std::int64_t From, std::int64_t To) {
  // Columns 2 to 4 give ((1 << 3) - 1) << 2 = 28, which is bits 2, 3 and 4. The lowest bit is the
  // leftmost column.
  return ((std::uint64_t{1} << (To - From + 1)) - 1) << From;
}

// Per tile row of bits, the masks that clear the pixels whose bits are set.
struct TClearMasks {
  std::uint32_t Masks[256][8];
};

// Byte 5 has bits 0 and 2 set, so its masks 0 and 2 are zero and the other six keep their pixels.
constexpr TClearMasks MakeClearMasks() {
  TClearMasks Table{};
  for (unsigned Byte = 0; Byte < 256; ++Byte)
    for (unsigned Bit = 0; Bit < 8; ++Bit) Table.Masks[Byte][Bit] = (Byte >> Bit) & 1U ? 0U : 0xFFFFFFFFU;
  return Table;
}

constexpr TClearMasks ClearMasks = MakeClearMasks();
constexpr std::uint32_t clBlackPixel = 0;
// Tiles with at most this many pixels are painted pixel by pixel.
constexpr int SparseTileBits = 12;

}  // namespace

// A bitmap 369 wide needs 47 tiles across, the last one partly used, and 16 more of padding make a
// grid 63 wide.
TBlackUnion::TBlackUnion(int Width, int Height)
    : BitmapWidth(Width),
      BitmapHeight(Height),
      GridWidth((Width + TileSide - 1) / TileSide + 2 * PadTiles),
      GridHeight((Height + TileSide - 1) / TileSide + 2 * PadTiles),
      Tiles(static_cast<std::size_t>(GridWidth) * GridHeight, 0) {}

void TBlackUnion::Clear() { std::fill(Tiles.begin(), Tiles.end(), 0); }

void TBlackUnion::AddSpan(std::int64_t Y, std::int64_t Left, std::int64_t Right) {
  if (Y < 0 || Y >= BitmapHeight) return;
  Left = std::max<std::int64_t>(Left, 0);
  Right = std::min<std::int64_t>(Right, BitmapWidth - 1);
  std::uint64_t* Row = Tiles.data() + ((Y >> TileShift) + PadTiles) * GridWidth + PadTiles;
  // Each tile row takes eight bits of the word: bitmap row 10 is row 2 of its tile and starts at
  // bit 16.
  const int Shift = static_cast<int>(Y & (TileSide - 1)) * TileSide;
  // Cuts the span at tile borders: columns 5 to 18 become 5 to 7 of tile 0, all of tile 1 and 0 to
  // 2 of tile 2. A span left empty by the clipping never enters the loop.
  for (std::int64_t X = Left; X <= Right;) {
    const std::int64_t Tile = X >> TileShift;
    const std::int64_t End = std::min(Right, Tile * TileSide + TileSide - 1);
    Row[Tile] |= RowBits(X - Tile * TileSide, End - Tile * TileSide) << Shift;
    X = End + 1;
  }
}

// Reduces the figure to runs relative to its box, then draws them into a scratch grid once for
// each of the 64 offsets within a tile and keeps the non-zero words. The stored offsets contain
// GridWidth, so a pattern fits only this union's grid.
void TBlackUnion::BuildPattern(TPattern& Pattern) const {
  const TEllipseShape Shape(Pattern.Width, Pattern.Height, Pattern.PenWidth);
  struct TRun {
    std::int64_t Y, Left, Right;
  };
  std::vector<TRun> Runs;
  std::int64_t MinX = 0, MaxX = 0;
  for (std::int64_t Y = Shape.FirstRow(); Y <= Shape.LastRow(); ++Y)
    ForEachRowSpan(Shape.Row(Y), Pattern.Filled, [&](std::int64_t Left, std::int64_t Right, bool) {
      if (Left > Right) return;
      if (Runs.empty()) MinX = Left, MaxX = Right;
      MinX = std::min(MinX, Left), MaxX = std::max(MaxX, Right);
      Runs.push_back({Y, Left, Right});
    });
  // The slot may hold an older pattern. Tiled stays false until all offsets are done, so that an
  // early return leaves the figure to be composed row by row.
  Pattern.Tiled = false;
  Pattern.Bits.clear(), Pattern.Offsets.clear(), Pattern.Dxs.clear(), Pattern.Dys.clear();
  // A figure without pixels counts as tiled with no words, so AddEllipse adds nothing and stops
  // there.
  if (Runs.empty()) {
    Pattern.Tiled = true;
    Pattern.PhaseStart.fill(0);
    return;
  }
  // Offsets within a tile add 0 to 7 to every coordinate.
  Pattern.MinDx = MinX >> TileShift, Pattern.MaxDx = (MaxX + TileSide - 1) >> TileShift;
  // Runs were collected from top to bottom, so the first and last give the row bounds. Rows -1 to
  // 20 give tiles -1 to 3, the shift rounding down for negative rows too.
  Pattern.MinDy = Runs.front().Y >> TileShift, Pattern.MaxDy = (Runs.back().Y + TileSide - 1) >> TileShift;
  const std::int64_t ScratchWidth = Pattern.MaxDx - Pattern.MinDx + 1;
  std::vector<std::uint64_t> Scratch(static_cast<std::size_t>(ScratchWidth * (Pattern.MaxDy - Pattern.MinDy + 1)));
  for (int Phase = 0; Phase < Phases; ++Phase) {
    const int Px = Phase % TileSide, Py = Phase / TileSide;
    std::fill(Scratch.begin(), Scratch.end(), 0);
    for (const TRun& Run : Runs) {
      const std::int64_t Y = Run.Y + Py;
      // MinDx is taken off here so that adding a tile column, which may be negative, gives an
      // index into Scratch.
      const std::int64_t RowStart = ((Y >> TileShift) - Pattern.MinDy) * ScratchWidth - Pattern.MinDx;
      const int Shift = static_cast<int>(Y & (TileSide - 1)) * TileSide;
      for (std::int64_t X = Run.Left + Px; X <= Run.Right + Px;) {
        const std::int64_t Tile = X >> TileShift;
        const std::int64_t End = std::min(Run.Right + Px, Tile * TileSide + TileSide - 1);
        Scratch[static_cast<std::size_t>(RowStart + Tile)] |= RowBits(X - Tile * TileSide, End - Tile * TileSide) << Shift;
        X = End + 1;
      }
    }
    Pattern.PhaseStart[Phase] = static_cast<std::uint32_t>(Pattern.Bits.size());
    for (std::size_t I = 0; I < Scratch.size(); ++I) {
      if (Scratch[I] == 0) continue;
      // Undoes the scratch indexing to get the tile's place relative to the box's first tile.
      const auto Dx = static_cast<std::int64_t>(I % ScratchWidth) + Pattern.MinDx;
      const auto Dy = static_cast<std::int64_t>(I / ScratchWidth) + Pattern.MinDy;
      Pattern.Bits.push_back(Scratch[I]);
      Pattern.Offsets.push_back(static_cast<std::int32_t>(Dy * GridWidth + Dx));
      Pattern.Dxs.push_back(static_cast<std::int16_t>(Dx));
      Pattern.Dys.push_back(static_cast<std::int16_t>(Dy));
    }
    // Only the first offset is measured, before the work for the other 63 is spent; those may need
    // somewhat more words.
    if (Phase == 0 && Pattern.Bits.size() > MostWordsPerPhase) {
      Pattern.Bits.clear(), Pattern.Offsets.clear(), Pattern.Dxs.clear(), Pattern.Dys.clear();
      return;
    }
  }
  // The closing entry gives the last offset its end, as AddEllipse reads PhaseStart[Phase + 1].
  Pattern.PhaseStart[Phases] = static_cast<std::uint32_t>(Pattern.Bits.size());
  Pattern.Tiled = true;
}

// Slots are refilled in turn, so a 25th distinct figure displaces the one made first, however
// often it is used. The returned reference therefore holds its figure only until the slot is
// refilled.
const TBlackUnion::TPattern& TBlackUnion::PatternFor(std::int64_t Width, std::int64_t Height, int PenWidth, bool Filled) {
  const std::uint64_t Key = PatternKey(Width, Height, PenWidth, Filled);
  // The top 6 bits of the product pick one of the 64 hints. A stale hint costs only the search
  // below, since the full key is compared.
  std::uint8_t& Last = LastFound[(Key * 0x9E3779B97F4A7C15ULL) >> 58];
  if (PatternKeys[Last] == Key) return Patterns[Last];
  for (std::size_t I = 0; I < PatternKeys.size(); ++I)
    if (PatternKeys[I] == Key) {
      Last = static_cast<std::uint8_t>(I);
      return Patterns[I];
    }
  Last = static_cast<std::uint8_t>(NextPattern);
  PatternKeys[NextPattern] = Key;
  TPattern& Pattern = Patterns[NextPattern];
  NextPattern = (NextPattern + 1) % Patterns.size();
  Pattern.Width = Width, Pattern.Height = Height, Pattern.PenWidth = PenWidth, Pattern.Filled = Filled;
  BuildPattern(Pattern);
  return Pattern;
}

void TBlackUnion::AddEllipse(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2, int PenWidth,
                             bool Filled, TEllipseShapeCache& Rows) {
  const std::int64_t Width = X2 - X1, Height = Y2 - Y1;
  // These limits also keep the size and pen within their 16-bit fields of the pattern key, so
  // distinct figures cannot share one. A width of at least 1 keeps the key from matching an unused
  // slot's 0.
  if (Width <= LargestPatterned && Height <= LargestPatterned && PenWidth <= WidestPatternedPen) {
    const TPattern& Pattern = PatternFor(Width, Height, PenWidth, Filled);
    if (Pattern.Tiled) {
      // A box at X1 = -3, Y1 = 10 has offset 5 across and 2 down, so phase 21; its first tile is
      // column 7, row 9 of the grid, padding included.
      const int Phase = static_cast<int>((Y1 & (TileSide - 1)) * TileSide + (X1 & (TileSide - 1)));
      const std::uint32_t First = Pattern.PhaseStart[Phase], Last = Pattern.PhaseStart[Phase + 1];
      const std::uint64_t* Bits = Pattern.Bits.data();
      const std::int64_t Gx = (X1 >> TileShift) + PadTiles, Gy = (Y1 >> TileShift) + PadTiles;
      // The bounds cover all offsets, so one test here replaces a test per word.
      if (Gx + Pattern.MinDx >= 0 && Gx + Pattern.MaxDx < GridWidth && Gy + Pattern.MinDy >= 0 &&
          Gy + Pattern.MaxDy < GridHeight) {
        std::uint64_t* Base = Tiles.data() + Gy * GridWidth + Gx;
        const std::int32_t* Offsets = Pattern.Offsets.data();
        for (std::uint32_t I = First; I < Last; ++I) Base[Offsets[I]] |= Bits[I];
      } else {
        for (std::uint32_t I = First; I < Last; ++I) {
          // Column and row are tested apart: a tile past the grid's side would otherwise have a
          // valid index in a neighbouring row.
          const std::int64_t Tx = Gx + Pattern.Dxs[I], Ty = Gy + Pattern.Dys[I];
          if (Tx >= 0 && Tx < GridWidth && Ty >= 0 && Ty < GridHeight) Tiles[Ty * GridWidth + Tx] |= Bits[I];
        }
      }
      return;
    }
  }
  const TEllipseShape Shape(Width, Height, PenWidth);
  ForEachEllipseSpan(Shape, Rows.Rows(Width, Height, PenWidth), X1, Y1, Height, Filled, BitmapWidth, BitmapHeight,
                     [&](std::int64_t Y, std::int64_t Left, std::int64_t Right, bool) { AddSpan(Y, Left, Right); });
}

// Bits in the padding are never read, so parts of figures outside the bitmap vanish here.
void TBlackUnion::PaintBlack(std::vector<std::uint32_t>& Pixels) const {
  const int TileColumns = (BitmapWidth + TileSide - 1) / TileSide;
  const int TileRows = (BitmapHeight + TileSide - 1) / TileSide;
  for (int Ty = 0; Ty < TileRows; ++Ty) {
    const std::uint64_t* Row = Tiles.data() + static_cast<std::size_t>(Ty + PadTiles) * GridWidth + PadTiles;
    // With 153 rows, the last tile row starts at row 152 and has a single row to paint.
    const int RowsHere = std::min(TileSide, BitmapHeight - Ty * TileSide);
    for (int Tx = 0; Tx < TileColumns; ++Tx) {
      const std::uint64_t Bits = Row[Tx];
      if (Bits == 0) continue;
      const int ColumnsHere = std::min(TileSide, BitmapWidth - Tx * TileSide);
      std::uint32_t* Out = Pixels.data() + static_cast<std::size_t>(Ty) * TileSide * BitmapWidth + Tx * TileSide;
      // Whole tiles (not cut by the bitmap's edge) that are full, or hold few
      // pixels, are painted by stores alone, without reading the bitmap.
      const bool Whole = RowsHere == TileSide && ColumnsHere == TileSide;
      if (Whole && Bits == ~std::uint64_t{0}) {
        for (int Ry = 0; Ry < TileSide; ++Ry, Out += BitmapWidth) std::fill(Out, Out + TileSide, clBlackPixel);
        continue;
      }
      std::uint64_t Left = Bits;
      // Left &= Left - 1 drops the lowest set bit. If bits remain after 12 stores, the masks below
      // handle the whole tile again from Bits, which is harmless because black stays black. A cut
      // tile skips this loop, as its bits may lie past the edge.
      for (int Stored = 0; Whole && Left != 0 && Stored < SparseTileBits; ++Stored, Left &= Left - 1) {
        const int Bit = __builtin_ctzll(Left);
        // Bit 19 is row 2, column 3 of the tile.
        Out[(Bit >> TileShift) * BitmapWidth + (Bit & (TileSide - 1))] = clBlackPixel;
      }
      if (Left == 0) continue;
      // Black is 0: clearing a pixel whose bit is set paints it, and the
      // others keep their colour. Every row of the tile is masked, without a
      // test per row, which would be mispredicted half the time.
      for (int Ry = 0; Ry < RowsHere; ++Ry, Out += BitmapWidth) {
        const std::uint32_t* Mask = ClearMasks.Masks[(Bits >> (Ry * TileSide)) & 0xFFU];
        if (ColumnsHere == TileSide) {
          for (int Rx = 0; Rx < TileSide; ++Rx) Out[Rx] &= Mask[Rx];
        } else {
          for (int Rx = 0; Rx < ColumnsHere; ++Rx) Out[Rx] &= Mask[Rx];
        }
      }
    }
  }
}

}  // namespace talvenor
