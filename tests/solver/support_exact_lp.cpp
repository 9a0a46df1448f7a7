/*
 * Writes the open problem as LP text in which every number is the exact whole number GLPK will
 * read, and has GLPK's rational simplex solve it, either through the glpsol program or in this
 * process. exactLpText reads the ingredient, nutrient, ratio and group lists and turns each
 * decimal cell into a GMP rational. It builds one constraint per limit, scales each row and the
 * costs to whole numbers, and writes the text. writtenLp saves that text in a temporary directory
 * and returns the cost scale. Both verdicts divide the objective by that scale to give the cost in
 * the problem's units. Columns follow the named, priced, in-stock ingredients in list order,
 * reported through columnOf.
 */
#include "exact_lp.h"

#include "exact_decimal.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"

#include <glpk.h>
#include <gmpxx.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace vexo::test {

namespace {

// Parses a cell as an exact rational; nil where the cell holds no number.
const auto decimal = exactDecimal;

using Terms = std::vector<std::pair<int, mpq_class>>;

// Terms hold only nonzero coefficients, by column from 0; sense is written into the text as it
// stands.
struct Constraint
{
    Terms terms;
    const char *sense; // ">=", "<=", "="
    mpq_class rhs;
};

// Whole numbers for a row: times the least common multiple of the denominators, over the common
// divisor of what that gives. False where one passes 2^53.
bool wholeRow(std::vector<mpq_class *> numbers)
{
    // Least common multiple of the denominators. Example: 2/3 and 4/3 times 3 are 2 and 4, and
    // their common divisor 2 leaves 1 and 2.
    mpz_class common = 1;
    for (const mpq_class *q : numbers)
        mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), q->get_den_mpz_t());
    // Starts at 0 because gcd(0, v) is |v|. If every number is 0 it stays 0, and the division
    // below is skipped.
    mpz_class divisor = 0;
    for (mpq_class *q : numbers) {
        *q *= common;
        mpz_gcd(divisor.get_mpz_t(), divisor.get_mpz_t(), q->get_num_mpz_t());
    }
    // Doubles hold every whole number below 2^53 exactly; beyond it GLPK's reading could change
    // the value.
    const mpz_class limit = mpz_class(1) << 53;
    for (mpq_class *q : numbers) {
        if (divisor > 1)
            *q /= divisor;
        if (abs(q->get_num()) >= limit)
            return false;
    }
    return true;
}

QString term(const mpq_class &a, int column)
{
    // The sign is written apart from the magnitude, and columns are named from x1.
    const QString v = QString::fromStdString(mpq_class(abs(a)).get_str());
    return QStringLiteral(" %1 %2 x%3").arg(sgn(a) < 0 ? QStringLiteral("-") : QStringLiteral("+"), v).arg(column + 1);
}

} // namespace

