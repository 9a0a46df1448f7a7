/*
 * Builds two modal list dialogs over the open problem's active matrix. nutrientContentRows lists,
 * for one ingredient, each nutrient's stored content beside its content on a dry-matter basis.
 * contributionRows lists, for one nutrient and its level, each ingredient's share of that level
 * from the ingredient's solution amount. ContributionViewer lays out any such rows in a flat tree
 * list whose column widths come from character counts. The two subclasses only supply their
 * captions, column specs and the rows computed from openProblem().
 */
#include "matrix/contribution_viewers.h"

#include "controls/control_extensions.h"
#include "controls/picture_button.h"
#include "problem/number_text.h"
#include "solver/shown_figure.h"
#include "resources/resource_library.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexo {

namespace {

// Pads on the left to two characters, so 7 becomes " 7" and 12 stays "12"; a wider number is kept
// whole, not cut.
QString position2(int i)
{
    return QString::number(i).rightJustified(2);
}

// A content cell of the active matrix, read as the solve reads it ("8,8" is 8.8); blank reads 0.
double contentOf(const QString &cell)
{
    return readNumberText(cell).value_or(0.0);
}

} // namespace

// Rows are {position, nutrient, unit, stored text, dry-matter value}, and an ingredient not found
// in AYMADLARI gives no rows. On the dry-matter nutrient's own row the value is d itself, and on
// the weight row it is 1. Every other row gives content over d/100: a content of 2 with d = 80
// gives 2 / 0.8 = 2.5, and when d is 0 the value stays 0.
QList<QStringList> nutrientContentRows(const OpenProblem &p, const QString &ingredient)
{
    QList<QStringList> rows;
    const int n = int(p.AYMADLARI().indexOf(ingredient));
    if (n < 0)
        return rows;
    const int k = int(p.ABMADLARI().indexOf(kDryMatterNutrient));
    // value() on AAMAT yields an empty text for a missing row or column, which contentOf reads as
    // 0, so a short matrix gives d = 0 instead of failing.
    const double d = k >= 0 ? contentOf(p.AAMAT().value(k).value(n)) : 0.0;
    for (int i = 0; i < p.ABMADLARI().size(); ++i) {
        const QString &name = p.ABMADLARI()[i];
        const QString stored = p.AAMAT().value(i).value(n);
        double dm = 0.0;
        if (name == kDryMatterNutrient)
            dm = d;
        else if (name == kWeightNutrient)
            dm = 1.0;
        else if (d > 0)
            dm = contentOf(stored) / (d / 100.0);
        // The unit is also read with value(), so a shorter unit list leaves the unit blank.
        rows.append({position2(i + 1), name, p.ABMBIRIMLERI().value(i), stored, Str(dm, kCellWidth, 4)});
    }
    return rows;
}

QList<QStringList> contributionRows(const OpenProblem &p, const QString &nutrient, const QString &level)
{
    QList<QStringList> rows;
    // The level may carry asterisks, which are stripped from a copy before reading; a blank level
    // or an unknown nutrient gives no rows.
    const QString value = QString(level).remove(u'*').trimmed();
    const int b = int(p.ABMADLARI().indexOf(nutrient.trimmed()));
    if (value.isEmpty() || b < 0)
        return rows;
    const double v = Val(value);
    for (int i = 0; i < p.AYMLIST().size(); ++i) {
        const QString solution = p.AYMLIST()[i].value(YMACOZUM);
        const QString s = QString(solution).remove(u'*').trimmed();
        // Ingredients with a blank solution are skipped, so only ingredients in the solution
        // appear, each still numbered by its place in AYMLIST.
        if (s.isEmpty())
            continue;
        // The ingredient's share of the level, per cent: its content times its share (per cent) over
        // the level, from the exact values of the three texts.
        const Figure c = v == 0.0 ? Figure(0.0)
                                  : quotient(product(Figure::typed(contentOf(p.AAMAT().value(b).value(i))), Figure::typed(Val(s))),
                                             Figure::typed(v));
        // Worked through: content 12, solution 25 and level 6 give 12 × 25 / 6 = 50, shown rounded
        // to two decimals beside the solution text as stored, asterisks included. A zero level
        // gives 0 and never divides.
        rows.append({position2(i + 1), p.AYMLIST()[i].value(YMNAME), solution, Str(MROUND(c, 2), 6, 2)});
    }
    return rows;
}

