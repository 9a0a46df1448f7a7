// What any road of the program writes into a problem is read back as its own: a problem made and
// changed through every writer (the editors, the additions from the reference, a solve's results,
// Save As, the export, the older layout's conversion), saved, closed and opened again, loads without
// a change, closes without a question and keeps its bytes.

#include "editors/constraint_edit_model.h"
#include "editors/editor_dialogs.h"
#include "platform/dbf_filespec.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_file_commands.h"
#include "problem/problem_loader.h"
#include "problem_fixture.h"
#include "quiet_file_host.h"
#include "refdb/reference_additions.h"
#include "scripted_messages.h"
#include "solver/ky_optimizer.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vexo;
using vexo::test::Record;

namespace {

// Pads a value on the left with blanks to the eleven-character width of the matrix's C 11 columns,
// e.g. "0.310" becomes six blanks then "0.310"; a longer text is kept whole, not cut.
QString num(const QString &text) { return text.rightJustified(11, u' '); }

// The add dialogs as a user fills them: every ingredient of the reference ("HEPSİ", "Ekle"), and the
// nutrient chosen; the choice lists answer from a script.
class ChoosingDialogs : public EditorDialogs
{
public:
    // Registers itself as the program's dialogs for its lifetime and unregisters in the
    // destructor. The reference table is held by reference, so it must outlive this object.
    explicit ChoosingDialogs(DbfTable &reference) : m_reference(reference) { setEditorDialogs(this); }
    ~ChoosingDialogs() override { setEditorDialogs(nullptr); }

    bool addIngredients(QWidget *, int room) override
    {
        // Adds records 1, 2 and 3, which are all three rows written in SetUp, as if "HEPSİ" and
        // "Ekle" were pressed; the room is passed through unchanged.
        IngredientAddition addition(m_reference, nullptr);
        return addition.AMAT_YMEKLE_KY({1, 2, 3}, room);
    }
    bool addNutrients(QWidget *) override
    {
        // The abbreviation and unit lists match the reference's nutrient columns KM, HP and CA.
        // GETRNOOFYM is called before BESINMADDESIEKLE, which receives the chosen entries {2, 3}.
        NutrientAddition addition(m_reference, nullptr);
        addition.AABRRE = {"KM", "HP", "CA"};
        addition.ABIRIM = {"%", "%", "g/kg"};
        addition.GETRNOOFYM();
        return addition.BESINMADDESIEKLE({2, 3});
    }
    // Every group assignment answers 0.
    int assignGroup(QWidget *, const QString &) override { return 0; }
    int choose(QWidget *, const QString &, const QStringList &items) override
    {
        // Takes the next scripted answer and returns its 1-based position in the offered items.
        // With choices {"CA", "HP"} and items {"KM", "HP", "CA"}, the first call returns 3. An
        // empty script, or an answer that is not offered, gives indexOf's -1, so the result is 0.
        return int(items.indexOf(choices.isEmpty() ? QString() : choices.takeFirst())) + 1;
    }

