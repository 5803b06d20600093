#pragma once
// The picture file: an uncompressed Windows bitmap of 32 bits per pixel, rows
// stored bottom first, each pixel as blue, green, red, 0.

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/canvas.h"

namespace talvenor {

/// The whole file's bytes: 14-byte file header, 40-byte information header, pixels.
std::vector<std::uint8_t> EncodeBitmap(const TCanvas& Canvas);

/// Writes the canvas to FileName through a TOutputFile (output/output_file.h),
/// so an existing picture is replaced only by a complete new one. EFCreateError "Cannot create file "<full path>". <reason>" when it
/// cannot be created, EWriteError when it cannot be written completely.
void SaveBitmapFile(const TCanvas& Canvas, const std::string& FileName);

}  // namespace talvenor
