#include "motion/track.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// Follows the true answer along the path, event by event from its own stream,
// against the answer the client holds since its last contact, and sums the
// travel along which they differ.
class TAnswerTracker {
 public:
  TAnswerTracker(TAnswerEventStream Stream, const std::vector<char>& StartAnswer)
      : Events(std::move(Stream)), Answer(StartAnswer), Differs(StartAnswer.size(), 0), InTouched(StartAnswer.size(), 0),
        Size(std::count(StartAnswer.begin(), StartAnswer.end(), 1)) {
    HasUpcoming = Events.Next(Upcoming);
  }

  /// The travel of the first event not yet passed; false when none is left.
  bool NextEventTravel(long double& Travel) const {
    Travel = Upcoming.Travel;
    return HasUpcoming;
  }

  /// Passes every event up to and including Travel.
  void AdvanceTo(long double Travel) {
    for (; HasUpcoming && Upcoming.Travel <= Travel; HasUpcoming = Events.Next(Upcoming)) {
      Accumulate(Upcoming.Travel);
      const int Object = Upcoming.Object;
      Differs[Object] ^= 1;
      DifferCount += Differs[Object] ? 1 : -1;
      if (!InTouched[Object]) InTouched[Object] = 1, Touched.push_back(Object);
      Answer[Object] = Upcoming.Enters ? 1 : 0;
      Size += Upcoming.Enters ? 1 : -1;
    }
    Accumulate(Travel);
  }

  /// A contact at Travel: the client now holds the answer just after it.
  void Contact(long double Travel) {
    AdvanceTo(Travel);
    for (int Object : Touched) Differs[Object] = 0, InTouched[Object] = 0;
    Touched.clear();
    DifferCount = 0;
  }

  /// The true answer at the travel passed last, one flag per object, and its size.
  const std::vector<char>& TrueAnswer() const { return Answer; }
  std::int64_t TrueAnswerSize() const { return Size; }

  long double WrongLength = 0;

 private:
  void Accumulate(long double Travel) {
    if (DifferCount > 0) WrongLength += Travel - Position;
    Position = Travel;
  }

  TAnswerEventStream Events;
  TAnswerEvent Upcoming;
  bool HasUpcoming = false;
  std::vector<char> Answer;     // per object: in the true answer
  std::vector<char> Differs;    // per object: its true flag differs from the held one
  std::vector<char> InTouched;  // per object: listed in Touched
  std::vector<int> Touched;     // objects whose Differs may be set, each once
  int DifferCount = 0;
  std::int64_t Size = 0;
  long double Position = 0;
};

// Every contact of a zone client moves it on by at least this much, so a track ends.
constexpr long double MinLeastTravel = 1e-12L;

double Stored(long double Value) { return static_cast<double>(Value); }

// One client's walk: its position from its own cursor over the path, the
// answer it is sent from its own tracker, its contacts counted (and kept when
// asked).
class TClientRun {
 public:
  TClientRun(const TPathSource& Path, TAnswerEventStream Events, const std::vector<char>& StartAnswer, TContactsKept Kept)
      : Legs(Path), Tracker(std::move(Events), StartAnswer), Kept(Kept) {}

  /// A contact at Travel (at or after the last): the position sent, and the answer there counted as sent.
  TContact ContactAt(long double Travel) {
    const TPathPoint Point = Legs.PointAt(Travel);
    const TContact Contact{Travel, Stored(Point.X), Stored(Point.Y)};
    ++Run.ContactCount;
    if (Kept == TContactsKept::Yes) Run.Contacts.push_back(Contact);
    Tracker.Contact(Travel);
    Run.ObjectsSent += Tracker.TrueAnswerSize();
    return Contact;
  }

  TStrategyRun Finish(long double Length) {
    Tracker.AdvanceTo(Length);
    Run.WrongLength = Tracker.WrongLength;
    return std::move(Run);
  }

  TLegCursor Legs;  ///< on the leg of the last contact
  TAnswerTracker Tracker;
  TStrategyRun Run;

 private:
  TContactsKept Kept;
};

// The guards of the exact client's region at a contact, which the server sends with the answer.
using TGuardCount = std::function<std::int64_t(const TContact&, const std::vector<char>& Answer, std::int64_t Size)>;

