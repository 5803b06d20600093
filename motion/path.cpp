#include "motion/path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trial/extended_math.h"

namespace talvenor {
namespace {

constexpr long double Infinite = std::numeric_limits<long double>::infinity();
constexpr long double Border = DataSpaceSize;

// A stored coordinate: the extended value rounded to a double, kept inside the data space.
double StoredCoordinate(long double Value) { return std::clamp(static_cast<double>(Value), 0.0, DataSpaceSize); }

// Builds the path vertex by vertex; the travel of each vertex is the travel
// of the last plus the step that placed it.
class TPathBuilder {
 public:
  TPathBuilder(double StartX, double StartY, double Length) {
    Path.Length = Length;
    Path.Vertices.push_back({StartX, StartY});
    Path.Travel.push_back(0);
    Remaining = Length;
  }

  long double Remaining = 0;

  void Reserve(std::size_t Vertices) {
    Path.Vertices.reserve(Vertices);
    Path.Travel.reserve(Vertices);
  }

  const TDataPoint& Last() const { return Path.Vertices.back(); }

  void Add(TDataPoint Vertex, long double Step) {
    Remaining = Step >= Remaining ? 0 : Remaining - Step;
    const long double Travel = Remaining == 0 ? static_cast<long double>(Path.Length) : Path.Travel.back() + Step;
    if (Vertex.X == Last().X && Vertex.Y == Last().Y && Path.Vertices.size() > 1) {
      Path.Travel.back() = Travel;  // a step lost to rounding: no empty leg
      return;
    }
    Path.Vertices.push_back(Vertex);
    Path.Travel.push_back(Travel);
  }

  // Moves Step along Heading from the last vertex, reflecting at the border:
  // each reflection is a vertex on the border, and Heading turns with it.
  void Advance(long double& Heading, long double Step) {
    long double Cos = ProcessorCos(Heading), Sin = ProcessorSin(Heading);
    while (Step > 0 && Remaining > 0) {
      const long double X = Last().X, Y = Last().Y;
      const long double ToX = Cos > 0 ? (Border - X) / Cos : Cos < 0 ? -X / Cos : Infinite;
      const long double ToY = Sin > 0 ? (Border - Y) / Sin : Sin < 0 ? -Y / Sin : Infinite;
      const long double ToBorder = std::min(ToX, ToY);
      if (Step <= ToBorder) {
        Add({StoredCoordinate(X + Cos * Step), StoredCoordinate(Y + Sin * Step)}, Step);
        return;
      }
      TDataPoint Vertex{StoredCoordinate(X + Cos * ToBorder), StoredCoordinate(Y + Sin * ToBorder)};
      if (ToX <= ToY) Vertex.X = Cos > 0 ? DataSpaceSize : 0.0;
      if (ToY <= ToX) Vertex.Y = Sin > 0 ? DataSpaceSize : 0.0;
      if (ToBorder > 0) Add(Vertex, ToBorder);
      if (ToX <= ToY) Cos = -Cos, Heading = PiExtended - Heading;
      if (ToY <= ToX) Sin = -Sin, Heading = -Heading;
      Step -= ToBorder;
    }
  }

  TPath Path;
};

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

TPath MakePath(TPathKind Kind, double StartX, double StartY, double Length, double LegLength, TRandomSource& Random) {
  TPathBuilder Builder(StartX, StartY, Length);
  switch (Kind) {
    case TPathKind::Line: {
      long double Heading = RandomHeading(Random);
      Builder.Advance(Heading, Builder.Remaining);
      break;
    }
    case TPathKind::Walk: {
      if (!(LegLength > 0)) LegLength = Length;  // no turns at all
      // A walk of short legs has millions of vertices: room for them at once,
      // and for a reflection every 50 units, rather than doubling up to twice
      // as much while it grows.
      Builder.Reserve(static_cast<std::size_t>(Length / LegLength + Length / 50) + 4);
      long double Heading = RandomHeading(Random);
      while (true) {
        Builder.Advance(Heading, std::min<long double>(LegLength, Builder.Remaining));
        if (Builder.Remaining <= 0) break;
        Heading += 2 * PiExtended * Random.NextReal() - PiExtended;
      }
      break;
    }
    case TPathKind::Waypoint:
      while (Builder.Remaining > 0) {
        const TDataPoint Target{static_cast<double>(Random.NextReal() * DataSpaceSize),
                                static_cast<double>(Random.NextReal() * DataSpaceSize)};
        const TDataPoint& From = Builder.Last();
        const long double Dx = static_cast<long double>(Target.X) - From.X;
        const long double Dy = static_cast<long double>(Target.Y) - From.Y;
        const long double Distance = std::sqrt(Dx * Dx + Dy * Dy);
        if (Distance == 0) continue;
        if (Distance < Builder.Remaining) {
          Builder.Add(Target, Distance);
        } else {
          const long double Part = Builder.Remaining / Distance;
          Builder.Add({StoredCoordinate(From.X + Dx * Part), StoredCoordinate(From.Y + Dy * Part)}, Builder.Remaining);
        }
      }
      break;
  }
  return std::move(Builder.Path);
}

int LegAt(const TPath& Path, long double Travel) {
  const auto Above = std::upper_bound(Path.Travel.begin(), Path.Travel.end(), Travel);
  const int Leg = static_cast<int>(Above - Path.Travel.begin()) - 1;
  return std::clamp(Leg, 0, std::max(0, Path.LegCount() - 1));
}

TPathPoint PointAt(const TPath& Path, long double Travel) {
  if (Path.LegCount() < 1) return {Path.Vertices.front().X, Path.Vertices.front().Y};
  const int Leg = LegAt(Path, Travel);
  const long double Begin = Path.Travel[Leg], Span = Path.Travel[Leg + 1] - Begin;
  const long double Part = Span > 0 ? std::clamp((Travel - Begin) / Span, 0.0L, 1.0L) : 0.0L;
  const TDataPoint &A = Path.Vertices[Leg], &B = Path.Vertices[Leg + 1];
  return {A.X + (static_cast<long double>(B.X) - A.X) * Part, A.Y + (static_cast<long double>(B.Y) - A.Y) * Part};
}

}  // namespace talvenor
