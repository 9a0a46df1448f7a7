#include "solver/ky_optimizer.h"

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
// every row lie near 1) means that the limits cannot be met.
constexpr double kInfeasible = 1e-7;

// How many times one run may rebuild its tableau from the programme as built.
constexpr int kRebuilds = 3;

// Rounds of dual pivots and a confirming loop that may bring an optimum a hair outside its limits
// back within them.
constexpr int kSettleRounds = 3;

// Whether the formula of a tableau, as exact as the original rows give it, meets them.
bool refinedMeetsProgramme(const SimplexTableau &t)
{
    SimplexTableau refined = t;
    refined.refine();
    return refined.meetsProgramme();
}

} // namespace

void KY_OPTIMIZER::setObserver(SolveObserver o)
{
    g_observer.install(std::move(o));
}

KY_OPTIMIZER::KY_OPTIMIZER() = default;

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
    const LoopEnd end = iterate();
    if (end != LoopEnd::Stopped)
        m_deliverable = judge(end);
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
    LoopEnd end = iterateToVerdict();
    if (end == LoopEnd::Stopped)
        return end;
    if (m_t.scaled()) {
        leaveBigM();
        if (m_outcome == SolveOutcome::Stopped)
            return LoopEnd::Stopped;
    }
    if (m_outcome == SolveOutcome::Unsettled && m_t.scaled()) {
        // Scaled, rows that hold ingredients at 0 beside contents of many orders of magnitude may
        // leave phase one on corners it can neither confirm nor refute. The programme's own units
        // are another road: the whole run once more from the starting basis, unscaled.
        m_t.unscale();
        m_t.restart();
        if (observer())
            observer()(m_t, SolveEvent::Rebuilt);
        m_outcome = SolveOutcome::Refused;
        end = iterateToVerdict();
        if (end == LoopEnd::Stopped)
            return end;
    }
    if (m_t.scaled()) {
        m_t.unscale();
        if (observer())
            observer()(m_t, SolveEvent::Rescaled);
    }
    if (observer())
        observer()(m_t, SolveEvent::LoopEnded);
    return end;
}

bool KY_OPTIMIZER::judge(LoopEnd end)
{
    judgeFormula();
    if (m_outcome == SolveOutcome::Stopped)
        return false;
    if (end != LoopEnd::Cap)
        proveVerdict();
    if (m_outcome == SolveOutcome::Stopped)
        return false;
    MESSAGEEND();
    if (end == LoopEnd::Cap || m_outcome == SolveOutcome::IterationCap) {
        m_outcome = SolveOutcome::IterationCap;
        tell(QStringLiteral("Hesaplama %1 iterasyonda sonuçlanmadı...").arg(m_iterations - 1) + u'\n' + u'\n'
                 + QStringLiteral("Sınırları gözden geçirip hesabı tekrar yürütünüz."));
        EXITFALSE();
        return false;
    }
    if (m_outcome == SolveOutcome::Unsettled) {
        // Neither an optimum nor a proof that the limits cannot be met: said as such, nothing shown.
        tell(QStringLiteral("Hesaplama sayısal olarak sonuçlandırılamadı...") + u'\n' + u'\n'
                 + QStringLiteral("Sınırları gözden geçirip hesabı tekrar yürütünüz."));
        EXITFALSE();
        return false;
    }
    return true;
}

KY_OPTIMIZER::LoopEnd KY_OPTIMIZER::iterateToVerdict()
{
    // Big-M, then phase one and two where its end does not settle the verdict.
    LoopEnd end = runLoop();
    if (end == LoopEnd::Stopped || end == LoopEnd::Cap)
        return end;
    CHKOPTI();
    if (end == LoopEnd::Unbounded || end == LoopEnd::NoRow) {
        LOPTI_ = false;
        m_outcome = SolveOutcome::Unbounded;
    } else if (end == LoopEnd::Optimal && LOPTI_) {
        m_outcome = SolveOutcome::Optimum;
    } else {
        // An artificial variable above 0, or a Big-M end that did not stand against the original
        // rows (the penalty costs make its shadow prices the hardest to confirm): phase one and
        // two, on plain costs, settle it.
        LOPTI_ = false;
        end = confirmWithPhaseOne() ? LoopEnd::Optimal : end;
        if (m_outcome == SolveOutcome::Stopped)
            return LoopEnd::Stopped;
    }
    return end;
}

