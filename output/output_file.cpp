#include "output/output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/file_errors.h"

namespace talvenor {
namespace {

// Bytes gathered before a write: large enough that a study's rows cost few calls.
constexpr std::size_t BlockSize = 1 << 16;
// A file's bytes are sent on to the disk every this many, while the rest is
// written, so that making it durable at the end waits for the last few only:
// the exact distances of a study run to tens of megabytes, whose fsync alone
// took longer than the trials on 15 threads.
constexpr std::size_t WriteBehindBytes = std::size_t{4} << 20;
// Symbolic links followed before giving up, as the kernel does.
constexpr int MaxLinkHops = 40;

// The names of the temporary files being written, in static storage so that a
// signal handler may remove them without allocating or locking.
constexpr int MaxTemporaries = 256;
// A temporary is a short hidden name in the target's folder, not the target's
// name lengthened: every name the file system accepts for a target works.
constexpr char TemporaryName[] = ".talvenor-XXXXXX";
constexpr std::size_t MaxTemporaryName = PATH_MAX + sizeof TemporaryName;

enum : int { SlotFree, SlotClaimed, SlotLive };

struct TTemporarySlot {
  std::atomic<int> State{SlotFree};
  char Name[MaxTemporaryName];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots' states");

TTemporarySlot Temporaries[MaxTemporaries];

// Reserves a slot holding the temporary's name in Target's folder, for mkstemp to fill in.
int ClaimSlot(const std::string& FileName, const std::string& Target) {
  const std::size_t Slash = Target.rfind('/');
  const std::string Folder = Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1);
  if (Folder.size() + sizeof TemporaryName > MaxTemporaryName) throw EFCreateError(FileName, ENAMETOOLONG);
  for (int Slot = 0; Slot < MaxTemporaries; ++Slot) {
    int Expected = SlotFree;
    if (!Temporaries[Slot].State.compare_exchange_strong(Expected, SlotClaimed)) continue;
    std::memcpy(Temporaries[Slot].Name, Folder.data(), Folder.size());
    std::memcpy(Temporaries[Slot].Name + Folder.size(), TemporaryName, sizeof TemporaryName);
    Temporaries[Slot].State.store(SlotLive);  // from here on a handler may remove it
    return Slot;
  }
  throw EFCreateError(FileName, EMFILE);
}

void FreeSlot(int Slot) { Temporaries[Slot].State.store(SlotFree); }

// FileName with every symbolic link at its end followed; the links may dangle.
std::string FollowLinks(const std::string& FileName) {
  std::string Path = FileName;
  for (int Hops = 0;; ++Hops) {
    struct stat Info;
    if (::lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return Path;
    if (Hops == MaxLinkHops) throw EFCreateError(FileName, ELOOP);
    std::string Link(PATH_MAX, '\0');
    const ssize_t Length = ::readlink(Path.c_str(), Link.data(), Link.size());
    if (Length < 0) throw EFCreateError(FileName, errno);
    Link.resize(static_cast<std::size_t>(Length));
    const std::size_t Slash = Path.rfind('/');
    Path = Link.starts_with('/') || Slash == std::string::npos ? Link : Path.substr(0, Slash + 1) + Link;
  }
}

// The process's file mode mask as the kernel reports it, without setting it:
// setting it, even to restore it, would race with every thread creating files.
std::optional<mode_t> ReportedUmask() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(Line.c_str() + 6, nullptr, 8));
  return std::nullopt;
}

// Without /proc (or a kernel too old to report it), the mask as the program
// started: asked for while static objects are made, before any thread runs.
const mode_t StartingUmask = [] {
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return Mask;
}();

// The permissions a newly created file would get, since the temporary file
// starts private.
mode_t NewFileMode() { return 0666 & ~ReportedUmask().value_or(StartingUmask); }

}  // namespace