TStrategyRun ExactRun(TClientRun Client, long double Length, const TGuardCount& Guards) {
  const auto Contact = [&](long double Travel) {
    const TContact At = Client.ContactAt(Travel);
    Client.Run.ObjectsSent += Guards(At, Client.Tracker.TrueAnswer(), Client.Tracker.TrueAnswerSize());
  };
  Contact(0);
  // A contact passes every event at its travel: the next is always further on.
  for (long double Next; Client.Tracker.NextEventTravel(Next);) Contact(Next);
  return Client.Finish(Length);
}

// The periodic client counts as a person reads its decimal period: the
// contact at the path's end is made when Length / Period is a whole number to
// within PeriodTolerance, relative, even where the binary k * Period lands a
// hair past the end (0.1 ten times is past 1).
constexpr long double PeriodTolerance = 1e-9L;

TStrategyRun PeriodicRun(TClientRun Client, long double Length, double Period) {
  Client.ContactAt(0);
  if (Period > 0) {  // a period that is not positive: the first contact only
    const long double Periods = Length / Period;
    const long double Whole = std::round(Periods);
    const bool EndsOnAContact = Whole >= 1 && std::fabs(Periods - Whole) <= PeriodTolerance * Whole;
    const long double Last = EndsOnAContact ? Whole : std::floor(Periods);
    for (long double K = 1; K < Last; ++K) Client.ContactAt(K * Period);
    if (Last >= 1) Client.ContactAt(EndsOnAContact ? Length : Last * Period);
  }
  return Client.Finish(Length);
}

