// Reading a problem and building its linear programme: the problem's lists become the rows, columns,
// costs and the starting basis of a Big-M tableau.

#include "solver/ky_optimizer.h"

#include "solver/exact_programme.h"

#include "problem/number_text.h"
#include "problem/open_problem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vexo {

namespace {

// A number text of the lists read whole, "," counting as the decimal point as in typing, as the exact
// decimal it writes; a text that is no number is noted with where it stands ("name - what") and is
// no value, never the digits it begins with.
std::optional<mpq_class> cellLimit(const QString &cell, const QString &name, const QString &what, QStringList &unread,
                                   unsigned long divisor = 1)
{
    // Most limit cells are blank: no rational is made for them.
    if (QStringView(cell).trimmed().isEmpty())
        return std::nullopt;
    std::optional<mpq_class> value(std::in_place);
    const int read = readExactNumber(cell, *value);
    if (read < 0)
        unread.append(QStringLiteral("%1 - %2: \"%3\"").arg(name.trimmed(), what, cell.trimmed()));
    if (read <= 0) {
        value.reset();
    } else if (divisor != 1) {
        mpz_mul_ui(value->get_den_mpz_t(), value->get_den_mpz_t(), divisor);
        value->canonicalize();
    }
    return value;
}

// A row takes at most two unit columns (a surplus column, then a slack or artificial one) after its
// ingredient columns; a row keeps room for them, so that they are added without moving it (a
// rational is copied, not moved, where a vector grows).
constexpr std::size_t kUnitRoom = 2;

// An empty cell reads as 0; a cell that is no number too, noted with its row and ingredient.
BuildRow numberRow(const QStringList &cells, std::size_t columns, const QString &rowName,
                   const QStringList &ingredients, QStringList &unread)
{
    BuildRow row;
    row.entries.reserve(columns + kUnitRoom);
    mpq_class v;
    for (std::size_t j = 0; j < columns && j < std::size_t(cells.size()); ++j) {
        const int read = readExactNumber(cells.at(qsizetype(j)), v);
        if (read < 0)
            unread.append(QStringLiteral("%1 - %2: \"%3\"")
                              .arg(ingredients.value(qsizetype(j)), rowName, cells.at(qsizetype(j)).trimmed()));
        else if (read > 0 && sgn(v) != 0)
            row.entries.emplace_back(int(j), std::move(v));
    }
    return row;
}

// A row's numbers over `columns` columns, 0 where it holds none.
std::vector<mpq_class> denseRow(const BuildRow &row, std::size_t columns)
{
    std::vector<mpq_class> dense(columns);
    for (const auto &[j, a] : row.entries) {
        if (std::size_t(j) < columns)
            dense[std::size_t(j)] = a;
    }
    return dense;
}

// The same of a row no longer wanted: its numbers are moved, not copied.
std::vector<mpq_class> denseRow(BuildRow &&row, std::size_t columns)
{
    std::vector<mpq_class> dense(columns);
    for (auto &[j, a] : row.entries) {
        if (std::size_t(j) < columns)
            mpq_swap(dense[std::size_t(j)].get_mpq_t(), a.get_mpq_t());
    }
    row.entries.clear();
    return dense;
}

// The non-zero numbers of a row given per column, of its first `columns` columns.
BuildRow sparseRow(const std::vector<mpq_class> &dense, std::size_t columns)
{
    const std::size_t width = std::min(columns, dense.size());
    BuildRow row;
    std::size_t count = 0;
    for (std::size_t j = 0; j < width; ++j)
        count += sgn(dense[j]) != 0 ? 1 : 0;
    row.entries.reserve(count + kUnitRoom);
    for (std::size_t j = 0; j < width; ++j) {
        if (sgn(dense[j]) != 0)
            row.entries.emplace_back(int(j), dense[j]);
    }
    return row;
}

// The items of a list whose places (ingredient columns, rows) are not marked in `drop`, in their
// order; a list longer than `drop` keeps the items past it.
template <typename List>
void keepUnmarked(List &list, const std::vector<char> &drop)
{
    using Index = decltype(list.size());
    Index left = 0;
    for (Index j = 0; j < list.size(); ++j) {
        if (std::size_t(j) < drop.size() && drop[std::size_t(j)] != 0)
            continue;
        if (left != j)
            list[left] = std::move(list[j]);
        ++left;
    }
    list.resize(left);
}

// The contents of nutrient row k over `columns` columns: a row without a limit keeps them in
// `content`, a row with one in its row being built.
std::vector<mpq_class> nutrientContents(const ProgrammeBuild &b, std::size_t k, std::size_t columns)
{
    if (k < b.content.size() && !b.content[k].empty())
        return b.content[k];
    return denseRow(b.table[k], columns);
}

const QString kSabit = QStringLiteral("Sabit");
const QString kAlt = QStringLiteral("Alt");
const QString kUst = QStringLiteral("Üst");
const QString kYok = QStringLiteral("Yok");

} // namespace

