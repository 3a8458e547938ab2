#pragma once
// Window sizes are given in dialog units, which scale with the dialog font:
// one unit across is a quarter of the font's average character width, one
// unit down an eighth of its height.

#include <QFont>
#include <QSize>

namespace kelvora::ui {

// The font windows are drawn in: the desktop's, as the user set it.
QFont dialogFont();
QSize dialogUnitsToPixels(int across, int down, const QFont& font = dialogFont());
int dialogUnitsAcross(int units, const QFont& font = dialogFont());
int dialogUnitsDown(int units, const QFont& font = dialogFont());

} // namespace kelvora::ui
