#pragma once
// numpy arrays in and out of the module: points as (n, 2) float64, bitmaps
// as (height, width, 3) uint8 RGB, top row first, as an image shows them.

#include <optional>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "drawing/canvas.h"
#include "scene/points_file.h"

namespace talvenor {

namespace py = pybind11;

/// The first Count points as an (n, 2) float64 array of x and y.
py::array_t<double> PointsArray(const TDataPoint* Points, std::size_t Count);

/// Values as a one-dimensional array of their type.
template <typename T, typename TValue>
py::array_t<T> VectorArray(const std::vector<TValue>& Values) {
  py::array_t<T> Array(static_cast<py::ssize_t>(Values.size()));
  auto Out = Array.template mutable_unchecked<1>();
  for (std::size_t I = 0; I < Values.size(); ++I) Out(static_cast<py::ssize_t>(I)) = static_cast<T>(Values[I]);
  return Array;
}

/// The canvas's pixels ($BBGGRR) as red, green and blue bytes.
py::array_t<std::uint8_t> CanvasArray(const TCanvas& Canvas);

/// An (n, 2) array of reals as points; none for None; ValueError for another shape.
std::optional<TPoints> PointsFromArray(const py::object& Array);

}  // namespace talvenor
