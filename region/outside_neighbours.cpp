// The Delaunay graph of the centres, built once, exactly (the triangulation
// and its cocircular faces are centre_triangulation.cpp's). Repeated centres
// are one site; every circle of a site has the site's neighbours' circles as
// its neighbours.

#include "region/outside_neighbours.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "geometry/point.h"
#include "region/centre_triangulation.h"

namespace talvenor {

TOutsideNeighbours::TOutsideNeighbours(std::span<const TCircle> Circles) {
  const int Count = static_cast<int>(Circles.size());
  First.resize(Count);
  Bounds.resize(Count);
  std::iota(First.begin(), First.end(), 0);
  std::vector<int> Start;
  if (DelaunayNeighbours(Circles, Start, List)) {
    // No centre repeats: each circle is a site.
    for (int K = 0; K < Count; ++K) Bounds[K] = {Start[K], Start[K + 1]};
    return;
  }
  // The sites: circles ordered by centre, each run of one centre a site.
  const std::vector<int> ByCentre = IndicesByPosition(Circles);
  std::vector<int> SiteOf(Count), SiteStart;  // the circles of site S at ByCentre[SiteStart[S] .. SiteStart[S + 1])
  std::vector<TCircle> Sites;
  for (int K = 0; K < Count; ++K) {
    const TCircle& Circle = Circles[ByCentre[K]];
    if (Sites.empty() || Circle.X != Sites.back().X || Circle.Y != Sites.back().Y) {
      Sites.push_back(Circle);
      SiteStart.push_back(K);
    }
    SiteOf[ByCentre[K]] = static_cast<int>(Sites.size()) - 1;
    First[ByCentre[K]] = ByCentre[SiteStart.back()];
  }
  SiteStart.push_back(Count);
  DelaunayNeighbours(Sites, Start, List);
  // Each site's list of circles, shared by the circles of the site.
  const int SiteCount = static_cast<int>(Sites.size());
  std::vector<int> Circled;
  std::vector<std::pair<int, int>> SiteBounds(SiteCount);
  for (int S = 0; S < SiteCount; ++S) {
    SiteBounds[S].first = static_cast<int>(Circled.size());
    for (int K = Start[S]; K < Start[S + 1]; ++K)
      Circled.insert(Circled.end(), ByCentre.begin() + SiteStart[List[K]], ByCentre.begin() + SiteStart[List[K] + 1]);
    SiteBounds[S].second = static_cast<int>(Circled.size());
  }
  List = std::move(Circled);
  for (int K = 0; K < Count; ++K) Bounds[K] = SiteBounds[SiteOf[K]];
}

}  // namespace talvenor
