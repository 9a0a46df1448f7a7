#pragma once

#include <QColor>

#include <functional>

namespace vexo {

class BBROWSER;
struct BVIEWSTYLE;

// The library's numbered colours as this program's list windows draw them: captions, grid lines,
// every other row, the editable columns and the marks of limits a solution breaks.
namespace windowColours {

inline const QColor kBlack(0, 0, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kGreen(0, 192, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kShade(190, 190, 190);

} // namespace windowColours

// The look the list windows' grids share: every other row shaded, grid lines in `lines`, captions 32
// pixels high in bold Arial 8, black on green and centred, numbers right-aligned. `caption` adds to
// the caption's style before it is set.
void styleListGrid(BBROWSER &grid, const QColor &lines, const std::function<void(BVIEWSTYLE &)> &caption = {});

} // namespace vexo
