// Figures of the reference-matrix editor on a generated matrix of 999 ingredients and 56 fields: open
// to a ready grid, save, column arithmetic over every row, insert at row 1, a move, one keystroke of
// the search and a repaint while scrolling. Medians of several runs; run by hand from a Release build:
//   QT_QPA_PLATFORM=offscreen build/rel/tests/refdb/bench_rm_editor
#include "controls/grid_subclasses.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/message_sink.h"
#include "problem/app_globals.h"
#include "problem/reference_tables.h"
#include "refdb/rm_edit_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vexo;

namespace {

// Ingredient rows written into the generated matrix, with KOD 1 to 999. The move step goes to row
// 900, so this must stay at 900 or more.
constexpr int kRows = 999;

// Every question answered Yes, every box passed by: the benchmark times the work, not the user.
struct YesMessages : MessageSink
{
    // Answers Yes to every yes/no question and Ok to anything else, so no confirmation the editor
    // raises waits for a user.
    MessageAnswer show(const MessageRequest &r) override
    {
        return r.buttons() == MB_YESNO ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    // Tones are dropped so nothing is played during the timings.
    void tones(const QList<Tone> &) override {}
};

// Takes the samples by value so sorting leaves the caller's list alone. For an even count it takes
// the upper middle: 7 runs give index 3, and 280 repaint samples give index 140. An empty list
// gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Converts nanoseconds to milliseconds as a double, which keeps sub-millisecond precision. For
// example, 1 234 567 ns gives 1.234567 ms.
double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Writes the nutrient definitions first and then the matrix into root. It returns false at the
// first create, append, fieldPut or commit that fails. It is called at the start of each of the
// seven runs.
bool writeTables(const QString &root)
{
    // The matrix layout, whose field count also drives the number of definitions and nutrient
    // columns.
    const DbfStructure layout = HKM_STRCREATE();
    const QString defs = QDir(root).filePath(kNutrientDefinitionFile);
    if (!DbfFileSpec(defs).create(nutrientDefinitionStructure()))
        return false;
    {
        DbfTable t(defs, false, false);
        // Makes one definition for each layout entry from zero-based index 4, the fifth field,
        // onward. With 56 fields, i runs from 4 to 55, giving 52 definitions with NUM 1 to 52,
        // each ABRRE naming its matrix column.
        for (int i = 4; i < layout.size(); ++i) {
            if (!t.append())
                return false;
            if (!t.fieldPut(QStringLiteral("NUM"), double(i - 3)))
                return false;
            if (!t.fieldPut(QStringLiteral("NAME"), QStringLiteral("Besin maddesi %1").arg(i - 3)))
                return false;
            if (!t.fieldPut(QStringLiteral("ABRRE"), layout[i].name))
                return false;
            if (!t.fieldPut(QStringLiteral("UNIT"), QStringLiteral("%")))
                return false;
            if (!t.fieldPut(QStringLiteral("DECIM"), 4.0))
                return false;
        }
        if (!t.commit())
            return false;
    }
    const QString matrix = QDir(root).filePath(kReferenceMatrixFile);
    if (!DbfFileSpec(matrix).create(layout))
        return false;
    DbfTable t(matrix, false, false);
    // fieldPut counts fields from 1. For r = 42 the row holds KOD 42, name "YEM MADDESİ 0042",
    // price "42.500" padded to 11 characters, and group "GRUP 0".
    for (int r = 1; r <= kRows; ++r) {
        if (!t.append())
            return false;
        if (!t.fieldPut(1, double(r)))
            return false;
        if (!t.fieldPut(2, QStringLiteral("YEM MADDESİ %1").arg(r, 4, 10, QChar(u'0'))))
            return false;
        if (!t.fieldPut(3, QStringLiteral("%1.500").arg(r % 90).rightJustified(11)))
            return false;
        if (!t.fieldPut(4, QStringLiteral("GRUP %1").arg(r % 7)))
            return false;
        // Fills nutrient fields 5 through the last one. For r = 42 and c = 5: 210 % 97 = 16 and c
        // % 10 = 5 padded to "0005", giving "16.0005" right-justified to 11 characters.
        for (int c = 5; c <= layout.size(); ++c)
            if (!t.fieldPut(c, QStringLiteral("%1.%2").arg((r * c) % 97).arg(c % 10, 4, 10, QChar(u'0')).rightJustified(11)))
                return false;
    }
    return t.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    YesMessages yes;
    setMessageSink(&yes);
    QTemporaryDir dir;
    // The editor's data root is the temporary folder that writeTables fills.
    appGlobals().CVERIKOK = dir.path();
    // Replaces the column arithmetic dialog with one that shows nothing and returns the same
    // request every time, so COLMATHBM runs straight through.
    RM_EDIT_WINDOW::setColumnMathDialog([](QWidget *, const BARRAYSERVER *) {
        return std::optional<ColumnMathRequest>(ColumnMathRequest{QStringLiteral("*"), QStringLiteral("N"), QStringLiteral("1.0100")});
    });

    std::vector<double> opens, saves, maths, inserts, moves, searches, repaints;
    // Seven runs, so each median is the fourth smallest sample, except for repaints.
    for (int run = 0; run < 7; ++run) {
        if (!writeTables(dir.path())) {
            std::fprintf(stderr, "could not write the benchmark tables\n");
            return 1;
        }
        QElapsedTimer t;
        t.start();
        // The open timing covers construction, show, exposure and one synchronous repaint of the
        // grid. A window that did not load or was never exposed ends the benchmark with status 1.
        auto *w = new RM_EDIT_WINDOW;
        w->resize(1280, 900);
        w->show();
        if (!w->loaded() || !QTest::qWaitForWindowExposed(w))
            return 1;
        w->BROWSER()->viewport()->repaint();
        opens.push_back(msSince(t));
        ReferenceMatrixRows &rows = *w->rows();
        BARRAYSERVER &s = *rows.server();

        // Places the cursor on row 1 and column 10 outside the timer, so only COLMATHBM and its
        // repaint are measured.
        s.GOTO(1);
        w->BROWSER()->setCURRENTCOLUMN(10);
        t.restart();
        w->COLMATHBM();
        w->BROWSER()->viewport()->repaint();
        maths.push_back(msSince(t));

        s.GOTO(1);
        t.restart();
        w->INSBLNKYM();
        w->BROWSER()->viewport()->repaint();
        inserts.push_back(msSince(t));

        // Selecting row 900 and going to row 3 happen before the timer starts; only YMKAYDIR and
        // the repaint count.
        s.GOTO(900);
        w->YMSEC();
        s.GOTO(3);
        t.restart();
        w->YMKAYDIR();
        w->BROWSER()->viewport()->repaint();
        moves.push_back(msSince(t));

        // The text is set before timing. Only the keystroke '7' is measured, which completes "YEM
        // MADDESİ 0987", the name writeTables gave ingredient 987.
        w->SLE_ARA()->setText(QStringLiteral("YEM MADDESİ 098"));
        w->SLE_ARA()->setFocus();
        t.restart();
        QTest::keyClick(w->SLE_ARA(), Qt::Key_7);
        w->BROWSER()->viewport()->repaint();
        searches.push_back(msSince(t));

        QScrollBar *bar = w->BROWSER()->verticalScrollBar();
        // Forty scroll positions, from 0 up to maximum·39/40; with a maximum of 960 they are 0,
        // 24, …, 936. Only each repaint is timed, not setValue, giving 280 samples over seven
        // runs.
        for (int step = 0; step < 40; ++step) {
            bar->setValue((bar->maximum() * step) / 40);
            t.restart();
            w->BROWSER()->viewport()->repaint();
            repaints.push_back(msSince(t));
        }

        // Marks the rows changed before timing the save. If RMATRIXKAYDI fails, the benchmark ends
        // with status 1.
        rows.changed = true;
        t.restart();
        if (!rows.RMATRIXKAYDI())
            return 1;
        saves.push_back(msSince(t));

        // Cleared after the save so CLOSE runs with the rows marked unchanged.
        rows.changed = false;
        w->CLOSE();
        // Processes pending deferred deletions, such as one CLOSE may post, before the next run
        // writes the tables again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("reference matrix editor, %d ingredients x %d fields (medians, ms):\n", kRows,
                int(HKM_STRCREATE().size()));
    std::printf("  open to a ready grid         %8.2f (of which 200 ms is the please-wait notice's pause)\n",
                median(opens));
    std::printf("  save                         %8.2f\n", median(saves));
    std::printf("  column arithmetic, all rows  %8.2f\n", median(maths));
    std::printf("  insert at row 1              %8.2f\n", median(inserts));
    std::printf("  move row 900 to row 3        %8.2f\n", median(moves));
    std::printf("  one search keystroke         %8.2f\n", median(searches));
    // Dereferencing max_element is sound here because the 7×40 loop always leaves samples.
    std::printf("  repaint while scrolling      %8.2f (max %.2f)\n", median(repaints),
                *std::max_element(repaints.begin(), repaints.end()));
    setMessageSink(nullptr);
    return 0;
}
