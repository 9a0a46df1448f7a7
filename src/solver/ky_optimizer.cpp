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

// An artificial variable still above this after phase one (in the scaled units, where the entries of
// every row lie near 1): the floating-point stage goes on to phase two only below it.
constexpr double kInfeasible = 1e-7;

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
    const LoopEnd end = findBasis();
    if (end == LoopEnd::Stopped)
        return end;
    if (m_t.scaled()) {
        m_t.unscale();
        if (observer())
            observer()(m_t, SolveEvent::Rescaled);
    }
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
    MESSAGEEND();
    if (m_outcome == SolveOutcome::Unsettled) {
        // The exact stage's verdict failed its own check: said as such, nothing shown.
        tell(QStringLiteral("Hesaplama sayısal olarak sonuçlandırılamadı...") + u'\n' + u'\n'
                 + QStringLiteral("Sınırları gözden geçirip hesabı tekrar yürütünüz."));
        EXITFALSE();
        return false;
    }
    return true;
}

KY_OPTIMIZER::LoopEnd KY_OPTIMIZER::findBasis()
{
    // Big-M; where it ends with an artificial variable above 0, phase one and two on plain costs.
    // Whatever the end, its basis is the exact stage's start.
    const LoopEnd end = runLoop();
    if (end != LoopEnd::Optimal)
        return end;
    CHKOPTI();
    if (end == LoopEnd::Optimal && LOPTI_)
        return end;
    return phaseOneAndTwo();
}

void KY_OPTIMIZER::enterPhaseTwo(const std::vector<double> &cost)
{
    // Drive the artificial variables left at zero out of the basis where a real column can take
    // their place (the right-hand side is zero, so no other row moves); a row where none can is
    // redundant and keeps its artificial variable at zero, at no cost.
    for (int i = 0; i < m_t.rows(); ++i) {
        if (!m_t.artificial[std::size_t(m_t.basis[std::size_t(i)])])
            continue;
        m_t.rhs[std::size_t(i)] = 0.0;
        int best = -1;
        for (int j = 0; j < m_t.columns(); ++j) {
            if (m_t.artificial[std::size_t(j)])
                continue;
            if (std::fabs(m_t.at(i, j)) > 1e-9 && (best < 0 || std::fabs(m_t.at(i, j)) > std::fabs(m_t.at(i, best))))
                best = j;
        }
        if (best >= 0)
            m_t.pivot(i, best);
    }
    // The real costs, with the artificial columns barred from entering again.
    m_t.cost = cost;
    for (int j = 0; j < m_t.columns(); ++j)
        m_t.barred[std::size_t(j)] = m_t.artificial[std::size_t(j)];
    for (int i = 0; i < m_t.rows(); ++i) {
        const int b = m_t.basis[std::size_t(i)];
        m_t.cb[std::size_t(i)] = m_t.artificial[std::size_t(b)] ? 0.0 : m_t.cost[std::size_t(b)];
    }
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
    // The loop only looks for a basis: however its rounding errors grew, the exact stage judges the
    // basis it ends on from the programme as built and goes on from there.
    for (;;) {
        if (!DOCOUNT())
            return LoopEnd::Stopped;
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
    // In phase two an artificial variable costs nothing: its value tells.
    for (int i = 0; i < m_t.rows(); ++i) {
        if (m_t.artificial[std::size_t(m_t.basis[std::size_t(i)])]
            && (m_t.cb[std::size_t(i)] != 0.0 || std::fabs(m_t.rhs[std::size_t(i)]) >= 1e-15))
            LOPTI_ = false;
    }
}

KY_OPTIMIZER::LoopEnd KY_OPTIMIZER::phaseOneAndTwo()
{
    // Phase one of the two-phase method on the same tableau: the sum of the artificial variables
    // made least. Where it reaches 0 (as far as the floating point sees), phase two on the real
    // costs with the artificial columns barred. Either end is only a basis to start from.
    const SimplexTableau bigM = m_t;
    const std::vector<double> realCost = m_t.cost;
    for (int j = 0; j < m_t.columns(); ++j)
        m_t.cost[std::size_t(j)] = m_t.artificial[std::size_t(j)] ? 1.0 : 0.0;
    for (int i = 0; i < m_t.rows(); ++i)
        m_t.cb[std::size_t(i)] = m_t.cost[std::size_t(m_t.basis[std::size_t(i)])];
    m_t.blandMode = false;
    m_t.degenerateRun = 0;
    // Where phase one shows no formula, or does not end, the Big-M end is handed on: a basis of
    // phase one too, whose broken limits the closest formula shows.
    LoopEnd end = runLoop();
    if (end == LoopEnd::Stopped)
        return end;
    if (end != LoopEnd::Optimal) {
        m_t = bigM;
        return end;
    }
    double shortfall = 0.0;
    for (int i = 0; i < m_t.rows(); ++i) {
        if (m_t.artificial[std::size_t(m_t.basis[std::size_t(i)])])
            shortfall = std::max(shortfall, std::fabs(m_t.rhs[std::size_t(i)]));
    }
    if (shortfall > kInfeasible) {
        m_t = bigM;
        return end;
    }
    enterPhaseTwo(realCost);
    m_t.blandMode = false;
    m_t.degenerateRun = 0;
    end = runLoop();
    return end;
}

} // namespace vexo