// The first travel at or after From at which the path is at least Radius away
// from the centre (the disc is convex: on each leg, the larger root); negative
// when it never is. Legs stands on the leg that holds From and moves on to the
// exit's.
long double DiscExit(TLegCursor& Legs, long double From, double CentreX, double CentreY, long double Radius) {
  if (!Legs.HasLeg()) return -1;
  const long double R2 = Radius * Radius;
  for (bool FirstLeg = true;; FirstLeg = false) {
    const long double Begin = std::max(From, Legs.From().Travel), End = Legs.To().Travel;
    const TDataPoint& E = Legs.To().Point;
    const long double Ex = E.X - static_cast<long double>(CentreX), Ey = E.Y - static_cast<long double>(CentreY);
    // Still inside at the leg's end: on to the next.
    if (!(End < Begin) && !(Ex * Ex + Ey * Ey < R2)) {
      // A later leg starts at its first vertex (or, ending at its start, has
      // no length for the start to matter).
      const TPathPoint S = FirstLeg ? Legs.PointAt(Begin) : TPathPoint{Legs.From().Point.X, Legs.From().Point.Y};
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
    if (Legs.IsLast()) return -1;
    Legs.Advance();
  }
}

// A zone client: at each contact the zone is built around the stored contact
// position, and the next contact is where the path leaves it, but never
// sooner than LeastTravel after the last.
template <typename TExitAfter>
TStrategyRun ZoneRun(TClientRun Client, long double Length, double LeastTravel, TExitAfter&& ExitAfter) {
  const long double Least = std::max<long double>(LeastTravel, MinLeastTravel);
  for (long double Travel = 0;;) {
    const TContact Contact = Client.ContactAt(Travel);
    long double Exit = ExitAfter(Client.Legs, Contact);
    if (Exit < 0) break;
    Exit = std::max(Exit, Travel + Least);
    if (Exit > Length) break;
    Travel = Exit;
  }
  return Client.Finish(Length);
}

// The order-K cell of the held answer around the contact position.
std::int64_t NearestGuardsAt(TTrialState& Work, const TContact& Contact, const std::vector<char>& Flags) {
  Work.QueryX = Contact.X;
  Work.QueryY = Contact.Y;
  Work.StartSignature.assign(Flags.size(), '0');
  for (std::size_t I = 0; I < Flags.size(); ++I)
    if (Flags[I]) Work.StartSignature[I] = '1';
  return static_cast<std::int64_t>(ComputeNearestCell(Work).Guards.size());
}

// The answer at the path's first vertex, one flag per object.
std::vector<char> AnswerAtStart(const TTrialState& State, TDataPoint Start) {
  if (IsNearestQuery(State)) return NearestAnswerAt(State, Start.X, Start.Y);
  std::vector<char> Flags(static_cast<std::size_t>(State.UsedObjects()), 0);
  for (int I = 0; I < State.UsedObjects(); ++I) Flags[I] = InAnswerAt(State, I, Start.X, Start.Y) ? 1 : 0;
  return Flags;
}

TAnswerEventStream EventsAlong(const TTrialState& State, const TObjectGrid& Grid, const TPathSource& Path) {
  return IsNearestQuery(State) ? NearestAnswerEventStream(State, Path) : AnswerEventStream(Grid, Path);
}

TTrackRuns RunClientsOnGrid(const TTrialState& State, const TObjectGrid& Grid, const TPathSource& Path,
                            const TTrackSettings& Settings, TContactsKept Kept) {
  TTrackRuns Track;
  Track.Length = Path.Length();
  const long double Length = Path.Length();
  const bool Nearest = IsNearestQuery(State);
  const std::vector<char> StartAnswer = AnswerAtStart(State, Path.Start());
  const auto Client = [&] { return TClientRun(Path, EventsAlong(State, Grid, Path), StartAnswer, Kept); };
  auto& Runs = Track.Runs;

  auto NearestWork = Nearest ? std::make_unique<TTrialState>(State) : nullptr;
  auto Held = Nearest ? nullptr : std::make_unique<THeldRegion>(State, Grid);
  Runs[static_cast<int>(TStrategy::Exact)] =
      ExactRun(Client(), Length, [&](const TContact& Contact, const std::vector<char>& Answer, std::int64_t Size) {
        if (Held) return static_cast<std::int64_t>(Held->At(Contact.X, Contact.Y, Answer, Size).Guards.size());
        return NearestGuardsAt(*NearestWork, Contact, Answer);
      });
  Runs[static_cast<int>(TStrategy::Periodic)] = PeriodicRun(Client(), Length, Settings.Period);
  TNearCircles NearCircles(Grid);
  Runs[static_cast<int>(TStrategy::Circle)] =
      ZoneRun(Client(), Length, Settings.CircleLeastTravel, [&](TLegCursor& Legs, const TContact& C) {
        const double Clearance = Nearest ? NearestClearance(State, C.X, C.Y) : NearCircles.ClearanceAt(C.X, C.Y);
        return DiscExit(Legs, C.Travel, C.X, C.Y, Clearance);
      });
  TStarSweeper Sweeper(State, Grid);
  Runs[static_cast<int>(TStrategy::Star)] =
      ZoneRun(Client(), Length, Settings.StarLeastTravel,
              [&](TLegCursor& Legs, const TContact& C) { return Sweeper.ZoneAt(C.X, C.Y).ExitTravel(Legs, C.Travel); });
  return Track;
}

// The runs with every contact, and the path's events, for a front.
TTrack WholeTrack(const TTrialState& State, const TPathSource& Path, const TTrackSettings& Settings) {
  const TObjectGrid Grid = TrialObjectGrid(State);
  TTrack Track;
  static_cast<TTrackRuns&>(Track) = RunClientsOnGrid(State, Grid, Path, Settings, TContactsKept::Yes);
  Track.Events = CollectEvents(EventsAlong(State, Grid, Path));
  return Track;
}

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

TTrackRuns RunClients(const TTrialState& State, const TPathSource& Path, const TTrackSettings& Settings,
                      TContactsKept Kept) {
  return RunClientsOnGrid(State, TrialObjectGrid(State), Path, Settings, Kept);
}

TPathSource TrackPath(const TTrialState& State, TRandomSource Random, const TTrackSettings& Settings) {
  CheckTrackRange(State);
  return TPathSource(Settings.Kind, State.QueryX, State.QueryY, Settings.Length, Settings.Leg, Random);
}

TTrack RunStrategies(const TTrialState& State, TPath Path, const TTrackSettings& Settings) {
  TTrack Track = WholeTrack(State, Path, Settings);
  Track.Path = std::move(Path);
  return Track;
}

TTrack RunTrack(const TTrialState& State, TRandomSource Random, const TTrackSettings& Settings) {
  const TPathSource Path = TrackPath(State, Random, Settings);
  TTrack Track = WholeTrack(State, Path, Settings);
  Track.Path = CollectPath(Path);
  return Track;
}

void CheckTrackRange(const TTrialState& State) {
  const auto Inside = [](double V) { return V >= 0 && V <= DataSpaceSize; };
  if (Inside(State.QueryX) && Inside(State.QueryY)) return;
  throw EOutOfRange("a moving client's path starts at the query point and stays in the data space, so the query point must lie in it (0 to " +
                    FormatFull(DataSpaceSize, '.') + " in x and y), not at " + FormatFull(State.QueryX, '.') + ", " +
                    FormatFull(State.QueryY, '.'));
}

}  // namespace talvenor
