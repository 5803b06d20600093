/*
 * Draws the explorer's picture from the latest scene and the model's input, all through one view
 * transform. PaintExplorer lays down the white data space and then walks ExplorerLayers, whose
 * entries point at the Paint functions here. The QPainter is shared and keeps the pen and brush of
 * the layer before, so a painter must set what it uses. Painters that depend on the scene, or on
 * an optional part of it, draw nothing while that is absent.
 */
#include "app/explorer_layers.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "trial/answer.h"

namespace talvenor {
namespace {

// Marks and labels are sized in pixels, so they read the same at any zoom.
constexpr double ObjectMarkPixels = 3;
constexpr double QueryMarkPixels = 6;
constexpr double ContactMarkPixels = 2.5;
constexpr double LegendLinePixels = 16;
constexpr double RayEndPixels = 1.6;
constexpr double LabelAtScale = 25;  // pixels per unit from which objects carry their index
const QColor ObjectColour(40, 40, 40);
const QColor CircleColour(120, 120, 120, 110);
const QColor AnswerColour(0, 150, 60);
const QColor QueryColour(210, 20, 20);
const QColor RegionFill(155, 227, 155, 150);
const QColor RegionStroke(19, 122, 19);
const QColor GuardColour(224, 112, 0);
const QColor RayColour(48, 96, 208, 140);
const QColor ExactEndColour(150, 0, 150);
const QColor ClearanceColour(0, 160, 200, 60);
const QColor PathColour(90, 90, 90);
// One colour per client, in the order of Strategies.
const std::array<QColor, StrategyCount> ClientColours = {QColor(19, 122, 19), QColor(0, 140, 200),
                                                         QColor(150, 60, 200), QColor(200, 120, 0)};

// Radius is in data units, so this rectangle grows with the zoom: radius 2 at scale 5 gives a
// square 20 pixels wide. MarkRect takes its half width in pixels and stays the same size.
QRectF CircleRect(const TViewTransform& View, TDataPoint Centre, double Radius) {
  const double R = Radius * View.Scale;
  const QPointF C = View.ToScreen(Centre);
  return {C.x() - R, C.y() - R, 2 * R, 2 * R};
}

QRectF MarkRect(QPointF At, double Half) { return {At.x() - Half, At.y() - Half, 2 * Half, 2 * Half}; }

// Starts from the query point of the scene's state, not of the input. The distances belong to that
// state, and during a drag the input may already have moved on.
TDataPoint RayEnd(const TTrialState& State, int Direction, double Distance) {
  const double Angle = DirectionAngle(Direction);
  return {State.QueryX + Distance * std::cos(Angle), State.QueryY + Distance * std::sin(Angle)};
}

void PaintObjects(QPainter& Painter, const TLayerContext& Context) {
  const std::vector<TDataPoint>& Objects = Context.Input.Objects;
  Painter.setBrush(Qt::NoBrush);
  Painter.setPen(QPen(CircleColour, 1));
  for (const TDataPoint& Object : Objects) Painter.drawEllipse(CircleRect(Context.View, Object, Context.Input.Radius));
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(ObjectColour);
  // A second loop, so that the dots lie above all the circles, including those of later objects.
  for (const TDataPoint& Object : Objects)
    Painter.drawEllipse(MarkRect(Context.View.ToScreen(Object), ObjectMarkPixels));
  // Zoomed out further than this, the circles and dots above are still drawn and only the index
  // labels are left out.
  if (Context.View.Scale < LabelAtScale) return;
  Painter.setPen(ObjectColour);
  for (std::size_t I = 0; I < Objects.size(); ++I)
    Painter.drawText(Context.View.ToScreen(Objects[I]) + QPointF(5, -5), QString::number(I));
}

void PaintAnswer(QPainter& Painter, const TLayerContext& Context) {
  if (!Context.Scene) return;
  Painter.setBrush(Qt::NoBrush);
  Painter.setPen(QPen(AnswerColour, 2));
  // The answer comes from the scene but the positions come from the input, which can be newer. The
  // size check drops an index that the current object list no longer has.
  for (int Object : Context.Scene->Answer)
    if (Object < static_cast<int>(Context.Input.Objects.size()))
      Painter.drawEllipse(MarkRect(Context.View.ToScreen(Context.Input.Objects[Object]), ObjectMarkPixels + 3));
}

// Reads only the input, so it needs no scene and follows a drag at once, while the rays and the
// region wait for the next scene.
void PaintQuery(QPainter& Painter, const TLayerContext& Context) {
  const QPointF At = Context.View.ToScreen(Context.Input.Query);
  Painter.setBrush(Qt::NoBrush);
  Painter.setPen(QPen(QueryColour, 1.5));
  Painter.drawEllipse(CircleRect(Context.View, Context.Input.Query, Context.Input.Radius));
  Painter.setPen(QPen(QueryColour, 2));
  Painter.drawLine(At - QPointF(QueryMarkPixels, 0), At + QPointF(QueryMarkPixels, 0));
  Painter.drawLine(At - QPointF(0, QueryMarkPixels), At + QPointF(0, QueryMarkPixels));
}

// The boundary's arcs as one path: holes are left open by the odd-even rule.
// Angles keep their sense on screen, where y flips but Qt counts angles
// counter-clockwise as seen.
QPainterPath RegionPath(const TSafeRegion& Region, const TViewTransform& View) {
  QPainterPath Path;
  Path.setFillRule(Qt::OddEvenFill);
  // The arcs carry radians and arcTo wants degrees: a sweep of pi / 2 becomes 90.
  constexpr double Degrees = 180 / 3.14159265358979323846;
  for (const TRegionLoop& Loop : Region.Loops) {
    // front below is undefined on an empty vector.
    if (Loop.Arcs.empty()) continue;
    // arcTo draws a line from the current position to the start of its arc. Moving there first
    // keeps a stray line from the previous loop out of the path.
    Path.moveTo(View.ToScreen(Loop.Arcs.front().Start));
    for (const TRegionArc& Arc : Loop.Arcs)
      Path.arcTo(CircleRect(View, Arc.Centre, Arc.Radius), Arc.StartAngle * Degrees, Arc.Sweep * Degrees);
    Path.closeSubpath();
  }
  return Path;
}

void PaintRegion(QPainter& Painter, const TLayerContext& Context) {
  if (!Context.Scene) return;
  const TSafeRegion& Region = Context.Scene->Region;
  Painter.setPen(QPen(RegionStroke, 1.5));
  Painter.setBrush(RegionFill);
  Painter.drawPath(RegionPath(Region, Context.View));
  Painter.setBrush(Qt::NoBrush);
  Painter.setPen(QPen(GuardColour, 2));
  const TTrialState& State = *Context.Scene->State;
  // Guards are indices into the objects of the scene's own state, so they are looked up there and
  // not in the input.
  for (int Guard : Region.Guards)
    Painter.drawRect(MarkRect(Context.View.ToScreen(State.Objects[Guard]), ObjectMarkPixels + 2));
}

void PaintRays(QPainter& Painter, const TLayerContext& Context) {
  if (!Context.Scene) return;
  const TTrialState& State = *Context.Scene->State;
  const QPointF Query = Context.View.ToScreen(State.QueryX, State.QueryY);
  Painter.setPen(QPen(RayColour, 1));
  // Each ray ends at the sampled safe distance of its direction, whereas PaintExactEnds marks the
  // distances from Boundaries along the same directions. With both layers shown, the gap between a
  // ray's tip and its mark is the difference between the two.
  for (int Direction = 0; Direction < DirectionCountValue; ++Direction)
    Painter.drawLine(Query, Context.View.ToScreen(RayEnd(State, Direction, State.SafeDist[Direction])));
}

void PaintClearance(QPainter& Painter, const TLayerContext& Context) {
  if (!Context.Scene) return;
  const TTrialState& State = *Context.Scene->State;
  Painter.setPen(QPen(ClearanceColour.darker(150), 1, Qt::DashLine));
  Painter.setBrush(ClearanceColour);
  // The disc is centred on the state's query point because Clearance was computed with that scene.
  Painter.drawEllipse(CircleRect(Context.View, {State.QueryX, State.QueryY}, Context.Scene->Region.Clearance));
}

void PaintExactEnds(QPainter& Painter, const TLayerContext& Context) {
  // Boundaries is optional within the scene, so it is tested as well as the scene before it is
  // dereferenced.
  if (!Context.Scene || !Context.Scene->Boundaries) return;
  const TTrialState& State = *Context.Scene->State;
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(ExactEndColour);
  for (int Direction = 0; Direction < DirectionCountValue; ++Direction)
    Painter.drawEllipse(MarkRect(
        Context.View.ToScreen(RayEnd(State, Direction, (*Context.Scene->Boundaries)[Direction].Distance)), RayEndPixels));
}

// Which colour is which client, in the view's corner whatever the zoom.
void PaintClientLegend(QPainter& Painter) {
  // The height follows the number of clients: four of them give 16 * 4 + 8 = 72 pixels.
  const QRectF Box(6, 6, 90, LegendLinePixels * StrategyCount + 8);
  Painter.setPen(QPen(PathColour, 1));
  Painter.setBrush(QColor(255, 255, 255, 220));
  Painter.drawRect(Box);
  for (int Client = 0; Client < StrategyCount; ++Client) {
    // The added 0.5 centres the mark in its line: client 0 sits at y = 6 + 4 + 8 = 18, client 1 at
    // 34.
    const QPointF Mark(Box.left() + 12, Box.top() + 4 + LegendLinePixels * (Client + 0.5));
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(ClientColours[Client]);
    Painter.drawEllipse(MarkRect(Mark, 4));
    Painter.setPen(ObjectColour);
    Painter.drawText(Mark + QPointF(10, 4), QString::fromLatin1(StrategyName(Strategies[Client])));
  }
}

void PaintTrack(QPainter& Painter, const TLayerContext& Context) {
  if (!Context.Scene || !Context.Scene->Track) return;
  const TTrack& Track = *Context.Scene->Track;
  QPolygonF Path;
  for (const TDataPoint& Vertex : Track.Path.Vertices) Path << Context.View.ToScreen(Vertex);
  Painter.setBrush(Qt::NoBrush);
  Painter.setPen(QPen(PathColour, 1.5));
  Painter.drawPolyline(Path);
  Painter.setPen(Qt::NoPen);
  // The exact client, with the fewest contacts, is painted last, over the others.
  for (int Client = StrategyCount - 1; Client >= 0; --Client) {
    Painter.setBrush(ClientColours[Client]);
    // Each client's marks are shifted a little so that shared contacts stay visible.
    const QPointF Shift(0, (Client - 1.5) * 1.5 * ContactMarkPixels);
    // Neighbouring clients are 1.5 * 2.5 = 3.75 pixels apart. Client 0 moves up by 5.625 and
    // client 3 down by as much, so their marks, 5 pixels wide, overlap only in part.
    for (const TContact& Contact : Track.Runs[Client].Contacts)
      Painter.drawEllipse(MarkRect(Context.View.ToScreen(Contact.X, Contact.Y) + Shift, ContactMarkPixels));
  }
  // Comes after the marks, so that it covers any that fall in the corner.
  PaintClientLegend(Painter);
}

}  // namespace

// A layer's position here is also its bit in TLayerSet and the index handed to a TLayerPainter, so
// reordering the table shifts all of these together. Only the objects layer is scenery, as its
// painter reads nothing but the objects, the radius and the view. Setting that flag on a painter
// that reads the query or the scene would leave an outdated picture on screen.
const std::array<TExplorerLayer, 8> ExplorerLayers = {{
    {"Safe region", true, nullptr, false, PaintRegion},
    {"Clearance disc", false, nullptr, false, PaintClearance},
    {"Sampled rays", true, nullptr, false, PaintRays},
    {"Exact ray ends", false, &TExplorerInput::WithExactEnds, false, PaintExactEnds},
    {"Objects and circles", true, nullptr, true, PaintObjects},
    {"Answer", true, nullptr, false, PaintAnswer},
    {"Query and circle", true, nullptr, false, PaintQuery},
    {"Track", false, &TExplorerInput::WithTrack, false, PaintTrack},
}};

TLayerSet LayersAtStart() {
  TLayerSet Shown;
  for (std::size_t I = 0; I < ExplorerLayers.size(); ++I) Shown[I] = ExplorerLayers[I].ShownAtStart;
  return Shown;
}

void PaintExplorer(QPainter& Painter, const TLayerContext& Context, const TLayerSet& Shown,
                   const TLayerPainter& PaintLayer) {
  Painter.setRenderHint(QPainter::Antialiasing);
  // Data y grows upwards and screen y downwards, so the top left corner is data (0,
  // DataSpaceSize). Passing the corners the other way would give a rectangle of negative height.
  const QRectF Space(Context.View.ToScreen(0, DataSpaceSize), Context.View.ToScreen(DataSpaceSize, 0));
  Painter.fillRect(Space, Qt::white);
  Painter.setPen(QPen(Qt::black, 1));
  Painter.setBrush(Qt::NoBrush);
  Painter.drawRect(Space);
  for (std::size_t I = 0; I < ExplorerLayers.size(); ++I)
    if (Shown[I] && !(PaintLayer && PaintLayer(I, Painter))) ExplorerLayers[I].Paint(Painter, Context);
}

}  // namespace talvenor
