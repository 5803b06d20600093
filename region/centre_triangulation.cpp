// The exact Delaunay triangulation of centres of one radius r, the one file
// of region/ that sees CGAL (compiled on its own: its templates are most of
// the region's compile time). CGAL decides with exact orientation and
// in-circle signs for the doubles given, so no edge of the Voronoi diagram
// is missed for any input.
//
// The neighbours (outside_neighbours.h):
// - The triangulation's edges are the pairs of sites whose Voronoi cells
//   share an edge, and some pairs of sites on one empty circle (where four or
//   more are cocircular the triangulation picks diagonals).
// - A face of four or more cocircular sites is found as triangles joined
//   across edges whose far vertex lies on the circle (in-circle sign 0). When
//   that circle has radius r its centre lies on the circles of all the
//   face's sites, and every pair of them becomes neighbours; whether it has
//   radius r is the kernel's exact question whether a crossing of two of the
//   circles lies on a third.
//
// The cells inside their discs (covered_discs.h): a cell is bounded exactly
// when its site is not on the hull (a vertex next to the infinite vertex),
// and then its corners are the circumcentres of the triangles around the
// site, at their circumradius from it.

#include "region/centre_triangulation.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <utility>

#include "region/circumradius.h"
#include "region/union_find.h"

namespace talvenor {
namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TVertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, TKernel>;
using TFaceBase = CGAL::Triangulation_face_base_with_info_2<int, TKernel>;
using TDelaunay = CGAL::Delaunay_triangulation_2<TKernel, CGAL::Triangulation_data_structure_2<TVertexBase, TFaceBase>>;

TDelaunay Triangulate(std::span<const TCircle> Sites) {
  std::vector<std::pair<TKernel::Point_2, int>> Points;
  Points.reserve(Sites.size());
  for (int S = 0; S < static_cast<int>(Sites.size()); ++S) Points.push_back({{Sites[S].X, Sites[S].Y}, S});
  TDelaunay Delaunay;
  Delaunay.insert(Points.begin(), Points.end());
  return Delaunay;
}

TSite SiteOf(TDelaunay::Vertex_handle Vertex) { return {Vertex->point().x(), Vertex->point().y()}; }

// Whether the circle through the centres of A, B and C (not on one line) has
// radius r, the circles' own: then its centre lies on all three circles.
bool CircumradiusIsR(const TCircle& A, const TCircle& B, const TCircle& C) {
  const TCircleRelation Relation = Relate(A, B);
  if (Relation != TCircleRelation::Crossing && Relation != TCircleRelation::ExternallyTangent) return false;
  return CrossingSide({A, B, true}, C) == 0 || CrossingSide({A, B, false}, C) == 0;
}

// Whether the circle through the three sites of a face may have radius r:
// false when the estimate says its radius is surely above or below r. Most
// faces of a crowd, slivers between near-collinear centres above all, are
// settled so instead of by the in-circle signs, whose exact fallback was
// most of the graph's cost.
bool MayHaveRadiusR(const TKernel::Point_2& A, const TKernel::Point_2& B, const TKernel::Point_2& C, double R) {
  return CircumradiusEstimate({A.x(), A.y()}, {B.x(), B.y()}, {C.x(), C.y()}, R) == 0;
}

// The pairs of sites of each cocircular face of radius r (more than three
// sites on one empty circle), each pair once or more.
std::vector<std::pair<int, int>> CocircularPairs(const TDelaunay& Delaunay, std::span<const TCircle> Sites) {
  std::vector<std::pair<int, int>> Pairs;
  if (Delaunay.dimension() < 2) return Pairs;
  int Faces = 0;
  std::vector<char> MayBeR;
  for (auto Face : Delaunay.finite_face_handles()) {
    Face->info() = Faces++;
    MayBeR.push_back(MayHaveRadiusR(Face->vertex(0)->point(), Face->vertex(1)->point(), Face->vertex(2)->point(), Sites.front().R));
  }
  TUnionFind Parts(Faces);
  const auto InCircle = TKernel().side_of_oriented_circle_2_object();
  bool Cocircular = false;
  for (auto Face : Delaunay.finite_face_handles())
    for (int Side = 0; Side < 3; ++Side) {
      const auto Other = Face->neighbor(Side);
      // Faces on one circle share its radius: where either's is not r, the
      // two are no face of radius r, joined or not.
      if (Other->info() < Face->info() || Delaunay.is_infinite(Other) || !MayBeR[Face->info()] || !MayBeR[Other->info()]) continue;
      const auto& Far = Other->vertex(Other->index(Face))->point();
      if (InCircle(Face->vertex(0)->point(), Face->vertex(1)->point(), Face->vertex(2)->point(), Far) != CGAL::ON_ORIENTED_BOUNDARY) continue;
      Parts.Join(Face->info(), Other->info());
      Cocircular = true;
    }
  if (!Cocircular) return Pairs;
  std::vector<std::vector<int>> Groups(Faces);
  std::vector<int> Triangles(Faces, 0);
  for (auto Face : Delaunay.finite_face_handles()) {
    const int G = Parts.Find(Face->info());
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

bool DelaunayNeighbours(std::span<const TCircle> Sites, std::vector<int>& Start, std::vector<int>& List) {
  const TDelaunay Delaunay = Triangulate(Sites);
  if (Delaunay.number_of_vertices() != Sites.size()) return false;
  std::vector<TDelaunay::Vertex_handle> VertexOf(Sites.size());
  for (auto Vertex : Delaunay.finite_vertex_handles()) VertexOf[Vertex->info()] = Vertex;
  Start.assign(Sites.size() + 1, 0);
  List.clear();
  List.reserve(6 * Sites.size());
  for (std::size_t S = 0; S < Sites.size(); ++S) {
    if (Delaunay.dimension() > 0) {
      auto Around = Delaunay.incident_vertices(VertexOf[S]), End = Around;
      do {
        if (!Delaunay.is_infinite(Around)) List.push_back(Around->info());
      } while (++Around != End);
    }
    Start[S + 1] = static_cast<int>(List.size());
  }
  const std::vector<std::pair<int, int>> Extra = CocircularPairs(Delaunay, Sites);
  if (Extra.empty()) return true;
  // Rare (four or more centres on one circle of radius r): merged into the lists.
  std::vector<std::pair<int, int>> Pairs;
  for (std::size_t S = 0; S < Sites.size(); ++S)
    for (int K = Start[S]; K < Start[S + 1]; ++K) Pairs.push_back({static_cast<int>(S), List[K]});
  for (const auto& [A, B] : Extra) {
    Pairs.push_back({A, B});
    Pairs.push_back({B, A});
  }
  std::sort(Pairs.begin(), Pairs.end());
  Pairs.erase(std::unique(Pairs.begin(), Pairs.end()), Pairs.end());
  std::fill(Start.begin(), Start.end(), 0);
  List.clear();
  for (const auto& [A, B] : Pairs) {
    ++Start[A + 1];
    List.push_back(B);
  }
  for (std::size_t S = 0; S < Sites.size(); ++S) Start[S + 1] += Start[S];
  return true;
}

std::vector<char> CellsInsideDiscs(std::span<const TCircle> Sites) {
  std::vector<char> Inside(Sites.size(), 0);
  const TDelaunay Delaunay = Triangulate(Sites);
  // Centres on one line all lie on the hull: every cell is unbounded.
  if (Delaunay.dimension() < 2) return Inside;
  std::vector<char> Reaches(Sites.size(), 0);  // the cell reaches r or beyond
  auto Hull = Delaunay.incident_vertices(Delaunay.infinite_vertex()), HullEnd = Hull;
  do Reaches[Hull->info()] = 1;
  while (++Hull != HullEnd);
  const double R = Sites.front().R;
  for (auto Face : Delaunay.finite_face_handles()) {
    const int A = Face->vertex(0)->info(), B = Face->vertex(1)->info(), C = Face->vertex(2)->info();
    if (Reaches[A] && Reaches[B] && Reaches[C]) continue;
    if (CircumradiusSign(SiteOf(Face->vertex(0)), SiteOf(Face->vertex(1)), SiteOf(Face->vertex(2)), R) < 0) continue;
    Reaches[A] = Reaches[B] = Reaches[C] = 1;
  }
  for (std::size_t S = 0; S < Sites.size(); ++S) Inside[S] = !Reaches[S];
  return Inside;
}

}  // namespace talvenor
