#include "solver/ky_optimizer.h"

#include "solver/exact_programme.h"
#include "solver/number_pool.h"

#include "solver/progress_sink.h"
#include "solver/report_step.h"

#include "platform/message_sink.h"
#include "platform/seam.h"
#include "problem/messages.h"
#include "problem/open_problem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexo {

namespace {

// The progress dialog is counted every second iteration over the whole life of the program, not
// per solve.
int g_passCounter = 0;

Seam<SolveObserver> g_observer;

const SolveObserver &observer()
{
    return g_observer.get();
}

// The loop's cost (the basic costs times their values, the big cost of the artificial variables
// included) at its lowest so far, and the iteration that reached it. A fall counts where it lies
// beyond the rounding of the sum: a pivot that moves nothing leaves the same sum, or one a few
// units of its last bits away.
class CostSoFar
{
public:
    explicit CostSoFar(const SimplexTableau &t) { m_least = costOf(t, &m_size); }
    void note(const SimplexTableau &t, long iteration)
    {
        double size = 0.0;
        const double now = costOf(t, &size);
        if (now < m_least - kRounding * std::max(size, m_size)) {
            m_least = now;
            m_size = size;
            m_fellAt = iteration;
        }
    }
    // Iterations since the cost last fell (or since the start).
    long stalledFor(long iteration) const { return iteration - m_fellAt; }

private:
    static constexpr double kRounding = 64.0 * std::numeric_limits<double>::epsilon();
    static double costOf(const SimplexTableau &t, double *size)
    {
        double sum = 0.0;
        double magnitude = 0.0;
        for (int i = 0; i < t.rows(); ++i) {
            const double term = t.cb[std::size_t(i)] * t.rhs[std::size_t(i)];
            sum += term;
            magnitude += std::fabs(term);
        }
        *size = magnitude;
        return sum;
    }
    double m_least = 0.0;
    double m_size = 0.0;
    long m_fellAt = 0;
};

} // namespace

void KY_OPTIMIZER::notify(SolveEvent event) const
{
    if (observer())
        observer()(m_t, event);
}

void KY_OPTIMIZER::setObserver(SolveObserver o)
{
    g_observer.install(std::move(o));
}

KY_OPTIMIZER::KY_OPTIMIZER()
{
    // The solver's numbers take their room from the pool: naming it here links it, and with it the
    // start-up call that gives it to GMP.
    static_cast<void>(exact::numberPoolInstalled());
}

SolveRun KY_OPTIMIZER::run(const SolveRequest &request)
{
    if (m_ran)
        return SolveRun{};
    m_ran = true;
    m_problem = &request.problem;
    OOWNER_ = request.owner;
    solve();
    return ranTo();
}

QList<SolveMessage> KY_OPTIMIZER::deliver()
{
    if (!m_ran || m_delivered)
        return {};
    m_delivered = true;
    if (!m_deliverable) {
        m_problem->recordOutcome(QStringLiteral("H"));
        return {};
    }
    const qsizetype before = m_told.size();
    AUTOSOLUTION(*m_problem);
    NSONUC_ = 1;
    m_problem->recordOutcome(LOPTI_ ? QStringLiteral("E") : QStringLiteral("H"));
    return m_told.mid(before);
}

SolveRun KY_OPTIMIZER::ranTo() const
{
    SolveRun out;
    out.outcome = m_outcome;
    out.deliverable = m_deliverable;
    out.result = NSONUC_;
    out.optimum = LOPTI_;
    out.iterations = m_iterations;
    out.messages = m_told;
    if (m_delivered && m_deliverable) {
        out.ingredients = ownResults(ResultRows::Ingredients);
        out.nutrients = ownResults(ResultRows::Nutrients);
        out.ratios = ownResults(ResultRows::Ratios);
        out.groups = ownResults(ResultRows::Groups);
        out.nutrientStatusTexts = m_nutrientStatusTexts;
    }
    return out;
}

const ResultTable &SolveRun::results(ResultRows which) const
{
    switch (which) {
    case ResultRows::Ingredients:
        return ingredients;
    case ResultRows::Nutrients:
        return nutrients;
    case ResultRows::Ratios:
        return ratios;
    case ResultRows::Groups:
        break;
    }
    return groups;
}

