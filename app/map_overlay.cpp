#include "app/map_overlay.h"

#include <QPainter>
#include <QPolygonF>
#include <vector>

namespace talvenor {
namespace {

// Magenta and green against the map's white, black, red and blue.
const QColor RegionColour(200, 0, 200);
constexpr double RegionPenPixels = 2;
constexpr double RegionOutlineStep = 0.1;  // a tenth of a unit: half a pixel
constexpr double GuardMarkPixels = 4;

const QColor TrackColour(0, 140, 60);
const QColor ContactColour(230, 120, 0);
constexpr double TrackPenPixels = 2;
constexpr double ContactPixels = 3;

}  // namespace

namespace {

TOverlayPainter OutlineOverlay(const std::vector<std::vector<TDataPoint>>& Lines, const std::vector<int>& RegionGuards,
                               const TTrialState& Trial) {
  std::vector<QPolygonF> Outline;
  for (const auto& Line : Lines) {
    QPolygonF& Points = Outline.emplace_back();
    for (const TDataPoint& P : Line) Points << MapPoint(P.X, P.Y);
  }
  std::vector<QPointF> Guards;
  for (int Guard : RegionGuards) Guards.push_back(MapPoint(Trial.Objects[Guard].X, Trial.Objects[Guard].Y));
  return [Outline = std::move(Outline), Guards = std::move(Guards)](QPainter& Painter) {
    Painter.setPen(QPen(RegionColour, RegionPenPixels));
    Painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& Line : Outline) Painter.drawPolyline(Line);
    for (const QPointF& Guard : Guards) Painter.drawEllipse(Guard, GuardMarkPixels, GuardMarkPixels);
  };
}

}  // namespace

TOverlayPainter SafeRegionOverlay(const TSafeRegion& Region, const TTrialState& Trial) {
  return OutlineOverlay(RegionPolylines(Region, RegionOutlineStep), Region.Guards, Trial);
}

TOverlayPainter NearestCellOverlay(const TNearestCell& Cell, const TTrialState& Trial) {
  return OutlineOverlay(CellPolylines(Cell, Trial.QueryX, Trial.QueryY, RegionOutlineStep), Cell.Guards, Trial);
}

TOverlayPainter TrackOverlay(std::shared_ptr<const TTrack> Track) {
  return [Track = std::move(Track)](QPainter& Painter) {
    QPolygonF Path;
    for (const TDataPoint& Vertex : Track->Path.Vertices) Path << MapPoint(Vertex.X, Vertex.Y);
    Painter.setPen(QPen(TrackColour, TrackPenPixels));
    Painter.drawPolyline(Path);
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(ContactColour);
    for (const TContact& Contact : Track->Run(TStrategy::Exact).Contacts)
      Painter.drawEllipse(MapPoint(Contact.X, Contact.Y), ContactPixels, ContactPixels);
  };
}

}  // namespace talvenor