// --- copying the problem ---------------------------------------------------------------------------

bool KY_OPTIMIZER::readProblem(const OpenProblem &p)
{
    m_build = std::make_unique<ProgrammeBuild>();
    SINDIZOLUSUMU(p);

    // The content and membership matrices, one number per ingredient column.
    ProgrammeBuild &b = *m_build;
    const std::size_t columns = AMALIYET_.size();
    NYMSAYISI_ = unsigned(columns);
    for (std::size_t k = 0; k < b.rowLimits.size(); ++k)
        b.table.push_back(
            numberRow(p.AAMAT().value(qsizetype(k)), columns, ASATIRADI_.value(qsizetype(k)), AYMADI_, m_unreadNumbers));
    // The members of each named group row: the membership row of the same place.
    if (!p.AGMAT().isEmpty()) {
        for (int k : m_groupListRows)
            b.members.push_back(denseRow(numberRow(p.AGMAT().value(k), columns,
                                                   AYMGADI_.value(qsizetype(b.members.size())), AYMADI_,
                                                   m_unreadNumbers),
                                         columns));
    }
    if (!m_unreadNumbers.isEmpty()) {
        tell(noNumberCellsText(QStringLiteral("Sayı olmayan değerler var; hesaplama yapılmadı:"), m_unreadNumbers));
        return false;
    }
    return true;
}