void KY_OPTIMIZER::tell(const QString &text, bool overOwner)
{
    m_told.append(SolveMessage{QStringLiteral("Hata..."), text, MB_ICONSTOP, true, overOwner});
}

SolveRun solveProblem(const SolveRequest &request)
{
    KY_OPTIMIZER solver;
    return solver.run(request);
}

SolveRun solveShown(KY_OPTIMIZER &solver, const SolveRequest &request)
{
    const SolveRun run = solver.run(request);
    // A refusal or verdict is shown before any report is asked for.
    showSolveMessages(request.owner, run.messages);
    // A run without results waits for no report data: its outcome is delivered at once.
    if (request.automatic || !run.deliverable) {
        showSolveMessages(request.owner, solver.deliver());
        return solver.ranTo();
    }
    ReportStep &report = reportStep();
    const std::optional<ReportData> data = report.PARMGIR(request.problem);
    if (!data)
        return run;
    showSolveMessages(request.owner, solver.deliver());
    solver.NSONUC_ = 0;
    if (data->kind == 1)
        solver.NSONUC_ = report.SONUCOZET(solver, *data) ? 1 : 0;
    else if (data->kind == 2)
        solver.NSONUC_ = report.SONUCDOSYA(solver, *data) ? 1 : 0;
    SolveRun reported = solver.ranTo();
    reported.report = *data;
    return reported;
}

void showSolveMessages(QWidget *owner, const QList<SolveMessage> &messages)
{
    for (const SolveMessage &m : messages) {
        if (m.tone)
            ERRBEEP();
        showMessage(m.overOwner ? owner : nullptr, m.caption, m.text, m.icon | MB_OK);
    }
}

void KY_OPTIMIZER::solve()
{
    NSONUC_ = 0;
    if (!readProblem(*m_problem) || !buildProgramme()) {
        EXITFALSE();
        return;
    }
    if (iterate() != LoopEnd::Stopped)
        m_deliverable = judge();
}

KY_OPTIMIZER::LoopEnd KY_OPTIMIZER::iterate()
{
    AALERT();
    if (observer())
        observer()(m_t, SolveEvent::Built);
    // Contents of many orders of magnitude in one row (a premix beside grains, kcal beside trace
    // minerals) are scaled to one size, so that the fixed tolerances of the iterations mean the same
    // in every row; the results are read in the programme's own units.
    if (m_t.scale() && observer())
        observer()(m_t, SolveEvent::Rescaled);
    // Big-M. Whatever the end, its basis is the exact stage's start; where an artificial variable is
    // left above 0, the exact stage's guide goes on from there.
    const LoopEnd end = runLoop();
    if (end == LoopEnd::Stopped)
        return end;
    if (m_t.scaled()) {
        m_t.unscale();
        if (observer())
            observer()(m_t, SolveEvent::Rescaled);
    }
    // The values the loop raised apart are the programme's again before an optimum is judged: an
    // artificial variable raised from 0 would otherwise read as one left above 0.
    m_t.lowerRaisedValues();
    if (end == LoopEnd::Optimal)
        CHKOPTI();
    if (observer())
        observer()(m_t, SolveEvent::LoopEnded);
    return end;
}

bool KY_OPTIMIZER::judge()
{
    proveVerdict();
    notify(SolveEvent::Proved);
    if (m_outcome == SolveOutcome::Stopped)
        return false;
    if (m_outcome == SolveOutcome::Unsettled) {
        MESSAGEEND();
        // The exact stage's verdict failed its own check: said as such, nothing shown.
        tell(QStringLiteral("Hesaplama sayısal olarak sonuçlandırılamadı...") + u'\n' + u'\n'
                 + QStringLiteral("Sınırları gözden geçirip hesabı tekrar yürütünüz."));
        EXITFALSE();
        return false;
    }
    // The figures are read under the progress dialog too, which counts and may stop them as it
    // does the loop and the proof.
    const bool read = readFigures();
    MESSAGEEND();
    return read;
}

KY_OPTIMIZER::~KY_OPTIMIZER()
{
    MESSAGEEND();
}

