#include "motion/held_region.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "motion/near_objects.h"

namespace talvenor {
namespace {

// Every object of a held answer lies within the radius of the contact
// position but for the roundings of where the path crosses its circle; the
// search for them reaches this much farther, and counts what it finds.
constexpr long double AnswerSearchSlack = 1;
// Widens the box of the region beyond the roundings of its corners.
constexpr long double BoxSlack = 1e-9L;

}  // namespace

THeldRegion::THeldRegion(const TTrialState& State, const TObjectGrid& Grid)
    : State(State), Grid(Grid), Work(std::make_unique<TTrialState>()) {}

std::vector<int> THeldRegion::Bounding(double X, double Y, const std::vector<char>& Flags, std::int64_t AnswerSize) const {
  const long double R = State.Radius;
  if (AnswerSize == 0 || !(R > 0)) return {};
  std::vector<int> Answer;
  const long double Search = R + AnswerSearchSlack;
  Grid.ForEachNear(X - Search, X + Search, Y - Search, Y + Search, [&](int I) {
    if (Flags[I]) Answer.push_back(I);
  });
  if (static_cast<std::int64_t>(Answer.size()) != AnswerSize) return {};  // some lie farther: no local bound
  // The region lies in every disc of the answer, so in the box of their boxes.
  long double MinX = -1e300L, MaxX = 1e300L, MinY = -1e300L, MaxY = 1e300L;
  for (int I : Answer) {
    const TDataPoint& O = State.Objects[I];
    MinX = std::max(MinX, O.X - R), MaxX = std::min(MaxX, O.X + R);
    MinY = std::max(MinY, O.Y - R), MaxY = std::min(MaxY, O.Y + R);
  }
  // A circle meets that box only when its centre lies within the radius of it.
  const long double Reach = R + BoxSlack * (1 + R + std::fabs(static_cast<long double>(X)) + std::fabs(static_cast<long double>(Y)));
  std::vector<int> Near = ObjectsInBox(Grid, MinX - Reach, MaxX + Reach, MinY - Reach, MaxY + Reach);
  std::vector<int> Both;
  std::sort(Answer.begin(), Answer.end());
  std::set_union(Near.begin(), Near.end(), Answer.begin(), Answer.end(), std::back_inserter(Both));
  return Both;
}

TSafeRegion THeldRegion::At(double X, double Y, const std::vector<char>& Flags, std::int64_t AnswerSize) {
  std::vector<int> Near = Bounding(X, Y, Flags, AnswerSize);
  const bool Whole = Near.empty();
  if (Whole) {
    Near.resize(static_cast<std::size_t>(State.UsedObjects()));
    for (std::size_t I = 0; I < Near.size(); ++I) Near[I] = static_cast<int>(I);
  }
  TakeNearObjects(State, Near, X, Y, *Work);
  Work->StartSignature.assign(Near.size(), '0');
  for (std::size_t K = 0; K < Near.size(); ++K)
    if (Flags[Near[K]]) Work->StartSignature[K] = '1';
  TSafeRegion Region = ComputeSafeRegion(*Work);
  if (!Whole) {
    for (int& Guard : Region.Guards) Guard = Near[Guard];
    for (TRegionLoop& Loop : Region.Loops)
      for (TRegionArc& Arc : Loop.Arcs)
        if (Arc.Object >= 0) Arc.Object = Near[Arc.Object];
  }
  return Region;
}

}  // namespace talvenor