ContributionViewer::ContributionViewer(QWidget *owner, const QString &name, const QString &caption,
                                       const QString &listName, const QList<Column> &columns,
                                       const QList<QStringList> &rows)
    : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowIcon(ResourceLibrary::icon(QStringLiteral("VXOTOD")));
    setModal(true);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(listName);
    m_list->setRootIsDecorated(false);
    m_list->setSortingEnabled(false);
    m_list->header()->setSectionsClickable(false);
    // The background picture is set only when the resource yields a pixmap; otherwise the list
    // keeps its palette.
    const QPixmap back = ResourceLibrary::pixmap(QStringLiteral("BMPBACK"));
    if (!back.isNull()) {
        QPalette pal = m_list->viewport()->palette();
        pal.setBrush(QPalette::Base, QBrush(back));
        m_list->viewport()->setPalette(pal);
    }
    // Columns only when there is something to show, as an empty level opens a bare list.
    if (!rows.isEmpty()) {
        QStringList captions;
        for (const Column &c : columns)
            captions.append(c.caption);
        m_list->setHeaderLabels(captions);
        // Column widths are counts of average characters, so a width of 13 grows with the dialog's
        // font.
        const int chars = fontMetrics().averageCharWidth();
        for (int i = 0; i < columns.size(); ++i) {
            m_list->setColumnWidth(i, columns[i].width * chars);
            m_list->headerItem()->setTextAlignment(i, columns[i].alignment);
        }
        for (const QStringList &row : rows) {
            // Alignment is set on every cell of each item, since a header's alignment does not
            // carry to its items.
            auto *item = new QTreeWidgetItem(m_list, row);
            for (int i = 0; i < columns.size(); ++i)
                item->setTextAlignment(i, columns[i].alignment);
        }
        AUTOSIZE(m_list);
    } else {
        m_list->setHeaderHidden(true);
        m_list->setColumnCount(0);
    }
    // The OK button is the default one, so Enter closes the dialog through PBTAMAM.
    m_ok = pictureButton(this, QStringLiteral("VXOOK2"), QStringLiteral("Tamam"), QSize(24, 24), QSize(40, 36));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &ContributionViewer::PBTAMAM);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_ok, 0, Qt::AlignRight);
}

// The ingredient name is trimmed before it is looked up in AYMADLARI.
BM_MUHT_GOR_WIN::BM_MUHT_GOR_WIN(QWidget *owner, const QString &ingredient)
    : ContributionViewer(owner, QStringLiteral("BM_MUHT_GOR_WIN"), QStringLiteral("Seçili YM'nin BM Muhtevası"),
                         QStringLiteral("LV_BMVALUES"),
                         {{QStringLiteral("No"), 4, Qt::AlignLeft},
                          {QStringLiteral("BM Adı"), 17, Qt::AlignLeft},
                          {QStringLiteral("Birim"), 13, Qt::AlignLeft},
                          {QStringLiteral("Havada Kuru"), 13, Qt::AlignRight},
                          {QStringLiteral("KM de"), 13, Qt::AlignRight}},
                         nutrientContentRows(openProblem(), ingredient.trimmed()))
{
    resize(520, 460);
}

// The nutrient is trimmed and the level stripped of asterisks inside contributionRows.
HYM_KATILIYOR_WIN::HYM_KATILIYOR_WIN(QWidget *owner, const QString &nutrient, const QString &level)
    : ContributionViewer(owner, QStringLiteral("HYM_KATILIYOR_WIN"), QStringLiteral("Seçili BM'ye YM Katkıları"),
                         QStringLiteral("LV_HYEMKATILIYOR"),
                         {{QStringLiteral("No"), 4, Qt::AlignLeft},
                          {QStringLiteral("YM Adı"), 27, Qt::AlignLeft},
                          {QStringLiteral("Çözüm, %"), 13, Qt::AlignRight},
                          {QStringLiteral("Katkı, %"), 8, Qt::AlignRight}},
                         contributionRows(openProblem(), nutrient, level))
{
    resize(450, 420);
}

} // namespace vexo