std::optional<QString> exactLpText(std::vector<int> *columnOf, QString *costScale)
{
    const OpenProblem &p = openProblem();
    std::vector<int> named, column; // per column: position among the named rows, list row
    std::vector<mpq_class> price;
    std::vector<Constraint> rows;
    int position = 0;
    // Every named ingredient takes a position, which indexes the matrix cells. Only priced ones in
    // stock (stock counts as present where unlisted) become columns.
    for (int n = 0; n < p.AYMLIST().size(); ++n) {
        const Row &r = p.AYMLIST()[n];
        if (isBlank(r[YMNAME]))
            continue;
        const int pos = position++;
        const std::optional<mpq_class> cost = decimal(r[YMPRICE]);
        if (!cost || !p.AYMSTOK().value(n, true))
            continue;
        const int j = int(column.size());
        named.push_back(pos);
        column.push_back(n);
        price.push_back(*cost);
        // Its own limits: a fixed share wins; a minimum of 0 where neither it nor a minimum is given.
        const auto fix = decimal(r[YMFIX]), lo = decimal(r[YMLLIMIT]), hi = decimal(r[YMULIMIT]);
        // Shares are fractions and limits per cent, hence 100. A minimum of 12.5 gives 100 x ≥
        // 12.5, which wholeRow makes 8 x ≥ 1.
        const Terms own{{j, mpq_class(100)}};
        if (fix) {
            rows.push_back({own, "=", *fix});
        } else {
            rows.push_back({own, ">=", lo ? *lo : mpq_class(0)});
            if (hi)
                rows.push_back({own, "<=", *hi});
        }
    }
    const auto matrixRow = [&](const QStringList &cells) {
        std::vector<mpq_class> v(column.size());
        for (std::size_t c = 0; c < column.size(); ++c)
            v[c] = decimal(cells.value(named[c])).value_or(mpq_class(0));
        return v;
    };
    const auto termsOf = [](const std::vector<mpq_class> &v) {
        Terms t;
        for (std::size_t c = 0; c < v.size(); ++c) {
            if (sgn(v[c]) != 0)
                t.emplace_back(int(c), v[c]);
        }
        return t;
    };
    // A fixed value wins; a minimum and a maximum make two rows.
    const auto sides = [](const Row &r, int fixColumn, int minColumn, int maxColumn) {
        const auto fix = decimal(r[fixColumn]), lo = decimal(r[minColumn]), hi = decimal(r[maxColumn]);
        std::vector<std::pair<const char *, mpq_class>> out;
        if (fix)
            out.emplace_back("=", *fix);
        if (!fix && lo)
            out.emplace_back(">=", *lo);
        if (!fix && hi)
            out.emplace_back("<=", *hi);
        return out;
    };
    std::vector<std::vector<mpq_class>> content;
    for (const QStringList &cells : p.AAMAT())
        content.push_back(matrixRow(cells));
    int nutrient = 0;
    for (const Row &r : p.ABMLIST()) {
        if (isBlank(r[BMNAME]))
            continue;
        // Nutrient rows are matched to matrix rows by counting named nutrients; .at throws if the
        // matrix has fewer rows.
        const auto &c = content.at(std::size_t(nutrient++));
        for (const auto &[sense, rhs] : sides(r, BMFIX, BMLLIMIT, BMULIMIT))
            rows.push_back({termsOf(c), sense, rhs});
    }
    // 1e-8, the cutoff under which a ratio coefficient is set to 0.
    static const mpq_class below(1, 100000000);
    for (const Row &r : p.ABMOLIST()) {
        const qsizetype a = p.ABMADLARI().indexOf(r[BMONAME1].trimmed());
        const qsizetype d = p.ABMADLARI().indexOf(r[BMONAME2].trimmed());
        if (isBlank(r[BMONAME1]) || isBlank(r[BMONAME2]) || a < 0 || d < 0)
            continue;
        for (const auto &[sense, ratio] : sides(r, BMOFIX, BMOLLIMIT, BMOULIMIT)) {
            std::vector<mpq_class> v(column.size());
            for (std::size_t c = 0; c < v.size(); ++c) {
                // Numerator content less ratio times divisor content, against 0. Example: a
                // minimum of 0.5 with contents 2 and 3 gives 2 − 1.5 = 0.5.
                v[c] = content[std::size_t(a)][c] - ratio * content[std::size_t(d)][c];
                if (abs(v[c]) < below)
                    v[c] = 0;
            }
            rows.push_back({termsOf(v), sense, mpq_class(0)});
        }
    }
    if (!p.AGMAT().isEmpty()) {
        for (const Row &r : p.AYMGLIST()) {
            const QString name = r[YMGNAME].trimmed();
            if (name.isEmpty())
                continue;
            // An unknown group name gives an empty membership, so its rows have no terms and are
            // handled below.
            const qsizetype members = p.AYMGADLARI().indexOf(name);
            const std::vector<mpq_class> m = matrixRow(members < 0 ? QStringList() : p.AGMAT().value(members));
            for (const auto &[sense, rhs] : sides(r, YMGFIX, YMGLLIMIT, YMGULIMIT)) {
                Terms t = termsOf(m);
                for (auto &[c, a] : t)
                    a *= 100; // the share in per cent against the limit in per cent
                rows.push_back({t, sense, rhs});
            }
        }
    }

    QString text;
    QTextStream out(&text);
    std::vector<mpq_class *> numbers;
    for (mpq_class &c : price)
        numbers.push_back(&c);
    mpq_class scale = 1;
    {
        mpz_class common = 1;
        for (const mpq_class *q : numbers)
            mpz_lcm(common.get_mpz_t(), common.get_mpz_t(), q->get_den_mpz_t());
        // Costs share one scale: lcm of the denominators, without the common-divisor step, so the
        // verdicts can divide it back out. Prices 5/4 and 2/5 give scale 20 and costs 25 and 8.
        scale = common;
        for (mpq_class *q : numbers) {
            *q *= common;
            if (abs(q->get_num()) >= mpz_class(1) << 53)
                return std::nullopt;
        }
    }
    // Every column in order, one priced 0 too: GLPK numbers the columns as the text first names them,
    // and the solution lists them by those numbers.
    out << "Minimize\n obj:";
    for (std::size_t c = 0; c < price.size(); ++c)
        out << (sgn(price[c]) != 0 ? term(price[c], int(c)) : QStringLiteral(" + 0 x%1").arg(c + 1));
    // With no columns the objective still names x1.
    if (price.empty())
        out << " 0 x1";
    out << "\nSubject To\n";
    int k = 0;
    for (Constraint &row : rows) {
        if (row.terms.empty()) {
            // 0 against its limit: met or not, as the numbers say.
            const bool met = std::string(row.sense) == "=" ? sgn(row.rhs) == 0
                             : std::string(row.sense) == ">=" ? sgn(row.rhs) <= 0
                                                              : sgn(row.rhs) >= 0;
            if (!met)
                out << " r" << ++k << ": 0 x1 >= 1\n";
            continue;
        }
        numbers.clear();
        for (auto &[c, a] : row.terms)
            numbers.push_back(&a);
        numbers.push_back(&row.rhs);
        // The whole text is refused if any row passes 2^53.
        if (!wholeRow(numbers))
            return std::nullopt;
        out << " r" << ++k << ":";
        for (const auto &[c, a] : row.terms)
            out << term(a, c);
        out << " " << row.sense << " " << QString::fromStdString(row.rhs.get_str()) << "\n";
    }
    out << "End\n";
    out.flush();
    if (columnOf)
        *columnOf = column;
    if (costScale)
        *costScale = QString::fromStdString(scale.get_str());
    return text;
}

