#pragma once
// Points files: real point sets read from text, one point a line, and the
// placer that hands their points to the trials.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "trial/object_placer.h"

namespace talvenor {

/// A points file that cannot be read or used; the message names the file.
class EPointsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The most points a file may hold.
inline constexpr std::size_t MaxFilePoints = 1000000;

using TPoints = std::vector<TDataPoint>;

/// The frame a point set was observed in: x0 <= x <= x1, y0 <= y <= y1.
struct TWindow {
  double X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
};

/// Reads the points of a text. A line holds "x y", "x<TAB>y", "x,y" or
/// "id x y" (the id ignored; fields split by commas when the line has one,
/// else by spaces and tabs). Blank lines, lines starting with '#' and a first
/// other line that holds no number (a header) are skipped. Numbers use '.'
/// whatever the locale and are read exactly (the nearest double). FileName only
/// names the file in "<name>:<line>: not a point: '<text>'" and in "<name>"
/// holds no points, or more than MaxPoints.
/// A line "# query<TAB>x<TAB>y" (as SceneText writes it) gives the query
/// point, stored in *Query when Query is given; its numbers must read.
/// A comment line "# window x0 x1 y0 y1" (tabs or spaces) gives the window the
/// points were observed in, stored in *Window when Window is given;
/// "<name>:<line>: ..." when it is malformed, empty, a second one, or a point
/// lies outside it.
TPoints ReadPoints(const std::string& Text, const std::string& FileName, std::size_t MaxPoints = MaxFilePoints,
                   std::optional<TDataPoint>* Query = nullptr, std::optional<TWindow>* Window = nullptr);

/// Holds points not read from a text (a caller's array) to the rules a file
/// keeps: at least one, at most MaxFilePoints, every coordinate finite;
/// EPointsFileError naming Name otherwise.
void CheckPoints(const TPoints& Points, const std::string& Name);

/// The points of a file: "Cannot open file "<name>". <reason>" when it cannot
/// be read, else as ReadPoints.
TPoints ReadPointsFile(const std::string& FileName, std::optional<TDataPoint>* Query = nullptr,
                       std::optional<TWindow>* Window = nullptr);

/// Scales the points' bounding box uniformly, its lower corner to (0, 0) and
/// its longer side to span 0 to 100; points all in one place go to (50, 50).
/// A query point, when given, moves with them (it does not widen the box).
void FitToDataSpace(TPoints& Points, std::optional<TDataPoint>* Query = nullptr);

/// Scales the window uniformly in the same way, the points (and the query
/// point) with it: where the points lie in their window is kept, not
/// stretched to their bounding box.
void FitToDataSpace(TPoints& Points, const TWindow& Window, std::optional<TDataPoint>* Query = nullptr);

/// A study's objects from a file (and its query point, as ReadPoints): with
/// Fit, fitted by the file's window when it names one, else by the points'
/// bounding box.
TPoints ReadObjectsFile(const std::string& FileName, bool Fit, std::optional<TDataPoint>* Query = nullptr);

/// A trial's objects from a file's points, shared read-only by every trial.
class TFilePlacer final : public TObjectPlacer {
 public:
  /// With Subset false, every point in file order whatever the object count;
  /// with it, as many as the count asks for, drawn without replacement.
  TFilePlacer(std::shared_ptr<const TPoints> Points, bool Subset, std::string FileName);

  /// The file's count, or ReadCount when drawing a subset (EPointsFileError
  /// when the file holds fewer).
  std::int32_t ObjectCount(std::int32_t ReadCount) const override;
  /// A partial Fisher-Yates shuffle of the indices: object I takes the index at
  /// I + floor(NextReal() * (count - I)), swapped into place I.
  void Place(std::span<TDataPoint> Objects, TRandomSource& Random) const override;

 private:
  std::shared_ptr<const TPoints> Points;
  bool Subset;
  std::string FileName;
};

/// Objects from another placer (uniform when none) with the query point fixed:
/// a scene read back, or --query.
class TFixedQueryPlacer final : public TObjectPlacer {
 public:
  TFixedQueryPlacer(std::shared_ptr<const TObjectPlacer> Objects, TDataPoint Point);
  std::int32_t ObjectCount(std::int32_t ReadCount) const override;
  void Place(std::span<TDataPoint> Objects, TRandomSource& Random) const override;
  std::optional<TDataPoint> Query() const override { return Point; }

 private:
  std::shared_ptr<const TObjectPlacer> ObjectSource;
  TDataPoint Point;
};

/// A trial's scene as a points file: "# query<TAB>x<TAB>y", the header
/// "x<TAB>y", then each object "x<TAB>y", every number the shortest text that
/// reads back as the same double, with '.' whatever the locale.
std::string SceneText(const TTrialState& State);

}  // namespace talvenor
