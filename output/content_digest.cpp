#include "output/content_digest.h"

#include <cstring>
#include <openssl/evp.h>
#include <stdexcept>

namespace talvenor {

struct TContentDigest::TState {
  EVP_MD_CTX* Context = EVP_MD_CTX_new();
  ~TState() { EVP_MD_CTX_free(Context); }
};

TContentDigest::TContentDigest() : State(std::make_unique<TState>()) {
  if (State->Context == nullptr || EVP_DigestInit_ex(State->Context, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("cannot start a SHA-256 digest");
}

TContentDigest::~TContentDigest() = default;

void TContentDigest::Add(std::string_view Bytes) {
  EVP_DigestUpdate(State->Context, Bytes.data(), Bytes.size());
  this->Bytes += Bytes.size();
  // memchr is vectorised; std::count over chars is not at -O2 and cost more than the hash.
  // (An empty view may have no data at all, which memchr must not be given.)
  for (const char *At = Bytes.data(), *End = At + Bytes.size();
       At != End && (At = static_cast<const char*>(std::memchr(At, '\n', static_cast<std::size_t>(End - At)))) != nullptr;
       ++At)
    ++Lines;
}

TContentSummary TContentDigest::Summary() const {
  // A copy finishes, so that the running digest can go on.
  EVP_MD_CTX* Copy = EVP_MD_CTX_new();
  unsigned char Digest[EVP_MAX_MD_SIZE];
  unsigned int Length = 0;
  const bool Done = Copy != nullptr && EVP_MD_CTX_copy_ex(Copy, State->Context) == 1 &&
                    EVP_DigestFinal_ex(Copy, Digest, &Length) == 1;
  EVP_MD_CTX_free(Copy);
  if (!Done) throw std::runtime_error("cannot finish a SHA-256 digest");
  static constexpr char Hex[] = "0123456789abcdef";
  TContentSummary Summary{Bytes, Lines, {}};
  for (unsigned int I = 0; I < Length; ++I) {
    Summary.Sha256 += Hex[Digest[I] >> 4];
    Summary.Sha256 += Hex[Digest[I] & 15];
  }
  return Summary;
}

TContentSummary SummarizeContent(std::string_view Bytes) {
  TContentDigest Digest;
  Digest.Add(Bytes);
  return Digest.Summary();
}

}  // namespace talvenor
