/*
 * Builds the whole picture in memory and only then writes it out in one call. Bytes are only ever
 * appended, so the order of the Put calls is the layout of the file, and moving one shifts the
 * fields after it.
 */
#include "drawing/bitmap_file.h"

#include "output/output_file.h"

namespace talvenor {
namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint16_t BitsPerPixel = 32;

// Low byte first whatever the machine's own byte order: 0x1234 is stored as 34, 12.
void Put16(std::vector<std::uint8_t>& Out, std::uint16_t Value) {
  Out.push_back(static_cast<std::uint8_t>(Value));
  Out.push_back(static_cast<std::uint8_t>(Value >> 8));
}

void Put32(std::vector<std::uint8_t>& Out, std::uint32_t Value) {
  Put16(Out, static_cast<std::uint16_t>(Value));
  Put16(Out, static_cast<std::uint16_t>(Value >> 16));
}

}  // namespace

std::vector<std::uint8_t> EncodeBitmap(const TCanvas& Canvas) {
  const auto Width = static_cast<std::uint32_t>(Canvas.Width());
  const auto Height = static_cast<std::uint32_t>(Canvas.Height());
  // A 369 x 153 canvas gives 225828 pixel bytes, and with the 54 header bytes a file of 225882.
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
  // Resolution across and down, then the two palette counts; zero leaves them unspecified.
  for (int Zero = 0; Zero < 4; ++Zero) Put32(Out, 0);
  for (int Y = Canvas.Height() - 1; Y >= 0; --Y) {
    for (int X = 0; X < Canvas.Width(); ++X) {
      const TColor Color = Canvas.Pixel(X, Y);  // $BBGGRR
      // The casts keep the lowest byte of each shift, so clRed, 0x0000FF, becomes 0, 0, 255, 0.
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
  WriteWholeFile(FileName, std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
}

}  // namespace talvenor
