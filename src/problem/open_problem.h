#pragma once

#include <QByteArray>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace vexo {

class DBSERVERR;

// A row of a problem list: fixed-width texts in the column order below.
using Row = QStringList;
using RowList = QList<Row>;

// Column positions (from 0) and widths of the four row lists.
enum YmColumn { YMNAME, YMPRICE, YMFIX, YMLLIMIT, YMULIMIT, YMACOZUM, YMAZFIAT, YMOCOZUM, YMCFARKI,
                YMKCOZUM, YMKCFARKI, YM_COLUMNS };
enum BmColumn { BMNAME, BMUNIT, BMFIX, BMLLIMIT, BMULIMIT, BMACOZUM, BMSPRICE, BMKMYYUZ, BMOCOZUM,
                BMCFARKI, BMKCOZUM, BMKCFARKI, BM_COLUMNS };
enum BmoColumn { BMONAME1, BMONAME2, BMOFIX, BMOLLIMIT, BMOULIMIT, BMOACOZUM, BMOSPRICE, BMOOCOZUM,
                 BMOCFARKI, BMOKCOZUM, BMOKCFARKI, BMO_COLUMNS };
enum YmgColumn { YMGNAME, YMGFIX, YMGLLIMIT, YMGULIMIT, YMGACOZUM, YMGGFIAT, YMGOCOZUM, YMGCFARKI,
                 YMGKCOZUM, YMGKCFARKI, YMG_COLUMNS };

constexpr int kCellWidth = 11;
constexpr int kYmNameWidth = 25;
constexpr int kBmNameWidth = 15;
// A group name is as long as the file's name field holds: the group window's name cell and the
// member dialog take no more, so no name is cut when it is saved.
constexpr int kYmgNameWidth = 15;
// The problem file holds a matrix row in 1020 characters, 12 per ingredient.
constexpr int kMaxIngredients = 85;

// Parameter list positions (from 0).
enum ParmIndex { PARM_KIND, PARM_CAPACITY, PARM_CURRENCY, PARM_WEIGHTUNIT, PARM_COMPANY, PARM_FEEDNAME,
                 PARM_PREPARER, PARM_SAVEDCOST, PARM_COUNT };

inline const QString kWeightNutrient = QStringLiteral("AĞIRLIK");
// The weight row's fixed value as the program lays it: "1.0000" centred in its cell. Every ingredient
// holds 1.0000 Kg/Kg of the weight row, so this value holds a formula's shares at a whole.
inline QString weightFixedCell()
{
    const QString one = QStringLiteral("1.0000");
    const qsizetype left = (kCellWidth - one.size()) / 2;
    return (QString(left, u' ') + one).leftJustified(kCellWidth, u' ');
}
inline const QString kDryMatterNutrient = QStringLiteral("KM");
inline const QString kProgramTitle = QStringLiteral("VEXO_Zud 2.6 - DUD Karma Yem Formülü Hazırlama Programı");

// The parts of the problem that a save writes and a change is told by, each with the historic name of
// its changed flag.
enum class ProblemPart : unsigned {
    Ingredients = 0x01, // LYMDEG: AYMLIST (with AYMADLARI)
    Stock = 0x02,       // LYMSTOKDEG: AYMSTOK
    Nutrients = 0x04,   // LBMDEG: ABMLIST (with ABMADLARI, ABMBIRIMLERI)
    Ratios = 0x08,      // LBMODEG: ABMOLIST
    Groups = 0x10,      // LYMGDEG: AYMGLIST and AGMAT (with AYMGADLARI)
    Matrix = 0x20,      // LAMATDEG: AAMAT
    Parameters = 0x40,  // LPRMDEG: APARMLIST, with the cost of the last solve that a save stores in it
};
Q_DECLARE_FLAGS(ProblemParts, ProblemPart)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProblemParts)

inline constexpr ProblemPart kProblemParts[] = {ProblemPart::Ingredients, ProblemPart::Stock,
                                                ProblemPart::Nutrients,   ProblemPart::Ratios,
                                                ProblemPart::Groups,      ProblemPart::Matrix,
                                                ProblemPart::Parameters};