void KY_OPTIMIZER::judgeFormula()
{
    if (m_outcome != SolveOutcome::Optimum && m_outcome != SolveOutcome::Infeasible)
        return;
    // The formula delivered is the one checked: every share at or above 0 and every limit met to
    // less than its printed decimals show. Where a limit lies a few units of its last digit inside
    // the reach of every formula, the iterations' tolerances may pass a basis a hair outside it;
    // the optimum meeting it is then looked for before any verdict. An infeasible verdict stands
    // only with a formula that breaks a limit, as exact as the original rows give it: one that
    // meets them all shows no such thing. (The closest formula is delivered as the iterations
    // left it.)
    if (m_outcome == SolveOutcome::Infeasible) {
        if (!refinedMeetsProgramme(m_t))
            return;
    } else {
        // The shares as exact as the original rows give them: contents of 10,000 beside 0.001 turn
        // an error of the shares of 1e-9 into one of the levels of 1e-5.
        m_t.refine();
        if (m_t.meetsProgramme())
            return;
    }
    if (!workOnFormula() && m_outcome == SolveOutcome::Optimum) {
        LOPTI_ = false;
        m_outcome = SolveOutcome::Unsettled;
    }
}

void KY_OPTIMIZER::leaveBigM()
{
    // An artificial variable left at 0 in the basis of a Big-M optimum carries the big cost into
    // the shadow prices; beside contents of millions, scaled down, they bury a fall of the cost of
    // cents in the rounding of the reduced costs. Phase two goes on from there, the artificial
    // columns out of the basis where they can be (pivots at 0, the formula stays). A phase two
    // that cannot settle its end leaves a run that could not be settled, which goes on unscaled.
    if (m_outcome != SolveOutcome::Optimum
        || std::none_of(m_t.basis.begin(), m_t.basis.end(), [&](int b) { return m_t.artificial[std::size_t(b)] != 0; }))
        return;
    enterPhaseTwo(std::vector<double>(m_t.cost));
    m_t.KRITER();
    if (m_t.HEPSI())
        return;
    continueLoop();
}

void KY_OPTIMIZER::restoreBasicCosts()
{
    // An artificial variable at 0 that CHKOPTI forgave carries its big cost again, so that no pivot
    // raises it for nothing. In phase two, where the artificial columns are barred, one left at 0
    // costs nothing.
    for (int i = 0; i < m_t.rows(); ++i) {
        const auto b = std::size_t(m_t.basis[std::size_t(i)]);
        m_t.cb[std::size_t(i)] = m_t.artificial[b] && m_t.barred[b] ? 0.0 : m_t.cost[b];
    }
}

