/*
 * Collects output in a buffer shared by the whole process and writes it on in blocks, to
 * descriptor 1 or to a file set by SendStandardOutputTo. PutStandardOutput flushes once 65536
 * bytes are pending; what remains after the last call goes out only through FlushStandardOutput.
 * The digest takes bytes as they are appended, so it does not depend on where they go.
 */
#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "output/output_file.h"

namespace talvenor {
namespace {

constexpr std::size_t BlockSize = 1 << 16;

std::string& Pending() {
  static std::string Bytes;
  return Bytes;
}

TContentDigest& Digest() {
  static TContentDigest Bytes;
  return Bytes;
}

TOutputFile* Redirected = nullptr;
bool Summarized = true;

}  // namespace

EStandardOutputError::EStandardOutputError(int ErrorNumber)
    : std::runtime_error(std::string("write error: ") + std::strerror(ErrorNumber)) {}

void GuardStandardDescriptors() {
  // The order matters: open returns the lowest free descriptor, so going upwards a closed one is
  // normally filled by its own open, and dup2 is needed only when it is not.
  for (int Descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(Descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int Opened = ::open("/dev/null", Descriptor == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    if (Opened >= 0 && Opened != Descriptor) {
      ::dup2(Opened, Descriptor);
      ::close(Opened);
    }
  }
}

void PutStandardOutput(std::string_view Bytes) {
  Pending().append(Bytes);
  if (Summarized) Digest().Add(Bytes);
  if (Pending().size() >= BlockSize) FlushStandardOutput();
}

void SendStandardOutputTo(TOutputFile* File) {
  if (Redirected != nullptr && File == nullptr) Pending().clear();  // they belonged to the file, now abandoned or done
  Redirected = File;
}

void SummarizeStandardOutput(bool Summarize) { Summarized = Summarize; }

TContentSummary StandardOutputContent() { return Digest().Summary(); }

void FlushStandardOutput() {
  std::string& Bytes = Pending();
  if (Redirected != nullptr) {
    // The buffer is emptied before the write, so bytes are not sent a second time if Write throws.
    std::string Taken;
    Taken.swap(Bytes);
    Redirected->Write(Taken);
    return;
  }
  std::size_t Written = 0;
  while (Written < Bytes.size()) {
    // write may take only part of the bytes; the loop goes on from Written.
    const ssize_t Now = ::write(STDOUT_FILENO, Bytes.data() + Written, Bytes.size() - Written);
    if (Now < 0 && errno == EINTR) continue;
    if (Now <= 0) {
      // A write that returns 0 sets no errno, so EIO stands in for the reason.
      const int Error = Now < 0 ? errno : EIO;
      Bytes.clear();
      throw EStandardOutputError(Error);
    }
    Written += static_cast<std::size_t>(Now);
  }
  Bytes.clear();
}

}  // namespace talvenor
