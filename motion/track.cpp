#include "motion/track.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/near_circles.h"
#include "geometry/object_grid.h"
#include "motion/held_region.h"
#include "motion/knn_events.h"
#include "motion/star_sweeper.h"
#include "region/knn_cell.h"
#include "trial/knn_answer.h"
#include "trial/number_text.h"

namespace talvenor {
namespace {

// Follows the true answer along the path, event by event, against the answer
// the client holds since its last contact, and sums the travel along which
// they differ.
class TAnswerTracker {
 public:
  TAnswerTracker(const std::vector<TAnswerEvent>& Events, int ObjectCount)
      : Events(Events), Differs(static_cast<std::size_t>(ObjectCount), 0) {}

  /// Passes every event up to and including Travel.
  void AdvanceTo(long double Travel) {
    for (; Next < Events.size() && Events[Next].Travel <= Travel; ++Next) {
      Accumulate(Events[Next].Travel);
      const int Object = Events[Next].Object;
      Differs[Object] ^= 1;
      DifferCount += Differs[Object] ? 1 : -1;
      Touched.push_back(Object);
    }
    Accumulate(Travel);
  }

  /// A contact at Travel: the client now holds the answer just after it.
  void Contact(long double Travel) {
    AdvanceTo(Travel);
    for (int Object : Touched) Differs[Object] = 0;
    Touched.clear();
    DifferCount = 0;
  }

  long double WrongLength = 0;

 private:
  void Accumulate(long double Travel) {
    if (DifferCount > 0) WrongLength += Travel - Position;
    Position = Travel;
  }