void KY_OPTIMIZER::EXITFALSE()
{
    NSONUC_ = 0;
    LOPTI_ = false;
}

void KY_OPTIMIZER::AALERT()
{
    OALERT_ = makeProgress(OOWNER_);
    OALERT_->open();
}

void KY_OPTIMIZER::MESSAGEEND()
{
    if (OALERT_) {
        OALERT_->close();
        OALERT_.reset();
    }
}

bool KY_OPTIMIZER::DOCOUNT()
{
    if (OALERT_ && OALERT_->LDURDUR()) {
        MESSAGEEND();
        EXITFALSE();
        m_outcome = SolveOutcome::Stopped;
        return false;
    }
    if (++g_passCounter >= 2) {
        if (OALERT_)
            OALERT_->COUNTER();
        g_passCounter = 0;
    }
    return true;
}

KY_OPTIMIZER::LoopEnd KY_OPTIMIZER::runLoop()
{
    const SimplexLimits &limits = simplexLimits();
    const long cap = limits.iterationCap > 0 ? limits.iterationCap
                                             : 100L * (m_t.rows() + m_t.columns()) + 10000L;
    const long degenerateRun = std::max(limits.degenerateRunBeforeBland, 2L * m_t.rows());
    // Ratio rows start at 0 on their limit of 0, dozens of them where a problem holds many ratios:
    // at the first vertex nearly every column that lowers the cost meets one of them at once, and
    // pivot after pivot moves nothing. Dantzig's rule made its run of such pivots there, and the
    // smallest index after it, which cannot cycle, walked on among the bases of that one vertex for
    // thousands of pivots (9,500 on an infeasible 72 x 51 problem with 30 ratios), with 60 ratios
    // up to the cap (82,401 pivots, 1.3 s). Where a run of degenerate pivots reaches the smallest
    // index's start, the values at 0 are raised apart as well (raiseValuesAtZero), which breaks the
    // ties, and put back when the loop ends. A loop whose cost has still not fallen for that run and
    // one more pivot per row and column hands its basis over to the exact stage, as after the cap,
    // which stays the last bound.
    const long window = degenerateRun + m_t.rows() + m_t.columns();
    CostSoFar progress(m_t);
    // The loop only looks for a basis: however its rounding errors grew, the exact stage judges the
    // basis it ends on from the programme as built and goes on from there.
    for (;;) {
        if (!DOCOUNT())
            return LoopEnd::Stopped;
        if (progress.stalledFor(m_loopIterations) >= window)
            return LoopEnd::Stalled;
        ++m_loopIterations;
        if (++m_iterations > cap)
            return LoopEnd::Cap;
        m_t.KRITER();
        if (m_t.HEPSI())
            return LoopEnd::Optimal;
        const bool entering = m_t.GVEKTOR();
        const bool leaving = entering && m_t.HESTETA();
        if (!leaving)
            return entering ? LoopEnd::NoRow : LoopEnd::Unbounded;
        if (observer())
            observer()(m_t, SolveEvent::BeforePivot);
        m_t.TABLODEGIS();
        // Degenerate pivots do not lower the cost; a long run of them may be a cycle.
        m_t.noteDegeneracy(degenerateRun);
        if (m_t.degenerateRun == degenerateRun)
            m_t.raiseValuesAtZero();
        progress.note(m_t, m_loopIterations);
    }
}

void KY_OPTIMIZER::CHKOPTI()
{
    LOPTI_ = true;
    // An artificial variable is known by its column, not by its cost.
    for (int i = 0; i < m_t.rows(); ++i) {
        if (m_t.artificial[std::size_t(m_t.basis[std::size_t(i)])] && std::fabs(m_t.rhs[std::size_t(i)]) < 1e-15)
            m_t.cb[std::size_t(i)] = 0.0;
    }
    // An artificial variable left at 0 costs nothing: its value tells.
    for (int i = 0; i < m_t.rows(); ++i) {
        if (m_t.artificial[std::size_t(m_t.basis[std::size_t(i)])]
            && (m_t.cb[std::size_t(i)] != 0.0 || std::fabs(m_t.rhs[std::size_t(i)]) >= 1e-15))
            LOPTI_ = false;
    }
}

} // namespace vexo
