#pragma once
// Renders a canvas as rows of characters, so that a test states the pixels it
// expects as a picture: '.' white, '#' black, 'r' red, 'b' blue, '?' other.

#include <string>
#include <vector>

#include "drawing/canvas.h"

namespace talvenor {

inline std::vector<std::string> Picture(const TCanvas& Canvas) {
  std::vector<std::string> Rows;
  for (int Y = 0; Y < Canvas.Height(); ++Y) {
    std::string Row;
    for (int X = 0; X < Canvas.Width(); ++X) {
      switch (Canvas.Pixel(X, Y)) {
        case clWhite: Row += '.'; break;
        case clBlack: Row += '#'; break;
        case clRed: Row += 'r'; break;
        case clBlue: Row += 'b'; break;
        default: Row += '?';
      }
    }
    Rows.push_back(Row);
  }
  return Rows;
}

/// The bounding box of the pixels that are not white: {left, top, right, bottom}, inclusive.
struct TInk {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  int Count = 0;
};

inline TInk InkOf(const TCanvas& Canvas) {
  TInk Ink;
  for (int Y = 0; Y < Canvas.Height(); ++Y)
    for (int X = 0; X < Canvas.Width(); ++X)
      if (Canvas.Pixel(X, Y) != clWhite) {
        Ink.Left = std::min(Ink.Left, X), Ink.Right = std::max(Ink.Right, X);
        Ink.Top = std::min(Ink.Top, Y), Ink.Bottom = std::max(Ink.Bottom, Y);
        ++Ink.Count;
      }
  return Ink;
}

}  // namespace talvenor