  const std::vector<TAnswerEvent>& Events;
  std::size_t Next = 0;
  std::vector<char> Differs;  // per object: its true flag differs from the held one
  std::vector<int> Touched;   // objects whose Differs may be set
  int DifferCount = 0;
  long double Position = 0;
};

// Every contact of a zone client moves it on by at least this much, so a track ends.
constexpr long double MinLeastTravel = 1e-12L;

double Stored(long double Value) { return static_cast<double>(Value); }

void AddContact(TStrategyRun& Run, TAnswerTracker& Tracker, const TPath& Path, long double Travel) {
  const TPathPoint Point = PointAt(Path, Travel);
  Run.Contacts.push_back({Travel, Stored(Point.X), Stored(Point.Y)});
  Tracker.Contact(Travel);
}

TStrategyRun ExactRun(const TTrack& Track, int ObjectCount) {
  TStrategyRun Run;
  TAnswerTracker Tracker(Track.Events, ObjectCount);
  AddContact(Run, Tracker, Track.Path, 0);
  for (const TAnswerEvent& Event : Track.Events)
    if (Event.Travel > Run.Contacts.back().Travel) AddContact(Run, Tracker, Track.Path, Event.Travel);
  Tracker.AdvanceTo(Track.Path.Length);
  Run.WrongLength = Tracker.WrongLength;
  return Run;
}

// The periodic client counts as a person reads its decimal period: the
// contact at the path's end is made when Length / Period is a whole number to
// within PeriodTolerance, relative, even where the binary k * Period lands a
// hair past the end (0.1 ten times is past 1).
constexpr long double PeriodTolerance = 1e-9L;

TStrategyRun PeriodicRun(const TTrack& Track, int ObjectCount, double Period) {
  TStrategyRun Run;
  TAnswerTracker Tracker(Track.Events, ObjectCount);
  const long double Length = Track.Path.Length;
  AddContact(Run, Tracker, Track.Path, 0);
  if (Period > 0) {  // a period that is not positive: the first contact only
    const long double Periods = Length / Period;
    const long double Whole = std::round(Periods);
    const bool EndsOnAContact = Whole >= 1 && std::fabs(Periods - Whole) <= PeriodTolerance * Whole;
    const long double Last = EndsOnAContact ? Whole : std::floor(Periods);
    for (long double K = 1; K < Last; ++K) AddContact(Run, Tracker, Track.Path, K * Period);
    if (Last >= 1) AddContact(Run, Tracker, Track.Path, EndsOnAContact ? Length : Last * Period);
  }
  Tracker.AdvanceTo(Length);
  Run.WrongLength = Tracker.WrongLength;
  return Run;
}

// The first travel at or after From at which the path is at least Radius away
// from the centre (the disc is convex: on each leg, the larger root); negative
// when it never is.
long double DiscExit(const TPath& Path, long double From, double CentreX, double CentreY, long double Radius) {
  const long double R2 = Radius * Radius;
  for (int Leg = LegAt(Path, From); Leg < Path.LegCount(); ++Leg) {
    const long double Begin = std::max(From, Path.Travel[Leg]), End = Path.Travel[Leg + 1];
    if (End < Begin) continue;
    const TPathPoint S = PointAt(Path, Begin);
    const TDataPoint& E = Path.Vertices[Leg + 1];
    const long double Ex = E.X - static_cast<long double>(CentreX), Ey = E.Y - static_cast<long double>(CentreY);
    if (Ex * Ex + Ey * Ey < R2) continue;  // still inside at the leg's end
    const long double Fx = S.X - CentreX, Fy = S.Y - CentreY;
    const long double Dx = E.X - S.X, Dy = E.Y - S.Y;
    const long double Quadratic = Dx * Dx + Dy * Dy, Half = Fx * Dx + Fy * Dy, Constant = Fx * Fx + Fy * Fy - R2;
    long double Part = 0;
    if (Constant < 0 && Quadratic > 0) {
      // The start is inside, so the roots straddle 0 and the larger is positive;
      // q = -(h + sqrt(D)) is then negative and the larger root is c / q.
      const long double Q = -(Half + std::sqrt(std::max(0.0L, Half * Half - Quadratic * Constant)));
      Part = Q != 0 ? std::clamp(Constant / Q, 0.0L, 1.0L) : 0;
    }
    return Begin + (End - Begin) * Part;
  }
  return -1;
}

// A zone client: at each contact the zone is built around the stored contact
// position, and the next contact is where the path leaves it, but never
// sooner than LeastTravel after the last.
template <typename TExitAfter>
TStrategyRun ZoneRun(const TTrack& Track, int ObjectCount, double LeastTravel, TExitAfter&& ExitAfter) {
  TStrategyRun Run;
  TAnswerTracker Tracker(Track.Events, ObjectCount);
  const long double Length = Track.Path.Length;
  const long double Least = std::max<long double>(LeastTravel, MinLeastTravel);
  for (long double Travel = 0;;) {
    AddContact(Run, Tracker, Track.Path, Travel);
    const TContact& Contact = Run.Contacts.back();
    long double Exit = ExitAfter(Contact);
    if (Exit < 0) break;
    Exit = std::max(Exit, Travel + Least);
    if (Exit > Length) break;
    Travel = Exit;
  }
  Tracker.AdvanceTo(Length);
  Run.WrongLength = Tracker.WrongLength;
  return Run;
}

// The answer at each contact and the guards of its region, for the objects
// the server sends: the answer replayed from the events up to the contact
// (the tracker's rule: events at the contact's travel are passed).
class TObjectsSent {
 public:
  TObjectsSent(const TTrialState& State, const TObjectGrid& Grid, const TTrack& Track)
      : State(State), Grid(Grid), Track(Track) {
    const TDataPoint& First = Track.Path.Vertices.front();
    if (IsNearestQuery(State)) {
      StartFlags = NearestAnswerAt(State, First.X, First.Y);
    } else {
      StartFlags.assign(static_cast<std::size_t>(State.UsedObjects()), 0);
      for (int I = 0; I < State.UsedObjects(); ++I) StartFlags[I] = InAnswerAt(State, I, First.X, First.Y) ? 1 : 0;
    }
    StartSize = std::count(StartFlags.begin(), StartFlags.end(), 1);
  }

  /// Answers of every contact; with Guards, each contact's region's guards too.
  std::int64_t Count(const TStrategyRun& Run, bool Guards) const {
    std::vector<char> Flags = StartFlags;
    std::int64_t Size = StartSize, Sent = 0;
    std::size_t Next = 0;
    auto Nearest = Guards && IsNearestQuery(State) ? std::make_unique<TTrialState>(State) : nullptr;
    auto Held = Guards && !Nearest ? std::make_unique<THeldRegion>(State, Grid) : nullptr;
    for (const TContact& Contact : Run.Contacts) {
      for (; Next < Track.Events.size() && Track.Events[Next].Travel <= Contact.Travel; ++Next) {
        const TAnswerEvent& Event = Track.Events[Next];
        Flags[Event.Object] = Event.Enters ? 1 : 0;
        Size += Event.Enters ? 1 : -1;
      }
      Sent += Size;
      if (Held) Sent += static_cast<std::int64_t>(Held->At(Contact.X, Contact.Y, Flags, Size).Guards.size());
      if (Nearest) Sent += NearestGuardsAt(*Nearest, Contact, Flags);
    }
    return Sent;
  }

