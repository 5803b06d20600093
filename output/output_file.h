#pragma once
// Every file Talvenor writes goes through TOutputFile: it is written beside its
// target and renamed over it once complete, so an existing file is replaced
// only by a complete new one and a failure leaves it byte for byte as it was.
//
// The target is what the name leads to: a symbolic link is followed and the
// file it names is replaced (/dev/stdout onto a regular file, too); an existing target that is not a regular file (a
// device, a FIFO) receives the bytes in place, as cp writes them; a directory,
// or a regular file the user may not write, gives "Cannot create file" and is
// left alone.

#include <memory>
#include <string>
#include <string_view>

#include "output/content_digest.h"

namespace talvenor {

/// Whether a file keeps the summary of its bytes (their count, lines and
/// SHA-256) as they are written. Only a shard's manifest reads it, and hashing
/// every byte costs a study's reporting thread about as much as writing it.
enum class TContentKeeping { Summarized, Unsummarized };

class TOutputFile {
 public:
  /// Checks the target and creates the temporary file beside it (or opens a
  /// non-regular target). EFCreateError "Cannot create file "<full path>".
  /// <reason>" when the file cannot be created.
  explicit TOutputFile(const std::string& FileName, TContentKeeping Keeping = TContentKeeping::Summarized);
  /// Abandons the file unless it was committed.
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  /// Appends Bytes. They reach the disk in blocks; EWriteError once a block
  /// cannot be written, after which the file can only be abandoned.
  void Write(std::string_view Bytes);

  /// Writes what is left and makes it durable, without replacing the target
  /// yet (EWriteError). Completing every file of a set before committing any
  /// lets a full disk leave all of them as they were.
  void Complete();

  /// Completes the file and renames it over its target (EFCreateError when
  /// the rename fails). A non-regular target is just closed.
  void Commit();

  /// Discards the file: the temporary is removed and the target keeps its old
  /// contents. Bytes already given to a non-regular target stay given.
  void Abandon() noexcept;

  const std::string& FileName() const { return Name; }
  /// The bytes written so far: their count, lines and SHA-256 (a file made
  /// Unsummarized has none: std::logic_error).
  TContentSummary Content() const;

 private:
  void Flush();
  void WriteBehind();

  std::string Name;        ///< as the caller gave it, for messages
  std::string Target;      ///< Name with symbolic links followed
  int Descriptor = -1;
  int Slot = -1;           ///< the temporary's entry in the signal-safe list; -1 when in place
  bool Failed = false;
  bool Completed = false;
  bool Done = false;       ///< committed or abandoned
  std::string Pending;
  std::size_t Offset = 0;      ///< bytes written to the descriptor
  std::size_t SentToDisk = 0;  ///< of them, those whose writing to the disk has been started
  std::unique_ptr<TContentDigest> Digest;  ///< none when Unsummarized
};

/// Writes Bytes as the whole of FileName through a TOutputFile.
void WriteWholeFile(const std::string& FileName, std::string_view Bytes);

/// Removes every temporary file that is still being written. Async-signal-safe:
/// for a signal handler that is about to end the program.
void RemoveTemporaryFiles() noexcept;

}  // namespace talvenor
