#pragma once

#include "solver/limit_triple.h"
#include "solver/report_step.h"
#include "solver/result_write_back.h"
#include "solver/simplex_tableau.h"
#include "solver/solution_figures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vexo {

class OpenProblem;
class ProgressSink;
struct ProgrammeBuild;
class ExactOptimum;
struct ExactProgramme;

// How a solve ended. Each end keeps the number it has always had (the solution dumps print them).
enum class SolveOutcome {
    Refused = 0,  // the builders refused the problem (with a message)
    Stopped = 1,  // the user pressed the stop button
    Optimum = 3,  // the exact stage proved the formula the least-cost one
    Infeasible,   // the exact stage proved that no formula meets every limit; the closest result was
                  // delivered
    Unbounded,    // the cost can fall without end; the basis reached was delivered
    Unsettled,    // the exact stage's verdict failed its own check, by a fault of this code (with a
                  // message, nothing delivered)
};

// What the iteration loop tells an observer (tests follow the worked example with it).
// Rebuilt: the tableau was computed afresh from the programme as built for the basis the exact stage
// proved (another than the one the loop ended on). Rescaled: the tableau changed its units, scaled before the first
// pivot or back to the programme's own units after the last. Proved: the exact stage has judged the
// final basis. ReadingFigures, FiguresRead: the figures of the result (levels, prices) are about to
// be read, and are read (its texts not yet written).
enum class SolveEvent { Built, BeforePivot, LoopEnded, Rebuilt, Rescaled, Proved, ReadingFigures, FiguresRead };
using SolveObserver = std::function<void(const SimplexTableau &, SolveEvent)>;

// A message of a solve for its caller to show, in the order the solve met them: the error tone first
// when `tone`, then a box with one OK button.
struct SolveMessage
{
    QString caption;
    QString text;
    unsigned icon = 0;     // the box's icon bit (MB_ICONSTOP ...)
    bool tone = false;     // the error tone sounds before the box
    bool overOwner = true; // the box belongs to the solving window; false: to no window
    bool operator==(const SolveMessage &) const = default;
};

// What a solve is asked to do.
struct SolveRequest
{
    // The problem solved. The run reads its lists once, when it begins; deliver() writes what the run
    // came to into it, and nothing else of the solve writes into it.
    OpenProblem &problem;
    // The windows' solve (solveShown): automatic delivers as soon as the run is judged; report mode
    // once the report data are confirmed, and not at all when they are not. run() never delivers.
    bool automatic = true;
    // The window the progress dialog belongs to; the dialog comes from the progress seam
    // (makeProgress), silent unless the windows installed theirs.
    QWidget *owner = nullptr;
};

// What a solve returns.
struct SolveRun
{
    SolveOutcome outcome = SolveOutcome::Refused;
    // Judged with results to deliver (an optimum, or the closest result of an infeasible or
    // unbounded problem); false when the solve was refused, stopped or could not be settled.
    bool deliverable = false;
    // 1 when the results were delivered into the problem's lists (and, in the windows' report mode,
    // the report written), otherwise 0; run() alone answers 0.
    int result = 0;
    // The final basis holds no artificial variable above 0.
    bool optimum = false;
    long iterations = 0;
    // What the caller shows, in order; the solve itself shows nothing.
    QList<SolveMessage> messages;
    // The delivered results per list, without the second rows of two-sided limits (ownResults).
    ResultTable ingredients, nutrients, ratios, groups;
    const ResultTable &results(ResultRows which) const;
    // The status-bar texts of the delivery's write-back into the nutrient list (no dry matter to
    // relate the amounts to); the nutrient editor shows them.
    QStringList nutrientStatusTexts;
    // The report data the windows' report mode confirmed; empty (kind 0) otherwise.
    ReportData report;
};

// The least-cost solver. run() reads the problem of its request, builds the linear programme,
// iterates with the progress seam and judges; it shows nothing, writes nothing into the problem and
// returns its outcome and messages. deliver() is the one writer of a solve into its problem: the
// results into the problem's lists, the costs, the solve counter and the outcome; its caller decides
// when. solveShown() is the windows' solve around both.
class KY_OPTIMIZER
{
public:
    // A solver that has not run yet.
    KY_OPTIMIZER();
    ~KY_OPTIMIZER();
    KY_OPTIMIZER(const KY_OPTIMIZER &) = delete;
    KY_OPTIMIZER &operator=(const KY_OPTIMIZER &) = delete;

