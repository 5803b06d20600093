#pragma once
// Standard output, written with every write checked: a study whose rows do not
// all arrive must not end as a success.

#include <stdexcept>
#include <string>
#include <string_view>

#include "output/content_digest.h"

namespace talvenor {

/// Standard output could not be written: "write error: <reason>".
class EStandardOutputError : public std::runtime_error {
 public:
  explicit EStandardOutputError(int ErrorNumber);
};

/// Opens /dev/null on standard input, output or error where one is closed, so
/// that no file the program opens takes its place. A closed standard output
/// is opened for reading only: every write to it then fails, as it should.
void GuardStandardDescriptors();

/// Appends Bytes to standard output; they are written in blocks
/// (EStandardOutputError when a block cannot be written).
void PutStandardOutput(std::string_view Bytes);

/// Writes everything appended so far (EStandardOutputError, or EWriteError
/// into a file).
void FlushStandardOutput();

class TOutputFile;
/// Sends what follows into File instead of standard output (none: back to
/// standard output).
void SendStandardOutputTo(TOutputFile* File);

/// Whether what is appended from now on is summarized for
/// StandardOutputContent (it is unless told otherwise): only a shard's
/// manifest reads the summary, and hashing every row costs a study's
/// reporting thread about as much as writing it.
void SummarizeStandardOutput(bool Summarized);

/// Every byte appended so far while summarized: count, lines and SHA-256.
TContentSummary StandardOutputContent();

}  // namespace talvenor
