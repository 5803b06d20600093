#include "scene/points_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace talvenor {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Blanks = " \t";
constexpr std::string_view QueryLine = "# query\t";

std::string_view Trim(std::string_view Text) {
  const std::size_t First = Text.find_first_not_of(Blanks);
  if (First == std::string_view::npos) return {};
  return Text.substr(First, Text.find_last_not_of(Blanks) - First + 1);
}

// The fields of a line: split at commas when it has one, else at runs of blanks.
std::vector<std::string_view> SplitFields(std::string_view Line) {
  std::vector<std::string_view> Fields;
  if (Line.find(',') != std::string_view::npos) {
    for (;;) {
      const std::size_t Comma = Line.find(',');
      Fields.push_back(Trim(Line.substr(0, Comma)));
      if (Comma == std::string_view::npos) return Fields;
      Line.remove_prefix(Comma + 1);
    }
  }
  while (!(Line = Trim(Line)).empty()) {
    const std::size_t End = std::min(Line.find_first_of(Blanks), Line.size());
    Fields.push_back(Line.substr(0, End));
    Line.remove_prefix(End);
  }
  return Fields;
}

// A finite number in '.' notation taking the whole field, rounded to the nearest double.
bool ReadCoordinate(std::string_view Field, double& Value) {
  if (Field.size() > 1 && Field[0] == '+' && Field[1] != '-') Field.remove_prefix(1);
  const char* End = Field.data() + Field.size();
  const auto [Stop, Error] = std::from_chars(Field.data(), End, Value, std::chars_format::general);
  return !Field.empty() && Error == std::errc() && Stop == End && std::isfinite(Value);
}

enum class TLineKind { Point, NoNumbers, Malformed };

TLineKind ReadLine(std::string_view Line, TDataPoint& Point) {
  const std::vector<std::string_view> Fields = SplitFields(Line);
  if (Fields.size() == 2 || Fields.size() == 3) {
    const std::size_t X = Fields.size() - 2;  // after the id, when there is one
    if (ReadCoordinate(Fields[X], Point.X) && ReadCoordinate(Fields[X + 1], Point.Y)) return TLineKind::Point;
  }
  double Ignored = 0;
  const bool AnyNumber =
      std::any_of(Fields.begin(), Fields.end(), [&](std::string_view Field) { return ReadCoordinate(Field, Ignored); });
  return AnyNumber ? TLineKind::Malformed : TLineKind::NoNumbers;
}

std::string Quoted(const std::string& FileName) { return "\"" + FileName + "\""; }

EPointsFileError TooMany(const std::string& FileName, std::size_t MaxPoints) {
  return EPointsFileError(Quoted(FileName) + " holds more than " + std::to_string(MaxPoints) + " points");
}

EPointsFileError NoPoints(const std::string& FileName) { return EPointsFileError(Quoted(FileName) + " holds no points"); }

// A line as a message shows it: at most QuotedLineLength characters (a line
// may be megabytes long), control bytes such as NUL as \xNN so that the
// message is neither cut short nor spread over lines.
constexpr std::size_t QuotedLineLength = 80;

std::string QuotedLine(std::string_view Line) {
  std::size_t Shown = std::min(Line.size(), QuotedLineLength);
  while (Shown > 0 && Shown < Line.size() && (static_cast<unsigned char>(Line[Shown]) & 0xC0) == 0x80) --Shown;
  std::string Out;
  for (const char C : Line.substr(0, Shown)) {
    const auto Byte = static_cast<unsigned char>(C);
    if (Byte < 0x20 || Byte == 0x7F) {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\x%02X", Byte);
      Out += Escape;
    } else {
      Out += C;
    }
  }
  return "'" + Out + (Shown < Line.size() ? "'..." : "'");
}

