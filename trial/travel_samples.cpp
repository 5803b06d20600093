/*
 * Supplies the step by which TravelSamples builds each entry from the last.
 */
#include "trial/travel_samples.h"

#include <algorithm>
#include <cmath>

namespace talvenor {

double NextTravel(double Travel) { return static_cast<double>(Travel + TravelStep); }

}  // namespace talvenor
