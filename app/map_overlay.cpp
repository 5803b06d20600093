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
// A white band under the region's lines, so that they read over the blue rays,
// the black circles and the track.
const QColor HaloColour(255, 255, 255);
constexpr double HaloPixels = 3;  // on each side of a line

const QColor TrackColour(0, 140, 60);
const QColor ContactColour(230, 120, 0);
constexpr double TrackPenPixels = 2;
constexpr double ContactPixels = 3;
constexpr double TrackEndPixels = 6;  // half the side of the start's square, half the end's cross

// The outline's extent in map pixels.
QRectF Extent(const std::vector<QPolygonF>& Outline) {
  QRectF Box;
  for (const QPolygonF& Line : Outline) Box = Box.united(Line.boundingRect());
  return Box;
}

// The outline's lines and a ring around each guard, each over a white halo; a
// small outline also gets its ring.
TOverlayPainter OutlineOverlay(const std::vector<std::vector<TDataPoint>>& Lines, const std::vector<int>& GuardObjects,
                               const TTrialState& Trial) {
  std::vector<QPolygonF> Outline;
  for (const auto& Line : Lines) {
    QPolygonF& Points = Outline.emplace_back();
    for (const TDataPoint& P : Line) Points << MapPoint(P.X, P.Y);
  }
  std::vector<QPointF> Guards;
  for (int Guard : GuardObjects) Guards.push_back(MapPoint(Trial.Objects[Guard].X, Trial.Objects[Guard].Y));
  const QRectF Box = Extent(Outline);
  const bool Small = !Outline.empty() && Box.width() < SmallRegionPixels && Box.height() < SmallRegionPixels;
  return [Outline = std::move(Outline), Guards = std::move(Guards), Small, Middle = Box.center()](QPainter& Painter) {
    Painter.setBrush(Qt::NoBrush);
    auto Draw = [&] {
      for (const QPolygonF& Line : Outline) Painter.drawPolyline(Line);
      for (const QPointF& Guard : Guards) Painter.drawEllipse(Guard, GuardMarkPixels, GuardMarkPixels);
      if (Small) Painter.drawEllipse(Middle, SmallRegionRingPixels, SmallRegionRingPixels);
    };
    Painter.setPen(QPen(HaloColour, RegionPenPixels + 2 * HaloPixels, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Draw();
    Painter.setPen(QPen(RegionColour, RegionPenPixels));
    Draw();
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
    if (!Path.isEmpty()) {
      const QPointF Start = Path.front(), End = Path.back();
      const double H = TrackEndPixels;
      Painter.setBrush(Qt::NoBrush);
      Painter.drawRect(QRectF(Start.x() - H, Start.y() - H, 2 * H, 2 * H));
      Painter.drawLine(End + QPointF(-H, -H), End + QPointF(H, H));
      Painter.drawLine(End + QPointF(-H, H), End + QPointF(H, -H));
    }
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(ContactColour);
    for (const TContact& Contact : Track->Run(TStrategy::Exact).Contacts)
      Painter.drawEllipse(MapPoint(Contact.X, Contact.Y), ContactPixels, ContactPixels);
  };
}

}  // namespace talvenor
