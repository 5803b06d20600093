// Which discs of one radius r the others cover, decided so that a disc is
// only ever marked when it provably is covered (region_exactness.md, "Covered
// discs", has the argument):
//
// - A disc is covered when every point of its circle lies in the closed disc
//   of some other disc whose centre is nearer than r to its own. The closed
//   disc of such a neighbour holds an arc of the circle, from the crossing
//   right of the line between the centres to the one left of it; the arcs'
//   ends are keyed by the kernel (a diamond angle and a bound), each arc is
//   shrunk by its ends' bounds, and the circle is covered when the shrunk
//   arcs are.
// - The neighbours asked are anchors: in cells of side r / 4, the discs
//   reaching farthest in each of eight directions. For each direction the
//   anchor nearest to the circle's point in that direction is asked (the one
//   whose closed disc holds the widest arc around it), from the cells around
//   the disc and around that point. The anchors are asked the same of the
//   anchors of cells twice as wide, and those of cells wider again; the last
//   level's anchors are all kept. So every disc marked is covered by discs
//   that are kept or covered by kept ones of a later level. The choice only
//   decides how many discs are marked, never whether a mark is right.

#include "region/covered_discs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>

namespace talvenor {
namespace {

constexpr int Directions = 8;
constexpr double Diagonal = 0.70710678118654752440;
constexpr std::array<double, Directions> Ux{1, Diagonal, 0, -Diagonal, -1, -Diagonal, 0, Diagonal};
constexpr std::array<double, Directions> Uy{0, Diagonal, 1, Diagonal, 0, -Diagonal, -1, -Diagonal};
// A cell's side, in radii.
constexpr long double CellSide = 0.25L;
// Levels of anchors: a level's anchors may be left out for the next's.
constexpr int Levels = 3;
// Cell indices stay far inside a long long for any circles of the region.
constexpr double LargestCell = 0x1p50;
// Fewer discs than this in the cells around a disc seldom cover it: it is not examined.
constexpr int LeastCrowd = 6;
// Unless one disc in this many (of every fourth) has this many in the 3 x 3 cells of side r
// around its own (it and its neighbours), none is examined.
constexpr std::size_t LeastCrowdedShare = 20;
constexpr int LeastNear = 16;
// Cells are looked up in a table of at most this many entries (or 64 a disc).
constexpr double LargestTable = 1 << 18;
// The squared distance of two centres in double, when above LeastSquare (so
// that no part of it underflows to matter), is good to a few units of 2^-53:
// below r^2 by this factor it is below r^2 exactly.
constexpr double NearSlack = 0x1p-40;
constexpr double LeastSquare = 0x1p-1000;

struct TCell {
  long long X = 0, Y = 0;
  int Begin = 0, End = 0;
  std::array<int, Directions> Anchor{};
  // The anchors' centres, beside them: every disc examined reads a few
  // dozen anchors, and a lookup through the discs would miss the cache.
  std::array<double, Directions> AnchorX{}, AnchorY{};
};

class TCoverFinder {
 public:
  explicit TCoverFinder(std::span<const TCircle> Discs) : Discs(Discs), Marks(Discs.size(), 0) {}

  TCoveredDiscs Find() {
    if (Discs.size() < 4 || Sparse()) return {Marks, false};
    MarkRepeatedCentres();
    std::vector<int> Active;
    for (int I = 0; I < static_cast<int>(Discs.size()); ++I)
      if (!Marks[I]) Active.push_back(I);
    // Each level's anchors are the next level's discs, in cells twice as wide.
    for (int Level = 0; Level < Levels && Active.size() >= 4; ++Level) {
      Side = std::ldexp(CellSide * Discs.front().R, Level);
      BuildCells(Active);
      std::vector<int> Next;
      std::size_t Marked = 0;
      for (int I : Active)
        if (Anchor[I]) Next.push_back(I);
        else if (Covered(I)) Marks[I] = 1, ++Marked;
      // A level that leaves out few discs says the next would leave out fewer.
      if (Marked * LeastCrowdedShare < Active.size()) break;
      Active = std::move(Next);
    }
    return {Marks, SharedCentres};
  }