constexpr std::size_t kProblemPartCount = std::size(kProblemParts);
inline constexpr ProblemParts kAllProblemParts = ProblemParts::fromInt(0x7f);

// What a save stores of the problem and a solve reads: the lists, and the costs and counters of the
// solves. The open problem holds one privately; a ProblemChange hands it out for writing, so that
// every write is heard by the windows that show the lists.
struct ProblemLists
{
    // The four row lists: ingredients (YM), nutrients (BM), ratios (BMO), groups (YMG).
    RowList AYMLIST;
    RowList ABMLIST;
    RowList ABMOLIST;
    RowList AYMGLIST;

    // The names of ingredients, nutrients, nutrient units and groups; the stock mark per ingredient.
    QStringList AYMADLARI;
    QStringList ABMADLARI;
    QStringList ABMBIRIMLERI;
    QStringList AYMGADLARI;
    QList<bool> AYMSTOK;

    RowList AAMAT; // one row per nutrient, one cell per ingredient
    RowList AGMAT; // one row per group, one cell per ingredient: "1.0" member, "0.0" not

    // APARMLIST: the problem's parameters, in ParmIndex order.
    QStringList APARMLIST;

    // Costs: of the last solve, of the solve before it, of the saved solution; the number of solves made.
    double NMALIYET = 0.0;
    double NONCEKIMALIYET = 0.0;
    double NKAYITLIMALIYET = 0.0;
    int NCOZUMSAYISI = 0;

    // A saved solution (KCOZUM) is present in the list of ingredients, nutrients, ratios, groups.
    bool LYMKCOZUMVAR = false;
    bool LBMKCOZUMVAR = false;
    bool LBMOKCOZUMVAR = false;
    bool LYMGKCOZUMVAR = false;

    // What a save stores of each result a solve wrote whose text is wider than its field: the value
    // rounded once, from the solve's exact figure, to the decimals that fit, or the left-out mark
    // (stored_rows.h). Keyed by wideResultKey: the list, the row's name and the text it shows, so a
    // row keeps its entry wherever it moves; every solve writes the entries of the results it writes.
    QHash<QString, QString> wideResults;
};

// One of the problem's row lists, for setRows: &ProblemLists::AYMLIST, ::ABMLIST, ::ABMOLIST,
// ::AYMGLIST, ::AAMAT or ::AGMAT.
using RowListField = RowList ProblemLists::*;

// The one open formulation problem that every window, the solver and the reports share. At most one
// problem is open; it is open exactly while OPROBDBF is set. An absent list is an empty one.
//
// The problem knows what changed: a part is changed when what a save would store of it differs from
// what the open file holds (what the last load read, or the last save wrote). Nothing sets a change
// by hand, and nothing writes the lists but a ProblemChange (or setRows, which opens one): every
// listener hears `changed` once for each part that now differs from before. The lists are read
// through the accessors below, which keep the lists' historic names.
class OpenProblem : public QObject
{
    Q_OBJECT
public:
    OpenProblem();
    ~OpenProblem();
    OpenProblem(const OpenProblem &) = delete;
    OpenProblem &operator=(const OpenProblem &) = delete;