    QStringList choices;

private:
    DbfTable &m_reference;
};

struct NamingHost : test::QuietHost
{
    std::optional<QString> askNewFileName() override { return QStringLiteral("YENI"); }
};

class OwnWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Builds the reference matrix with the same seven columns the older conversion produces.
        // Each numeric text goes through num so it is stored right-aligned. ARPA's missing CA is
        // stored as eleven blanks.
        const QString path = env.path("MATNRC6.DBF");
        ASSERT_TRUE(DbfFileSpec(path).create({{"KOD", u'N', 5, 0}, {"YM_ADI", u'C', 25, 0}, {"FIATI", u'C', 11, 0},
                                              {"GRUBU", u'C', 11, 0}, {"KM", u'C', 11, 0}, {"HP", u'C', 11, 0},
                                              {"CA", u'C', 11, 0}}));
        reference = std::make_unique<DBSERVERR>(path, false, false);
        const QList<QStringList> records = {{"MISIR", "0.310", "TAHIL", "88.0000", "8.5000", "0.0200"},
                                            {"SOYA", "0.450", "KUSPE", "89.0000", "44.0000", "0.3000"},
                                            {"ARPA", "0.250", "TAHIL", "89.5000", "11.0000", ""}};
        int kod = 0;
        for (const QStringList &r : records) {
            ASSERT_TRUE(reference->append());
            // KOD counts 1, 2, 3 in append order. These codes are what the ingredient addition's
            // {1, 2, 3} refers to.
            ASSERT_TRUE(reference->fieldPut("KOD", ++kod));
            ASSERT_TRUE(reference->fieldPut("YM_ADI", r[0]));
            ASSERT_TRUE(reference->fieldPut("FIATI", num(r[1])));
            ASSERT_TRUE(reference->fieldPut("GRUBU", r[2]));
            ASSERT_TRUE(reference->fieldPut("KM", num(r[3])));
            ASSERT_TRUE(reference->fieldPut("HP", num(r[4])));
            ASSERT_TRUE(reference->fieldPut("CA", r[5].isEmpty() ? QString(11, u' ') : num(r[5])));
        }
        // Nothing reaches the file until commit, and the reference must be on disk before any test
        // opens it.
        ASSERT_TRUE(reference->commit());
    }

    // The open problem saved, closed and opened again: the load changes nothing, a save writes
    // nothing new and the close asks nothing. The problem is open again afterwards.
    void expectReadAsOwn(const QString &path)
    {
        // Each step must succeed before the next. The saved bytes are captured after the first
        // save so the second cycle can be compared against them. Messages are cleared after that
        // save, so the emptiness check at the end covers only the close, the reopen, the second
        // save and the second close.
        ASSERT_TRUE(KAYDET(host)) << shown().toStdString();
        const QByteArray saved = test::fileBytes(path);
        messages.clear();
        ASSERT_TRUE(FILECLOSE(host)) << shown().toStdString();
        ASSERT_TRUE(DOOPENFILE(host, path)) << shown().toStdString();
        EXPECT_FALSE(openProblem().anyChanged());
        EXPECT_EQ(openProblem().loadChanges().toStdString(), "");
        ASSERT_TRUE(KAYDET(host));
        ASSERT_TRUE(FILECLOSE(host));
        EXPECT_EQ(shown().toStdString(), "") << "closing the untouched problem asked or said something";
        EXPECT_EQ(test::fileBytes(path), saved);
        // The problem is reopened so the caller's next steps work on an open problem.
        ASSERT_TRUE(DOOPENFILE(host, path));
    }

    // A typed value stored by an editor.
    static void type(ConstraintEditModel &m, int row, int column, const QString &typed)
    {
        // The cell must be made current before beginEdit. valueStored after endEdit is what
        // commits the typed text. The typed texts in this test use a decimal comma, e.g. "12,5".
        m.setCurrent(row, column);
        ASSERT_TRUE(m.beginEdit(column));
        m.endEdit(column, typed);
        m.valueStored(column);
    }

    QString shown() const
    {
        QStringList texts;
        for (const MessageRequest &r : messages.shown())
            texts << r.text;
        return texts.join(u'\n');
    }

    test::ProblemEnvironment env;
    test::ScriptedMessages messages;
    test::ScriptedFileDialogs files;
    NamingHost host;
    std::unique_ptr<DBSERVERR> reference;
};