    // The solve, once per solver. Shows nothing and writes nothing: its messages come back for the
    // caller to show, and the problem stays as it was until the caller calls deliver().
    SolveRun run(const SolveRequest &request);
    // Writes what the run came to into the request's problem, once: of a judged run the results into
    // the problem's lists, the cost and the solve counter, and its outcome ("E" of an optimum, else
    // "H"); of a run without results only the outcome "H". Answers the messages of the write-back,
    // in order. Nothing before run().
    QList<SolveMessage> deliver();
    // What the run came to so far: after deliver(), with the delivered result tables.
    SolveRun ranTo() const;
    // The request's problem: the one run() read and deliver() writes into; null before run().
    const OpenProblem *problem() const { return m_problem; }

    // 1 when results were delivered (and, in the windows' report mode, the report written), otherwise 0.
    int RESULT() const { return NSONUC_; }

    // A result table without the elements of the second rows of two-sided limits (which follow the
    // list's own rows): one element per list row that took part, in list order.
    ResultTable ownResults(ResultRows which) const;

    // The automatic results per list: ingredients (YM), groups (YMG), nutrients (BM), ratios (BMO).
    ResultTable AAUTOYM_;
    ResultTable AAUTOYMG_;
    ResultTable AAUTOBM_;
    ResultTable AAUTOBMO_;
    // LOPTI_: the final basis holds no artificial variable above 0 (an optimum).
    bool LOPTI_ = false;

    // Typed operations.
    // The row name of a ratio, "numerator/denominator", each side cut to 12 characters when longer than 25.
    static QString GETNTRUNCATED(const QString &numerator, const QString &denominator);
    // The violation mark ("*") of a row whose calculated value breaks its limit, else none.
    QString ISARETVARMI(unsigned row, double calculated, double limit, int decimals) const;
    // The active limit (fixed, minimum or maximum) of a row of the full row list, counted from 1.
    Limit ACTSINVALUE(unsigned row) const;