// A "# window x0 x1 y0 y1" comment: true, with Window set, when Content is one.
bool ReadWindowLine(std::string_view Content, std::optional<TWindow>& Window, const std::string& FileName,
                    std::size_t LineNumber) {
  constexpr std::string_view Keyword = "window";
  const std::string_view Rest = Trim(Content.substr(1));
  if (!Rest.starts_with(Keyword) || Rest.size() == Keyword.size() || Blanks.find(Rest[Keyword.size()]) == std::string_view::npos)
    return false;
  const std::vector<std::string_view> Fields = SplitFields(Rest.substr(Keyword.size()));
  TWindow Read;
  const bool Numbers = Fields.size() == 4 && ReadCoordinate(Fields[0], Read.X0) && ReadCoordinate(Fields[1], Read.X1) &&
                       ReadCoordinate(Fields[2], Read.Y0) && ReadCoordinate(Fields[3], Read.Y1);
  const std::string Where = FileName + ":" + std::to_string(LineNumber) + ": ";
  if (!Numbers) throw EPointsFileError(Where + "a window is 'x0 x1 y0 y1', not " + QuotedLine(Content));
  if (!(Read.X0 <= Read.X1 && Read.Y0 <= Read.Y1) || (Read.X0 == Read.X1 && Read.Y0 == Read.Y1))
    throw EPointsFileError(Where + "the window " + QuotedLine(Content) + " is empty");
  if (Window) throw EPointsFileError(Where + "a second window");
  Window = Read;
  return true;
}

// The window frames every point: a point outside it would land outside the data space.
void CheckInside(const TPoints& Points, const TWindow& Window, const std::string& Where) {
  for (std::size_t I = 0; I < Points.size(); ++I) {
    const TDataPoint& P = Points[I];
    if (P.X < Window.X0 || P.X > Window.X1 || P.Y < Window.Y0 || P.Y > Window.Y1)
      throw EPointsFileError(Where + ": point " + std::to_string(I + 1) + " lies outside the window");
  }
}

// Maps the frame's lower corner to (0, 0) and its longer side onto 0 to 100.
void FitFrame(TPoints& Points, const TWindow& Frame, std::optional<TDataPoint>* Query) {
  const double MinX = Frame.X0, MinY = Frame.Y0;
  // Differences of doubles are exact in extended unless their magnitudes lie
  // far apart, so the longer side's far end lands on 100 exactly.
  const long double Side = std::max(static_cast<long double>(Frame.X1) - MinX, static_cast<long double>(Frame.Y1) - MinY);
  const auto Scaled = [&](double Value, double Min) {
    return std::min(static_cast<double>((static_cast<long double>(Value) - Min) * DataSpaceSize / Side), DataSpaceSize);
  };
  // The frame's points stay within 0 to 100; a query point beyond it may lie outside.
  const auto Moved = [&](TDataPoint Point) -> TDataPoint {
    if (Side == 0) return {DataSpaceSize / 2 + (Point.X - MinX), DataSpaceSize / 2 + (Point.Y - MinY)};
    return {static_cast<double>((static_cast<long double>(Point.X) - MinX) * DataSpaceSize / Side),
            static_cast<double>((static_cast<long double>(Point.Y) - MinY) * DataSpaceSize / Side)};
  };
  if (Query != nullptr && Query->has_value()) *Query = Moved(**Query);
  for (TDataPoint& Point : Points) {
    if (Side == 0) {
      Point = {DataSpaceSize / 2, DataSpaceSize / 2};
      continue;
    }
    Point = {Scaled(Point.X, MinX), Scaled(Point.Y, MinY)};
  }
}

// The places of a partial Fisher-Yates shuffle of 0 to N - 1 whose index is no
// longer their own. A draw of k points touches at most k places, so a table of
// about 2k entries stands for the whole shuffled index of a file, which may
// hold a million points. Open addressing with linear probing; the places used
// are remembered so that starting the next draw clears only them.
class TDisplacedIndices {
 public:
  /// An identity index, with room for Draws places to move.
  void Start(std::size_t Draws) {
    for (std::uint32_t Slot : Used) Entries[Slot] = Empty;
    Used.clear();
    std::size_t Size = 16;
    while (Size < 2 * Draws) Size *= 2;
    if (Size > Entries.size()) Entries.assign(Size, Empty);
    Mask = Entries.size() - 1;
  }
  /// The index at Place.
  std::uint32_t At(std::uint32_t Place) const {
    for (std::size_t Slot = Home(Place);; Slot = (Slot + 1) & Mask) {
      if (Entries[Slot] == Empty) return Place;
      if (static_cast<std::uint32_t>(Entries[Slot] >> 32) == Place) return static_cast<std::uint32_t>(Entries[Slot]);
    }
  }
  void Set(std::uint32_t Place, std::uint32_t Index) {
    std::size_t Slot = Home(Place);
    while (Entries[Slot] != Empty && static_cast<std::uint32_t>(Entries[Slot] >> 32) != Place) Slot = (Slot + 1) & Mask;
    if (Entries[Slot] == Empty) Used.push_back(static_cast<std::uint32_t>(Slot));
    Entries[Slot] = (static_cast<std::uint64_t>(Place) << 32) | Index;
  }

