// The judge builds the region with CGAL's general polygon sets over circle
// segments: every coordinate is a rational (the doubles, moved so that the
// query point is the origin, exactly), every crossing point a number
// a + b sqrt(c) of rationals, and every decision of the boolean operations is
// exact. The figures are then read off the resulting arrangement's faces:
//
// - The component: the faces in the set, joined through shared edges and
//   through vertices that belong to the region. A vertex belongs to it unless
//   it lies on a circle of the answer (those discs are open; the reach's disc
//   is closed, as the rays travel up to it); a point where discs outside the
//   answer only touch is in the region, so the faces meeting there are one
//   component.
// - The holes: the parts of the plane outside the component, joined the same
//   way through edges and through the vertices that do not belong to it,
//   other than the part that reaches infinity. Discs that only touch are two
//   holes, and so is a disc touching the clipping circle from inside.
// - The guards: the objects whose circle (centre and squared radius) carries
//   an edge between the component and the rest; the clipping circle carries
//   none, and an object of the answer on it adds nothing.
// - The area: per boundary edge, the chord's share of the shoelace sum and the
//   circular segment between chord and arc, in 256-bit MPFR from the exact
//   end points. Each operation rounds relatively by 2^-256 and the few
//   cancellations lose at most the digits of |coordinates| + radius over the
//   edge's length; the bound stated is far above that.

#include "tests/region/region_judge.h"

#include <CGAL/Arr_naive_point_location.h>
#include <CGAL/Cartesian.h>
#include <CGAL/General_polygon_set_2.h>
#include <CGAL/Gmpq.h>
#include <CGAL/Gps_circle_segment_traits_2.h>
#include <mpfr.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "geometry/answer.h"

namespace talvenor {
namespace {

using TNumber = CGAL::Gmpq;
using TKernel = CGAL::Cartesian<TNumber>;
using TTraits = CGAL::Gps_circle_segment_traits_2<TKernel>;
using TSet = CGAL::General_polygon_set_2<TTraits>;
using TArrangement = TSet::Arrangement_2;
using TCircle = TKernel::Circle_2;
using TPolygon = TTraits::Polygon_2;

constexpr double ReachRadius = 150;
constexpr mpfr_prec_t Bits = 256;

TPolygon DiscPolygon(const TCircle& Circle) {
  std::vector<boost::variant<TTraits::Point_2, TTraits::X_monotone_curve_2>> Pieces;
  TTraits().make_x_monotone_2_object()(TTraits::Curve_2(Circle), std::back_inserter(Pieces));
  TPolygon Polygon;
  for (const auto& Piece : Pieces) Polygon.push_back(boost::get<TTraits::X_monotone_curve_2>(Piece));
  return Polygon;
}

// A number of 256 bits, freed with its scope.
class TBig {
 public:
  TBig() { mpfr_init2(Value, Bits); }
  ~TBig() { mpfr_clear(Value); }
  TBig(const TBig&) = delete;
  TBig& operator=(const TBig&) = delete;
  mpfr_ptr operator*() { return Value; }