void KY_OPTIMIZER::SINDIZOLUSUMU(const OpenProblem &p)
{
    ProgrammeBuild &b = *m_build;
    AYMADI_ = p.AYMADLARI();
    ASTOK_.assign(p.AYMSTOK().cbegin(), p.AYMSTOK().cend());

    // Room for every list's rows at once (see Triple::reserve).
    b.price.reserve(std::size_t(p.AYMLIST().size()));
    b.ingredientLimits.reserve(std::size_t(p.AYMLIST().size()));
    b.rowLimits.reserve(std::size_t(p.ABMLIST().size()));
    b.ratioLimits.reserve(std::size_t(p.ABMOLIST().size()));
    b.groupLimits.reserve(std::size_t(p.AYMGLIST().size()));

    const double nil = std::numeric_limits<double>::quiet_NaN();
    // The fixed value and the two limits of a row, in that order.
    auto limits = [this](const Row &r, std::initializer_list<int> columns, int nameColumn, unsigned long divisor) {
        static const QString kinds[] = {kSabit, QStringLiteral("Alt Sınır"), QStringLiteral("Üst Sınır")};
        std::vector<std::optional<mpq_class>> read;
        read.reserve(columns.size());
        for (int c : columns)
            read.push_back(cellLimit(r.value(c), r.value(nameColumn), kinds[read.size()], m_unreadNumbers, divisor));
        return read;
    };
    for (const Row &r : p.AYMLIST()) {
        if (isBlank(r.value(YMNAME)))
            continue;
        static const QString kPrice = QStringLiteral("Fiyat");
        b.price.push_back(cellLimit(r.value(YMPRICE), r.value(YMNAME), kPrice, m_unreadNumbers));
        AMALIYET_.push_back(nearestDouble(b.price.back()).value_or(nil));
        auto v = limits(r, {YMFIX, YMLLIMIT, YMULIMIT}, YMNAME, 100);
        b.ingredientLimits.append(std::move(v[0]), std::move(v[1]), std::move(v[2]));
    }
    // Every ingredient gets at least a fixed row or a minimum row.
    for (std::size_t k = 0; k < b.ingredientLimits.size(); ++k) {
        if (!b.ingredientLimits.fix[k] && !b.ingredientLimits.min[k])
            b.ingredientLimits.min[k] = mpq_class(0);
    }
    // The name and stock lists run parallel to the named rows; keep them so even if they do not.
    const qsizetype n = qsizetype(AMALIYET_.size());
    while (AYMADI_.size() < n)
        AYMADI_.append(QString());
    AYMADI_ = AYMADI_.mid(0, n);
    ASTOK_.resize(std::size_t(n), true);

    ASATIRADI_ = p.ABMADLARI();
    for (const Row &r : p.ABMLIST()) {
        if (isBlank(r.value(BMNAME)))
            continue;
        auto v = limits(r, {BMFIX, BMLLIMIT, BMULIMIT}, BMNAME, 1);
        b.rowLimits.append(std::move(v[0]), std::move(v[1]), std::move(v[2]));
    }
    while (ASATIRADI_.size() < qsizetype(b.rowLimits.size()))
        ASATIRADI_.append(QString());
    ASATIRADI_ = ASATIRADI_.mid(0, qsizetype(b.rowLimits.size()));

    for (const Row &r : p.ABMOLIST()) {
        if (isBlank(r.value(BMONAME1)) || isBlank(r.value(BMONAME2)))
            continue;
        ABMOTANIM_num_.append(r.value(BMONAME1).trimmed());
        ABMOTANIM_den_.append(r.value(BMONAME2).trimmed());
        auto v = limits(r, {BMOFIX, BMOLLIMIT, BMOULIMIT}, BMONAME1, 1);
        b.ratioLimits.append(std::move(v[0]), std::move(v[1]), std::move(v[2]));
    }

    // Group list row k and membership row k describe one group; its name is the one its row shows.
    // A row without a name takes no part: neither its limits nor its members reach the programme,
    // and it gets no result row.
    for (qsizetype k = 0; k < p.AYMGLIST().size(); ++k) {
        const Row &r = p.AYMGLIST().at(k);
        if (isBlank(r.value(YMGNAME)))
            continue;
        m_groupListRows.push_back(int(k));
        AYMGADI_.append(r.value(YMGNAME).trimmed());
        auto v = limits(r, {YMGFIX, YMGLLIMIT, YMGULIMIT}, YMGNAME, 100);
        b.groupLimits.append(std::move(v[0]), std::move(v[1]), std::move(v[2]));
    }
}

// --- building ------------------------------------------------------------------------------------

bool KY_OPTIMIZER::buildProgramme()
{
    if (!STKKONTROL() || !FIATSIZYEM())
        return false;
    // The big cost must be above every price, also when all prices are 0.
    UBUYUKM_ = 1000.0 * std::max(AMALIYET_[std::size_t(AMAX(AMALIYET_) - 1)], 1.0);
    NYMSAYISI_ = unsigned(AMALIYET_.size());
    ProgrammeBuild &b = *m_build;
    // Room for the rows the build adds: at most a second row per nutrient row, ratio and group with
    // two limits, a row per ratio and per group, and a row per limit of an ingredient.
    b.rowLimits.reserve(2 * b.rowLimits.size() + 2 * b.ratioLimits.size() + 3 * b.ingredientLimits.size()
                        + 2 * b.groupLimits.size());
    BMUSTLIMADD();
    NBMSAYISI_ = unsigned(b.rowLimits.size());
    ADDBMTYPE();
    AILKSINIR_ = nearestDoubles(b.rowLimits);
    AILKTABLO_.clear();
    for (const BuildRow &row : b.table) {
        std::vector<double> d(NYMSAYISI_, 0.0);
        for (const auto &[j, a] : row.entries)
            d[std::size_t(j)] = nearestDouble(a);
        AILKTABLO_.push_back(std::move(d));
    }
    // The contents of a nutrient row without a limit, which no row of the programme keeps: moved
    // there from its row, which the build takes out (DELBMSINSIZ).
    b.content.resize(b.table.size());
    for (std::size_t k = 0; k < b.table.size(); ++k) {
        if (!b.rowLimits.active(k))
            b.content[k] = denseRow(std::move(b.table[k]), NYMSAYISI_);
    }
    BMOADD();
    YEMMADADD();
    if (!b.members.empty())
        YMGRUPADD();
    if (!DELBMSINSIZ())
        return false;
    turnNegativeRows();
    if (!tableauFits())
        return false;
    BMESITLIK();
    SDEGISKEN();
    packTableau();
    m_t.keepOriginal();
    AILKBAZ_ = ABAZ_;
    return true;
}

