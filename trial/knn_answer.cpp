/*
 * Ranks objects by ProbeDistance, from a given position into 0/1 flags or from the query point
 * into two lists split by the start signature; equal distances are settled by index in both.
 */
#include "trial/knn_answer.h"

#include <functional>
#include <numeric>
#include <utility>

namespace talvenor {

void NearestFlags(const TTrialState& State, double X, double Y, std::span<std::int32_t> Flags) {
  const int Count = State.UsedObjects();
  std::vector<double> Distance(static_cast<std::size_t>(Count));
  for (int I = 0; I < Count; ++I) Distance[I] = ProbeDistance(X, Y, State.Objects[I]);
  std::vector<int> Order(static_cast<std::size_t>(Count));
  std::iota(Order.begin(), Order.end(), 0);
  const int Size = NearestAnswerSize(State);
  // This only partitions: the first Size slots hold the answer unsorted, which is enough for
  // flags. When Size equals Count the middle iterator is end(), which is valid.
  std::nth_element(Order.begin(), Order.begin() + Size, Order.end(),
                   [&](int A, int B) { return NearerInOrder(Distance[A], A, Distance[B], B); });
  for (int I = 0; I < Count; ++I) Flags[I] = 0;
  for (int Slot = 0; Slot < Size; ++Slot) Flags[Order[Slot]] = 1;
}

std::vector<double> StartDistances(const TTrialState& State) {
  std::vector<double> Distance(static_cast<std::size_t>(State.UsedObjects()));
  for (int I = 0; I < State.UsedObjects(); ++I) Distance[I] = ProbeDistance(State.QueryX, State.QueryY, State.Objects[I]);
  return Distance;
}

TNearestRanking RankByStartDistance(const TTrialState& State) {
  TNearestRanking Ranking;
  Ranking.Start = StartDistances(State);
  // Sorting (distance, index) pairs is the nearest order itself, and keeps the keys beside the indices.
  std::vector<std::pair<double, int>> Inside, Outside;
  // StartSignature must be filled beforehand, since it alone decides the side.
  for (int I = 0; I < State.UsedObjects(); ++I) (State.StartSignature[I] == '1' ? Inside : Outside).emplace_back(Ranking.Start[I], I);
  // Descending pairs reverse ties too: objects 2 and 7, both at distance 5, come out as 7, 2 here
  // but as 2, 7 in Outside.
  std::sort(Inside.begin(), Inside.end(), std::greater<>());
  std::sort(Outside.begin(), Outside.end());
  for (const auto& [Distance, Object] : Inside) Ranking.Inside.push_back(Object);
  for (const auto& [Distance, Object] : Outside) Ranking.Outside.push_back(Object);
  return Ranking;
}

}  // namespace talvenor
