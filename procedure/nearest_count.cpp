/*
 * Parses K and the object count, then checks K against the capped count and throws a runtime_error
 * naming the bound.
 */
#include "procedure/nearest_count.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "trial/number_text.h"
#include "trial/trial_errors.h"
#include "trial/trial_state.h"

namespace talvenor {

int ReadNearestCountText(const std::string& NearestText, const std::string& ObjectsText) {
  // Parsed outside the try, so a bad K text throws to the caller.
  const std::int32_t K = StrToInt(NearestText);
  std::int64_t Objects = 0;
  try {
    Objects = std::min<std::int64_t>(StrToInt(ObjectsText), MaxObjects);
  } catch (const EConvertError&) {
    return K;  // the trial raises the object count's own error first
  }
  // Checked first: with one object the message below would offer 1 to 0.
  if (Objects < 2) throw std::runtime_error("k Nearest needs at least 2 objects, so that the answer can change");
  if (K < 1 || K >= Objects)
    throw std::runtime_error("k Nearest needs a whole number from 1 to " + IntToStr(Objects - 1) +
                             " (one less than the objects), not '" + NearestText + "'");
  return K;
}

}  // namespace talvenor