 private:
  mpfr_t Value;
};

void SetCoordinate(mpfr_ptr Out, const TTraits::CoordNT& Coordinate) {
  mpfr_set_q(Out, Coordinate.a0().mpq(), MPFR_RNDN);
  if (!Coordinate.is_extended()) return;
  TBig Root, Factor;
  mpfr_set_q(*Root, Coordinate.root().mpq(), MPFR_RNDN);
  mpfr_sqrt(*Root, *Root, MPFR_RNDN);
  mpfr_set_q(*Factor, Coordinate.a1().mpq(), MPFR_RNDN);
  mpfr_fma(Out, *Factor, *Root, Out, MPFR_RNDN);
}

// The signed area that the edge from Source to Target adds to the area of the
// loop it belongs to: x1 y2 - x2 y1 over 2, and the circular segment between
// chord and arc, added when the arc turns counter-clockwise about its centre.
long double EdgeArea(TArrangement::Halfedge_const_handle Edge) {
  TBig X1, Y1, X2, Y2, Sum, T;
  SetCoordinate(*X1, Edge->source()->point().x());
  SetCoordinate(*Y1, Edge->source()->point().y());
  SetCoordinate(*X2, Edge->target()->point().x());
  SetCoordinate(*Y2, Edge->target()->point().y());
  mpfr_mul(*Sum, *X1, *Y2, MPFR_RNDN);
  mpfr_mul(*T, *X2, *Y1, MPFR_RNDN);
  mpfr_sub(*Sum, *Sum, *T, MPFR_RNDN);
  mpfr_div_ui(*Sum, *Sum, 2, MPFR_RNDN);
  const TTraits::X_monotone_curve_2& Curve = Edge->curve();
  if (Curve.is_circular()) {
    // An x-monotone arc is at most half its circle: its angle is twice the
    // angle under which half the chord is seen from the centre, at the
    // distance of the chord's middle.
    const TCircle Circle = Curve.supporting_circle();
    TBig Cx, Cy, HalfChord, Distance, Angle, Sine, R2;
    mpfr_set_q(*Cx, Circle.center().x().mpq(), MPFR_RNDN);
    mpfr_set_q(*Cy, Circle.center().y().mpq(), MPFR_RNDN);
    mpfr_set_q(*R2, Circle.squared_radius().mpq(), MPFR_RNDN);
    mpfr_sub(*T, *X2, *X1, MPFR_RNDN);
    mpfr_sub(*HalfChord, *Y2, *Y1, MPFR_RNDN);
    mpfr_hypot(*HalfChord, *T, *HalfChord, MPFR_RNDN);
    mpfr_div_ui(*HalfChord, *HalfChord, 2, MPFR_RNDN);
    mpfr_add(*T, *X1, *X2, MPFR_RNDN);
    mpfr_div_ui(*T, *T, 2, MPFR_RNDN);
    mpfr_sub(*T, *T, *Cx, MPFR_RNDN);
    mpfr_add(*Distance, *Y1, *Y2, MPFR_RNDN);
    mpfr_div_ui(*Distance, *Distance, 2, MPFR_RNDN);
    mpfr_sub(*Distance, *Distance, *Cy, MPFR_RNDN);
    mpfr_hypot(*Distance, *T, *Distance, MPFR_RNDN);
    mpfr_atan2(*Angle, *HalfChord, *Distance, MPFR_RNDN);
    mpfr_mul_ui(*Angle, *Angle, 2, MPFR_RNDN);
    mpfr_sin(*Sine, *Angle, MPFR_RNDN);
    mpfr_sub(*Angle, *Angle, *Sine, MPFR_RNDN);
    mpfr_mul(*Angle, *Angle, *R2, MPFR_RNDN);
    mpfr_div_ui(*Angle, *Angle, 2, MPFR_RNDN);
    // The edge runs along its curve when both go left to right or both right to left.
    const bool AlongCurve = (Edge->direction() == CGAL::ARR_LEFT_TO_RIGHT) == Curve.is_directed_right();
    const bool CounterClockwise = (Curve.orientation() == CGAL::COUNTERCLOCKWISE) == AlongCurve;
    if (CounterClockwise)
      mpfr_add(*Sum, *Sum, *Angle, MPFR_RNDN);
    else
      mpfr_sub(*Sum, *Sum, *Angle, MPFR_RNDN);
  }
  return mpfr_get_ld(*Sum, MPFR_RNDN);
}

class TUnion {
 public:
  explicit TUnion(int Count) : Parent(Count) { std::iota(Parent.begin(), Parent.end(), 0); }
  int Find(int I) { return Parent[I] == I ? I : Parent[I] = Find(Parent[I]); }
  void Join(int A, int B) { Parent[Find(A)] = Find(B); }

 private:
  std::vector<int> Parent;
};

struct TObjectCircle {
  TKernel::Point_2 Centre;
  bool InAnswer = false;
  int Object = -1;
};

class TJudge {
 public:
  explicit TJudge(const TTrialState& State) : State(State), SquaredRadius(TNumber(State.Radius) * TNumber(State.Radius)) {
    const int Count = State.UsedObjects();
    const bool Signed = static_cast<int>(State.StartSignature.size()) >= Count;
    for (int I = 0; I < Count; ++I) {
      const bool In = Signed ? State.StartSignature[I] == '1' : IsInRange(State.QueryX, State.QueryY, State.Objects[I], State.Radius);
      Objects.push_back({{TNumber(State.Objects[I].X) - TNumber(State.QueryX), TNumber(State.Objects[I].Y) - TNumber(State.QueryY)},
                         In, I});
    }
  }