void KY_OPTIMIZER::removeIngredientColumns(const std::vector<char> &drop)
{
    ProgrammeBuild &b = *m_build;
    // The column each kept one becomes, -1 for one taken out.
    std::vector<int> to(drop.size(), -1);
    int kept = 0;
    for (std::size_t j = 0; j < drop.size(); ++j) {
        if (!drop[j])
            to[j] = kept++;
    }
    if (std::size_t(kept) == drop.size())
        return;
    for (BuildRow &row : b.table) {
        auto &entries = row.entries;
        std::size_t left = 0;
        for (auto &[j, a] : entries) {
            if (to[std::size_t(j)] < 0)
                continue;
            entries[left].first = to[std::size_t(j)];
            // A rational is moved by swapping: the one taken out is freed with the tail.
            if (&entries[left].second != &a)
                entries[left].second = std::move(a);
            ++left;
        }
        entries.erase(entries.begin() + std::ptrdiff_t(left), entries.end());
    }
    for (auto &row : b.members)
        keepUnmarked(row, drop);
    keepUnmarked(AYMADI_, drop);
    keepUnmarked(AMALIYET_, drop);
    keepUnmarked(b.price, drop);
    keepUnmarked(ASTOK_, drop);
    keepUnmarked(b.ingredientLimits.fix, drop);
    keepUnmarked(b.ingredientLimits.min, drop);
    keepUnmarked(b.ingredientLimits.max, drop);
}

bool KY_OPTIMIZER::STKKONTROL()
{
    std::vector<char> drop(ASTOK_.size());
    for (std::size_t j = 0; j < ASTOK_.size(); ++j)
        drop[j] = ASTOK_[j] ? 0 : 1;
    removeIngredientColumns(drop);
    if (AMALIYET_.size() < 2) {
        tell(QStringLiteral("Çözüm için en az iki yem maddesi stokta bulunmalı..."), false);
        return false;
    }
    return true;
}

bool KY_OPTIMIZER::FIATSIZYEM()
{
    std::vector<char> drop(AMALIYET_.size());
    for (std::size_t j = 0; j < AMALIYET_.size(); ++j)
        drop[j] = m_build->price[j] ? 0 : 1;
    removeIngredientColumns(drop);
    if (AMALIYET_.size() < 2) {
        tell(QStringList{QStringLiteral("Yem maddelerine fiyat verilmedi..."), QString(),
                         QStringLiteral("NOT: VEXO_Zud 2.6 çözümleri En Düşük Maliyetli olarak yürütmektedir."),
                         QStringLiteral("Bir çözüm elde edebilmek için, en az iki yem maddesine fiyat verilmelidir."),
                         QStringLiteral("Fiyat verilmeyen diğer yem maddeleri ise hesaplamaya girmez ve sonuç"),
                         QStringLiteral("raporunda yer almazlar.")}
                 .join(u'\n'));
        return false;
    }
    return true;
}

// --- rows --------------------------------------------------------------------------------------

void KY_OPTIMIZER::BMUSTLIMADD()
{
    ProgrammeBuild &b = *m_build;
    ExactTriple &l = b.rowLimits;
    const std::size_t n = l.size();
    l.settle();
    for (std::size_t k = 0; k < n; ++k) {
        if (l.min[k] && l.max[k]) {
            BuildRow copy;
            copy.entries.reserve(b.table[k].entries.size() + kUnitRoom);
            copy.entries = b.table[k].entries;
            b.table.push_back(std::move(copy));
            l.append(std::nullopt, std::nullopt, l.max[k]);
            ASATIRADI_.append(ASATIRADI_.at(qsizetype(k)));
            m_splitRows.emplace_back(int(l.size() - 1), int(k));
            l.max[k].reset();
        }
    }
}

void KY_OPTIMIZER::ADDBMTYPE()
{
    for (std::size_t k = 0; k < std::size_t(ASATIRADI_.size()); ++k)
        ASATIRTIPI_.append(m_build->rowLimits.kind(k));
}

