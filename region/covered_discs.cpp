// Which discs of one radius r carry no point of their union's boundary,
// decided exactly (region_exactness.md, "Covered discs", has the argument).
//
// A point of the union's boundary lies at distance r from its nearest
// centres and no nearer to any. So a disc whose centre's closed Voronoi
// cell lies inside the open disc never carries one. The cell lies inside
// when it is bounded (the centre is not on the hull of the centres: a
// triangulation's hull vertices are those next to its infinite vertex) and
// its corners lie inside (they are the circumcentres of the Delaunay
// triangles around the centre, at their circumradius from it). The
// triangulation is exact (centre_triangulation.h), and so is the comparison
// of circumradii with r (circumradius.h). Discs with one centre are one site.

#include "region/covered_discs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "geometry/point.h"
#include "region/centre_triangulation.h"

namespace talvenor {
namespace {

// A disc is triangulated when it and the others in the 3 x 3 cells of
// side r around its own are this many, and none is unless one disc in this
// many is: the triangulation costs about a microsecond a disc, and discs
// with few others near them seldom lie inside their neighbours' union. A
// disc left out of the triangulation is kept, and only makes the cells of
// those beside it larger: the marks stay right.
constexpr int LeastNear = 16;
constexpr std::size_t LeastCrowdedShare = 20;
// Cell indices, clamped to this, fit 32 bits: far cells that share an index
// only make a count larger.
constexpr double LargestCell = 0x1p30;

// The discs' cells of side r, counted in a hash table: each disc's count
// of discs in the 3 x 3 cells around its own is nine lookups.
class TCrowds {
 public:
  explicit TCrowds(std::span<const TCircle> Discs) : Keys(Discs.size()) {
    const TCircle& Origin = Discs.front();
    auto Index = [&](double Coordinate, double From) {
      const double Cell = std::clamp(std::floor((Coordinate - From) / Origin.R), -LargestCell, LargestCell);
      return static_cast<std::uint32_t>(static_cast<std::int64_t>(Cell) + (std::int64_t{1} << 31));
    };
    Shift = 64 - std::bit_width(2 * Discs.size());
    Slots.assign(std::size_t{1} << (64 - Shift), {NoCell, 0});
    for (std::size_t K = 0; K < Discs.size(); ++K) {
      Keys[K] = Key(Index(Discs[K].X, Origin.X), Index(Discs[K].Y, Origin.Y));
      ++Claim(Keys[K]).Count;
    }
  }

  int Near(std::size_t Disc) const {
    const std::uint32_t X = static_cast<std::uint32_t>(Keys[Disc] >> 32), Y = static_cast<std::uint32_t>(Keys[Disc]);
    int Count = 0;
    for (std::uint32_t Column = X - 1; Column != X + 2; ++Column)
      for (std::uint32_t Row = Y - 1; Row != Y + 2; ++Row) Count += CountIn(Key(Column, Row));
    return Count;
  }

 private:
  struct TSlot {
    std::uint64_t Key;
    int Count;
  };
  // No cell's key: the indices stay below 2^31 + 2^30 + 2.
  static constexpr std::uint64_t NoCell = ~std::uint64_t{0};
  static std::uint64_t Key(std::uint32_t X, std::uint32_t Y) { return static_cast<std::uint64_t>(X) << 32 | Y; }

  // At most one cell a disc, in twice as many slots: an empty slot ends
  // every search.
  std::size_t FirstSlot(std::uint64_t Cell) const { return static_cast<std::size_t>((Cell * 0x9E3779B97F4A7C15ULL) >> Shift); }
  std::size_t NextSlot(std::size_t Slot) const { return (Slot + 1) & (Slots.size() - 1); }

  TSlot& Claim(std::uint64_t Cell) {
    std::size_t Slot = FirstSlot(Cell);
    while (Slots[Slot].Key != Cell && Slots[Slot].Key != NoCell) Slot = NextSlot(Slot);
    Slots[Slot].Key = Cell;
    return Slots[Slot];
  }

  int CountIn(std::uint64_t Cell) const {
    std::size_t Slot = FirstSlot(Cell);
    while (Slots[Slot].Key != Cell && Slots[Slot].Key != NoCell) Slot = NextSlot(Slot);
    return Slots[Slot].Count;
  }

  std::vector<std::uint64_t> Keys;  // each disc's cell
  std::vector<TSlot> Slots;
  int Shift = 0;
};

}  // namespace

TCoveredDiscs CoveredDiscs(std::span<const TCircle> Discs) {
  TCoveredDiscs Covered{std::vector<char>(Discs.size(), 0), false};
  if (Discs.size() < 4) return Covered;
  const TCrowds Crowds(Discs);
  // Every fourth disc is asked first: a share, not a count, is wanted.
  std::size_t Crowded = 0, Asked = 0;
  for (std::size_t K = 0; K < Discs.size(); K += 4, ++Asked) Crowded += Crowds.Near(K) >= LeastNear;
  if (Crowded * LeastCrowdedShare < Asked) return Covered;
  // The sites: the first disc of each centre; the others are it again.
  const std::vector<int> ByCentre = IndicesByPosition(Discs);
  std::vector<TCircle> Sites;
  std::vector<int> DiscOfSite;
  for (std::size_t K = 0; K < ByCentre.size(); ++K) {
    const TCircle& Disc = Discs[ByCentre[K]];
    if (K > 0 && Disc.X == Discs[ByCentre[K - 1]].X && Disc.Y == Discs[ByCentre[K - 1]].Y) {
      Covered.Marks[ByCentre[K]] = 1;
      Covered.SharedCentres = true;
    } else if (Crowds.Near(ByCentre[K]) >= LeastNear) {
      Sites.push_back(Disc);
      DiscOfSite.push_back(ByCentre[K]);
    }
  }
  if (Sites.empty()) return Covered;
  const std::vector<char> Inside = CellsInsideDiscs(Sites);
  for (std::size_t S = 0; S < Sites.size(); ++S) Covered.Marks[DiscOfSite[S]] = Inside[S];
  return Covered;
}

}  // namespace talvenor
