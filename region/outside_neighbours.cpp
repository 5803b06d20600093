// The Delaunay graph of the centres, built once, exactly:
//
// - Repeated centres are one site; every circle of a site has the site's
//   neighbours' circles as its neighbours.
// - The triangulation's edges are the pairs of sites whose Voronoi cells
//   share an edge, and some pairs of sites on one empty circle (where four or
//   more are cocircular the triangulation picks diagonals). CGAL decides with
//   exact orientation and in-circle signs for the doubles given, so no edge
//   of the Voronoi diagram is missed for any input.
// - A face of four or more cocircular sites is found as triangles joined
//   across edges whose far vertex lies on the circle (in-circle sign 0). When
//   that circle has radius r its centre lies on the circles of all the
//   face's sites, and every pair of them becomes neighbours; whether it has
//   radius r is the kernel's exact question whether a crossing of two of the
//   circles lies on a third.

#include "region/outside_neighbours.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <numeric>
#include <utility>

namespace talvenor {
namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TVertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, TKernel>;
using TFaceBase = CGAL::Triangulation_face_base_with_info_2<int, TKernel>;
using TDelaunay = CGAL::Delaunay_triangulation_2<TKernel, CGAL::Triangulation_data_structure_2<TVertexBase, TFaceBase>>;

int Root(std::vector<int>& Parent, int X) {
  while (Parent[X] != X) X = Parent[X] = Parent[Parent[X]];
  return X;
}

// Whether the circle through the centres of A, B and C (not on one line) has
// radius r, the circles' own: then its centre lies on all three circles.
bool CircumradiusIsR(const TCircle& A, const TCircle& B, const TCircle& C) {
  const TCircleRelation Relation = Relate(A, B);
  if (Relation != TCircleRelation::Crossing && Relation != TCircleRelation::ExternallyTangent) return false;
  return CrossingSide({A, B, true}, C) == 0 || CrossingSide({A, B, false}, C) == 0;
}

// The pairs of sites (by index) to be neighbours: the triangulation's edges
// and the pairs of each cocircular face of radius r.
std::vector<std::pair<int, int>> SitePairs(const std::vector<TCircle>& Sites) {
  TDelaunay Delaunay;
  std::vector<std::pair<TKernel::Point_2, int>> Points;
  Points.reserve(Sites.size());
  for (int S = 0; S < static_cast<int>(Sites.size()); ++S) Points.push_back({{Sites[S].X, Sites[S].Y}, S});
  Delaunay.insert(Points.begin(), Points.end());
  std::vector<std::pair<int, int>> Pairs;
  for (const auto& [Face, Side] : Delaunay.finite_edges())
    Pairs.push_back({Face->vertex(TDelaunay::cw(Side))->info(), Face->vertex(TDelaunay::ccw(Side))->info()});
  if (Delaunay.dimension() < 2) return Pairs;
  int Faces = 0;
  for (auto Face : Delaunay.finite_face_handles()) Face->info() = Faces++;
  std::vector<int> Parent(Faces);
  std::iota(Parent.begin(), Parent.end(), 0);
  bool Cocircular = false;
  for (auto Face : Delaunay.finite_face_handles())
    for (int Side = 0; Side < 3; ++Side) {
      const auto Other = Face->neighbor(Side);
      if (Delaunay.is_infinite(Other) || Other->info() < Face->info()) continue;
      if (Delaunay.side_of_oriented_circle(Face, Delaunay.mirror_vertex(Face, Side)->point()) != CGAL::ON_ORIENTED_BOUNDARY) continue;
      Parent[Root(Parent, Other->info())] = Root(Parent, Face->info());
      Cocircular = true;
    }
  if (!Cocircular) return Pairs;
  // The sites of each face of more than one triangle.
  std::vector<std::vector<int>> Groups(Faces);
  std::vector<int> Triangles(Faces, 0);
  for (auto Face : Delaunay.finite_face_handles()) {
    const int G = Root(Parent, Face->info());
    ++Triangles[G];
    for (int K = 0; K < 3; ++K) Groups[G].push_back(Face->vertex(K)->info());
  }
  for (int G = 0; G < Faces; ++G) {
    if (Triangles[G] < 2) continue;
    std::vector<int>& Group = Groups[G];
    std::sort(Group.begin(), Group.end());
    Group.erase(std::unique(Group.begin(), Group.end()), Group.end());
    if (!CircumradiusIsR(Sites[Group[0]], Sites[Group[1]], Sites[Group[2]])) continue;
    for (std::size_t A = 0; A < Group.size(); ++A)
      for (std::size_t B = A + 1; B < Group.size(); ++B) Pairs.push_back({Group[A], Group[B]});
  }
  return Pairs;
}

}  // namespace

TOutsideNeighbours::TOutsideNeighbours(std::span<const TCircle> Circles) {
  const int Count = static_cast<int>(Circles.size());
  // The sites: circles ordered by centre, each run of one centre a site.
  std::vector<int> ByCentre(Count);
  std::iota(ByCentre.begin(), ByCentre.end(), 0);
  std::sort(ByCentre.begin(), ByCentre.end(), [&](int A, int B) {
    if (Circles[A].X != Circles[B].X) return Circles[A].X < Circles[B].X;
    if (Circles[A].Y != Circles[B].Y) return Circles[A].Y < Circles[B].Y;
    return A < B;
  });
  First.assign(Count, 0);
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
  const int SiteCount = static_cast<int>(Sites.size());
  // Each site's neighbouring sites, each once.
  std::vector<std::pair<int, int>> Pairs = SitePairs(Sites);
  const std::size_t Edges = Pairs.size();
  for (std::size_t E = 0; E < Edges; ++E) Pairs.push_back({Pairs[E].second, Pairs[E].first});
  std::sort(Pairs.begin(), Pairs.end());
  Pairs.erase(std::unique(Pairs.begin(), Pairs.end()), Pairs.end());
  // Each site's list of circles, shared by the circles of the site.
  std::vector<int> SiteListStart(SiteCount + 1, 0);
  for (const auto& [S, T] : Pairs) SiteListStart[S + 1] += SiteStart[T + 1] - SiteStart[T];
  for (int S = 0; S < SiteCount; ++S) SiteListStart[S + 1] += SiteListStart[S];
  List.reserve(SiteListStart.back());
  for (const auto& [S, T] : Pairs) List.insert(List.end(), ByCentre.begin() + SiteStart[T], ByCentre.begin() + SiteStart[T + 1]);
  Bounds.resize(Count);
  for (int K = 0; K < Count; ++K) Bounds[K] = {SiteListStart[SiteOf[K]], SiteListStart[SiteOf[K] + 1]};
}

}  // namespace talvenor