 private:
  // The order-K cell of the held answer around the contact position.
  static std::int64_t NearestGuardsAt(TTrialState& Work, const TContact& Contact, const std::vector<char>& Flags) {
    Work.QueryX = Contact.X;
    Work.QueryY = Contact.Y;
    Work.StartSignature.assign(Flags.size(), '0');
    for (std::size_t I = 0; I < Flags.size(); ++I)
      if (Flags[I]) Work.StartSignature[I] = '1';
    return static_cast<std::int64_t>(ComputeNearestCell(Work).Guards.size());
  }

  const TTrialState& State;
  const TObjectGrid& Grid;
  const TTrack& Track;
  std::vector<char> StartFlags;
  std::int64_t StartSize = 0;
};

}  // namespace

const char* StrategyName(TStrategy Strategy) {
  switch (Strategy) {
    case TStrategy::Exact: return "exact";
    case TStrategy::Circle: return "circle";
    case TStrategy::Star: return "star";
    case TStrategy::Periodic: return "periodic";
  }
  return "";
}

TTrack RunStrategies(const TTrialState& State, TPath Path, const TTrackSettings& Settings) {
  TTrack Track;
  Track.Path = std::move(Path);
  const TObjectGrid Grid = TrialObjectGrid(State);
  const bool Nearest = IsNearestQuery(State);
  Track.Events = Nearest ? NearestAnswerEvents(State, Track.Path) : AnswerEvents(Grid, Track.Path);
  const int Count = State.UsedObjects();
  const TPath& Along = Track.Path;
  Track.Runs[static_cast<int>(TStrategy::Exact)] = ExactRun(Track, Count);
  Track.Runs[static_cast<int>(TStrategy::Periodic)] = PeriodicRun(Track, Count, Settings.Period);
  TNearCircles NearCircles(Grid);
  Track.Runs[static_cast<int>(TStrategy::Circle)] = ZoneRun(Track, Count, Settings.CircleLeastTravel, [&](const TContact& C) {
    const double Clearance = Nearest ? NearestClearance(State, C.X, C.Y) : NearCircles.ClearanceAt(C.X, C.Y);
    return DiscExit(Along, C.Travel, C.X, C.Y, Clearance);
  });
  TStarSweeper Sweeper(State, Grid);
  Track.Runs[static_cast<int>(TStrategy::Star)] = ZoneRun(Track, Count, Settings.StarLeastTravel, [&](const TContact& C) {
    return Sweeper.ZoneAt(C.X, C.Y).ExitTravel(Along, C.Travel);
  });
  const TObjectsSent Sent(State, Grid, Track);
  for (TStrategy Strategy : Strategies)
    Track.Runs[static_cast<int>(Strategy)].ObjectsSent = Sent.Count(Track.Run(Strategy), Strategy == TStrategy::Exact);
  return Track;
}

void CheckTrackRange(const TTrialState& State) {
  const auto Inside = [](double V) { return V >= 0 && V <= DataSpaceSize; };
  if (Inside(State.QueryX) && Inside(State.QueryY)) return;
  throw EOutOfRange("a moving client's path starts at the query point and stays in the data space, so the query point must lie in it (0 to " +
                    FormatFull(DataSpaceSize, '.') + " in x and y), not at " + FormatFull(State.QueryX, '.') + ", " +
                    FormatFull(State.QueryY, '.'));
}

TTrack RunTrack(const TTrialState& State, TRandomSource Random, const TTrackSettings& Settings) {
  CheckTrackRange(State);
  return RunStrategies(State, MakePath(Settings.Kind, State.QueryX, State.QueryY, Settings.Length, Settings.Leg, Random),
                       Settings);
}

}  // namespace talvenor