namespace {

// The open problem's LP text written into `dir` as p.lp: its path, with the columns into `v` and
// the factor the costs were multiplied by into `scale`; nothing where there is no text or it could
// not be written.
std::optional<QString> writtenLp(const QTemporaryDir &dir, ExactLpVerdict &v, double &scale)
{
    QString scaleText;
    const std::optional<QString> text = exactLpText(&v.columnOf, &scaleText);
    if (!text)
        return std::nullopt;
    const QString lp = dir.filePath(QStringLiteral("p.lp"));
    QFile f(lp);
    if (!f.open(QIODevice::WriteOnly) || f.write(text->toUtf8()) < 0 || !f.flush())
        return std::nullopt;
    // The scale is read back as a rational and turned into a double for dividing costs.
    scale = mpq_class(scaleText.toStdString()).get_d();
    return lp;
}

} // namespace

std::optional<ExactLpVerdict> glpsolExactVerdict()
{
    ExactLpVerdict v;
    double scale = 1.0;
    QTemporaryDir dir;
    const std::optional<QString> lp = writtenLp(dir, v, scale);
    if (!lp)
        return std::nullopt;
    const QString sol = dir.filePath(QStringLiteral("p.sol"));
    QProcess glpsol;
    // -w writes GLPK's plain solution file, read line by line below.
    glpsol.start(QStringLiteral("glpsol"), {QStringLiteral("--exact"), QStringLiteral("--lp"), *lp, QStringLiteral("-w"), sol});
    // Waits at most two minutes; a timeout or non-zero exit gives nil.
    if (!glpsol.waitForFinished(120000) || glpsol.exitCode() != 0)
        return std::nullopt;
    QFile f(sol);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    v.x.assign(v.columnOf.size(), 0.0);
    bool status = false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> w = line.simplified().split(' ');
        // The "s bas" line carries the primal and dual status (fields 4 and 5) and the objective
        // (field 6). The optimum needs both feasible.
        if (w.size() >= 7 && w[0] == "s" && w[1] == "bas") {
            status = true;
            v.optimum = w[4] == "f" && w[5] == "f";
            v.cost = w[6].toDouble() / scale;
        } else if (w.size() >= 4 && w[0] == "j") {
            const int c = w[1].toInt() - 1;
            if (c >= 0 && std::size_t(c) < v.x.size())
                v.x[std::size_t(c)] = w[3].toDouble();
        }
    }
    // Without a status line the file was not a solution.
    if (!status)
        return std::nullopt;
    return v;
}

std::optional<ExactLpVerdict> glpkExactVerdict()
{
    ExactLpVerdict v;
    double scale = 1.0;
    QTemporaryDir dir;
    const std::optional<QString> lp = writtenLp(dir, v, scale);
    if (!lp)
        return std::nullopt;
    glp_prob *prob = glp_create_prob();
    // GLPK's terminal output is off while reading and solving, and on again before returning.
    glp_term_out(GLP_OFF);
    const bool read = glp_read_lp(prob, nullptr, lp->toLocal8Bit().constData()) == 0;
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    // glp_exact starts from the basis the read leaves. A return of 0 only means it ran, so the
    // verdict comes from glp_get_status.
    const bool solved = read && glp_exact(prob, &parm) == 0;
    glp_term_out(GLP_ON);
    if (!solved) {
        glp_delete_prob(prob);
        return std::nullopt;
    }
    v.optimum = glp_get_status(prob) == GLP_OPT;
    v.cost = glp_get_obj_val(prob) / scale;
    // The columns by their names: the text names them all, in order, in its objective.
    glp_create_index(prob);
    v.x.assign(v.columnOf.size(), 0.0);
    for (std::size_t c = 0; c < v.x.size(); ++c) {
        // Columns are looked up by name; one the reader did not create is left at 0.
        const int j = glp_find_col(prob, QStringLiteral("x%1").arg(c + 1).toLatin1().constData());
        if (j > 0)
            v.x[c] = glp_get_col_prim(prob, j);
    }
    glp_delete_prob(prob);
    return v;
}

} // namespace vexo::test
