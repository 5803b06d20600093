/*
 * Copies values between C++ and numpy one element at a time, so neither side keeps a pointer into
 * the other's memory. The functions handle Python objects and need the interpreter's lock.
 */
#include "python/python_arrays.h"

namespace talvenor {

py::array_t<double> PointsArray(const TDataPoint* Points, std::size_t Count) {
  py::array_t<double> Array({static_cast<py::ssize_t>(Count), py::ssize_t{2}});
  auto Out = Array.mutable_unchecked<2>();
  for (std::size_t I = 0; I < Count; ++I) {
    Out(static_cast<py::ssize_t>(I), 0) = Points[I].X;
    Out(static_cast<py::ssize_t>(I), 1) = Points[I].Y;
  }
  return Array;
}

py::array_t<std::uint8_t> CanvasArray(const TCanvas& Canvas) {
  py::array_t<std::uint8_t> Array({py::ssize_t{Canvas.Height()}, py::ssize_t{Canvas.Width()}, py::ssize_t{3}});
  auto Out = Array.mutable_unchecked<3>();
  for (int Y = 0; Y < Canvas.Height(); ++Y)
    for (int X = 0; X < Canvas.Width(); ++X) {
      // Red is the lowest byte: $102030 gives red 48, green 32, blue 16.
      const TColor Colour = Canvas.Pixel(X, Y);
      Out(Y, X, 0) = static_cast<std::uint8_t>(Colour & 0xFF);
      Out(Y, X, 1) = static_cast<std::uint8_t>((Colour >> 8) & 0xFF);
      Out(Y, X, 2) = static_cast<std::uint8_t>((Colour >> 16) & 0xFF);
    }
  return Array;
}

std::optional<TPoints> PointsFromArray(const py::object& Object) {
  if (Object.is_none()) return std::nullopt;
  // Lists, integers and strided arrays are converted to contiguous doubles. A failed conversion
  // gives an empty handle, not an exception, so the check below covers it.
  const auto Array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(Object);
  // The dimension count comes first, because shape(1) raises on a one-dimensional array such as an
  // empty list's.
  if (!Array || Array.ndim() != 2 || Array.shape(1) != 2)
    throw py::value_error("points must be an (n, 2) array of x and y");
  const auto In = Array.unchecked<2>();
  TPoints Points(static_cast<std::size_t>(Array.shape(0)));
  for (py::ssize_t I = 0; I < Array.shape(0); ++I) Points[static_cast<std::size_t>(I)] = {In(I, 0), In(I, 1)};
  return Points;
}

}  // namespace talvenor