    // What the reports and the tests read (rows of the full row list count from 1 in the
    // operations above, from 0 in these lists).
    SolveOutcome outcome() const { return m_outcome; }
    const QStringList &ASATIRADI() const { return ASATIRADI_; }
    const QStringList &ASATIRTIPI() const { return ASATIRTIPI_; }
    const LimitTriple &AILKSINIR() const { return AILKSINIR_; }
    const QStringList &AYMADI() const { return AYMADI_; }
    const QStringList &AYMGADI() const { return AYMGADI_; }
    const std::vector<double> &AMALIYET() const { return AMALIYET_; }
    unsigned NYMSAYISI() const { return NYMSAYISI_; }
    unsigned NBMSAYISI() const { return NBMSAYISI_; }
    std::size_t ratioRowCount() const { return ABMOSATIR_num_.size(); }
    // The ingredient-limit rows built; the group rows built follow them to the end of the list.
    std::size_t ingredientRowCount() const { return m_ingredientRowColumn.size(); }
    double UBUYUKM() const { return UBUYUKM_; }
    // The figures of the delivered results (empty until then), all kept in one SolutionFigures, with
    // the exact values the lists and reports show them from.
    const SolutionFigures &figures() const { return m_figures; }
    // The shares of the ingredient columns (fractions) and the unit cost of the final basis.
    const std::vector<double> &shares() const { return m_figures.shares; }
    double costSum() const { return m_figures.costSum; }
    double shareTotal() const { return m_figures.total; }
    // The shadow price of every row of the full row list as the programme holds the row (the cost's
    // change for one unit of its right-hand side: shares in fractions of the mix, a ratio's row as
    // its numerator less the ratio times its divisor); nil for a row without a limit. Where the price
    // is not unique, the one a user moving the limit meets.
    const std::vector<Limit> &shadowPrices() const { return m_figures.shadows; }
    // The same per unit of the limit as the user types it, as the lists and the reports show it:
    // per cent for an ingredient's or a group's limit, one unit of the ratio for a ratio.
    const std::vector<Limit> &limitShadowPrices() const { return m_figures.limitShadows; }
    // Per ingredient column: what its share is worth at the shadow prices of the nutrient, ratio and
    // group rows (the sum of its coefficient times the shadow price over those rows), less its price.
    // The ingredient's own limit rows take no part: they bound its share, and a share at 0 sits on
    // its bound whether the tableau holds the column as basic or not.
    const std::vector<double> &reducedCosts() const { return m_figures.reducedCosts; }
    // Per ingredient column: the price below which it enters the formula (its maximum entry price).
    // Of an optimum, for an ingredient at 0, the least it is worth at the shadow prices of the other
    // rows over every optimal set of them (one optimum may have many; entryThresholds), so it is
    // above its price only when its own limit of 0 keeps it out, and -infinity when no price lets it
    // in. Otherwise the price less the magnitude of the reduced cost.
    const std::vector<double> &entryPrices() const { return m_figures.entryPrices; }
    // The calculated value of every row of the full row list (a content, a ratio, a share of the mix
    // as a fraction) before it becomes a text: of an optimum, the double nearest the exact one.
    const std::vector<double> &rowLevels() const { return m_figures.values; }
    // The value text and the violation mark of every row of the full row list, before a split
    // maximum copy was folded into its own row (the detailed report shows both).
    const std::vector<QString> &rowValues() const { return m_rowValues; }
    const std::vector<QString> &rowMarks() const { return m_rowMarks; }
    // The tableau as the run left it: final basis, values, costs, z and z minus cost of every
    // column (the reports read the basic columns and the reduced costs here).
    const SimplexTableau &tableau() const { return m_t; }
    // Number of iterations of the run (all phases).
    long iterations() const { return m_iterations; }
    // Of those, the floating-point loop's: each prices the tableau, and all but the last pivot.
    long loopIterations() const { return m_loopIterations; }

    // Tests follow the iterations with an observer; nullptr removes it.
    static void setObserver(SolveObserver observer);

private:
    friend SolveRun solveShown(KY_OPTIMIZER &solver, const SolveRequest &request);
    // Tells the observer, where there is one, of `event` on the tableau as it stands.
    void notify(SolveEvent event) const;

    // Driver pieces.
    // The solve in four steps, each on what the one before left: readProblem, buildProgramme,
    // iterate, judge. Sets m_deliverable when there are results to deliver.
    void solve();
    // Ends the solve without results: result 0, no optimum (deliver() records the outcome "H").
    void EXITFALSE();
    // Once per iteration: false when the user pressed stop; otherwise advances the progress counter.
    bool DOCOUNT();
    // Opens the progress dialog.
    void AALERT();
    // Notes a refusal or verdict for the caller to show: the error tone and a stop box, over the
    // solving window or over none.
    void tell(const QString &text, bool overOwner = true);
    // Closes the progress dialog.
    void MESSAGEEND();