TEST_F(OwnWrites, EveryWriterOfTheProgramIsReadBackAsItsOwn)
{
    ChoosingDialogs dialogs(*reference);
    // "Yeni", then "Yem Maddesi Ekle", "HEPSİ", "Ekle" in the ingredient editor: the base rows, the
    // weight row's fixed value among them, come with the ingredients.
    YENIDOSYAGIR(host);
    const QString path = QDir(appGlobals().CVERIDIZIN).filePath(QStringLiteral("YENI.VKD"));
    ASSERT_TRUE(openProblem().isOpen()) << shown().toStdString();
    {
        ConstraintEditModel ingredients(EditorKind::Ingredient);
        ingredients.setUp();
        // Goes through ChoosingDialogs::addIngredients, so all three reference ingredients are
        // added.
        ingredients.YEMMADEKLE();
    }
    ASSERT_EQ(openProblem().AYMADLARI(), (QStringList{"MISIR", "SOYA", "ARPA"}));
    ASSERT_EQ(openProblem().ABMADLARI().value(0), QStringLiteral("AĞIRLIK"));
    SCOPED_TRACE("after the ingredients' addition");
    expectReadAsOwn(path);

    {
        SCOPED_TRACE("after the nutrients' addition and typing in each editor");
        ConstraintEditModel nutrients(EditorKind::Nutrient);
        nutrients.setUp();
        nutrients.BESMADEKLE();
        ASSERT_EQ(openProblem().ABMADLARI(), (QStringList{"AĞIRLIK", "KM", "HP", "CA"}));
        type(nutrients, 3, 4, QStringLiteral("12,5"));
        type(nutrients, 4, 5, QStringLiteral("2"));
        ConstraintEditModel ingredients(EditorKind::Ingredient);
        ingredients.setUp();
        type(ingredients, 1, 2, QStringLiteral("0,33"));
        type(ingredients, 2, 5, QStringLiteral("40"));
        ConstraintEditModel ratios(EditorKind::Ratio);
        ratios.setUp();
        dialogs.choices = QStringList{"CA", "HP"};
        // PBEKLE consumes both scripted choices in order, CA then HP, giving one ratio row.
        ratios.PBEKLE();
        ASSERT_EQ(openProblem().ABMOLIST().size(), 1);
        type(ratios, 1, 5, QStringLiteral("0,05"));
        expectReadAsOwn(path);
    }
    {
        SCOPED_TRACE("after a solve's results");
        KY_OPTIMIZER solver;
        const SolveRun run = solveShown(solver, SolveRequest{openProblem()});
        ASSERT_EQ(run.result, 1) << shown().toStdString();
        // A solve marks the problem changed, so the following save writes the results before the
        // read-back check.
        ASSERT_TRUE(openProblem().anyChanged());
        expectReadAsOwn(path);
    }
    {
        SCOPED_TRACE("after Save As");
        const QString copy = env.path("KOPYA.VKD");
        files.answer(copy);
        files.answerFilter(1);
        ASSERT_TRUE(FKAYDET(host)) << shown().toStdString();
        expectReadAsOwn(copy);
    }
    const QString exported = env.path("DISA.VVD");
    {
        SCOPED_TRACE("the export");
        files.answer(exported);
        files.answerFilter(2);
        ASSERT_TRUE(FKAYDET(host)) << shown().toStdString();
        ASSERT_TRUE(FILECLOSE(host)) << shown().toStdString();
        ASSERT_TRUE(DATAFOPEN(nullptr, exported));
        ASSERT_TRUE(AKTPRODIZOLUSTUR(nullptr));
        EXPECT_FALSE(openProblem().anyChanged());
        EXPECT_EQ(openProblem().loadChanges().toStdString(), "");
        // The exported data is cleared with reset rather than FILECLOSE, since it was loaded
        // through DATAFOPEN and not as an opened problem file.
        openProblem().reset();
    }
    {
        SCOPED_TRACE("after the older layout's conversion");
        // The problem as the older layout held it: no stock flags, no saved solutions.
        DbfStructure olderFields;
        // Rebuilds the older layout by dropping YMSTOKVY and every field ending in KCOZUM, both
        // from the structure and from each record read back from YENI.VKD.
        for (const DbfField &f : DATAFILESTRUCT())
            if (f.name != u"YMSTOKVY" && !f.name.endsWith(QStringLiteral("KCOZUM")))
                olderFields.append(f);
        QList<Record> records = test::readTable(path);
        for (Record &r : records)
            for (const QString &field : r.keys())
                if (field == u"YMSTOKVY" || field.endsWith(QStringLiteral("KCOZUM")))
                    r.remove(field);
        const QString older = env.path("ESKI.VKD");
        test::writeTable(older, olderFields, records);
        messages.clear();
        // Opening the older file must neither mark the problem changed nor report load changes,
        // although the file lacks those fields.
        ASSERT_TRUE(DOOPENFILE(host, older)) << shown().toStdString();
        EXPECT_FALSE(openProblem().anyChanged());
        EXPECT_EQ(openProblem().loadChanges().toStdString(), "");
        EXPECT_EQ(openProblem().AYMADLARI(), (QStringList{"MISIR", "SOYA", "ARPA"}));
        expectReadAsOwn(older);
    }
    // Leaves no problem open for the next test.
    ASSERT_TRUE(FILECLOSE(host));
}

} // namespace
