#pragma once
// What a file's bytes amount to, gathered as they are written: their count,
// their lines and their SHA-256, so that a reader can tell the file it gets
// from the one that was written.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace talvenor {

struct TContentSummary {
  std::uint64_t Bytes = 0;
  std::uint64_t Lines = 0;  ///< line feeds
  std::string Sha256;       ///< 64 lowercase hex digits

  bool operator==(const TContentSummary&) const = default;
};

class TContentDigest {
 public:
  TContentDigest();
  ~TContentDigest();
  TContentDigest(const TContentDigest&) = delete;
  TContentDigest& operator=(const TContentDigest&) = delete;

  void Add(std::string_view Bytes);
  /// The summary of every byte added so far (more may follow).
  TContentSummary Summary() const;

 private:
  struct TState;
  std::unique_ptr<TState> State;
  std::uint64_t Bytes = 0, Lines = 0;
};

/// The summary of Bytes at once.
TContentSummary SummarizeContent(std::string_view Bytes);

}  // namespace talvenor
