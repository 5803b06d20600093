/*
 * Turns the description of a path into its vertices one at a time, and finds where a given travel
 * lies on it. Each read of a drawn path runs small turns of a loop until a vertex can be released,
 * keeping the newest one back because a later step may still change its travel. Heading, remaining
 * length and random source carry over between reads, so the order of draws and steps decides the
 * result. The leg cursor and the collected polyline are both fed by this stream.
 */
#include "motion/path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trial/extended_math.h"

namespace talvenor {
namespace {

// The distance to a border that a heading with no component towards it never reaches.
constexpr long double Infinite = std::numeric_limits<long double>::infinity();
constexpr long double Border = DataSpaceSize;

// A stored coordinate: the extended value rounded to a double, kept inside the data space.
double StoredCoordinate(long double Value) { return std::clamp(static_cast<double>(Value), 0.0, DataSpaceSize); }

long double RandomHeading(TRandomSource& Random) { return 2 * PiExtended * Random.NextReal(); }

}  // namespace

const char* PathKindName(TPathKind Kind) {
  switch (Kind) {
    case TPathKind::Line: return "line";
    case TPathKind::Waypoint: return "waypoint";
    case TPathKind::Walk: return "walk";
  }
  return "";
}

bool ReadPathKind(const std::string& Text, TPathKind& Kind) {
  for (TPathKind Candidate : {TPathKind::Line, TPathKind::Waypoint, TPathKind::Walk})
    if (Text == PathKindName(Candidate)) {
      Kind = Candidate;
      return true;
    }
  return false;
}

TPathSource::TPathSource(TPathKind Kind, double StartX, double StartY, double Length, double LegLength,
                         TRandomSource Random)
    : Kind(Kind), Start_{StartX, StartY}, Length_(Length), LegLength(LegLength), Random(Random) {}

// Takes the first vertex as the start, so the stored polyline must not be empty.
TPathSource::TPathSource(const TPath& Stored)
    : Start_(Stored.Vertices.front()), Length_(Stored.Length), Stored(&Stored) {}

TPathStream::TPathStream(const TPathSource& Source)
    : Stored(Source.Stored), Kind(Source.Kind), Length(Source.Length_), LegLength(Source.LegLength),
      Random_(Source.Random), Remaining(Source.Length_) {
  if (Stored) return;
  // The start is held before any step, so a drawn path of zero length still yields this one
  // vertex.
  Held = {Source.Start_, 0};
  switch (Kind) {
    case TPathKind::Line:
      Heading = RandomHeading(Random_);
      BeginStep(Remaining);
      break;
    case TPathKind::Walk:
      if (!(LegLength > 0)) LegLength = Length;  // no turns at all
      Heading = RandomHeading(Random_);
      BeginStep(std::min(LegLength, Remaining));
      break;
    case TPathKind::Waypoint: break;
  }
}

bool TPathStream::Next(TPathVertex& Vertex) {
  if (Stored) {
    if (StoredNext >= Stored->Vertices.size()) return false;
    Vertex = {Stored->Vertices[StoredNext], Stored->Travel[StoredNext]};
    ++StoredNext;
    return true;
  }
  while (!HasReady && !Complete) Complete = !Produce();
  // Ready comes before Held on the path, so it goes out first; Held follows once, when Produce has
  // no more to place.
  if (HasReady) {
    HasReady = false;
    Vertex = Ready;
    return true;
  }
  if (HeldRead) return false;
  HeldRead = true;
  Vertex = Held;
  return true;
}

// One turn of the path's loop: at most one vertex placed; false once the path is complete.
bool TPathStream::Produce() {
  switch (Kind) {
    case TPathKind::Line:
      if (!InStep) return false;
      StepOnce();
      return true;
    case TPathKind::Walk:
      if (InStep) {
        StepOnce();
      } else {
        // Tested before the draw, so a finished walk takes no extra turn from the random source.
        if (Remaining <= 0) return false;
        Heading += 2 * PiExtended * Random_.NextReal() - PiExtended;
        BeginStep(std::min(LegLength, Remaining));
      }
      return true;
    case TPathKind::Waypoint:
      if (!(Remaining > 0)) return false;
      WaypointOnce();
      return true;
  }
  return false;
}

// The travel of each vertex is the travel of the last plus the step that placed it.
void TPathStream::Add(TDataPoint Vertex, long double Step) {
  // The step that uses up the path sets Remaining to exactly 0, and its vertex then takes Length
  // itself instead of a rounded sum. With Length 10 and steps 4, 4 and 2, Remaining goes 6, 2, 0
  // and the travels are 4, 8, 10.
  Remaining = Step >= Remaining ? 0 : Remaining - Step;
  const long double Travel = Remaining == 0 ? static_cast<long double>(Length) : Held.Travel + Step;
  if (Vertex.X == Held.Point.X && Vertex.Y == Held.Point.Y && !HeldIsStart) {
    Held.Travel = Travel;  // a step lost to rounding: no empty leg
    return;
  }
  // Ready has room for one vertex: Produce adds at most one, and Next empties Ready before it
  // calls Produce again.
  Ready = Held;
  HasReady = true;
  Held = {Vertex, Travel};
  HeldIsStart = false;
}

void TPathStream::BeginStep(long double Step) {
  Cos = ProcessorCos(Heading);
  Sin = ProcessorSin(Heading);
  StepLeft = Step;
  InStep = true;
}

// Moves along Heading from the last vertex to the end of the step or to the
// border, whichever comes first: each reflection is a vertex on the border,
// and Heading turns with it.
void TPathStream::StepOnce() {
  if (!(StepLeft > 0 && Remaining > 0)) {
    InStep = false;
    return;
  }
  const long double X = Held.Point.X, Y = Held.Point.Y;
  // Travel to the border that the heading faces on each axis: 1 short of the upper border with Cos
  // 0.5, ToX is 2.
  const long double ToX = Cos > 0 ? (Border - X) / Cos : Cos < 0 ? -X / Cos : Infinite;
  const long double ToY = Sin > 0 ? (Border - Y) / Sin : Sin < 0 ? -Y / Sin : Infinite;
  const long double ToBorder = std::min(ToX, ToY);
  if (StepLeft <= ToBorder) {
    Add({StoredCoordinate(X + Cos * StepLeft), StoredCoordinate(Y + Sin * StepLeft)}, StepLeft);
    InStep = false;
    return;
  }
  TDataPoint Vertex{StoredCoordinate(X + Cos * ToBorder), StoredCoordinate(Y + Sin * ToBorder)};
  // Put exactly on the border, since a rounded coordinate just inside it would leave a tiny
  // distance to the same border. Equal distances mean a corner, where both coordinates are set.
  if (ToX <= ToY) Vertex.X = Cos > 0 ? DataSpaceSize : 0.0;
  if (ToY <= ToX) Vertex.Y = Sin > 0 ? DataSpaceSize : 0.0;
  // A step that starts on the border heading outwards has ToBorder 0: it only turns, without a
  // second vertex at the same place.
  if (ToBorder > 0) Add(Vertex, ToBorder);
  // Flipping the signs turns the step under way; Heading must follow because a walk adds its next
  // turn to it. A heading of 60 degrees becomes 120 at a side border and -60 at the top; a corner
  // applies both and reverses it.
  if (ToX <= ToY) Cos = -Cos, Heading = PiExtended - Heading;
  if (ToY <= ToX) Sin = -Sin, Heading = -Heading;
  StepLeft -= ToBorder;
}

// A leg to the next waypoint, or towards it as far as the path has left.
void TPathStream::WaypointOnce() {
  // Braces evaluate their items left to right, which fixes the draws as x before y.
  const TDataPoint Target{static_cast<double>(Random_.NextReal() * DataSpaceSize),
                          static_cast<double>(Random_.NextReal() * DataSpaceSize)};
  const TDataPoint From = Held.Point;
  const long double Dx = static_cast<long double>(Target.X) - From.X;
  const long double Dy = static_cast<long double>(Target.Y) - From.Y;
  const long double Distance = std::sqrt(Dx * Dx + Dy * Dy);
  // A waypoint on the current vertex has used its two draws but places nothing; the next turn of
  // the loop draws another.
  if (Distance == 0) return;
  if (Distance < Remaining) {
    Add(Target, Distance);
  } else {
    // With 3 left and the waypoint 12 away, Part is 0.25 and the path ends a quarter of the way
    // there.
    const long double Part = Remaining / Distance;
    Add({StoredCoordinate(From.X + Dx * Part), StoredCoordinate(From.Y + Dy * Part)}, Remaining);
  }
}

TPathPoint PointOnLeg(const TPathVertex& A, const TPathVertex& B, long double Travel) {
  const long double Span = B.Travel - A.Travel;
  // A leg without travel gives its first vertex instead of dividing by zero.
  const long double Part = Span > 0 ? std::clamp((Travel - A.Travel) / Span, 0.0L, 1.0L) : 0.0L;
  return {A.Point.X + (static_cast<long double>(B.Point.X) - A.Point.X) * Part,
          A.Point.Y + (static_cast<long double>(B.Point.Y) - A.Point.Y) * Part};
}

TLegCursor::TLegCursor(const TPathSource& Source) : Stream(Source) {
  Stream.Next(From_);
  HasTo = Stream.Next(To_);
  HasAfter = HasTo && Stream.Next(After);
}

// On the last leg this would copy To_ into both ends, as After still holds that same vertex.
void TLegCursor::Advance() {
  From_ = To_;
  To_ = After;
  HasAfter = Stream.Next(After);
}

void TLegCursor::SeekTravel(long double Travel) {
  while (HasAfter && To_.Travel <= Travel) Advance();
}

TPathPoint TLegCursor::PointAt(long double Travel) {
  if (!HasTo) return {From_.Point.X, From_.Point.Y};
  SeekTravel(Travel);
  return PointOnLeg(From_, To_, Travel);
}

namespace {

TPath Collect(TPathStream& Stream, double Length) {
  TPath Path;
  Path.Length = Length;
  for (TPathVertex Vertex; Stream.Next(Vertex);) {
    Path.Vertices.push_back(Vertex.Point);
    Path.Travel.push_back(Vertex.Travel);
  }
  return Path;
}

}  // namespace

TPath CollectPath(const TPathSource& Source) {
  TPathStream Stream(Source);
  return Collect(Stream, Source.Length());
}

TPath MakePath(TPathKind Kind, double StartX, double StartY, double Length, double LegLength, TRandomSource& Random) {
  TPathStream Stream(TPathSource(Kind, StartX, StartY, Length, LegLength, Random));
  TPath Path = Collect(Stream, Length);
  // The stream drew from its own copy, so its state is handed back, and only after Collect has
  // read the last vertex.
  Random = Stream.Random();
  return Path;
}

// With vertices at 0, 4 and 8, travel 4 gives leg 1, which starts there; travel 8 finds the last
// vertex, index 2, and is clamped back to leg 1.
int LegAt(const TPath& Path, long double Travel) {
  const auto Above = std::upper_bound(Path.Travel.begin(), Path.Travel.end(), Travel);
  const int Leg = static_cast<int>(Above - Path.Travel.begin()) - 1;
  return std::clamp(Leg, 0, std::max(0, Path.LegCount() - 1));
}

TPathPoint PointAt(const TPath& Path, long double Travel) {
  if (Path.LegCount() < 1) return {Path.Vertices.front().X, Path.Vertices.front().Y};
  const int Leg = LegAt(Path, Travel);
  return PointOnLeg({Path.Vertices[Leg], Path.Travel[Leg]}, {Path.Vertices[Leg + 1], Path.Travel[Leg + 1]}, Travel);
}

}  // namespace talvenor