    // Building the linear programme.
    // Read: the problem's lists into the working lists (SINDIZOLUSUMU), its content and membership
    // matrices into rows of rationals, one per ingredient column (m_build). False (with
    // a message) when a number text reads as no number. Nothing after it reads the problem.
    bool readProblem(const OpenProblem &p);
    // Build: from the working lists, the programme's rows and columns, costs and starting basis,
    // packed into the tableau m_t with its original rows kept (and the full row list, AILKSINIR_,
    // AILKTABLO_ and AILKBAZ_ that the results read). False (with a message) when the builders
    // refuse the problem.
    bool buildProgramme();
    // Copies the problem's lists into the builder's working lists (names, stock, prices, limits).
    void SINDIZOLUSUMU(const OpenProblem &p);
    // Drops the ingredients not in stock; false (with a message) when fewer than two are left.
    bool STKKONTROL();
    // Drops the ingredients without a price; false (with a message) when fewer than two are left.
    bool FIATSIZYEM();
    // Takes out the ingredient columns marked in `drop` (one mark per column), in one pass.
    void removeIngredientColumns(const std::vector<char> &drop);
    // Splits every nutrient row with both a minimum and a maximum: the maximum goes to a copy at the end.
    void BMUSTLIMADD();
    // Notes the limit kind ("Sabit", "Alt", "Üst", "Yok") of every nutrient row.
    void ADDBMTYPE();
    // Appends one row per ratio: numerator content less the ratio times the denominator content.
    void BMOADD();
    // Splits every ratio with both a minimum and a maximum, as BMUSTLIMADD does for nutrients.
    void BMOUSTLIMADD();
    // Appends one row per given ingredient limit (fixed, minimum, maximum): a 1 in its own column.
    void YEMMADADD();
    // Appends one row per named group over its member columns (after YGUSTLIMADD).
    void YMGRUPADD();
    // Splits every group with both a minimum and a maximum, as BMUSTLIMADD does for nutrients.
    void YGUSTLIMADD();
    // Removes the rows without a limit; false (with a message) when no nutrient limit is left.
    bool DELBMSINSIZ();
    void turnNegativeRows();
    bool tableauFits();
    // Appends a surplus column (-1) for every minimum row: inequalities become equations.
    void BMESITLIK();
    // Appends a slack or artificial column (+1) for every row and makes them the starting basis.
    void SDEGISKEN();
    // Appends one column holding `value` in `row` (from 1) and 0.0 elsewhere.
    void ADDNMATKOL(unsigned row, double value);
    // Appends one column per entry of rowOf, holding `value` in that row and 0.0 in the others;
    // answers the first new column.
    int addColumns(const std::vector<std::size_t> &rowOf, double value);
    void packTableau();

    // Iterating and judging.
    // Stalled: the loop's cost did not fall over a window of pivots (runLoop).
    enum class LoopEnd { Optimal, Unbounded, NoRow, Stopped, Stalled, Cap };
    // Iterate: the floating-point stage, under the progress dialog, from the tableau as built to a
    // basis (runLoop), scaled where its rows need it and back in the programme's own units at the
    // end. It decides nothing: however it ends (an optimum, a run of pivots without a fall of its
    // cost, its iteration cap), its basis is the exact stage's start. Answers how the loop ended; Stopped when the user stopped the solve.
    LoopEnd iterate();
    // Judge: the exact stage (proveVerdict), the progress dialog closed: true with results to
    // deliver; false when the user stopped it meanwhile (or, by a fault of this code, the verdict
    // failed its own check: with a message).
    bool judge();
    // Reads the figures of the judged result from the final basis (solutionFigures), asking the
    // progress dialog as the loop does: false where the user stopped it meanwhile.
    bool readFigures();
    // Big-M from the tableau as it stands.
    LoopEnd runLoop();
    // The verdict, settled and proved in rational arithmetic on the programme as typed
    // (exact_basis.h) from the basis the floating-point stage left, and the tableau set to the
    // proved basis with its exact values: an optimum, no formula (the closest one delivered) or an
    // unbounded cost; the user may stop it (proved_verdict.cpp).
    void proveVerdict();
    // Sets LOPTI_: no artificial variable is left in the basis with a value above 0.
    void CHKOPTI();

    // Results.
    // Reads the final basis into the figures and the result tables AAUTOYM_ ... AAUTOBMO_, and writes
    // them with the cost and the solve counter into the problem, in one change of it.
    void AUTOSOLUTION(OpenProblem &p);
    // Second rows of two-sided limits at the end of the nutrient, ratio and group tables.
    qsizetype m_copyRows[3] = {0, 0, 0};
    // Write the results into the problem's lists: 1 ingredients, 2 nutrients, 3 ratios, 4 groups
    // (the nutrients' write-back notes its status-bar texts in m_nutrientStatusTexts).
    void ADDRESULTS1(OpenProblem &p);
    void ADDRESULTS2(OpenProblem &p);
    void ADDRESULTS3(OpenProblem &p);
    void ADDRESULTS4(OpenProblem &p);

