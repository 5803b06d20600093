#pragma once
// Whether a narrow cone of approach can hold a whole degree at all, decided
// without atan2 or asin. At small radii nearly every object's cone is a small
// fraction of a degree that falls between two whole degrees, so the exact
// boundaries look at it along no ray; this test finds most of them with a
// division and a table read, and only the few it cannot rule out have their
// cone computed. Why it never rules out a cone that holds a degree is argued
// in fast_sweep_exactness.md (step 10, "Cones without atan2").

namespace talvenor {

/// False only when NarrowApproachCone(Dx, Dy, Distance, Reach) surely gives
/// a narrow cone holding no whole degree (First > Last); Ratio is the
/// double Reach / Distance that NarrowApproachCone takes the sine of.
bool ConeMayHoldWholeDegree(double Dx, double Dy, double Ratio);

}  // namespace talvenor
