#pragma once
// The window's controls as one table: what each is, where it sits (laid out
// for 96 dpi) and its caption. The window builds itself from it, in its order,
// which is also the tab order; the tests read it.

#include <QRect>
#include <span>

namespace talvenor {

enum class TControlKind { Label, Button, Edit, Memo, Image, ListBox, CheckBox };

struct TControlSpec {
  const char* Name;
  TControlKind Kind;
  QRect Geometry;
  const char* Text;      ///< the caption; edit boxes take theirs from the model
  bool Visible = true;
  bool Enabled = true;
};

/// The outer frame of the window, laid out for 96 dpi.
inline const QRect Form1Geometry(3, 122, 1303, 545);

/// Every control of the window in creation order.
std::span<const TControlSpec> Form1Layout();

}  // namespace talvenor