    const ProblemLists &lists() const { return m_lists; }
    const RowList &AYMLIST() const { return m_lists.AYMLIST; }
    const RowList &ABMLIST() const { return m_lists.ABMLIST; }
    const RowList &ABMOLIST() const { return m_lists.ABMOLIST; }
    const RowList &AYMGLIST() const { return m_lists.AYMGLIST; }
    const QStringList &AYMADLARI() const { return m_lists.AYMADLARI; }
    const QStringList &ABMADLARI() const { return m_lists.ABMADLARI; }
    const QStringList &ABMBIRIMLERI() const { return m_lists.ABMBIRIMLERI; }
    const QStringList &AYMGADLARI() const { return m_lists.AYMGADLARI; }
    const QList<bool> &AYMSTOK() const { return m_lists.AYMSTOK; }
    const RowList &AAMAT() const { return m_lists.AAMAT; }
    const RowList &AGMAT() const { return m_lists.AGMAT; }
    const QStringList &APARMLIST() const { return m_lists.APARMLIST; }
    double NMALIYET() const { return m_lists.NMALIYET; }
    double NONCEKIMALIYET() const { return m_lists.NONCEKIMALIYET; }
    double NKAYITLIMALIYET() const { return m_lists.NKAYITLIMALIYET; }
    int NCOZUMSAYISI() const { return m_lists.NCOZUMSAYISI; }
    bool LYMKCOZUMVAR() const { return m_lists.LYMKCOZUMVAR; }
    bool LBMKCOZUMVAR() const { return m_lists.LBMKCOZUMVAR; }
    bool LBMOKCOZUMVAR() const { return m_lists.LBMOKCOZUMVAR; }
    bool LYMGKCOZUMVAR() const { return m_lists.LYMGKCOZUMVAR; }

    // The outcome of the last solve: "E" optimum, "H" no solution, empty when none. Solves record it
    // with recordOutcome(), which also notes the data it was made on.
    QString CCOZUMDURUMU;
    // LAMATHAZIR: the active matrix is ready to solve (set by the main window's menu rules).
    bool LAMATHAZIR = false;

    // The grid editors' one-cell clipboard; it outlives the problem.
    std::optional<QString> UPANODEGER;
    // Trimmed names of the nutrients whose unit the last load converted.
    QStringList ADONUSENBM;

    // OPROBDBF: the open problem data file.
    std::unique_ptr<DBSERVERR> OPROBDBF;

    bool isOpen() const { return OPROBDBF != nullptr; }

    // Whether `part` differs from what the open file holds. The one question the saver, the close
    // and exit questions and the windows ask.
    bool isChanged(ProblemPart part) const;
    ProblemParts changedParts() const;
    bool anyChanged() const { return changedParts() != ProblemParts(); }
    // The same questions under the historic names of the changed flags (DEG): ingredients, stock,
    // nutrients, ratios, groups, matrix, parameters.
    bool LYMDEG() const { return isChanged(ProblemPart::Ingredients); }
    bool LYMSTOKDEG() const { return isChanged(ProblemPart::Stock); }
    bool LBMDEG() const { return isChanged(ProblemPart::Nutrients); }
    bool LBMODEG() const { return isChanged(ProblemPart::Ratios); }
    bool LYMGDEG() const { return isChanged(ProblemPart::Groups); }
    bool LAMATDEG() const { return isChanged(ProblemPart::Matrix); }
    bool LPRMDEG() const { return isChanged(ProblemPart::Parameters); }

    // For the load and the save only. markStored: the file holds `parts` as the problem holds them
    // now. markUnstored: it does not (a table just made holds nothing yet), and they count as changed
    // until a save stores them, whatever they are changed into meanwhile.
    void markStored(ProblemParts parts = kAllProblemParts);
    void markUnstored(ProblemParts parts = kAllProblemParts);
    // What the file is known to hold, part by part, and why the load left parts of it changed: kept
    // over a save into another table and put back.
    struct StoredStamps
    {
        std::array<QByteArray, kProblemPartCount> parts; // storedStamp() as the file holds it; empty: not held
        QStringList loadChanges;
    };
    const StoredStamps &storedStamps() const { return m_stored; }
    void setStoredStamps(const StoredStamps &stamps) { m_stored = stamps; }

    // A load begins, and ends with the file holding every part as the problem holds it then, but the
    // parts the load made differ from what it read (units it converted, another program's number
    // forms, names matched to the reference): it notes those, and they stay changed until saved.
    // loadChanges() tells why, for the save questions; empty when the load kept what it read.
    void beginLoad();
    void noteLoadChange(ProblemParts parts, const QString &why);
    void endLoad();
    QString loadChanges() const;

    // The road every window writes rows by: `list` (one of the row lists: AYMLIST, ABMLIST, ABMOLIST,
    // AYMGLIST, AAMAT, AGMAT) becomes `rows`, and the listeners hear of it when it differs.
    void setRows(RowListField list, const RowList &rows);
    void setParameters(const QStringList &parameters);