void KY_OPTIMIZER::BMOUSTLIMADD()
{
    ExactTriple &l = m_build->ratioLimits;
    const std::size_t n = l.size();
    l.settle();
    m_ratioSplitFrom.assign(n, -1);
    for (std::size_t k = 0; k < n; ++k) {
        if (l.min[k] && l.max[k]) {
            ABMOTANIM_num_.append(ABMOTANIM_num_.at(qsizetype(k)));
            ABMOTANIM_den_.append(ABMOTANIM_den_.at(qsizetype(k)));
            l.append(std::nullopt, std::nullopt, l.max[k]);
            m_ratioSplitFrom.push_back(int(k));
            l.max[k].reset();
        }
    }
}

void KY_OPTIMIZER::BMOADD()
{
    ProgrammeBuild &b = *m_build;
    if (b.ratioLimits.size() == 0)
        return;
    BMOUSTLIMADD();
    const ExactTriple &l = b.ratioLimits;
    const std::size_t columns = NYMSAYISI_;
    std::vector<int> fullRowOfDefinition(l.size(), -1);
    for (std::size_t d = 0; d < l.size(); ++d) {
        const qsizetype num = ASATIRADI_.indexOf(ABMOTANIM_num_.at(qsizetype(d)));
        const qsizetype den = ASATIRADI_.indexOf(ABMOTANIM_den_.at(qsizetype(d)));
        if (num < 0 || den < 0)
            continue;
        ABMOSATIR_num_.push_back(int(num));
        ABMOSATIR_den_.push_back(int(den));
        fullRowOfDefinition[d] = int(ASATIRADI_.size());
        ASATIRADI_.append(GETNTRUNCATED(ABMOTANIM_num_.at(qsizetype(d)), ABMOTANIM_den_.at(qsizetype(d))));
        const QString kind = l.kind(d);
        ASATIRTIPI_.append(kind);
        const ExactTriple::Value r = l.active(d);
        const Limit shown = nearestDouble(r);
        AILKSINIR_.append(kind == kSabit ? shown : std::nullopt, kind == kAlt ? shown : std::nullopt,
                          kind == kUst ? shown : std::nullopt);
        if (!r)
            continue;
        // From the contents as typed, in rationals: a coefficient that cancels to a few millionths is
        // what the decimals make it, not what two doubles leave of it.
        const std::vector<mpq_class> row = exactRatioCoefficients(nutrientContents(b, std::size_t(num), columns),
                                                                  nutrientContents(b, std::size_t(den), columns), *r);
        b.table.push_back(sparseRow(row, columns));
        const mpq_class zero(0);
        b.rowLimits.append(kind == kSabit ? ExactTriple::Value(zero) : std::nullopt,
                           kind == kAlt ? ExactTriple::Value(zero) : std::nullopt,
                           kind == kUst ? ExactTriple::Value(zero) : std::nullopt);
    }
    for (std::size_t d = 0; d < m_ratioSplitFrom.size(); ++d) {
        const int from = m_ratioSplitFrom[d];
        if (from >= 0 && fullRowOfDefinition[d] >= 0 && fullRowOfDefinition[std::size_t(from)] >= 0)
            m_splitRows.emplace_back(fullRowOfDefinition[d], fullRowOfDefinition[std::size_t(from)]);
    }
}

QString KY_OPTIMIZER::GETNTRUNCATED(const QString &numerator, const QString &denominator)
{
    QString name = numerator + u'/' + denominator;
    if (name.size() > 25)
        name = numerator.left(12) + u'/' + denominator.left(12);
    return name;
}

