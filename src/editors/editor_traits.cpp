/*
 * Holds the fixed data that tells the three editors of the open problem apart: their window and
 * menu names, their grid columns, the problem list each one shows and where the controls sit after
 * a resize. editorTraits gives the per-kind names and sizes. editorListField, editorList and
 * editorPart tie a kind to its list in the problem. editorColumns builds the grid's columns.
 * shownCell, isEditableColumn and editorLayout then decide how cells show, which columns take
 * typing and where the grid and cost fields go. Each function reads only its arguments and
 * constant tables, so they can be called in any order.
 */
#include "editors/editor_traits.h"

namespace vexo {

namespace {

const QString kNotEnough = QStringLiteral("Çözüm için yeterli veri girişi yok...");

// A name or unit column: left-aligned, never editable and never starred. The fields are set in
// EditorColumn's declared order: field, width, caption, leftAligned, editable, starred.
EditorColumn name(const QString &field, int width, const QString &caption)
{
    return {field, width, caption, true, false, false};
}

// A column the user types into. Its width is always kCellWidth, and it is the only helper that
// sets editable.
EditorColumn input(const QString &field, const QString &caption)
{
    return {field, kCellWidth, caption, false, true, false};
}

// A solution or result column: right-aligned and read-only. A starred result has its "*"-prefixed
// cells drawn in red.
EditorColumn result(const QString &field, const QString &caption, bool starred = false)
{
    return {field, kCellWidth, caption, false, false, starred};
}

} // namespace

const EditorTraits &editorTraits(EditorKind kind)
{
    // The table is indexed by int(kind), so its rows must stay in the enum's order: Ingredient,
    // Nutrient, Ratio. The ratio row differs from the others in three ways: its first current
    // column is 3 (the two name columns come first), it leaves 260 pixels beside the grid, and it
    // has its own not-enough-data text.
    static const EditorTraits traits[] = {
        {EditorKind::Ingredient, QStringLiteral("BYM_GIR_WIN"), QStringLiteral("bYm_Gir_Win"),
         QStringLiteral("Yem Maddesi Verileri Girişi"), QStringLiteral("YM_GIRIS"), QStringLiteral("YM_BBROWSER"),
         QStringLiteral("YM_GIRMENU"), QStringLiteral("YM_CON_MENU"), QStringLiteral("ICON_DEPENSE"), 29175,
         QStringLiteral("Yem Maddesi Verileri"), QStringLiteral("ABOUT"), 1, 230, kNotEnough, YM_COLUMNS},
        {EditorKind::Nutrient, QStringLiteral("BBM_GIR_WIN"), QStringLiteral("bBm_Gir_Win"),
         QStringLiteral("Besin Maddesi Verileri Giriş"), QStringLiteral("BM_GIRIS"), QStringLiteral("BM_BBROWSER"),
         QStringLiteral("BM_GIRMENU"), QStringLiteral("BM_CONT_MENU"), QStringLiteral("ICON_COMPTES"), 29362,
         QStringLiteral("Besin Maddesi Verileri"), QStringLiteral("OHAKKINDA"), 1, 215, kNotEnough, BM_COLUMNS},
        {EditorKind::Ratio, QStringLiteral("BBMO_GIR_WIN"), QStringLiteral("bBmo_Gir_Win"),
         QStringLiteral("Besin Maddesi Oran Verileri Girişi"), QStringLiteral("BMO_GIRIS"),
         QStringLiteral("BMO_BBROWSER"), QStringLiteral("BMO_GIRMENU"), QStringLiteral("BMO_CON_MENU"),
         QStringLiteral("ICON_AA"), 29300, QStringLiteral("Besin Maddesi Oranları"), QStringLiteral("OHAKKINDA"), 3,
         260, QStringLiteral("Yeterli veri girişi yapılmadı..."), BMO_COLUMNS},
    };
    return traits[int(kind)];
}

RowListField editorListField(EditorKind kind)
{
    // Ratio breaks out of the switch so that one return after it covers that kind and satisfies
    // the compiler for every path.
    switch (kind) {
    case EditorKind::Ingredient:
        return &ProblemLists::AYMLIST;
    case EditorKind::Nutrient:
        return &ProblemLists::ABMLIST;
    case EditorKind::Ratio:
        break;
    }
    return &ProblemLists::ABMOLIST;
}

const RowList &editorList(const OpenProblem &p, EditorKind kind)
{
    // Applies the pointer-to-member from editorListField to the problem's lists. Adding a kind
    // therefore needs only a new case there.
    return p.lists().*editorListField(kind);
}

ProblemPart editorPart(EditorKind kind)
{
    switch (kind) {
    case EditorKind::Ingredient:
        return ProblemPart::Ingredients;
    case EditorKind::Nutrient:
        return ProblemPart::Nutrients;
    case EditorKind::Ratio:
        break;
    }
    return ProblemPart::Ratios;
}

QString priceUnitText(const QStringList &parameters)
{
    // Missing parameters read as empty strings through value(). For example, " A " and "B " give
    // "A/B"; with neither present the result is just "/".
    return parameters.value(PARM_CURRENCY).trimmed() + u'/' + parameters.value(PARM_WEIGHTUNIT).trimmed();
}

QList<EditorColumn> editorColumns(EditorKind kind, const QString &unit)
{
    // Each list keeps the fixed value, lower limit and upper limit at positions 3, 4 and 5, to
    // match kFixedColumn, kLowerColumn and kUpperColumn. Ingredients also put the price at
    // position 2. Only the input() columns are editable.
    switch (kind) {
    case EditorKind::Ingredient:
        return {
            name(QStringLiteral("YMNAME"), kYmNameWidth, QStringLiteral("\r\nYem Maddesi Adı")),
            input(QStringLiteral("YMPRICE"), QStringLiteral("Fiyatı,\r\n") + unit),
            input(QStringLiteral("YMFIX"), QStringLiteral("Sabit,\r\n %")),
            input(QStringLiteral("YMLLIMIT"), QStringLiteral("Alt Sınır,\r\n %")),
            input(QStringLiteral("YMULIMIT"), QStringLiteral("Üst Sınır,\r\n %")),
            result(QStringLiteral("YMACOZUM"), QStringLiteral("Çözüm,\r\n %"), true),
            result(QStringLiteral("YMAZFIAT"), QStringLiteral("Azami Fiyat,\r\n") + unit),
            result(QStringLiteral("YMOCOZUM"), QStringLiteral("Ö. Çözüm,\r\n %"), true),
            result(QStringLiteral("YMCFARKI"), QStringLiteral("Fark-I,\r\n %")),
            result(QStringLiteral("YMKCOZUM"), QStringLiteral("K. Çözüm,\r\n %"), true),
            result(QStringLiteral("YMKCFARKI"), QStringLiteral("Fark-II,\r\n %")),
        };
    // Twelve columns. The unit is built with name(), so it is left-aligned and cannot be typed
    // into.
    case EditorKind::Nutrient:
        return {
            name(QStringLiteral("BMNAME"), kBmNameWidth, QStringLiteral("Besin Maddesi\r\nAdı")),
            name(QStringLiteral("BMUNIT"), kCellWidth, QStringLiteral(" \r\nBirim")),
            input(QStringLiteral("BMFIX"), QStringLiteral(" \r\nSabit")),
            input(QStringLiteral("BMLLIMIT"), QStringLiteral("Alt\r\nSınır")),
            input(QStringLiteral("BMULIMIT"), QStringLiteral("Üst\r\nSınır")),
            result(QStringLiteral("BMACOZUM"), QStringLiteral(" \r\nÇözüm"), true),
            result(QStringLiteral("BMSPRICE"), QStringLiteral("Gölge\r\nFiyat")),
            result(QStringLiteral("BMKMYYUZ"), QStringLiteral("% 100\r\nKM'de")),
            result(QStringLiteral("BMOCOZUM"), QStringLiteral(" \r\nÖ. Çözüm"), true),
            result(QStringLiteral("BMCFARKI"), QStringLiteral(" \r\nFark-I")),
            result(QStringLiteral("BMKCOZUM"), QStringLiteral(" \r\nK. Çözüm"), true),
            result(QStringLiteral("BMKCFARKI"), QStringLiteral(" \r\nFark-II")),
        };
    case EditorKind::Ratio:
        break;
    }
    // Ratio lands here. Its two name columns fill positions 1 and 2, so the inputs again start at
    // 3.
    return {
        name(QStringLiteral("BMONAME1"), kBmNameWidth, QStringLiteral("Besin Maddesi\r\nAdı-I")),
        name(QStringLiteral("BMONAME2"), kBmNameWidth, QStringLiteral("Besin Maddesi\r\nAdı-II")),
        input(QStringLiteral("BMOFIX"), QStringLiteral(" \r\nSabit")),
        input(QStringLiteral("BMOLLIMIT"), QStringLiteral("Alt\r\nSınır")),
        input(QStringLiteral("BMOULIMIT"), QStringLiteral("Üst\r\nSınır")),
        result(QStringLiteral("BMOACOZUM"), QStringLiteral(" \r\nÇözüm"), true),
        result(QStringLiteral("BMOSPRICE"), QStringLiteral("Gölge\r\nFiyat")),
        result(QStringLiteral("BMOOCOZUM"), QStringLiteral(" \r\nÖ. Çözüm"), true),
        result(QStringLiteral("BMOCFARKI"), QStringLiteral(" \r\nFark-1")),
        result(QStringLiteral("BMOKCOZUM"), QStringLiteral(" \r\nK. Çözüm"), true),
        result(QStringLiteral("BMOKCFARKI"), QStringLiteral(" \r\nFark-2")),
    };
}

QString shownCell(const QString &cell, int width)
{
    QString out = cell;
    // Blanks are only removed while the text is wider than the column, trailing ones first. For
    // example, "  1.5   " at width 4 loses three trailing blanks to become "  1.5", then one
    // leading blank to become " 1.5". Text that is still too wide once the blanks are gone comes
    // back longer than width.
    while (out.size() > width && out.endsWith(u' '))
        out.chop(1);
    qsizetype lead = 0;
    // lead counts the leading blanks to skip. It stops as soon as the rest fits, so a cell that
    // already fits keeps all its leading padding.
    while (out.size() - lead > width && out.at(lead) == u' ')
        ++lead;
    return out.mid(lead);
}

bool isEditableColumn(EditorKind kind, int column)
{
    // Gives columns 2 to 5 for ingredients and 3 to 5 for the other kinds. These are the same
    // positions that editorColumns makes with input().
    const int first = kind == EditorKind::Ingredient ? kPriceColumn : kFixedColumn;
    return column >= first && column <= kUpperColumn;
}

EditorLayout editorLayout(EditorKind kind, QSize client)
{
    const int w = client.width();
    const int h = client.height();
    EditorLayout l;
    // The grid takes the client area minus the kind's free width and 180 pixels below it. For
    // example, an 800×600 ingredient window gives a 570×420 grid, the first row of fields at y 435
    // and the second at y 465.
    l.grid = QSize(w - editorTraits(kind).freeWidth, h - 180);
    // Two rows of fields below the grid, 90 pixels apart, the second 30 pixels lower.
    l.currentCost = QPoint(200, h - 165);
    l.previousCost = QPoint(290, h - 165);
    l.currentDifference = QPoint(380, h - 165);
    l.status = QPoint(470, h - 165);
    l.savedCost = QPoint(290, h - 135);
    l.savedDifference = QPoint(380, h - 135);
    return l;
}

} // namespace vexo
