/*
 * Gives a list window's grid the shared look by calling the grid's setters in turn, with an
 * optional hook that amends the default caption style before it is set.
 */
#include "controls/list_look.h"

#include "controls/bbrowser.h"
#include "controls/bdata_column.h"

#include <QFont>

namespace vexo {

void styleListGrid(BBROWSER &grid, const QColor &lines, const std::function<void(BVIEWSTYLE &)> &caption)
{
    using namespace windowColours;
    grid.addCOLORCONDITION(BCOLORCONDITION{BCOLORCONDITION::oddRecNo(), {}, QBrush(kShade)});
    grid.setGRID(BGRID{1, lines});
    grid.setCAPTIONHEIGHT(32);
    QFont captionFont(QStringLiteral("Arial"), 8);
    captionFont.setBold(true);
    BVIEWSTYLE captions;
    captions.foreground = kBlack;
    captions.background = QBrush(kGreen);
    captions.alignment = Qt::AlignCenter;
    captions.font = captionFont;
    // The hook sees the defaults built above, so whatever it leaves alone stays black on green,
    // centred, bold Arial 8.
    if (caption)
        caption(captions);
    grid.setCAPTIONVIEW(captions);
    BVIEWSTYLE data;
    data.alignment = Qt::AlignRight | Qt::AlignVCenter;
    grid.setDATAVIEW(data);
}

} // namespace vexo