void KY_OPTIMIZER::YEMMADADD()
{
    ProgrammeBuild &b = *m_build;
    ExactTriple &own = b.ingredientLimits;
    own.settle();
    const std::vector<ExactTriple::Value> *lists[3] = {&own.fix, &own.min, &own.max};
    const QString kinds[3] = {kSabit, kAlt, kUst};
    for (int kind = 0; kind < 3; ++kind) {
        for (std::size_t j = 0; j < own.size(); ++j) {
            const ExactTriple::Value &v = (*lists[kind])[j];
            if (!v)
                continue;
            ASATIRADI_.append(AYMADI_.at(qsizetype(j)));
            ASATIRTIPI_.append(kinds[kind]);
            // 0 but in its own column.
            BuildRow row;
            row.entries.reserve(1 + kUnitRoom);
            row.entries.emplace_back(int(j), mpq_class(1));
            b.table.push_back(std::move(row));
            ExactTriple::Value f = kind == 0 ? v : std::nullopt;
            ExactTriple::Value lo = kind == 1 ? v : std::nullopt;
            ExactTriple::Value hi = kind == 2 ? v : std::nullopt;
            AILKSINIR_.append(nearestDouble(f), nearestDouble(lo), nearestDouble(hi));
            b.rowLimits.append(std::move(f), std::move(lo), std::move(hi));
            m_ingredientRowColumn.push_back(int(j));
        }
    }
}

void KY_OPTIMIZER::YGUSTLIMADD()
{
    ProgrammeBuild &b = *m_build;
    ExactTriple &l = b.groupLimits;
    const std::size_t n = l.size();
    l.settle();
    // One membership row and one name per group entry, so that the split copies line up.
    b.members.resize(n, std::vector<mpq_class>(NYMSAYISI_));
    while (AYMGADI_.size() < qsizetype(n))
        AYMGADI_.append(QString());
    AYMGADI_ = AYMGADI_.mid(0, qsizetype(n));
    m_groupSplitFrom.assign(n, -1);
    for (std::size_t k = 0; k < n; ++k) {
        if (l.min[k] && l.max[k]) {
            b.members.push_back(b.members[k]);
            AYMGADI_.append(AYMGADI_.at(qsizetype(k)));
            l.append(std::nullopt, std::nullopt, l.max[k]);
            m_groupSplitFrom.push_back(int(k));
            l.max[k].reset();
        }
    }
}

void KY_OPTIMIZER::YMGRUPADD()
{
    YGUSTLIMADD();
    ProgrammeBuild &b = *m_build;
    const ExactTriple &l = b.groupLimits;
    const std::size_t columns = NYMSAYISI_;
    const int first = int(ASATIRADI_.size());
    AYMGMATRIS_.clear();
    for (const auto &members : b.members)
        AYMGMATRIS_.push_back(nearestDoubles(members));
    for (std::size_t g = 0; g < l.size(); ++g) {
        ASATIRADI_.append(AYMGADI_.at(qsizetype(g)));
        const QString kind = l.kind(g);
        ASATIRTIPI_.append(kind);
        AILKSINIR_.append(nearestDouble(l.fix[g]), nearestDouble(l.min[g]), nearestDouble(l.max[g]));
        if (kind == kYok)
            continue;
        // A shorter membership row has 0 in the columns it lacks; a longer one was cut to the
        // ingredient columns when it was read.
        b.table.push_back(sparseRow(b.members[g], columns));
        b.rowLimits.append(l.fix[g], l.min[g], l.max[g]);
    }
    for (std::size_t g = 0; g < m_groupSplitFrom.size(); ++g) {
        if (m_groupSplitFrom[g] >= 0)
            m_splitRows.emplace_back(first + int(g), first + m_groupSplitFrom[g]);
    }
}

bool KY_OPTIMIZER::DELBMSINSIZ()
{
    ProgrammeBuild &b = *m_build;
    // In one pass: taking the rows out one by one would move every row after each.
    std::vector<char> drop(b.rowLimits.size());
    for (std::size_t k = 0; k < drop.size(); ++k)
        drop[k] = b.rowLimits.active(k) ? 0 : 1;
    keepUnmarked(b.table, drop);
    keepUnmarked(b.rowLimits.fix, drop);
    keepUnmarked(b.rowLimits.min, drop);
    keepUnmarked(b.rowLimits.max, drop);
    // Ingredient rows alone make no formula: a problem needs at least one nutrient limit.
    bool anyNutrientLimit = false;
    for (unsigned k = 0; k < NBMSAYISI_ && !anyNutrientLimit; ++k)
        anyNutrientLimit = AILKSINIR_.active(k).has_value();
    if (b.table.empty() || !anyNutrientLimit) {
        tell(QStringList{QStringLiteral("Hiç besin maddesi sınırı verilmedi..."), QString(),
                         QStringLiteral("NOT: Bir hesap yürütebilmek için, en az iki adet besin maddesi sınırı"),
                         QStringLiteral("verilmelidir. Sınır verilmeyen diğer besin maddeleri ise, raporda yer"),
                         QStringLiteral("alsalar da, hesaplamada dikkate alınmazlar.")}
                 .join(u'\n'));
        return false;
    }
    return true;
}