  TJudgedRegion Judge() {
    TJudgedRegion Result;
    const TCircle Clip(TKernel::Point_2(0, 0), TNumber(ReachRadius * ReachRadius));
    TSet Region(DiscPolygon(Clip));
    if (State.Radius > 0) {
      std::vector<TPolygon> Outside;
      for (const TObjectCircle& Object : Objects) {
        const TPolygon Disc = DiscPolygon(TCircle(Object.Centre, SquaredRadius));
        if (Object.InAnswer)
          Region.intersection(Disc);
        else
          Outside.push_back(Disc);
      }
      if (!Outside.empty()) {
        TSet Holes;
        Holes.join(Outside.begin(), Outside.end());
        Region.difference(Holes);
      }
    }
    const TArrangement& Arrangement = Region.arrangement();
    IndexFaces(Arrangement);
    const int Start = QueryFace(Arrangement);
    if (Start < 0) return Result;
    Result.QueryInside = true;
    Component(Arrangement, Start);
    Result.Holes = CountHoles(Arrangement);
    std::vector<char> Guard(Objects.size(), 0);
    for (auto Edge = Arrangement.halfedges_begin(); Edge != Arrangement.halfedges_end(); ++Edge) {
      if (!InComponent(Edge->face()) || InComponent(Edge->twin()->face())) continue;
      Result.Area += EdgeArea(Edge);
      ++Result.Arcs;
      if (!Edge->curve().is_circular()) continue;
      const TCircle Circle = Edge->curve().supporting_circle();
      if (Circle.squared_radius() != SquaredRadius) continue;  // the clipping circle
      if (Circle.center() == Clip.center() && SquaredRadius == Clip.squared_radius()) continue;
      for (const TObjectCircle& Object : Objects)
        if (Object.Centre == Circle.center()) Guard[Object.Object] = 1;
    }
    for (int I = 0; I < static_cast<int>(Guard.size()); ++I)
      if (Guard[I]) Result.Guards.push_back(I);
    // Each edge's area is good to far below 1e-30 of the clipping disc.
    Result.AreaBound = 1e-30L * ReachRadius * ReachRadius * (Result.Arcs + 1);
    return Result;
  }

 private:
  void IndexFaces(const TArrangement& Arrangement) {
    for (auto Face = Arrangement.faces_begin(); Face != Arrangement.faces_end(); ++Face)
      Index.emplace(&*Face, static_cast<int>(Index.size()));
    Member.assign(Index.size(), 0);
  }
  int FaceIndex(TArrangement::Face_const_handle Face) const { return Index.at(&*Face); }
  bool InComponent(TArrangement::Face_const_handle Face) const { return Member[FaceIndex(Face)] != 0; }

  // The face of the region that holds the query point, or one beside it when
  // the point lies on the region's edge; -1 when it lies in none.
  int QueryFace(const TArrangement& Arrangement) const {
    CGAL::Arr_naive_point_location<TArrangement> Locator(Arrangement);
    const auto Found = Locator.locate(TTraits::Point_2(0, 0));
    std::vector<TArrangement::Face_const_handle> Around;
    if (const auto* Face = boost::get<TArrangement::Face_const_handle>(&Found)) Around.push_back(*Face);
    if (const auto* Edge = boost::get<TArrangement::Halfedge_const_handle>(&Found)) {
      Around.push_back((*Edge)->face());
      Around.push_back((*Edge)->twin()->face());
    }
    if (const auto* Vertex = boost::get<TArrangement::Vertex_const_handle>(&Found)) {
      auto Edge = (*Vertex)->incident_halfedges(), Stop = Edge;
      do Around.push_back(Edge->face());
      while (++Edge != Stop);
    }
    for (auto Face : Around)
      if (Face->contained()) return FaceIndex(Face);
    return -1;
  }