TOutputFile::TOutputFile(const std::string& FileName, TContentKeeping Keeping)
    : Name(FileName), Digest(Keeping == TContentKeeping::Summarized ? std::make_unique<TContentDigest>() : nullptr) {
  // The kernel follows the links of an existing target, /dev/stdout's too.
  struct stat Info;
  const bool Exists = ::stat(Name.c_str(), &Info) == 0;
  if (!Exists && errno != ENOENT) throw EFCreateError(Name, errno);
  if (Exists && S_ISDIR(Info.st_mode)) throw EFCreateError(Name, EISDIR);
  if (Exists && !S_ISREG(Info.st_mode)) {
    Descriptor = ::open(Name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (Descriptor < 0) throw EFCreateError(Name, errno);
    return;
  }
  if (Exists) {
    // The new file is made beside the one the links lead to.
    char* Real = ::realpath(Name.c_str(), nullptr);
    if (Real == nullptr) throw EFCreateError(Name, errno);
    Target = Real;
    std::free(Real);
  } else {
    Target = FollowLinks(Name);  // a dangling link leads to where the file is to be
  }
  // A rename in a writable folder would replace even a file its owner made
  // read-only: ask first.
  if (Exists && ::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0) throw EFCreateError(Name, errno);
  Slot = ClaimSlot(Name, Target);
  Descriptor = ::mkostemp(Temporaries[Slot].Name, O_CLOEXEC);
  if (Descriptor < 0) {
    const int Error = errno;
    FreeSlot(Slot);
    throw EFCreateError(Name, Error);
  }
  // The new file takes the place of the old one with its owner and permissions.
  if (Exists && (Info.st_uid != ::geteuid() || Info.st_gid != ::getegid()))
    (void)!::fchown(Descriptor, Info.st_uid, Info.st_gid);
  ::fchmod(Descriptor, Exists ? Info.st_mode & 07777 : NewFileMode());
}

TOutputFile::~TOutputFile() { Abandon(); }

void TOutputFile::Flush() {
  std::size_t Written = 0;
  while (Written < Pending.size()) {
    const ssize_t Now = ::write(Descriptor, Pending.data() + Written, Pending.size() - Written);
    if (Now < 0 && errno == EINTR) continue;
    if (Now <= 0) {
      const int Error = Now < 0 ? errno : EIO;
      Failed = true;
      Pending.clear();
      throw EWriteError(Name, Error);
    }
    Written += static_cast<std::size_t>(Now);
  }
  Pending.clear();
  Offset += Written;
  WriteBehind();
}

void TOutputFile::WriteBehind() {
#ifdef SYNC_FILE_RANGE_WRITE
  // Only a temporary is made durable; a device or a FIFO gets no fsync either.
  if (Slot < 0 || Offset - SentToDisk < WriteBehindBytes) return;
  // It only starts the writing: a failure shows in the fsync that completes the file.
  ::sync_file_range(Descriptor, static_cast<off_t>(SentToDisk), static_cast<off_t>(Offset - SentToDisk),
                    SYNC_FILE_RANGE_WRITE);
  SentToDisk = Offset;
#endif
}

void TOutputFile::Write(std::string_view Bytes) {
  if (Failed || Completed || Done) throw EWriteError(Name, EIO);
  Pending.append(Bytes);
  if (Digest) Digest->Add(Bytes);
  if (Pending.size() >= BlockSize) Flush();
}

TContentSummary TOutputFile::Content() const {
  if (!Digest) throw std::logic_error(Name + " keeps no summary of its bytes");
  return Digest->Summary();
}

void TOutputFile::Complete() {
  if (Completed) return;
  if (Failed || Done) throw EWriteError(Name, EIO);
  Flush();
  const bool Durable = Slot < 0 || ::fsync(Descriptor) == 0;
  int Error = Durable ? 0 : errno;
  const bool Closed = ::close(Descriptor) == 0;
  if (!Closed && Error == 0) Error = errno;
  Descriptor = -1;
  if (!Durable || !Closed) {
    Failed = true;
    throw EWriteError(Name, Error);
  }
  Completed = true;
}

void TOutputFile::Commit() {
  Complete();
  if (Done) return;
  if (Slot >= 0 && ::rename(Temporaries[Slot].Name, Target.c_str()) != 0) {
    const int Error = errno;
    Abandon();
    throw EFCreateError(Name, Error);
  }
  if (Slot >= 0) FreeSlot(Slot);
  Slot = -1;
  Done = true;
}

void TOutputFile::Abandon() noexcept {
  if (Done) return;
  Done = true;
  if (Descriptor >= 0) ::close(Descriptor);
  Descriptor = -1;
  if (Slot >= 0) {
    ::unlink(Temporaries[Slot].Name);
    FreeSlot(Slot);
    Slot = -1;
  }
}

void WriteWholeFile(const std::string& FileName, std::string_view Bytes) {
  TOutputFile File(FileName);
  File.Write(Bytes);
  File.Commit();
}

void RemoveTemporaryFiles() noexcept {
  for (TTemporarySlot& Temporary : Temporaries)
    if (Temporary.State.load() == SlotLive) ::unlink(Temporary.Name);
}

}  // namespace talvenor