void KY_OPTIMIZER::turnNegativeRows()
{
    // A limit below zero would start its slack or artificial variable below zero, where the simplex
    // is lost. Multiplying the row by -1 makes the start feasible: a minimum becomes a maximum and the
    // other way round; the results undo the turn (the shadow price changes sign).
    ProgrammeBuild &b = *m_build;
    ExactTriple &l = b.rowLimits;
    m_flipped.assign(l.size(), 0);
    for (std::size_t k = 0; k < l.size(); ++k) {
        const ExactTriple::Value v = l.active(k);
        if (!v || sgn(*v) >= 0)
            continue;
        m_flipped[k] = 1;
        for (auto &entry : b.table[k].entries)
            mpq_neg(entry.second.get_mpq_t(), entry.second.get_mpq_t());
        const mpq_class turned = -*v;
        if (l.fix[k]) {
            l.fix[k] = turned;
        } else if (l.min[k]) {
            l.min[k].reset();
            l.max[k] = turned;
        } else {
            l.max[k].reset();
            l.min[k] = turned;
        }
    }
}

bool KY_OPTIMIZER::tableauFits()
{
    // Every row holds the ingredient columns, a surplus column per minimum row and a slack or
    // artificial column per row.
    const ProgrammeBuild &b = *m_build;
    const std::uint64_t rows = b.rowLimits.size();
    std::uint64_t columns = NYMSAYISI_;
    for (std::size_t k = 0; k < b.rowLimits.size(); ++k)
        columns += b.rowLimits.min[k] ? 2 : 1;
    const std::uint64_t bytes = rows * columns * sizeof(double);
    const std::uint64_t cap = simplexLimits().tableauBytesCap;
    if (bytes <= cap)
        return true;
    const auto megabytes = [](std::uint64_t b) { return QString::number((b + (1 << 20) - 1) >> 20); };
    tell(QStringList{QStringLiteral("Problem çözülemeyecek kadar büyük..."), QString(),
                     QStringLiteral("Hesap tablosu %1 satır ve %2 sütundan oluşacak ve %3 MB bellek gerektirecekti;")
                         .arg(rows)
                         .arg(columns)
                         .arg(megabytes(bytes)),
                     QStringLiteral("en çok %1 MB kullanılabilir. Sınır verilen besin maddesi, oran ve grup sayısını")
                         .arg(megabytes(cap)),
                     QStringLiteral("azaltıp hesabı tekrar yürütünüz.")}
             .join(u'\n'));
    return false;
}

void KY_OPTIMIZER::BMESITLIK()
{
    const ExactTriple &l = m_build->rowLimits;
    m_surplusColumn.assign(l.size(), -1);
    std::vector<std::size_t> minimumRows;
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (l.min[i])
            minimumRows.push_back(i);
    }
    const int first = addColumns(minimumRows, -1.0);
    for (std::size_t k = 0; k < minimumRows.size(); ++k) {
        AMALIYET_.push_back(0.0);
        m_surplusColumn[minimumRows[k]] = first + int(k);
    }
}

void KY_OPTIMIZER::SDEGISKEN()
{
    const ExactTriple &l = m_build->rowLimits;
    m_artificialColumns.clear();
    std::vector<std::size_t> everyRow(l.size());
    for (std::size_t i = 0; i < everyRow.size(); ++i)
        everyRow[i] = i;
    const int first = addColumns(everyRow, 1.0);
    for (std::size_t i = 0; i < l.size(); ++i) {
        const bool artificial = l.fix[i] || l.min[i];
        AMALIYET_.push_back(artificial ? UBUYUKM_ : 0.0);
        const int column = first + int(i);
        if (artificial)
            m_artificialColumns.push_back(column);
        ABAZ_.push_back(column);
    }
}