 private:
  // Whether too few discs have enough others near them for any to be worth
  // examining: counted in cells of side r (a table over the discs' box, when
  // that is not too large; else the discs are examined).
  bool Sparse() const {
    double MinX = Discs.front().X, MaxX = MinX, MinY = Discs.front().Y, MaxY = MinY;
    for (const TCircle& Disc : Discs) {
      MinX = std::min(MinX, Disc.X);
      MaxX = std::max(MaxX, Disc.X);
      MinY = std::min(MinY, Disc.Y);
      MaxY = std::max(MaxY, Disc.Y);
    }
    const double R = Discs.front().R;
    const double Width = std::floor((MaxX - MinX) / R) + 1, Height = std::floor((MaxY - MinY) / R) + 1;
    if (!(Width * Height <= LargestTable)) return false;
    const int W = static_cast<int>(Width), H = static_cast<int>(Height);
    auto CellOf = [&](const TCircle& Disc, int& X, int& Y) {
      X = std::clamp(static_cast<int>((Disc.X - MinX) / R), 0, W - 1);
      Y = std::clamp(static_cast<int>((Disc.Y - MinY) / R), 0, H - 1);
    };
    std::vector<int> Count(static_cast<std::size_t>(W) * H, 0);
    for (const TCircle& Disc : Discs) {
      int X, Y;
      CellOf(Disc, X, Y);
      ++Count[static_cast<std::size_t>(X) * H + Y];
    }
    // Every fourth disc is asked: a share, not a count, is wanted.
    std::size_t Crowded = 0, Asked = 0;
    for (std::size_t K = 0; K < Discs.size(); K += 4, ++Asked) {
      const TCircle& Disc = Discs[K];
      int X, Y, Near = 0;
      CellOf(Disc, X, Y);
      for (int Dx = std::max(X - 1, 0); Dx <= std::min(X + 1, W - 1); ++Dx)
        for (int Dy = std::max(Y - 1, 0); Dy <= std::min(Y + 1, H - 1); ++Dy) Near += Count[static_cast<std::size_t>(Dx) * H + Dy];
      Crowded += Near >= LeastNear;
    }
    return Crowded * LeastCrowdedShare < Asked;
  }