    // Working lists of the builder: the numbers in rationals (m_build) until the tableau is packed.
    std::unique_ptr<ProgrammeBuild> m_build;
    // The programme as built, in rationals from the texts typed: the one the exact stage proves.
    std::unique_ptr<ExactProgramme> m_exact;
    // Per group row built, its membership over the ingredient columns (the nearest doubles).
    std::vector<std::vector<double>> AYMGMATRIS_;
    QStringList AYMGADI_;
    // Per tableau row, its limit as the tableau holds it (the nearest doubles).
    LimitTriple ASINIR_;
    // Ratio definitions: numerator, denominator (their limits are in m_build).
    QStringList ABMOTANIM_num_, ABMOTANIM_den_;
    QStringList AYMADI_;
    QStringList ASATIRADI_;
    QStringList ASATIRTIPI_;
    std::vector<int> ABMOSATIR_num_, ABMOSATIR_den_; // nutrient rows, from 0
    std::vector<double> AMALIYET_; // ingredient prices first; nil prices until FIATSIZYEM are NaN
    std::vector<bool> ASTOK_;
    double UBUYUKM_ = 0.0;
    unsigned NYMSAYISI_ = 0;
    unsigned NBMSAYISI_ = 0;
    LimitTriple AILKSINIR_;
    std::vector<std::vector<double>> AILKTABLO_;
    std::vector<int> ABAZ_; // starting basis while building; the tableau keeps the current one
    std::vector<int> AILKBAZ_;
    std::vector<int> m_artificialColumns;
    std::vector<int> m_surplusColumn; // per tableau row, -1 when none

    // Where a two-sided limit was split: for each appended maximum copy (full row list position, from
    // 0) the position of the row it was split from.
    std::vector<std::pair<int, int>> m_splitRows;
    // For every ingredient-limit row of the full row list, its ingredient column.
    std::vector<int> m_ingredientRowColumn;
    // Tableau rows turned around because their limit was below zero.
    std::vector<char> m_flipped;
    // Ratio definitions appended by the split, and groups likewise: their original entry.
    std::vector<int> m_ratioSplitFrom;
    std::vector<int> m_groupSplitFrom;
    std::vector<int> m_nutrientSplitFrom;
    // The group list rows (from 0) that take part, in order: the rows with a name.
    std::vector<int> m_groupListRows;
    // The number texts of the lists that read as no number, each with where it stands.
    QStringList m_unreadNumbers;

    SimplexTableau m_t;
    OpenProblem *m_problem = nullptr; // the request's: read when the run begins, written by deliver()
    QWidget *OOWNER_ = nullptr;
    bool m_ran = false;
    bool m_deliverable = false;
    bool m_delivered = false;
    QList<SolveMessage> m_told;
    QStringList m_nutrientStatusTexts;
    int NSONUC_ = 0;
    std::unique_ptr<ProgressSink> OALERT_;
    SolveOutcome m_outcome = SolveOutcome::Refused;
    long m_iterations = 0;
    long m_loopIterations = 0;
    SolutionFigures m_figures;
    SolutionFigures m_readFigures; // read by the run, delivered into m_figures
    // The exact stage's cost of an optimum (the double nearest it).
    std::optional<double> m_exactCost;
    // Of a proved verdict, its formula's figures as the exact stage proved them (the solution's
    // figures read them): the values of any, the prices of an optimum.
    std::shared_ptr<ExactOptimum> m_exactOptimum;
    std::vector<QString> m_rowValues;
    std::vector<QString> m_rowMarks;
};

// The solve as one call: a fresh solver's run(). Writes nothing into the request's problem.
SolveRun solveProblem(const SolveRequest &request);

// The windows' solve: the solver's run() of the request, its messages shown through the message seam
// (a refusal or verdict before any report is asked for), then the delivery into the request's
// problem (the write-back's messages shown): at once in automatic mode and of a run without results;
// in report mode only once the report step confirmed the report data for that problem, and then the
// chosen report is written. Answers the run as it ended: `result` 1 when the results were delivered
// and, in report mode, the report written; the result tables once delivered; the report data.
SolveRun solveShown(KY_OPTIMIZER &solver, const SolveRequest &request);

// Shows a solve's messages through the message seam, in order, over `owner` where they belong to
// the solving window.
void showSolveMessages(QWidget *owner, const QList<SolveMessage> &messages);

} // namespace vexo