  // Whether a vertex lies on a circle of the answer, judged by the edges
  // that end at it.
  bool OnOpenBoundary(TArrangement::Vertex_const_handle Vertex) const {
    auto Edge = Vertex->incident_halfedges(), Stop = Edge;
    do {
      if (!Edge->curve().is_circular()) continue;
      const TCircle Circle = Edge->curve().supporting_circle();
      if (Circle.squared_radius() != SquaredRadius) continue;  // the clipping circle
      for (const TObjectCircle& Object : Objects)
        if (Object.InAnswer && Object.Centre == Circle.center()) return true;
    } while (++Edge != Stop);
    return false;
  }

  template <typename TIn>
  void JoinFaces(const TArrangement& Arrangement, TUnion& Parts, TIn In, bool VertexJoinsIn) const {
    for (auto Edge = Arrangement.edges_begin(); Edge != Arrangement.edges_end(); ++Edge)
      if (In(Edge->face()) && In(Edge->twin()->face())) Parts.Join(FaceIndex(Edge->face()), FaceIndex(Edge->twin()->face()));
    for (auto Vertex = Arrangement.vertices_begin(); Vertex != Arrangement.vertices_end(); ++Vertex) {
      if (Vertex->is_isolated()) continue;
      if (VertexJoinsIn != VertexInRegion(Vertex)) continue;
      int First = -1;
      auto Edge = Vertex->incident_halfedges(), Stop = Edge;
      do {
        if (!In(Edge->face())) continue;
        if (First < 0)
          First = FaceIndex(Edge->face());
        else
          Parts.Join(First, FaceIndex(Edge->face()));
      } while (++Edge != Stop);
    }
  }

  bool VertexInRegion(TArrangement::Vertex_const_handle Vertex) const {
    bool Touches = false;
    auto Edge = Vertex->incident_halfedges(), Stop = Edge;
    do Touches = Touches || (Member.empty() ? Edge->face()->contained() : InComponent(Edge->face()));
    while (++Edge != Stop);
    return Touches && !OnOpenBoundary(Vertex);
  }

  void Component(const TArrangement& Arrangement, int Start) {
    TUnion Parts(static_cast<int>(Index.size()));
    // Membership is not known yet: a vertex counts as in the region when a
    // face of the set meets it off the open circles.
    std::vector<char> None;
    Member.swap(None);
    JoinFaces(Arrangement, Parts, [](TArrangement::Face_const_handle Face) { return Face->contained(); }, true);
    Member.assign(Index.size(), 0);
    for (auto Face = Arrangement.faces_begin(); Face != Arrangement.faces_end(); ++Face)
      if (Face->contained() && Parts.Find(FaceIndex(Face)) == Parts.Find(Start)) Member[FaceIndex(Face)] = 1;
  }

  int CountHoles(const TArrangement& Arrangement) const {
    TUnion Parts(static_cast<int>(Index.size()));
    const auto Outside = [this](TArrangement::Face_const_handle Face) { return !InComponent(Face); };
    JoinFaces(Arrangement, Parts, Outside, false);
    std::vector<char> Counted(Index.size(), 0);
    int Infinite = -1;
    for (auto Face = Arrangement.unbounded_faces_begin(); Face != Arrangement.unbounded_faces_end(); ++Face)
      Infinite = Parts.Find(FaceIndex(Face));
    int Holes = 0;
    for (auto Face = Arrangement.faces_begin(); Face != Arrangement.faces_end(); ++Face) {
      if (!Outside(Face)) continue;
      const int Part = Parts.Find(FaceIndex(Face));
      if (Part == Infinite || Counted[Part]) continue;
      Counted[Part] = 1;
      ++Holes;
    }
    return Holes;
  }

  const TTrialState& State;
  TNumber SquaredRadius;
  std::vector<TObjectCircle> Objects;
  std::map<const void*, int> Index;
  std::vector<char> Member;
};

}  // namespace

TJudgedRegion JudgeSafeRegion(const TTrialState& State) { return TJudge(State).Judge(); }

}  // namespace talvenor
