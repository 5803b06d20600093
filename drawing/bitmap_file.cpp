#include "drawing/bitmap_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing/drawing_errors.h"

namespace talvenor {
namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint16_t BitsPerPixel = 32;

void Put16(std::vector<std::uint8_t>& Out, std::uint16_t Value) {
  Out.push_back(static_cast<std::uint8_t>(Value));
  Out.push_back(static_cast<std::uint8_t>(Value >> 8));
}

void Put32(std::vector<std::uint8_t>& Out, std::uint32_t Value) {
  Put16(Out, static_cast<std::uint16_t>(Value));
  Put16(Out, static_cast<std::uint16_t>(Value >> 16));
}

bool WriteAll(int Descriptor, const std::vector<std::uint8_t>& Bytes) {
  std::size_t Written = 0;
  while (Written < Bytes.size()) {
    ssize_t Now = ::write(Descriptor, Bytes.data() + Written, Bytes.size() - Written);
    if (Now < 0 && errno == EINTR) continue;
    if (Now <= 0) return false;
    Written += static_cast<std::size_t>(Now);
  }
  return true;
}

// The permissions a newly created file would get, since the temporary file
// starts private.
mode_t NewFileMode() {
  mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

}  // namespace

std::vector<std::uint8_t> EncodeBitmap(const TCanvas& Canvas) {
  const auto Width = static_cast<std::uint32_t>(Canvas.Width());
  const auto Height = static_cast<std::uint32_t>(Canvas.Height());
  const std::uint32_t PixelBytes = Width * Height * 4;  // 4-byte pixels need no row padding
  const std::uint32_t Offset = FileHeaderSize + InfoHeaderSize;
  std::vector<std::uint8_t> Out;
  Out.reserve(Offset + PixelBytes);
  Out.push_back('B');
  Out.push_back('M');
  Put32(Out, Offset + PixelBytes);
  Put16(Out, 0);
  Put16(Out, 0);
  Put32(Out, Offset);
  Put32(Out, InfoHeaderSize);
  Put32(Out, Width);
  Put32(Out, Height);  // positive: bottom row first
  Put16(Out, 1);
  Put16(Out, BitsPerPixel);
  Put32(Out, 0);  // uncompressed
  Put32(Out, PixelBytes);
  for (int Zero = 0; Zero < 4; ++Zero) Put32(Out, 0);
  for (int Y = Canvas.Height() - 1; Y >= 0; --Y) {
    for (int X = 0; X < Canvas.Width(); ++X) {
      const TColor Color = Canvas.Pixel(X, Y);  // $BBGGRR
      Out.push_back(static_cast<std::uint8_t>(Color >> 16));
      Out.push_back(static_cast<std::uint8_t>(Color >> 8));
      Out.push_back(static_cast<std::uint8_t>(Color));
      Out.push_back(0);
    }
  }
  return Out;
}

void SaveBitmapFile(const TCanvas& Canvas, const std::string& FileName) {
  const std::vector<std::uint8_t> Bytes = EncodeBitmap(Canvas);
  std::string Temporary = FileName + ".XXXXXX";
  int Descriptor = ::mkstemp(Temporary.data());
  if (Descriptor < 0) throw EFCreateError(FileName, errno);
  ::fchmod(Descriptor, NewFileMode());
  const bool Complete = WriteAll(Descriptor, Bytes);
  if (::close(Descriptor) != 0 || !Complete) {
    ::unlink(Temporary.c_str());
    throw EWriteError();
  }
  if (::rename(Temporary.c_str(), FileName.c_str()) != 0) {
    const int Error = errno;
    ::unlink(Temporary.c_str());
    throw EFCreateError(FileName, Error);
  }
}

}  // namespace talvenor