void KY_OPTIMIZER::ADDNMATKOL(unsigned row, double value)
{
    addColumns({std::size_t(row - 1)}, value);
}

int KY_OPTIMIZER::addColumns(const std::vector<std::size_t> &rowOf, double value)
{
    // A column of one entry is kept as that entry, not as a column of every row: the rows stay as
    // wide as the ingredients until the tableau is packed.
    ProgrammeBuild &b = *m_build;
    const std::size_t first = std::size_t(NYMSAYISI_) + b.unitColumns.size();
    for (std::size_t row : rowOf)
        b.unitColumns.emplace_back(row, value);
    return int(first);
}

void KY_OPTIMIZER::packTableau()
{
    ProgrammeBuild &b = *m_build;
    const int m = int(b.table.size());
    const int width = int(NYMSAYISI_);
    const int n = width + int(b.unitColumns.size());
    // The programme the exact stage proves: the rows as built, in rationals, the real costs.
    auto exact = std::make_unique<ExactProgramme>();
    exact->rows = m;
    exact->columns = n;
    exact->entries.resize(std::size_t(m));
    exact->rhs.resize(std::size_t(m));
    // The prices are moved over (the build is done with them); every other column costs 0.
    exact->cost.reserve(std::size_t(n));
    for (std::size_t j = 0; j < b.price.size() && j < std::size_t(n); ++j)
        exact->cost.push_back(std::move(*b.price[j]));
    exact->cost.resize(std::size_t(n));
    exact->artificial.assign(std::size_t(n), 0);
    for (int c : m_artificialColumns)
        exact->artificial[std::size_t(c)] = 1;
    exact->startingBasis = ABAZ_;
    std::vector<std::size_t> count(std::size_t(m), 0);
    for (const auto &[row, value] : b.unitColumns)
        ++count[row];
    for (int i = 0; i < m; ++i) {
        const auto ui = std::size_t(i);
        // The row as built is the programme's row (its non-zero numbers in column order).
        auto &entries = exact->entries[ui];
        entries = std::move(b.table[ui].entries);
        while (!entries.empty() && entries.back().first >= width)
            entries.pop_back();
        entries.reserve(entries.size() + count[ui]);
        exact->rhs[ui] = *b.rowLimits.active(ui);
    }
    for (std::size_t k = 0; k < b.unitColumns.size(); ++k) {
        const auto &[row, value] = b.unitColumns[k];
        if (row < std::size_t(m))
            exact->entries[row].emplace_back(width + int(k), mpq_class(value));
    }

    // The artificial column of a minimum row is the negated surplus column of that row.
    std::vector<int> mirrorOf(std::size_t(n), -1);
    for (int i = 0; i < m; ++i) {
        if (m_surplusColumn[std::size_t(i)] >= 0)
            mirrorOf[std::size_t(ABAZ_[std::size_t(i)])] = m_surplusColumn[std::size_t(i)];
    }
    // The floating-point tableau takes the doubles nearest to the programme's numbers.
    // (A new tableau holds 0.0 everywhere: only the non-zero entries are set.)
    m_t = SimplexTableau(m, n, mirrorOf);
    for (int i = 0; i < m; ++i) {
        for (const auto &[j, a] : exact->entries[std::size_t(i)])
            m_t.set(i, j, nearestDouble(a));
    }
    ASINIR_ = nearestDoubles(b.rowLimits);
    exact->content = std::move(b.content);
    exact->members = std::move(b.members);
    m_build.reset();
    m_exact = std::move(exact);
    m_t.indexRows();
    m_t.cost = AMALIYET_;
    for (int c : m_artificialColumns)
        m_t.artificial[std::size_t(c)] = 1;
    for (int i = 0; i < m; ++i) {
        m_t.basis[std::size_t(i)] = ABAZ_[std::size_t(i)];
        m_t.cb[std::size_t(i)] = AMALIYET_[std::size_t(ABAZ_[std::size_t(i)])];
        m_t.rhs[std::size_t(i)] = *ASINIR_.active(std::size_t(i));
    }
}

Limit KY_OPTIMIZER::ACTSINVALUE(unsigned row) const
{
    if (row < 1 || row > AILKSINIR_.size())
        return std::nullopt;
    return AILKSINIR_.active(row - 1);
}

} // namespace vexo