    // The one road by which an ingredient or a nutrient leaves the problem, whoever deletes it: the
    // editors, an add dialog taking back a row its grid refused, the name matching of a load or of an
    // add. n counts from 1 and the gap closes. Nothing changes, and the answer is false, unless the
    // problem holds row n of the list: a row a grid shows but never stored takes nothing with it.
    // An ingredient takes its name, its stock mark and its cell of every AAMAT and AGMAT row, each
    // where that list holds one (an ingredient still being added has no stock mark or membership yet).
    // A nutrient takes its name, its unit, its AAMAT row and every ratio that names it by the trimmed
    // name of its row.
    bool deleteIngredient(int n);
    bool deleteNutrient(int n);

    // The parts of those deletions, from 1-based positions; each closes the gap.
    // DELMATROW: nutrient row n of AAMAT; DELMATCOL: ingredient column n of AAMAT; DELGMATCOL: of AGMAT.
    void DELMATROW(int n);
    void DELMATCOL(int n);
    void DELGMATCOL(int n);
    // Removes every ratio whose numerator or denominator is this nutrient (names compared trimmed).
    void ORANIDASIL2(const QString &name);

    // Records the outcome of a solve just made ("E" or "H") for the data the problem holds now.
    void recordOutcome(const QString &outcome);
    // The outcome of the last solve while it still holds: empty once a change of the data it was
    // made on (stock, prices, limits, fixed values, ingredients, nutrients, ratios, groups and their
    // members, the matrix) has made it old, whatever the outcome was. Results written back, a save
    // or a new name for a group leave it.
    QString holdingOutcome() const;

    // Sets the L...KCOZUMVAR flags of the lists that hold a saved solution.
    void KAYITLICOZUM();
    // Gives every ingredient a stock mark (in stock) when the problem has none.
    void STOKARRAY();

    // The no-problem state: every list absent, costs 0, counter 0, status empty, nothing changed.
    // The clipboard and the converted-unit names stay. The table is closed and released.
    void reset();

    // The seven invariants of an open problem; an empty list when all hold, otherwise one text per
    // broken rule. Tests call it after every operation.
    QStringList checkInvariants() const;

signals:
    // A part of the problem changed: once for each part a ProblemChange (or setRows) left different.
    void changed(vexo::ProblemPart part);

private:
    friend class ProblemChange;

    ProblemLists m_lists;
    QByteArray m_outcomeStamp; // solveInputStamp() when the outcome was recorded
    StoredStamps m_stored;
    ProblemParts m_loadChanged;
    int m_changeDepth = 0;
    std::unique_ptr<ProblemLists> m_before; // the lists when the outermost ProblemChange began
};

OpenProblem &openProblem();

// The one road by which the problem's lists are written: lists() while this lives. The changes reach
// the problem's listeners when it ends: one `changed` for each part whose lists differ from when it
// began. Scopes nest; the outermost one tells. A function that writes the lists takes a ProblemLists
// from its caller's change or opens its own.
class ProblemChange
{
public:
    explicit ProblemChange(OpenProblem &problem);
    ProblemChange();
    ~ProblemChange();
    ProblemChange(const ProblemChange &) = delete;
    ProblemChange &operator=(const ProblemChange &) = delete;

    // Only a change that lives hands the lists out: one made and dropped in a statement would let a
    // reference to them outlive it, and what is written through that reference nobody hears.
    ProblemLists &lists() & { return m_problem.m_lists; }
    ProblemLists &lists() && = delete;
    OpenProblem &problem() { return m_problem; }

private:
    OpenProblem &m_problem;
};

// The open problem file's name without folder and extension, its path without extension, its folder.
// Called only while a problem is open; empty otherwise.
QString PROBFILENAME();
QString PROBFILEBASE();
QString PROBFILEDIR();

// A result cell may carry "*" marks for a broken limit; readers that calculate remove them first.
QString withoutViolationMark(const QString &cell);
bool isBlank(const QString &cell);

} // namespace vexo