 private:
  // Place times 2^32 / golden ratio: consecutive places spread over the table.
  std::size_t Home(std::uint32_t Place) const { return static_cast<std::size_t>((Place * 0x9E3779B97F4A7C15ULL) >> 32) & Mask; }
  // Place and index in one word; no place is 2^32 - 1 (a file holds at most a million points).
  static constexpr std::uint64_t Empty = ~std::uint64_t{0};
  std::vector<std::uint64_t> Entries;
  std::vector<std::uint32_t> Used;
  std::size_t Mask = 0;
};

void AppendNumber(std::string& Out, double Value) {
  char Digits[32];
  Out.append(Digits, std::to_chars(Digits, Digits + sizeof Digits, Value).ptr);
}

}  // namespace

TPoints ReadPoints(const std::string& Text, const std::string& FileName, std::size_t MaxPoints,
                   std::optional<TDataPoint>* Query, std::optional<TWindow>* Window) {
  TPoints Points;
  std::optional<TWindow> ReadWindow;
  std::size_t WindowLine = 0;
  std::string_view Rest = Text;
  if (Rest.starts_with(ByteOrderMark)) Rest.remove_prefix(ByteOrderMark.size());
  bool HeaderPossible = true;
  for (std::size_t LineNumber = 1; !Rest.empty(); ++LineNumber) {
    // A line ends at LF, CR LF or a lone CR (old Mac files).
    const std::size_t End = std::min(Rest.find_first_of("\r\n"), Rest.size());
    const std::string_view Line = Rest.substr(0, End);
    const bool CrLf = Rest.substr(End).starts_with("\r\n");
    Rest.remove_prefix(std::min(End + (CrLf ? 2 : 1), Rest.size()));
    const std::string_view Content = Trim(Line);
    if (Query != nullptr && Line.starts_with(QueryLine)) {
      TDataPoint Point;
      const std::vector<std::string_view> Fields = SplitFields(Line.substr(QueryLine.size()));
      if (Fields.size() != 2 || !ReadCoordinate(Fields[0], Point.X) || !ReadCoordinate(Fields[1], Point.Y))
        throw EPointsFileError(FileName + ":" + std::to_string(LineNumber) + ": not a query point: '" + std::string(Line) + "'");
      *Query = Point;
      continue;
    }
    if (Content.starts_with('#') && ReadWindowLine(Content, ReadWindow, FileName, LineNumber)) WindowLine = LineNumber;
    if (Content.empty() || Content[0] == '#') continue;

    TDataPoint Point;
    const TLineKind Kind = ReadLine(Content, Point);
    const bool Header = HeaderPossible && Kind == TLineKind::NoNumbers;
    HeaderPossible = false;
    if (Header) continue;
    if (Kind != TLineKind::Point)
      throw EPointsFileError(FileName + ":" + std::to_string(LineNumber) + ": not a point: " + QuotedLine(Line));
    if (Points.size() == MaxPoints) throw TooMany(FileName, MaxPoints);
    Points.push_back(Point);
  }
  if (Points.empty()) throw NoPoints(FileName);
  if (ReadWindow) CheckInside(Points, *ReadWindow, FileName + ":" + std::to_string(WindowLine));
  if (Window != nullptr) *Window = ReadWindow;
  return Points;
}

void CheckPoints(const TPoints& Points, const std::string& Name) {
  if (Points.empty()) throw NoPoints(Name);
  if (Points.size() > MaxFilePoints) throw TooMany(Name, MaxFilePoints);
  for (std::size_t I = 0; I < Points.size(); ++I)
    if (!std::isfinite(Points[I].X) || !std::isfinite(Points[I].Y))
      throw EPointsFileError(Quoted(Name) + ": point " + std::to_string(I) + " is not finite");
}

TPoints ReadPointsFile(const std::string& FileName, std::optional<TDataPoint>* Query, std::optional<TWindow>* Window) {
  auto CannotOpen = [&](int ErrorNumber) {
    return EPointsFileError("Cannot open file " + Quoted(FileName) + ". " + std::strerror(ErrorNumber));
  };
  std::FILE* File = std::fopen(FileName.c_str(), "rb");
  if (File == nullptr) throw CannotOpen(errno);
  std::string Text;
  char Buffer[1 << 16];
  std::size_t Read;
  while ((Read = std::fread(Buffer, 1, sizeof Buffer, File)) > 0) Text.append(Buffer, Read);
  const int ReadError = std::ferror(File) ? errno : 0;  // a folder opens, but reading it fails
  std::fclose(File);
  if (ReadError != 0) throw CannotOpen(ReadError);
  return ReadPoints(Text, FileName, MaxFilePoints, Query, Window);
}