  // Of discs with one centre, all but the first are the first again.
  void MarkRepeatedCentres() {
    std::vector<int> Order(Discs.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::sort(Order.begin(), Order.end(), [&](int A, int B) {
      const TCircle &P = Discs[A], &Q = Discs[B];
      return P.X < Q.X || (P.X == Q.X && (P.Y < Q.Y || (P.Y == Q.Y && A < B)));
    });
    for (std::size_t K = 1; K < Order.size(); ++K)
      if (Discs[Order[K]].X == Discs[Order[K - 1]].X && Discs[Order[K]].Y == Discs[Order[K - 1]].Y) {
        Marks[Order[K]] = 1;
        SharedCentres = true;
      }
  }

  long long CellIndex(long double Coordinate, double Origin) const {
    // In double: converting an extended value to an integer switches the x87 rounding mode, which stalls.
    const double Scaled = static_cast<double>((Coordinate - Origin) / Side);
    return static_cast<long long>(std::clamp(std::floor(Scaled), -LargestCell, LargestCell));
  }

  void BuildCells(const std::vector<int>& Active) {
    OriginX = Discs.front().X;
    OriginY = Discs.front().Y;
    Cells.clear();
    Dense.clear();
    Hashed.clear();
    struct TEntry {
      long long X, Y;
      int Disc;
    };
    std::vector<TEntry> Entries;
    Entries.reserve(Discs.size());
    CellX.resize(Discs.size());
    CellY.resize(Discs.size());
    for (int I : Active) {
      CellX[I] = CellIndex(Discs[I].X, OriginX);
      CellY[I] = CellIndex(Discs[I].Y, OriginY);
      Entries.push_back({CellX[I], CellY[I], I});
    }
    std::sort(Entries.begin(), Entries.end(), [](const TEntry& A, const TEntry& B) {
      return A.X < B.X || (A.X == B.X && (A.Y < B.Y || (A.Y == B.Y && A.Disc < B.Disc)));
    });
    Members.resize(Entries.size());
    Anchor.assign(Discs.size(), 0);
    for (std::size_t K = 0; K < Entries.size(); ++K) {
      Members[K] = Entries[K].Disc;
      if (Cells.empty() || Cells.back().X != Entries[K].X || Cells.back().Y != Entries[K].Y)
        Cells.push_back({Entries[K].X, Entries[K].Y, static_cast<int>(K), static_cast<int>(K), {}});
      TCell& Cell = Cells.back();
      ++Cell.End;
      for (int D = 0; D < Directions; ++D)
        if (Cell.End - Cell.Begin == 1 || Reach(Members[K], D) > Reach(Cell.Anchor[D], D)) Cell.Anchor[D] = Members[K];
    }
    for (TCell& Cell : Cells)
      for (int D = 0; D < Directions; ++D) {
        Anchor[Cell.Anchor[D]] = 1;
        Cell.AnchorX[D] = Discs[Cell.Anchor[D]].X;
        Cell.AnchorY[D] = Discs[Cell.Anchor[D]].Y;
      }
    IndexCells();
  }

  // Cells looked up in a table over their box when it is not much larger
  // than the discs (crowds), else in a hash table (skewed crowds span a box
  // far larger than their cells: a binary search for each of the few dozen
  // cells a disc asks about was most of the pass).
  void IndexCells() {
    long long MaxCellX = Cells.front().X, MaxCellY = Cells.front().Y;
    MinCellX = MaxCellX;
    MinCellY = MaxCellY;
    for (const TCell& Cell : Cells) {
      MinCellX = std::min(MinCellX, Cell.X);
      MaxCellX = std::max(MaxCellX, Cell.X);
      MinCellY = std::min(MinCellY, Cell.Y);
      MaxCellY = std::max(MaxCellY, Cell.Y);
    }
    DenseWidth = MaxCellX - MinCellX + 1;
    DenseHeight = MaxCellY - MinCellY + 1;
    if (static_cast<double>(DenseWidth) * static_cast<double>(DenseHeight) > std::max<double>(LargestTable, 64.0 * Discs.size())) {
      HashMask = std::bit_ceil(2 * Cells.size()) - 1;
      Hashed.assign(HashMask + 1, THashSlot{});
      for (std::size_t K = 0; K < Cells.size(); ++K) {
        std::size_t Slot = HashOf(Cells[K].X, Cells[K].Y);
        while (Hashed[Slot].Cell >= 0) Slot = (Slot + 1) & HashMask;
        Hashed[Slot] = {Cells[K].X, Cells[K].Y, static_cast<int>(K)};
      }
      return;
    }
    Dense.assign(static_cast<std::size_t>(DenseWidth * DenseHeight), -1);
    for (std::size_t K = 0; K < Cells.size(); ++K) Dense[(Cells[K].X - MinCellX) * DenseHeight + (Cells[K].Y - MinCellY)] = static_cast<int>(K);
  }

  std::size_t HashOf(long long X, long long Y) const {
    const auto Mixed = (static_cast<unsigned long long>(X) * 0x9E3779B97F4A7C15ULL) ^ (static_cast<unsigned long long>(Y) * 0xC2B2AE3D27D4EB4FULL);
    return static_cast<std::size_t>(Mixed ^ (Mixed >> 29)) & HashMask;
  }

  double Reach(int Disc, int Direction) const {
    return Ux[Direction] * Discs[Disc].X + Uy[Direction] * Discs[Disc].Y;
  }

  const TCell* CellAt(long long X, long long Y) const {
    if (!Dense.empty()) {
      if (X < MinCellX || X >= MinCellX + DenseWidth || Y < MinCellY || Y >= MinCellY + DenseHeight) return nullptr;
      const int K = Dense[(X - MinCellX) * DenseHeight + (Y - MinCellY)];
      return K < 0 ? nullptr : &Cells[K];
    }
    for (std::size_t Slot = HashOf(X, Y);; Slot = (Slot + 1) & HashMask) {
      const THashSlot& Entry = Hashed[Slot];
      if (Entry.Cell < 0) return nullptr;
      if (Entry.X == X && Entry.Y == Y) return &Cells[Entry.Cell];
    }
  }

  // The 3 x 3 cells around disc I's (null where a cell is empty), and
  // whether they hold enough discs for I to be worth examining.
  bool Crowded(int I, std::array<const TCell*, 9>& Around) const {
    int Count = 0;
    for (int K = 0; K < 9; ++K) {
      Around[K] = CellAt(CellX[I] + K / 3 - 1, CellY[I] + K % 3 - 1);
      if (Around[K]) Count += Around[K]->End - Around[K]->Begin;
    }
    return Count >= LeastCrowd;
  }

  // For the directions First, First + Step, ..., the anchor of each nearest
  // to the circle's point in that direction, added to With when not there yet.
  void AddHelpers(int I, int First, int Step, const std::array<const TCell*, 9>& Around) {
    const TCircle& Own = Discs[I];
    const double R = Own.R, Near2 = R * R * (1 - NearSlack);
    for (int D = First; D < Directions; D += Step) {
      int Best = -1;
      double BestGain = 0;
      auto Consider = [&](const TCell* Cell) {
        if (!Cell) return;
        const double Wx = Cell->AnchorX[D] - Own.X, Wy = Cell->AnchorY[D] - Own.Y;
        const double D2 = Wx * Wx + Wy * Wy;
        if (!(D2 > LeastSquare) || !(D2 < Near2)) return;
        // r^2 less the squared distance from the anchor to the circle's point in direction D.
        const double Gain = 2 * R * (Ux[D] * Wx + Uy[D] * Wy) - D2;
        if (Best < 0 || Gain > BestGain) {
          Best = Cell->Anchor[D];
          BestGain = Gain;
        }
      };
      const long long X = CellX[I], Y = CellY[I];
      const long long Tx = CellIndex(Own.X + R * Ux[D], OriginX), Ty = CellIndex(Own.Y + R * Uy[D], OriginY);
      for (const TCell* Cell : Around) Consider(Cell);
      if (std::max(std::llabs(Tx - X), std::llabs(Ty - Y)) > 2)
        for (long long Dx = -1; Dx <= 1; ++Dx)
          for (long long Dy = -1; Dy <= 1; ++Dy) Consider(CellAt(Tx + Dx, Ty + Dy));
      if (Best >= 0 && std::find(With.begin(), With.end(), Best) == With.end()) With.push_back(Best);
    }
  }

  // Whether disc I is crowded and the closed discs of its helpers cover its
  // circle, from the keys of the arcs' ends: each arc shrunk by twice its
  // ends' bounds (once for the bound, once for the rounding of the
  // shrinking) lies inside the exact arc. Four directions a quarter turn
  // apart mostly suffice inside a crowd; the other four are asked when they
  // do not. CoverCircle asks for three arcs at least, one a helper: with
  // fewer helpers their keys are not made.
  bool Covered(int I) {
    std::array<const TCell*, 9> Around{};
    if (!Crowded(I, Around)) return false;
    With.clear();
    Arcs.clear();
    AddHelpers(I, 0, 2, Around);
    std::size_t Keyed = 0;
    if (With.size() >= 3) {
      AddArcs(I, 0);
      Keyed = With.size();
      if (CoverCircle(Arcs)) return true;
    }
    AddHelpers(I, 1, 2, Around);
    if (With.size() < 3) return false;
    AddArcs(I, Keyed);
    return CoverCircle(Arcs);
  }

  struct TArc {
    long double Start, End;  // diamond angles; counter-clockwise from Start to End
  };

  // The shrunk arcs of circle I inside the closed discs of With[From ...].
  void AddArcs(int I, std::size_t From) {
    for (std::size_t K = From; K < With.size(); ++K) {
      const int J = With[K];
      const TPointKey In = EqualRadiiCrossingKey(Discs[I], Discs[J], false);
      if (!(In.ErrorTurn < 1e-3L)) continue;
      const TPointKey Out = EqualRadiiCrossingKey(Discs[I], Discs[J], true);
      if (!(Out.ErrorTurn < 1e-3L)) continue;
      // A neighbour nearer than r holds more than a third of the circle: a
      // length far from that says the ends are not what they seem.
      long double Length = Out.Turn - In.Turn;
      if (Length < 0) Length += 4;
      if (!(Length > 0.5L && Length < 3.5L)) continue;
      long double Start = In.Turn + 2 * In.ErrorTurn, End = Out.Turn - 2 * Out.ErrorTurn;
      if (Start >= 4) Start -= 4;
      if (End < 0) End += 4;
      Arcs.push_back({Start, End});
    }
  }

  static bool CoverCircle(const std::vector<TArc>& Arcs) {
    if (Arcs.size() < 3) return false;
    auto Holds = [](const TArc& Arc, long double X) { return Arc.Start <= Arc.End ? Arc.Start <= X && X < Arc.End : X >= Arc.Start || X < Arc.End; };
    // Covered when the points just past every arc's end lie in another arc:
    // a gap would begin at some arc's end.
    for (std::size_t A = 0; A < Arcs.size(); ++A) {
      bool Held = false;
      for (std::size_t B = 0; B < Arcs.size() && !Held; ++B) Held = B != A && Holds(Arcs[B], Arcs[A].End);
      if (!Held) return false;
    }
    return true;
  }

  std::span<const TCircle> Discs;
  std::vector<char> Marks;
  bool SharedCentres = false;
  std::vector<char> Anchor;
  long double Side = 1;
  double OriginX = 0, OriginY = 0;
  std::vector<long long> CellX, CellY;  // each disc's cell
  std::vector<TCell> Cells;  // sorted by (X, Y)
  std::vector<int> Dense;    // when not empty, the index in Cells of each cell of their box, -1 for none
  // Else each cell at its hash's slot or after it, with its key, so that a
  // cell not there is found absent without reading the cells.
  struct THashSlot {
    long long X = 0, Y = 0;
    int Cell = -1;
  };
  std::vector<THashSlot> Hashed;
  std::size_t HashMask = 0;
  long long MinCellX = 0, MinCellY = 0, DenseWidth = 0, DenseHeight = 0;
  std::vector<int> Members;  // the discs of each cell, Cells[K].Begin to End
  // The helpers of the disc examined and their arcs, kept across discs: one allocation a pass.
  std::vector<int> With;
  std::vector<TArc> Arcs;
};

}  // namespace

TCoveredDiscs CoveredDiscs(std::span<const TCircle> Discs) { return TCoverFinder(Discs).Find(); }

}  // namespace talvenor
