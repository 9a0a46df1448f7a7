/*
 * Tests the two read-only viewers over the open problem and the registration of the active-matrix
 * command. init seeds two ingredients and two nutrients, plus an ingredient list in which each
 * ingredient sits at solution level 50. BM_MUHT_GOR_WIN lists the nutrient content of one
 * ingredient. HYM_KATILIYOR_WIN lists each ingredient's share of one nutrient level, and it is
 * left empty for a "*" level or an unknown nutrient name.
 */
#include "controls/command_registry.h"
#include "matrix/bamat_gir_win.h"
#include "matrix/contribution_viewers.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vexo;

class TestContributionViewers : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        OpenProblem &p = openProblem();
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        p.reset();
        l.AYMADLARI = {"MISIR", "SOYA"};
        l.ABMADLARI = {"KM", "HP"};
        l.ABMBIRIMLERI = {"%", "%"};
        l.AAMAT = {{Str(88, 11, 4), Str(90, 11, 4)}, {Str(8.8, 11, 4), Str(45, 11, 4)}};
        // Each list row starts as YM_COLUMNS blank cells; only the name and solution fields are
        // filled.
        Row a(YM_COLUMNS, QStringLiteral("           "));
        a[YMNAME] = QStringLiteral("MISIR");
        a[YMACOZUM] = QStringLiteral("    50.0000");
        Row b = a;
        b[YMNAME] = QStringLiteral("SOYA");
        l.AYMLIST = {a, b};
    }

    void contentViewerListsEveryNutrient()
    {
        // The padded name "  MISIR " still finds MISIR.
        BM_MUHT_GOR_WIN d(nullptr, QStringLiteral("  MISIR "));
        QCOMPARE(d.windowTitle(), QStringLiteral("Seçili YM'nin BM Muhtevası"));
        QCOMPARE(d.list()->objectName(), QStringLiteral("LV_BMVALUES"));
        QCOMPARE(d.list()->topLevelItemCount(), 2);
        QCOMPARE(d.list()->headerItem()->text(4), QStringLiteral("KM de"));
        // The HP row shows 8.8 relative to KM 88, that is 8.8 / 88 × 100 = 10.0000.
        QCOMPARE(d.list()->topLevelItem(1)->text(4), QStringLiteral("    10.0000"));
        QVERIFY(!d.list()->header()->sectionsClickable());
        d.show();
        d.okButton()->click();
        QVERIFY(!d.isVisible());
    }

    void contributionViewerEmptyForBlankLevelOrUnknownName()
    {
        HYM_KATILIYOR_WIN full(nullptr, QStringLiteral("HP"), QStringLiteral("    26.9000"));
        QCOMPARE(full.windowTitle(), QStringLiteral("Seçili BM'ye YM Katkıları"));
        QCOMPARE(full.list()->topLevelItemCount(), 2);
        // SOYA gives 45 × 50 / 100 = 22.5 of the HP level 26.9, and 22.5 / 26.9 × 100 = 83.64.
        QCOMPARE(full.list()->topLevelItem(1)->text(3), QStringLiteral(" 83.64"));
        for (const auto &[name, level] : {std::pair{QStringLiteral("HP"), QStringLiteral("    *      ")},
                                          std::pair{QStringLiteral("ZN"), QStringLiteral("    12.0000")}}) {
            HYM_KATILIYOR_WIN d(nullptr, name, level);
            QCOMPARE(d.list()->topLevelItemCount(), 0);
            // Neither case builds any columns, not just no rows.
            QCOMPARE(d.list()->columnCount(), 0);
        }
    }

    void activeMatrixCommandIsRegistered()
    {
        installActiveMatrixCommands();
        QVERIFY(shellCommands().has(QStringLiteral("AMAT_GIRIS")));
        // Without a main window the command opens nothing.
        QVERIFY(shellCommands().run(QStringLiteral("AMAT_GIRIS")));
    }
};

QTEST_MAIN(TestContributionViewers)
#include "tst_contribution_viewers.moc"