void FitToDataSpace(TPoints& Points, std::optional<TDataPoint>* Query) {
  if (Points.empty()) return;
  auto [Left, Right] = std::minmax_element(Points.begin(), Points.end(), [](auto& A, auto& B) { return A.X < B.X; });
  auto [Bottom, Top] = std::minmax_element(Points.begin(), Points.end(), [](auto& A, auto& B) { return A.Y < B.Y; });
  FitFrame(Points, {Left->X, Right->X, Bottom->Y, Top->Y}, Query);
}

void FitToDataSpace(TPoints& Points, const TWindow& Window, std::optional<TDataPoint>* Query) {
  FitFrame(Points, Window, Query);
}

TPoints ReadObjectsFile(const std::string& FileName, bool Fit, std::optional<TDataPoint>* Query) {
  std::optional<TWindow> Window;
  TPoints Points = ReadPointsFile(FileName, Query, &Window);
  if (Fit && Window) FitToDataSpace(Points, *Window, Query);
  if (Fit && !Window) FitToDataSpace(Points, Query);
  return Points;
}

TFilePlacer::TFilePlacer(std::shared_ptr<const TPoints> Points, bool Subset, std::string FileName)
    : Points(std::move(Points)), Subset(Subset), FileName(std::move(FileName)) {}

std::int32_t TFilePlacer::ObjectCount(std::int32_t ReadCount) const {
  const auto Held = static_cast<std::int32_t>(Points->size());
  if (!Subset) return Held;
  if (ReadCount > Held)
    throw EPointsFileError(Quoted(FileName) + " holds " + std::to_string(Held) + " points, fewer than the " +
                           std::to_string(ReadCount) + " objects asked for");
  return ReadCount;
}

void TFilePlacer::Place(std::span<TDataPoint> Objects, TRandomSource& Random) const {
  if (!Subset) {
    std::copy_n(Points->begin(), Objects.size(), Objects.begin());
    return;
  }
  // Each worker keeps its table and list for the next trial: no allocation once they have grown.
  thread_local TDisplacedIndices Index;
  thread_local std::vector<std::uint32_t> Drawn;
  Index.Start(Objects.size());
  Drawn.resize(Objects.size());
  const std::size_t Held = Points->size();
  for (std::size_t I = 0; I < Objects.size(); ++I) {
    // u * remaining is exact in extended (32 by at most 20 bits), so it lies below the remaining count.
    const auto Remaining = static_cast<long double>(Held - I);
    const auto Pick = static_cast<std::uint32_t>(I + static_cast<std::size_t>(Random.NextReal() * Remaining));
    // The swap of index I with index Pick; place I is never looked at again.
    Drawn[I] = Index.At(Pick);
    if (Pick != I) Index.Set(Pick, Index.At(static_cast<std::uint32_t>(I)));
  }
  // The points apart from the draws: reads scattered over a large file then
  // overlap, instead of each waiting behind a draw.
  for (std::size_t I = 0; I < Objects.size(); ++I) Objects[I] = (*Points)[Drawn[I]];
}

TFixedQueryPlacer::TFixedQueryPlacer(std::shared_ptr<const TObjectPlacer> Objects, TDataPoint Point)
    : ObjectSource(std::move(Objects)), Point(Point) {}

std::int32_t TFixedQueryPlacer::ObjectCount(std::int32_t ReadCount) const {
  return ObjectSource ? ObjectSource->ObjectCount(ReadCount) : ReadCount;
}

void TFixedQueryPlacer::Place(std::span<TDataPoint> Objects, TRandomSource& Random) const {
  if (ObjectSource)
    ObjectSource->Place(Objects, Random);
  else
    PlaceUniformObjects(Objects, Random);
}

std::string SceneText(const TTrialState& State) {
  std::string Text = "# query\t";
  AppendNumber(Text, State.QueryX);
  Text += '\t';
  AppendNumber(Text, State.QueryY);
  Text += "\nx\ty\n";
  for (int I = 0; I < State.UsedObjects(); ++I) {
    AppendNumber(Text, State.Objects[I].X);
    Text += '\t';
    AppendNumber(Text, State.Objects[I].Y);
    Text += '\n';
  }
  return Text;
}

}  // namespace talvenor