KY_OPTIMIZER::LoopEnd KY_OPTIMIZER::continueLoop()
{
    restoreBasicCosts();
    const LoopEnd end = runLoop();
    if (end == LoopEnd::Stopped)
        return end;
    LOPTI_ = false;
    if (end == LoopEnd::Cap) {
        m_outcome = SolveOutcome::IterationCap;
        return end;
    }
    if (end == LoopEnd::Optimal)
        CHKOPTI();
    m_outcome = !LOPTI_ ? SolveOutcome::Unsettled : SolveOutcome::Optimum;
    return end;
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

bool KY_OPTIMIZER::workOnFormula()
{
    // From the basis reached: dual pivots bring a hair's break back within the limits, or find the
    // row that shows no formula can meet them.
    if (LOPTI_ && settleFromHere())
        return true;
    if (m_outcome != SolveOutcome::Optimum && m_outcome != SolveOutcome::Unsettled
        && m_outcome != SolveOutcome::Infeasible)
        return false;
    if (m_outcome == SolveOutcome::Infeasible && !refinedMeetsProgramme(m_t))
        return false;
    // Phase one and two from the starting basis, in the programme's own units: phase one finds the
    // least break of the limits any formula has, and proves it above 0, or finds a formula.
    const SimplexTableau reached = m_t;
    m_t.restart();
    if (observer())
        observer()(m_t, SolveEvent::Rebuilt);
    LOPTI_ = false;
    m_outcome = SolveOutcome::Refused;
    if (confirmWithPhaseOne()) {
        m_t.refine();
        if (m_t.meetsProgramme() || settleFromHere()) {
            m_outcome = SolveOutcome::Optimum;
            return true;
        }
        if (m_outcome == SolveOutcome::Infeasible && !refinedMeetsProgramme(m_t))
            return false; // shown from the optimum of phase two
        if (m_outcome != SolveOutcome::Optimum && m_outcome != SolveOutcome::Infeasible)
            return false;
        m_outcome = SolveOutcome::Unsettled;
    }
    if (m_outcome == SolveOutcome::Infeasible && !refinedMeetsProgramme(reached)) {
        // Shown by phase one: the formula reached is delivered as the closest one, its breaks marked.
        m_t = reached;
        LOPTI_ = false;
        return false;
    }
    if (m_outcome == SolveOutcome::Infeasible || m_outcome == SolveOutcome::Optimum) {
        // A proof beside a formula that meets every limit: nothing is shown.
        LOPTI_ = false;
        m_outcome = SolveOutcome::Unsettled;
    }
    return false;
}

bool KY_OPTIMIZER::settleFromHere()
{
    for (int round = 0; round < kSettleRounds; ++round) {
        long pivots = 0;
        restoreBasicCosts();
        const SimplexTableau::Repair repair = m_t.restoreFeasibility(2L * m_t.rows() + 10L, &pivots);
        m_iterations += pivots;
        if (pivots > 0 && observer())
            observer()(m_t, SolveEvent::Rebuilt);
        if (repair == SimplexTableau::Repair::NoFormula) {
            // Shown: the formula as it stands, which misses a limit, is the closest one.
            LOPTI_ = false;
            m_outcome = SolveOutcome::Infeasible;
            return false;
        }
        if (repair == SimplexTableau::Repair::Stuck)
            break;
        // The dual pivots keep every column from lowering the cost. Where the check against the
        // original rows still finds one that does, the loop goes on, and its end is checked again.
        restoreBasicCosts();
        m_t.KRITER();
        const bool optimal = m_t.soundness().optimal();
        CHKOPTI();
        if (optimal && LOPTI_)
            return true;
        if (continueLoop() != LoopEnd::Optimal || !LOPTI_)
            return false;
        m_t.refine();
        if (m_t.meetsProgramme())
            return true;
    }
    LOPTI_ = false;
    m_outcome = SolveOutcome::Unsettled;
    return false;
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
    // A basis is taken as final only when it stands against the original rows: the tableau is
    // updated pivot by pivot and its rounding errors may grow. Where it does not, the tableau is
    // rebuilt from the programme for that basis and the iterations go on; an end of the loop other
    // than the optimum is looked at once more on a rebuilt tableau. A basis that cannot be rebuilt
    // with its values at or above 0, or that still fails after a few rebuilds, is no optimum.
    int rebuilds = 0;
    bool restarted = false;
    bool fresh = false; // no pivot since the last rebuild
    auto rebuild = [&]() {
        if (++rebuilds > kRebuilds)
            return false;
        bool feasible = m_t.rebuild();
        if (!feasible && !restarted) {
            // Rebuilt from the programme, the basis holds a value below 0: the iterations went astray
            // and prove nothing. The run starts over from the starting basis, which meets the
            // programme.
            restarted = true;
            feasible = m_t.restart();
        }
        fresh = true;
        if (observer())
            observer()(m_t, SolveEvent::Rebuilt);
        return feasible;
    };
    for (;;) {
        if (!DOCOUNT())
            return LoopEnd::Stopped;
        if (++m_iterations > cap)
            return LoopEnd::Cap;
        m_t.KRITER();
        if (m_t.HEPSI()) {
            if (!m_t.hasOriginal() || m_t.soundness().optimal())
                return LoopEnd::Optimal;
            if (fresh || !rebuild())
                return LoopEnd::Unsound;
            continue;
        }
        const bool entering = m_t.GVEKTOR();
        const bool leaving = entering && m_t.HESTETA();
        if (!leaving) {
            if (m_t.hasOriginal() && !fresh) {
                if (!rebuild())
                    return LoopEnd::Unsound;
                continue;
            }
            return entering ? LoopEnd::NoRow : LoopEnd::Unbounded;
        }
        if (observer())
            observer()(m_t, SolveEvent::BeforePivot);
        m_t.TABLODEGIS();
        fresh = false;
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

bool KY_OPTIMIZER::confirmWithPhaseOne()
{
    // The Big-M run ended with an artificial variable above zero. That proves nothing when the big
    // cost was too small for the problem's units, so ask phase one of the two-phase method, on the
    // same tableau, whether the limits can be met at all.
    const SimplexTableau bigM = m_t;
    for (int j = 0; j < m_t.columns(); ++j)
        m_t.cost[std::size_t(j)] = m_t.artificial[std::size_t(j)] ? 1.0 : 0.0;
    for (int i = 0; i < m_t.rows(); ++i)
        m_t.cb[std::size_t(i)] = m_t.cost[std::size_t(m_t.basis[std::size_t(i)])];
    m_t.blandMode = false;
    m_t.degenerateRun = 0;
    const auto shortfall = [&]() {
        double most = 0.0;
        for (int i = 0; i < m_t.rows(); ++i) {
            if (m_t.artificial[std::size_t(m_t.basis[std::size_t(i)])])
                most = std::max(most, std::fabs(m_t.rhs[std::size_t(i)]));
        }
        return most;
    };
    // Rows that hold columns at 0 (a maximum of 0, a group fixed at 0, a ratio whose divisor lives
    // only in such columns) put many values at 0 at once, and a basis that phase one reaches at such
    // a corner may be all but singular: it stands against the programme as pivoted, yet rebuilt from
    // the programme a value lands a hair below 0, or the shadow prices miss the basic costs. That
    // says nothing about the limits. Where the basis's shadow prices price out every column and hold
    // the sum of the artificial variables clearly above 0, they prove that the limits cannot be met,
    // whatever its values; otherwise phase one starts over from the starting basis, which meets the
    // programme, and its end is checked against the programme as every run's is. The same pivots
    // from the same start may well lead to the same corner: when they do, phase one starts over once
    // more and takes the smallest improving column on every pivot (Bland's rule), another road; and
    // where that one too ends on a tableau that fell apart, once more with ties of the ratio test
    // going to the row with the largest entry rather than the smallest basic column: among rows
    // tied at 0 the smallest column may well hold an entry of 1e-9 beside one near 1.
    bool restarted = false;
    bool proven = false;
    // The basis's shadow prices prove the limits cannot be met: as the basis's own (their floor
    // clearly above 0), or, where an all but singular basis leaves them off its basic costs, as
    // weights of the rows that no formula can meet even within what the final check lets pass.
    const auto phaseOneProof = [&]() {
        const SimplexTableau::Soundness sound = m_t.soundness();
        return sound.provesCostAboveZero() || sound.boundsCostAboveZero() || m_t.pricesProveNoFormula();
    };
    const auto unsettled = [&]() {
        proven = phaseOneProof();
        if (proven || restarted)
            return LoopEnd::Unsound;
        restarted = true;
        LoopEnd again = LoopEnd::Unsound;
        struct Road
        {
            bool bland, steady;
        };
        for (const Road road : {Road{false, false}, Road{true, false}, Road{false, true}}) {
            m_t.blandAlways = road.bland;
            m_t.steadyPivots = road.steady;
            m_t.restart();
            if (observer())
                observer()(m_t, SolveEvent::Rebuilt);
            again = runLoop();
            if (again != LoopEnd::Unsound)
                break;
            proven = phaseOneProof();
            if (proven)
                break;
        }
        m_t.blandAlways = false;
        m_t.steadyPivots = false;
        return again;
    };
    LoopEnd end = runLoop();
    if (end == LoopEnd::Unsound)
        end = unsettled();
    // A sound end whose shadow prices hold the sum of the artificial variables clearly above 0 is a
    // proof in itself. Rebuilt from the programme, an all but singular basis may miss its own basic
    // costs, and a proof that stood would be lost for a run that cannot settle.
    if (end == LoopEnd::Optimal && shortfall() > kInfeasible)
        proven = phaseOneProof();
    if (!proven && !restarted && end != LoopEnd::Stopped && end != LoopEnd::Cap && end != LoopEnd::Unsound
        && shortfall() > kInfeasible) {
        // What is left may be what rounding left over the pivots: computed afresh from the programme
        // for the same basis, phase one goes on from there before any verdict.
        const bool feasible = m_t.rebuild();
        if (observer())
            observer()(m_t, SolveEvent::Rebuilt);
        end = feasible ? runLoop() : LoopEnd::Unsound;
        if (end == LoopEnd::Unsound)
            end = unsettled();
        if (end != LoopEnd::Optimal && end != LoopEnd::Stopped && end != LoopEnd::Cap)
            end = LoopEnd::Unsound;
    }
    if (end == LoopEnd::Stopped)
        return false;
    if (end == LoopEnd::Cap || (end == LoopEnd::Unsound && !proven)) {
        // Phase one could not settle whether the limits can be met.
        m_t = bigM;
        LOPTI_ = false;
        m_outcome = end == LoopEnd::Cap ? SolveOutcome::IterationCap : SolveOutcome::Unsettled;
        return false;
    }
    if (proven || shortfall() > kInfeasible) {
        // The limits cannot be met: deliver the Big-M result, whose broken limits are marked.
        m_t = bigM;
        LOPTI_ = false;
        m_outcome = SolveOutcome::Infeasible;
        return false;
    }

    // Feasible: phase two, on the real costs.
    enterPhaseTwo(bigM.cost);
    m_t.blandMode = false;
    m_t.degenerateRun = 0;
    end = runLoop();
    if (end == LoopEnd::Stopped)
        return false;
    if (end == LoopEnd::Cap) {
        m_outcome = SolveOutcome::IterationCap;
        return false;
    }
    if (end == LoopEnd::Unsound) {
        LOPTI_ = false;
        m_outcome = SolveOutcome::Unsettled;
        return false;
    }
    if (end != LoopEnd::Optimal) {
        LOPTI_ = false;
        m_outcome = SolveOutcome::Unbounded;
        return false;
    }
    CHKOPTI();
    m_outcome = LOPTI_ ? SolveOutcome::Optimum : SolveOutcome::Infeasible;
    return LOPTI_;
}

} // namespace vexo
