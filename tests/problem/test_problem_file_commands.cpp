#include "problem_fixture.h"

#include "platform/dbf_table.h"
#include "platform/own_temp_files.h"
#include "platform/posix_io.h"
#include "platform/seam.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_file_commands.h"
#include "problem/problem_saver.h"
#include "look_faults.h"
#include "scripted_messages.h"
#include "shared_file_rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;
using vexo::test::Record;

namespace {

const QString B11(11, u' ');
QString num(const QString &text) { return text.rightJustified(11, u' '); }

// The main window as the file commands see it; every call is logged.
struct FakeHost : ProblemFileHost
{
    QStringList log;
    QString caption;
    QString status;
    bool editorsClose = true;
    std::optional<QString> newName;

    QWidget *owner() override { return nullptr; }
    void setCaption(const QString &c) override { caption = c; }
    void STATUSMESSAGE(const QString &text) override { status = text; }
    bool closeEditors() override
    {
        log << QStringLiteral("closeEditors");
        return editorsClose;
    }
    void WHOCHANGES() override { log << QStringLiteral("WHOCHANGES"); }
    void MI_ENADISABLE() override
    {
        log << QStringLiteral("MI_ENADISABLE");
        if (!openProblem().isOpen())
            openProblem().reset();
    }
    void YM_GIRIS() override { log << QStringLiteral("YM_GIRIS"); }
    void OBFIRST() override { log << QStringLiteral("OBFIRST"); }
    std::optional<QString> askNewFileName() override { return newName; }
};

// A saved problem with `ingredients` ingredients and two nutrients.
void makeProblem(const QString &path, int ingredients)
{
    openProblem().reset();
    ASSERT_TRUE(DATAFILECREATE(nullptr, path));
    ASSERT_TRUE(DATAFOPEN(nullptr, path));
    OpenProblem &p = openProblem();
    ProblemChange change(p);
    ProblemLists &l = change.lists();
    for (int i = 0; i < ingredients; ++i) {
        const QString name = QStringLiteral("YM%1").arg(i + 1);
        l.AYMADLARI << name;
        l.AYMLIST << Row{name.leftJustified(25), num("0.250"), B11, B11, B11, B11, B11, B11, B11, B11, B11};
        l.AYMSTOK << true;
    }
    for (const char *n : {"HP", "KM"}) {
        l.ABMADLARI << QString::fromLatin1(n);
        l.ABMBIRIMLERI << QStringLiteral("%");
        l.ABMLIST << Row{QString::fromLatin1(n).leftJustified(15), QStringLiteral("%").leftJustified(11), B11,
                         num("10.0000"), B11, B11, B11, B11, B11, B11, B11, B11};
        l.AAMAT << Row(ingredients, num("8.5000"));
    }
    l.APARMLIST = {"K", "1000.00", "Krş", "Kg", QString(40, u' '), QString(40, u' '), QString(40, u' '), B11};
    p.markUnstored();
    ASSERT_TRUE(PROBDBFUPDATE());
    p.reset();
}

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

int fieldCount(const QString &path)
{
    DbfTable t(path, true, true);
    const int n = t.fCount();
    t.close();
    return n;
}

class FileCommands : public ::testing::Test
{
protected:
    test::ProblemEnvironment env;
    test::ScriptedMessages messages;
    test::ScriptedFileDialogs dialogs;
    FakeHost host;

    QString openPath() const { return openProblem().OPROBDBF ? openProblem().OPROBDBF->path() : QString(); }
    QStringList texts() const
    {
        QStringList out;
        for (const MessageRequest &r : messages.shown())
            out << r.text;
        return out;
    }
};

TEST_F(FileCommands, OpeningRefusesWhatIsNoProblemFileAndChangesNothing)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    ASSERT_TRUE(DOOPENFILE(host, a));
    host.log.clear();
    QFile(env.path("X.DBF")).open(QIODevice::WriteOnly);
    struct Row
    {
        QString path;
        QString message;
    };
    const Row rows[] = {
        {QString(), QString()},
        {env.path("X.DBF"), QStringLiteral("X.DBF dosyası bir VEXO_Zud 2.6 veri dosyası değil...")},
        {QStringLiteral("VKD"), QStringLiteral("VKD dosyası bir VEXO_Zud 2.6 veri dosyası değil...")},
        {env.path("YOK.VKD"), QStringLiteral("YOK.VKD dosyası bulunamıyor...")},
        {a, QString()},                                          // already open
        {env.path(".") + QStringLiteral("/A.VKD"), QString()},   // the same file spelt otherwise
    };
    for (const Row &r : rows) {
        messages.clear();
        EXPECT_FALSE(DOOPENFILE(host, r.path)) << r.path.toStdString();
        EXPECT_EQ(texts(), r.message.isEmpty() ? QStringList() : QStringList{r.message}) << r.path.toStdString();
        EXPECT_EQ(openPath(), a);
    }
    EXPECT_TRUE(host.log.isEmpty());
}

TEST_F(FileCommands, OpeningLoadsSetsTheCaptionAndOpensTheIngredientEditor)
{
    const QString inData = env.path("lower.vkd");
    makeProblem(inData, 3);
    ASSERT_TRUE(DOOPENFILE(host, inData));
    EXPECT_EQ(host.caption, QStringLiteral("VEXO_Zud 2.6 - lower.vkd"));
    EXPECT_EQ(openProblem().AYMADLARI().size(), 3);
    EXPECT_EQ(host.log, (QStringList{"MI_ENADISABLE", "YM_GIRIS", "OBFIRST"}));

    QDir(env.path(".")).mkpath(QStringLiteral("elsewhere"));
    const QString other = env.path("elsewhere/B.VKD");
    makeProblem(other, 2);
    ASSERT_TRUE(DOOPENFILE(host, inData));
    ASSERT_EQ(openProblem().AYMADLARI().size(), 3);
    ASSERT_TRUE(DOOPENFILE(host, other));
    EXPECT_EQ(host.caption, QStringLiteral("VEXO_Zud 2.6 - ") + other);
    EXPECT_EQ(openProblem().checkInvariants(), QStringList());
}

// The editors commit before the question, so it sees their edits; they close only after the answer,
// so a cancelled question leaves them open.
TEST_F(FileCommands, OpeningAnotherFileCommitsEditorsThenOffersToSaveTheFirst)
{
    const QString a = env.path("A.VKD"), b = env.path("B.VKD");
    makeProblem(a, 2);
    makeProblem(b, 3);
    ASSERT_TRUE(DOOPENFILE(host, a));
    {
        ProblemChange change(openProblem());
        change.lists().AYMLIST[0][YMPRICE] = num("9.990");
    }
    openProblem().markUnstored(ProblemPart::Ingredients);
    host.log.clear();
    messages.answer(MessageAnswer::Yes);
    ASSERT_TRUE(DOOPENFILE(host, b));
    EXPECT_EQ(host.log.first(), QStringLiteral("WHOCHANGES"));
    EXPECT_TRUE(host.log.contains(QStringLiteral("closeEditors")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Uyarı..."));
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("A.VKD dosyasındaki veriler değişmiş.\n\nDeğişiklikleri kaydetmek istiyor musunuz?"));
    EXPECT_EQ(openPath(), b);
    EXPECT_EQ(openProblem().AYMADLARI().size(), 3); // none of A's rows reached B
    ASSERT_TRUE(DOOPENFILE(host, a));
    EXPECT_EQ(openProblem().AYMLIST()[0][YMPRICE], num("9.990"));
}

TEST_F(FileCommands, AnEditorThatRefusesToCloseStopsOpenCloseAndNew)
{
    const QString a = env.path("A.VKD"), b = env.path("B.VKD");
    makeProblem(a, 2);
    makeProblem(b, 2);
    ASSERT_TRUE(DOOPENFILE(host, a));
    host.editorsClose = false;
    EXPECT_FALSE(DOOPENFILE(host, b));
    EXPECT_FALSE(FILECLOSE(host));
    host.newName = QStringLiteral("A");
    messages.answer(MessageAnswer::Yes);
    YENIDOSYAGIR(host);
    EXPECT_EQ(openPath(), a);
    EXPECT_EQ(test::readTable(a).size(), test::readTable(b).size()); // A was not replaced
    EXPECT_EQ(messages.unexpectedQuestions(), 0);
}

TEST_F(FileCommands, AFailedSaveIsToldAndNothingIsDiscardedAfterIt)
{
    const QString a = env.path("A.VKD"), b = env.path("B.VKD");
    makeProblem(a, 2);
    makeProblem(b, 2);
    ASSERT_TRUE(DOOPENFILE(host, a));
    // 86 ingredients cannot be stored: the saver refuses and writes nothing.
    OpenProblem &p = openProblem();
    {
        ProblemChange change(p);
        ProblemLists &l = change.lists();
        for (int i = p.AYMADLARI().size(); i < kMaxIngredients + 1; ++i) {
            l.AYMADLARI << QStringLiteral("EK%1").arg(i);
            l.AYMLIST << Row{QStringLiteral("EK%1").arg(i).leftJustified(25), B11, B11, B11, B11, B11, B11, B11, B11, B11, B11};
            l.AYMSTOK << true;
        }
    }
    p.markUnstored(ProblemPart::Ingredients);
    const QByteArray before = test::fileBytes(a);

    EXPECT_FALSE(KAYDET(host));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Hata..."));
    EXPECT_FALSE(messages.shown()[0].text.isEmpty());
    EXPECT_TRUE(p.LYMDEG());

    messages.clear();
    messages.answer(MessageAnswer::Yes);
    EXPECT_FALSE(FILECLOSE(host));
    messages.answer(MessageAnswer::Yes);
    EXPECT_FALSE(DOOPENFILE(host, b));
    EXPECT_EQ(openPath(), a);
    EXPECT_EQ(p.AYMADLARI().size(), kMaxIngredients + 1);
    EXPECT_TRUE(p.LYMDEG());
    EXPECT_EQ(test::fileBytes(a), before);

    messages.answer(MessageAnswer::No); // only an explicit No discards
    EXPECT_TRUE(FILECLOSE(host));
    EXPECT_FALSE(openProblem().isOpen());
    EXPECT_TRUE(openProblem().AYMADLARI().isEmpty());
}

TEST_F(FileCommands, CloseWithChangesSavesOnYesAndDiscardsOnNo)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    for (MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
        ASSERT_TRUE(DOOPENFILE(host, a));
        const QString price = answer == MessageAnswer::Yes ? num("1.500") : num("7.700");
        {
            ProblemChange change(openProblem());
            change.lists().AYMLIST[1][YMPRICE] = price;
        }
        openProblem().markUnstored(ProblemPart::Ingredients);
        messages.answer(answer);
        EXPECT_TRUE(FILECLOSE(host));
        EXPECT_FALSE(openProblem().isOpen());
        ASSERT_TRUE(DOOPENFILE(host, a));
        EXPECT_EQ(openProblem().AYMLIST()[1][YMPRICE], num("1.500"));
        ASSERT_TRUE(FILECLOSE(host));
    }
}

// Cancel (Escape, the box's close button) stops the close before anything changes: the problem,
// its changes and its editors stay; open and new stop the same way.
TEST_F(FileCommands, CancelOnTheCloseQuestionKeepsTheProblemAndItsEditors)
{
    const QString a = env.path("A.VKD"), b = env.path("B.VKD");
    makeProblem(a, 2);
    makeProblem(b, 3);
    ASSERT_TRUE(DOOPENFILE(host, a));
    const QByteArray before = test::fileBytes(a);
    {
        ProblemChange change(openProblem());
        change.lists().AYMLIST[1][YMPRICE] = num("7.700");
    }
    openProblem().markUnstored(ProblemPart::Ingredients);
    host.log.clear();
    messages.answer(MessageAnswer::Cancel);
    EXPECT_FALSE(FILECLOSE(host));
    messages.answer(MessageAnswer::Cancel);
    EXPECT_FALSE(DOOPENFILE(host, b));
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].style, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_FALSE(host.log.contains(QStringLiteral("closeEditors")));
    EXPECT_EQ(openPath(), a);
    EXPECT_EQ(openProblem().AYMLIST()[1][YMPRICE], num("7.700"));
    EXPECT_TRUE(openProblem().LYMDEG());
    EXPECT_EQ(test::fileBytes(a), before);
    EXPECT_EQ(messages.unexpectedQuestions(), 0);
}

TEST_F(FileCommands, NewMakesASafeNameAndStoresTheDefaultParameters)
{
    struct Row
    {
        QString typed;
        QString file;
    };
    const Row rows[] = {
        {QStringLiteral("deneme.vkd"), QStringLiteral("deneme.VKD")},
        {QStringLiteral(" a/b.c "), QStringLiteral("a_b_c.VKD")},
    };
    for (const Row &r : rows) {
        host.newName = r.typed;
        YENIDOSYAGIR(host);
        const QString path = env.path(r.file);
        ASSERT_EQ(openPath(), path) << r.typed.toStdString();
        EXPECT_EQ(host.caption, QStringLiteral("VEXO_Zud 2.6 - ") + r.file);
        EXPECT_FALSE(host.LNEWFILE);
        const QList<Record> recs = test::readTable(path);
        ASSERT_EQ(recs.size(), 3);
        EXPECT_EQ(recs[0]["YMBMAT"].toString().trimmed(), kPrmMarker);
        EXPECT_TRUE(recs[1]["YMBMAT"].toString().startsWith(QStringLiteral("K,1000.00,Krş,Kg,")));
        EXPECT_EQ(recs[2]["YMBMAT"].toString().trimmed(), kGrupMarker);
    }
}

TEST_F(FileCommands, NewOverAnExistingFileAsksAndOverTheOpenFileReplacesIt)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    ASSERT_TRUE(DOOPENFILE(host, a));
    openProblem().markUnstored(ProblemPart::Ingredients);
    const QByteArray before = test::fileBytes(a);
    host.newName = QStringLiteral("A");

    messages.answer(MessageAnswer::No);
    YENIDOSYAGIR(host);
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("A.VKD dosyası mevcut!\n\nÜzerine yazılsın mı?"));
    EXPECT_EQ(test::fileBytes(a), before);
    EXPECT_EQ(openPath(), a);
    EXPECT_EQ(openProblem().AYMADLARI().size(), 2);

    messages.clear();
    messages.answer(MessageAnswer::Yes);
    YENIDOSYAGIR(host);
    EXPECT_EQ(messages.shown().size(), 1); // no save question for the replaced file
    EXPECT_EQ(openPath(), a);
    EXPECT_TRUE(openProblem().AYMADLARI().isEmpty());
    EXPECT_EQ(test::readTable(a).size(), 3);
}

TEST_F(FileCommands, SaveCommitsTheEditorsFirst)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    ASSERT_TRUE(DOOPENFILE(host, a));
    host.log.clear();
    EXPECT_TRUE(KAYDET(host));
    EXPECT_EQ(host.log, QStringList{"WHOCHANGES"});
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(FileCommands, SaveAsExportsOrMovesOnAndNeverOverwritesTheOpenFile)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    ASSERT_TRUE(DOOPENFILE(host, a));
    const QString caption = host.caption;
    const int records = test::readTable(a).size();

    // Cancelled, and onto the open file (the extension typed in small letters).
    EXPECT_FALSE(FKAYDET(host));
    EXPECT_EQ(host.status, QStringLiteral("Geçerli dosya adı girilmedi..."));
    dialogs.answer(env.path("A.vkd"));
    EXPECT_FALSE(FKAYDET(host));
    EXPECT_EQ(host.status, QStringLiteral("Açık dosyayı kendi üzerine kaydetme teşbbüsü..."));
    EXPECT_EQ(dialogs.lastInitialPath(), a);
    EXPECT_EQ(dialogs.lastFilters(), (QStringList{"VEXO_Zud Veri Dosyası (*.VKD)", "VEXO_Pro Veri Dosyası (*.VVD)"}));

    // ".VVD": an export; the open file and the caption stay.
    dialogs.answer(env.path("KOPYA"));
    dialogs.answerFilter(2);
    ASSERT_TRUE(FKAYDET(host));
    EXPECT_EQ(host.status, QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
    EXPECT_EQ(openPath(), a);
    EXPECT_EQ(host.caption, caption);
    EXPECT_EQ(test::readTable(env.path("KOPYA.VVD")).size(), records);

    // An existing target is replaced only on Yes, with the stop icon.
    const QByteArray exported = test::fileBytes(env.path("KOPYA.VVD"));
    dialogs.answer(env.path("KOPYA.VVD"));
    dialogs.answerFilter(2);
    messages.answer(MessageAnswer::No);
    EXPECT_FALSE(FKAYDET(host));
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("KOPYA.VVD Dosyası mevcut!\n\nÜzerine yazılsın mı?"));
    EXPECT_EQ(messages.shown().last().icon(), unsigned(MB_ICONSTOP));
    EXPECT_EQ(test::fileBytes(env.path("KOPYA.VVD")), exported);

    // ".VKD": the new file becomes the open problem.
    dialogs.answer(env.path("YENI.VKD"));
    ASSERT_TRUE(FKAYDET(host));
    EXPECT_EQ(openPath(), env.path("YENI.VKD"));
    EXPECT_EQ(host.caption, QStringLiteral("VEXO_Zud 2.6 - YENI.VKD"));
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(QDir(env.path(".")).entryList(QDir::Hidden | QDir::Files).filter(QLatin1String(kOwnTempMarker)), QStringList());
}

// "Farklı Kaydet" after a change: the open file stays byte for byte as it is on disk and the change
// goes into the new file only. A ".VKD" becomes the open problem with nothing left unsaved; after an
// export (".VVD") the open problem keeps its unsaved change and its dirty mark.
TEST_F(FileCommands, SaveAsPutsTheChangeIntoTheNewFileOnlyAndLeavesTheOpenFileAsItIs)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    for (const bool vkd : {false, true}) {
        SCOPED_TRACE(vkd ? "VKD" : "VVD");
        ASSERT_TRUE(DOOPENFILE(host, a));
        const QByteArray original = test::fileBytes(a);
        OpenProblem &p = openProblem();
        {
            ProblemChange change(p);
            change.lists().AYMLIST[0][1] = num("0.433");
        }
        p.markUnstored(ProblemPart::Ingredients);
        const QString target = env.path(vkd ? "YENI.VKD" : "KOPYA.VVD");
        dialogs.answer(target);
        dialogs.answerFilter(vkd ? 1 : 2);
        ASSERT_TRUE(FKAYDET(host));
        EXPECT_EQ(test::fileBytes(a), original) << "the open file is left as it is";
        EXPECT_TRUE(test::fileBytes(target).contains("0.433")) << "the new file holds the change";
        EXPECT_EQ(openPath(), vkd ? target : a);
        EXPECT_EQ(p.AYMLIST()[0][1], num("0.433"));
        EXPECT_EQ(p.LYMDEG(), !vkd);
        EXPECT_EQ(p.anyChanged(), !vkd);
        p.markStored();
        ASSERT_TRUE(FILECLOSE(host));
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

// An export stores the problem in another file only: what the open one's load changed (units it
// converted) is still unsaved there, and the save question still says why.
TEST_F(FileCommands, AnExportKeepsWhatTheLoadChangedUnsavedAndSaysWhy)
{
    const QString a = env.path("BIRIM.VKD");
    test::writeProblemFile(a, {{{"YMADI", "MISIR"}, {"YMSTOKVY", true}, {"BMADI", "ME_KA"}, {"BMBIRIM", "kcal/kg"},
                                {"BMALTLIM", num("2850.0000")}, {"BMADIA", "ME_KA"}, {"BMADIB", "HP"},
                                {"OALTLIM", num("1.0000")}, {"YMBMAT", num("3100.0000") + ","}},
                               {{"BMADI", "HP"}, {"BMBIRIM", "%"}, {"YMBMAT", num("8.5000") + ","}},
                               {{"YMBMAT", kPrmMarker}},
                               {{"YMBMAT", "K,1000.00,TL,Kg," + QString(40, u' ') + u',' + QString(40, u' ') + u','
                                               + QString(40, u' ') + u',' + B11 + u','}}});
    ASSERT_TRUE(DOOPENFILE(host, a));
    OpenProblem &p = openProblem();
    const ProblemParts converted = p.changedParts();
    const QString why = p.loadChanges();
    ASSERT_NE(converted, ProblemParts());
    ASSERT_FALSE(why.isEmpty());

    dialogs.answer(env.path("KOPYA.VVD"));
    dialogs.answerFilter(2);
    ASSERT_TRUE(FKAYDET(host));
    EXPECT_EQ(p.changedParts(), converted);
    EXPECT_EQ(p.loadChanges(), why);

    // Saved into its own file, nothing is left and the question has nothing to explain.
    ASSERT_TRUE(PROBDBFUPDATE());
    EXPECT_FALSE(p.anyChanged());
    EXPECT_TRUE(p.loadChanges().isEmpty());
    ASSERT_TRUE(FILECLOSE(host));
}

// An older file's parameter list of four or seven entries is completed by every save. An export
// (a save into another table) completes it too, which changes nothing a save of the open file
// would store: closing the untouched problem afterwards asks nothing.
TEST_F(FileCommands, AnExportOfAnOlderParameterListLeavesTheProblemUntouched)
{
    const QString four = QStringLiteral("K,1000.00,TL,Kg,");
    const QString seven = four + QString(40, u' ') + u',' + QString(40, u' ') + u',' + QString(40, u' ') + u',';
    for (const QString &parameters : {four, seven}) {
        SCOPED_TRACE(parameters.size());
        const QString a = env.path("ESKI.VKD");
        QFile::remove(a);
        test::writeProblemFile(a, {{{"YMADI", "MISIR"}, {"YMSTOKVY", true}, {"BMADI", "HP"}, {"BMBIRIM", "%"},
                                    {"BMALTLIM", num("8.0000")}, {"YMBMAT", num("8.5000") + ","}},
                                   {{"YMBMAT", kPrmMarker}},
                                   {{"YMBMAT", parameters}}});
        ASSERT_TRUE(DOOPENFILE(host, a));
        OpenProblem &p = openProblem();
        ASSERT_FALSE(p.anyChanged()) << p.loadChanges().toStdString();

        QFile::remove(env.path("KOPYA.VVD"));
        dialogs.answer(env.path("KOPYA.VVD"));
        dialogs.answerFilter(2);
        ASSERT_TRUE(FKAYDET(host));
        EXPECT_FALSE(p.anyChanged());
        const qsizetype asked = messages.shown().size();
        ASSERT_TRUE(FILECLOSE(host));
        EXPECT_EQ(messages.shown().size(), asked);
    }
}

// Opening a problem (never saving it) changes nothing of the file: its mode, set-group-id bit
// included, and its bytes stay. A file the user protected opens read-only and says so; its save
// offers "Farklı Kaydet" and leaves the file as it is.
TEST_F(FileCommands, OpeningLeavesTheFilesModeAsItWasAndAProtectedFileOpensReadOnly)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    const QByteArray bytes = test::fileBytes(a);
    for (const mode_t mode : {mode_t(0444), mode_t(0400), mode_t(02644), mode_t(0604)}) {
        SCOPED_TRACE(mode);
        messages.clear();
        host.status.clear();
        ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), mode), 0);
        ASSERT_TRUE(DOOPENFILE(host, a));
        const bool protectedByUser = !(mode & S_IWUSR);
        EXPECT_EQ(openProblem().OPROBDBF->isReadOnly(), protectedByUser);
        EXPECT_EQ(modeOf(a), mode);
        if (protectedByUser) {
            EXPECT_EQ(host.status, QStringLiteral("A.VKD dosyası salt okunur açıldı: değişiklikler ancak Farklı "
                                                  "Kaydet ile başka bir adla kaydedilebilir."));
            {
                ProblemChange change(openProblem());
                change.lists().AYMLIST[0][1] = num("0.433");
            }
            openProblem().markUnstored(ProblemPart::Ingredients);
            messages.answer(MessageAnswer::No);
            EXPECT_FALSE(KAYDET(host));
            ASSERT_FALSE(messages.shown().isEmpty());
            EXPECT_TRUE(messages.shown().last().text.contains(QStringLiteral("Farklı Kaydet")))
                << messages.shown().last().text.toStdString();
            openProblem().markStored();
        }
        ASSERT_TRUE(FILECLOSE(host));
        EXPECT_EQ(modeOf(a), mode);
        EXPECT_EQ(test::fileBytes(a), bytes);
    }
}

TEST_F(FileCommands, AnOlderFileConvertsOnceInPlace)
{
    const QString path = env.path("ESKI.VKD");
    DbfStructure older;
    for (const DbfField &f : DATAFILESTRUCT())
        if (f.name != u"YMSTOKVY" && !f.name.endsWith(QStringLiteral("KCOZUM")))
            older.append(f);
    test::writeTable(path, older, {{{"YMADI", "A"}, {"BMADI", "HP"}, {"YMBMAT", num("9.5") + "," + num("1.5") + ","}},
                                   {{"YMADI", "B"}, {"YMBMAT", kPrmMarker}},
                                   {{"YMBMAT", "K,1000.00,Krş,Kg,"}}});
    ASSERT_EQ(fieldCount(path), 20);
    ASSERT_TRUE(DOOPENFILE(host, path));
    EXPECT_EQ(fieldCount(path), 25);
    EXPECT_EQ(openProblem().AYMADLARI(), (QStringList{"A", "B"}));
    EXPECT_TRUE(messages.shown().isEmpty());
    const QByteArray converted = test::fileBytes(path);
    ASSERT_TRUE(FILECLOSE(host));
    ASSERT_TRUE(DOOPENFILE(host, path));
    ASSERT_TRUE(FILECLOSE(host));
    EXPECT_EQ(test::fileBytes(path), converted);
}

// A conversion that cannot finish says why and leaves the older file as it was (or another program's
// file that took its name meanwhile as that program left it). The data root's temporary folder plays
// no part in it: a plain file in its place stops nothing.
TEST_F(FileCommands, AFailedConversionLeavesTheOlderFileAsItWas)
{
    const QString path = env.path("ESKI.VKD");
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    DbfStructure older;
    for (const DbfField &f : DATAFILESTRUCT())
        if (f.name != u"YMSTOKVY")
            older.append(f);
    const auto writeOlder = [&] {
        test::writeTable(path, older, {{{"YMADI", "A"}, {"BMADI", "HP"}, {"YMBMAT", num("9.5") + "," + num("1.5") + ","}},
                                       {{"YMADI", "B"}, {"YMBMAT", kPrmMarker}},
                                       {{"YMBMAT", "K,1000.00,Krş,Kg,"}}});
    };
    QFile block(env.path("Temp_Data"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    const QByteArray otherProgram = "another program's file under the name";
    const struct
    {
        const char *what;
        std::function<void()> before;
        std::function<void()> atTheMoment;
        QString cause;
    } cases[] = {
        {"a folder that takes no new file", [&] { ::chmod(folder.constData(), 0555); }, [] {},
         QStringLiteral("ESKI.VKD dosyası yeni biçime dönüştürülemedi; dosya olduğu gibi kaldı. : %1 klasörüne yeni dosya "
                        "yazılamıyor: bu klasöre ya da dosyaya yazma izniniz yok (")
             .arg(QFile::decodeName(folder))},
        {"the file replaced by another program while it converted", [] {},
         [&] {
             QFile f(path + QStringLiteral(".other"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(otherProgram);
             f.close();
             ASSERT_TRUE(::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path).constData()) == 0);
         },
         QStringLiteral("ESKI.VKD dosyası yeni biçime dönüştürülemedi; dosya olduğu gibi kaldı. : ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (::geteuid() == 0 && QByteArray(c.what).contains("folder"))
            continue; // the superuser writes into any folder
        openProblem().reset();
        messages.clear();
        writeOlder();
        c.before();
        bool replaced = false;
        const ScopedSeam<std::function<void()>> hook(conversionWrittenHook(), [&] {
            c.atTheMoment();
            replaced = true;
        });
        const QByteArray before = test::fileBytes(path);
        EXPECT_FALSE(DOOPENFILE(host, path));
        ::chmod(folder.constData(), 0755);
        ASSERT_EQ(messages.shown().size(), 2) << texts().join(u'\n').toStdString();
        EXPECT_TRUE(messages.shown()[0].text.startsWith(c.cause)) << messages.shown()[0].text.toStdString();
        EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Dosya dönüştürme başarısız..."));
        EXPECT_FALSE(openProblem().isOpen());
        EXPECT_EQ(test::fileBytes(path), replaced ? otherProgram : before);
        QStringList left = QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("ESKI.VKD"));
        left.removeAll(QStringLiteral("Temp_Data"));
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    }
    // With nothing in its way the same file converts, the plain file in the temporary folder's place
    // notwithstanding.
    messages.clear();
    writeOlder();
    ASSERT_TRUE(DOOPENFILE(host, path)) << texts().join(u'\n').toStdString();
    EXPECT_EQ(fieldCount(path), 25);
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace

namespace {

TEST_F(FileCommands, FailuresFromTheTableOnLeaveNoProblemOpen)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    const QString broken = env.path("BOZUK.VKD");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no table");
    }
    const QString good = env.path("B.VKD");
    makeProblem(good, 2);
    struct Row
    {
        const char *name;
        QString path;
        bool fromReference;
        bool messageShown;
    };
    const Row rows[] = {
        {"table cannot be opened", broken, false, true},
        {"loader failed (reference tables missing)", good, true, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        appGlobals().LRMDENOKU = false;
        ASSERT_TRUE(DOOPENFILE(host, a));
        appGlobals().LRMDENOKU = r.fromReference;
        messages.clear();
        host.caption = QStringLiteral("unchanged");
        EXPECT_FALSE(DOOPENFILE(host, r.path));
        EXPECT_EQ(!messages.shown().isEmpty(), r.messageShown);
        EXPECT_FALSE(openProblem().isOpen());
        EXPECT_TRUE(openProblem().AYMADLARI().isEmpty());
        EXPECT_EQ(host.log.last(), QStringLiteral("MI_ENADISABLE"));
    }
    appGlobals().LRMDENOKU = false;
}

TEST_F(FileCommands, NewWhoseTableCannotBeCreatedChangesNothing)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    ASSERT_TRUE(DOOPENFILE(host, a));
    appGlobals().CVERIDIZIN = env.path("yok/olmayan");
    host.newName = QStringLiteral("YENI");
    YENIDOSYAGIR(host);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("YENI.VKD dosyası oluşturulamadı... : ")
                                                    + env.path("yok/olmayan")
                                                    + QStringLiteral(" klasörüne yeni dosya yazılamıyor: klasör yok (")))
        << messages.shown()[0].text.toStdString();
    EXPECT_EQ(openPath(), a);
    EXPECT_FALSE(host.LNEWFILE);
}

} // namespace

namespace {

// Dosya > Yeni while the open problem has changes, abandoned on the save question (Cancel), or on a
// save that fails: no empty problem file is left behind, an existing file of that name stays as it
// was, and the open problem stays open with its changes.
TEST_F(FileCommands, NewAbandonedOnTheSaveQuestionLeavesNoFileBehind)
{
    const QString a = env.path("A.VKD");
    const QString existing = env.path("VAR.VKD");
    makeProblem(a, 2);
    makeProblem(existing, 3);
    const QByteArray existingBytes = test::fileBytes(existing);
    const struct
    {
        const char *what;
        QString name;
        QList<MessageAnswer> answers;
    } cases[] = {
        {"a new name, cancelled", QStringLiteral("YENI"), {MessageAnswer::Cancel}},
        {"an existing name, overwrite, cancelled", QStringLiteral("VAR"), {MessageAnswer::Yes, MessageAnswer::Cancel}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(DOOPENFILE(host, a)) << c.what;
        openProblem().markUnstored(ProblemPart::Ingredients);
        messages.clear();
        for (MessageAnswer answer : c.answers)
            messages.answer(answer);
        host.newName = c.name;
        YENIDOSYAGIR(host);
        EXPECT_EQ(messages.pendingAnswers(), 0) << c.what;
        EXPECT_FALSE(QFileInfo::exists(env.path("YENI.VKD"))) << c.what << ": an empty problem file was left";
        EXPECT_EQ(test::fileBytes(existing), existingBytes) << c.what;
        EXPECT_EQ(openPath(), a) << c.what;
        EXPECT_TRUE(openProblem().LYMDEG()) << c.what;
        EXPECT_FALSE(host.LNEWFILE) << c.what;
        openProblem().markStored(ProblemPart::Ingredients);
        ASSERT_TRUE(FILECLOSE(host));
    }
}

} // namespace

namespace {

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// "Farklı Kaydet" with a name that differs from an existing file's only in letter case (the Turkish
// letters included) asks about that file: No leaves it and writes nothing, Yes replaces it under its
// own name; no second file of the same name is ever written beside it.
TEST_F(FileCommands, SaveAsANameDifferingOnlyInCaseIsThatFile)
{
    const struct
    {
        const char *existing;
        const char *typed;
        int filter;
    } cases[] = {
        {"deneme.vkd", "deneme", 1},       {"Deneme.VKD", "DENEME.vkd", 1}, {"kılıç.vkd", "KILIÇ", 1},
        {"bilgi.vkd", "BİLGİ", 1},         {"BILGI.VKD", "bilgi", 1},       {"çiğ.VKD", "ÇİĞ.vkd", 1},
        {"şeker.vvd", "ŞEKER", 2},         {"Öğün.Vvd", "öğün.VVD", 2},
    };
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.existing) + " typed as " + c.typed);
        const QString existing = env.path(QString::fromUtf8(c.existing));
        makeProblem(existing, 1);
        ASSERT_TRUE(DOOPENFILE(host, a));
        const QByteArray before = test::fileBytes(existing);
        const QStringList entries = folderEntries(env.path(QStringLiteral(".")));

        dialogs.answer(env.path(QString::fromUtf8(c.typed)));
        dialogs.answerFilter(c.filter);
        messages.answer(MessageAnswer::No);
        EXPECT_FALSE(FKAYDET(host));
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.shown().last().text,
                  QString::fromUtf8(c.existing) + QStringLiteral(" Dosyası mevcut!\n\nÜzerine yazılsın mı?"));
        EXPECT_EQ(test::fileBytes(existing), before);
        EXPECT_EQ(folderEntries(env.path(QStringLiteral("."))), entries);
        EXPECT_EQ(openPath(), a);

        dialogs.answer(env.path(QString::fromUtf8(c.typed)));
        dialogs.answerFilter(c.filter);
        messages.answer(MessageAnswer::Yes);
        ASSERT_TRUE(FKAYDET(host));
        EXPECT_EQ(host.status, QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
        EXPECT_EQ(folderEntries(env.path(QStringLiteral("."))), entries);
        EXPECT_EQ(test::readTable(existing).size(), test::readTable(a).size()) << "the problem went into that file";
        if (c.filter == 1) {
            EXPECT_EQ(openPath(), existing);
        }
        ASSERT_TRUE(FILECLOSE(host));
        ASSERT_TRUE(QFile::remove(existing));
    }
}

// Only what really is the open file is refused; a typed name that the safe name turned into another
// file's is told with the name that was made of it.
TEST_F(FileCommands, SaveAsRefusesOnlyTheOpenFileAndSaysWhatNameWasMade)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    ASSERT_TRUE(DOOPENFILE(host, a));
    const QByteArray original = test::fileBytes(a);
    // Exports (".VVD") leave the open file open for the next case; ".VKD" names may be the open file.
    const struct
    {
        const char *typed;
        int filter;
        const char *made; // nullptr: refused as the open file
        const char *status;
    } cases[] = {
        {"a.b.c", 2, "A_B_C.VVD", "Dosya başarıyla farklı kaydedildi... (yazılan \"a.b.c\" adından A_B_C.VVD yapıldı)"},
        {"yeni ürün", 2, "YENİ ÜRÜN.VVD", "Dosya başarıyla farklı kaydedildi..."},
        {"a:b", 2, "A_B.VVD", "Dosya başarıyla farklı kaydedildi... (yazılan \"a:b\" adından A_B.VVD yapıldı)"},
        {"a", 1, nullptr, "Açık dosyayı kendi üzerine kaydetme teşbbüsü..."},
        {"a.vkd", 1, nullptr, "Açık dosyayı kendi üzerine kaydetme teşbbüsü..."},
        {"a.txt", 1, nullptr, "Açık dosyayı kendi üzerine kaydetme teşbbüsü... (yazılan \"a.txt\" adından A.VKD yapıldı)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.answer(env.path(QString::fromUtf8(c.typed)));
        dialogs.answerFilter(c.filter);
        host.status.clear();
        EXPECT_EQ(FKAYDET(host), c.made != nullptr);
        EXPECT_EQ(host.status, QString::fromUtf8(c.status));
        if (c.made) {
            const QString made = env.path(QString::fromUtf8(c.made));
            EXPECT_TRUE(QFileInfo::exists(made)) << made.toStdString();
            EXPECT_TRUE(QFile::remove(made));
        }
        EXPECT_EQ(test::fileBytes(a), original);
        EXPECT_EQ(openPath(), a);
    }
    EXPECT_EQ(folderEntries(env.path(QStringLiteral("."))), QStringList{QStringLiteral("A.VKD")});
    EXPECT_TRUE(messages.shown().isEmpty());
}

// A name longer than the file system allows (in bytes of its encoding: a Turkish letter takes two;
// a problem file's name leaves room for two temporaries of the program's beside it) is told as too
// long, by "Farklı Kaydet" and by "Yeni", and nothing is written; the longest name that fits is written.
TEST_F(FileCommands, ANameLongerThanTheSystemAllowsIsToldAsTooLong)
{
    const QString a = env.path("A.VKD");
    makeProblem(a, 2);
    ASSERT_TRUE(DOOPENFILE(host, a));
    const QString tooLong = QString(109, u'Ş');                     // 218 bytes: 222 with ".VKD"
    const QString longest = QStringLiteral("A") + QString(108, u'Ş'); // 217 bytes: 221 with ".VKD"
    const QString told = tooLong + QStringLiteral(".VKD dosyası oluşturulamadı... : dosya adı çok uzun: 222 bayt; bu "
                                                  "klasörde bir dosya adı en çok 221 bayt olabilir");
    dialogs.answer(env.path(tooLong));
    EXPECT_FALSE(FKAYDET(host));
    host.newName = tooLong;
    YENIDOSYAGIR(host);
    EXPECT_EQ(texts(), (QStringList{told, told}));
    EXPECT_EQ(folderEntries(env.path(QStringLiteral("."))), QStringList{QStringLiteral("A.VKD")});
    EXPECT_EQ(openPath(), a);

    dialogs.answer(env.path(longest.toLower()));
    ASSERT_TRUE(FKAYDET(host));
    EXPECT_EQ(openPath(), env.path(longest + QStringLiteral(".VKD")));
    const QString newName = QStringLiteral("İ") + QString(107, u'Ş') + QStringLiteral("B"); // 217 bytes as well
    host.newName = newName;
    YENIDOSYAGIR(host);
    EXPECT_EQ(openPath(), env.path(newName + QStringLiteral(".VKD")));
    EXPECT_EQ(texts().size(), 2);
}

// "Yeni" with a name that differs from an existing file's only in letter case asks about that file:
// No leaves it as it was (it was emptied without a word before), Yes makes it the new empty problem
// under its own name.
TEST_F(FileCommands, NewWithANameDifferingOnlyInCaseAsksAboutThatFile)
{
    const QString existing = env.path("DENEME.VKD");
    makeProblem(existing, 2);
    const QByteArray before = test::fileBytes(existing);
    host.newName = QStringLiteral("deneme");
    messages.answer(MessageAnswer::No);
    YENIDOSYAGIR(host);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("DENEME.VKD dosyası mevcut!\n\nÜzerine yazılsın mı?")});
    EXPECT_EQ(test::fileBytes(existing), before);
    EXPECT_EQ(folderEntries(env.path(QStringLiteral("."))), QStringList{QStringLiteral("DENEME.VKD")});
    EXPECT_FALSE(openProblem().isOpen());

    messages.answer(MessageAnswer::Yes);
    YENIDOSYAGIR(host);
    EXPECT_EQ(openPath(), existing);
    EXPECT_EQ(folderEntries(env.path(QStringLiteral("."))), QStringList{QStringLiteral("DENEME.VKD")});
    EXPECT_EQ(test::readTable(existing).size(), 3);

    // Two files that differ only in case: the name fits both, and the user is told so.
    ASSERT_TRUE(FILECLOSE(host));
    ASSERT_TRUE(QFile::copy(existing, env.path("Deneme.vkd")));
    messages.clear();
    host.newName = QStringLiteral("deneme");
    YENIDOSYAGIR(host);
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "deneme.VKD adına, harflerinin büyüklüğü dışında aynı adlı birden çok dosya uyuyor "
                           "(DENEME.VKD, Deneme.vkd); dosya adını bunlardan biri gibi yazınız.")});
}

// "Farklı Kaydet" (.VKD) and an export (.VVD) onto a name that is a link to a problem kept in another
// folder, the link in a plain folder and in a sticky one everybody may write. The user's own link
// stays a link and the problem it names is replaced by the saved one, keeping its mode, owner and
// group; another user's link in the sticky folder is not followed: refused in words naming the link,
// the problem it names left as it was. Before, the link itself was replaced by a new file and the
// problem it names kept its old contents.
TEST_F(FileCommands, SaveAsAndExportOntoALinkWriteIntoTheProblemItNames)
{
    const QString a = env.path("A.VKD");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    for (const test::LinkShape &shape : test::linkShapes()) {
        for (const bool vkd : {true, false}) {
            SCOPED_TRACE(std::string(shape.what) + (vkd ? ", Farklı Kaydet" : ", an export"));
            const bool followed = shape.followed();
            if (!shape.possible())
                continue;
            const QString name = vkd ? QStringLiteral("Q.VKD") : QStringLiteral("Q.VVD");
            const QString file = QDir(elsewhere.path()).filePath(name);
            QFile::remove(file);
            makeProblem(file, 1);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
            if (::geteuid() == 0) { // the problem another user's, as a shared one is
                ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
            }
            struct stat was = {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &was), 0);
            const QByteArray old = test::fileBytes(file);
            const QString links = env.path("Baglar");
            QDir(links).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(links));
            const QString link = QDir(links).filePath(name);
            ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
            if (!followed) {
                ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), shape.linkOwner, shape.linkOwner), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(links).constData(), shape.folderMode), 0);

            QFile::remove(a);
            makeProblem(a, 2);
            ASSERT_TRUE(DOOPENFILE(host, a));
            messages.clear();
            host.status.clear();
            dialogs.answer(link);
            dialogs.answerFilter(vkd ? 1 : 2);
            messages.answer(MessageAnswer::Yes); // replace the file the name holds
            EXPECT_EQ(FKAYDET(host), followed);
            EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file of its own";
            EXPECT_EQ(QFile::symLinkTarget(link), file);
            struct stat now = {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &now), 0);
            EXPECT_EQ(now.st_mode & 07777, was.st_mode & 07777);
            EXPECT_EQ(now.st_uid, was.st_uid);
            EXPECT_EQ(now.st_gid, was.st_gid);
            if (followed) {
                EXPECT_EQ(host.status, QStringLiteral("Dosya başarıyla farklı kaydedildi..."));
                EXPECT_EQ(test::readTable(file).size(), test::readTable(a).size()) << "the problem saved into it";
                EXPECT_EQ(openPath(), vkd ? link : a);
                EXPECT_EQ(QDir(links).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
            } else {
                EXPECT_EQ(test::fileBytes(file), old);
                ASSERT_FALSE(messages.shown().isEmpty());
                const QString told = messages.shown().last().text;
                EXPECT_TRUE(told.contains(QStringLiteral("başka bir kullanıcının (4242) bağlantısı (symlink)"))) << told.toStdString();
                EXPECT_TRUE(told.contains(QStringLiteral("hiçbir dosyaya yazılmadı"))) << told.toStdString();
                EXPECT_EQ(openPath(), a);
            }
            EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name})
                << "something left beside the problem";
            ASSERT_TRUE(FILECLOSE(host));
            QFile::remove(file);
            ::chmod(QFile::encodeName(links).constData(), 0755);
        }
    }
}

// "Yeni" with the name of a link to a problem kept in another folder: answered Yes, the link stays a
// link and the problem it names is the new empty one, opened under the link's name. Another user's
// link in a sticky folder everybody may write is not followed: the making says why in words, and
// neither the link nor the problem it names is touched. Before, the link was deleted and a new file
// made in its place, the linked problem left as it was.
TEST_F(FileCommands, NewOntoALinkMakesTheProblemItNamesAnew)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another user's link in a sticky folder" : "the user's link");
        if (another && ::geteuid() != 0)
            continue; // giving a link to another user needs the superuser
        const QString file = QDir(elsewhere.path()).filePath(QStringLiteral("Q.VKD"));
        makeProblem(file, 2);
        const QByteArray old = test::fileBytes(file);
        const QString link = env.path("Q.VKD");
        QFile::remove(link);
        ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
        const QString folder = QFileInfo(link).absolutePath();
        if (another) {
            ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 4242, 4242), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
        }
        messages.clear();
        host.newName = QStringLiteral("Q");
        messages.answer(MessageAnswer::Yes);
        YENIDOSYAGIR(host);
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file of its own";
        EXPECT_EQ(QFile::symLinkTarget(link), file);
        if (another) {
            EXPECT_EQ(test::fileBytes(file), old);
            EXPECT_FALSE(openProblem().isOpen());
            ASSERT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
            EXPECT_TRUE(texts()[1].startsWith(QStringLiteral("Q.VKD dosyası oluşturulamadı... : "))) << texts()[1].toStdString();
            EXPECT_TRUE(texts()[1].contains(QStringLiteral("başka bir kullanıcının (4242) bağlantısı"))) << texts()[1].toStdString();
        } else {
            EXPECT_EQ(openPath(), link);
            EXPECT_EQ(test::readTable(file).size(), 3) << "the new empty problem";
            EXPECT_TRUE(openProblem().AYMADLARI().isEmpty());
            ASSERT_TRUE(FILECLOSE(host));
        }
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Q.VKD"});
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

namespace {

// Where a replaced problem lives and what a new one must keep of it: a problem kept in another
// folder, named here directly or through a link, with the rights `share` gives it.
struct ReplacedProblem
{
    const char *what;
    bool throughLink;
    std::function<bool(const QString &file)> share;
};

QList<ReplacedProblem> replacedProblems()
{
    const auto mode = [](mode_t m) {
        return [m](const QString &file) { return ::chmod(QFile::encodeName(file).constData(), m) == 0; };
    };
    return {
        {"a problem shared with a colleague", false, test::shareWithColleague},
        {"a problem shared with a colleague, through a link", true, test::shareWithColleague},
        {"a private problem (0600)", false, mode(0600)},
        {"a private problem (0600), through a link", true, mode(0600)},
        {"a problem marked read-only (0444), through a link", true, mode(0444)},
    };
}

// Makes a problem of two ingredients where a shape says: at `file` in another folder, reached from
// `name` through a link, or at `name` itself; answers the file that holds it, with the shape's rights
// (empty where any step failed).
QString placeProblem(const ReplacedProblem &shape, const QString &file, const QString &name)
{
    QFile::remove(file);
    QFile::remove(name);
    const QString kept = shape.throughLink ? file : name;
    makeProblem(kept, 2);
    if (shape.throughLink
        && ::symlink(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) != 0)
        return {};
    return shape.share(kept) ? kept : QString();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// "Yeni" over an existing problem, answered Yes: the new empty problem is written into the file the
// name (or its link) leads to, which keeps its owner, group, mode, access-control list and attribute
// (the read-only mark taken off, as it always was), and nothing is told beyond the question. Before,
// the file was deleted and made again: the user's own group and the umask's mode, the list and the
// attribute gone.
TEST_F(FileCommands, NewOverAProblemKeepsItsRightsAndItsLink)
{
    if (const QString missing = test::fileSharingMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    for (const ReplacedProblem &shape : replacedProblems()) {
        SCOPED_TRACE(shape.what);
        const QString file = QDir(elsewhere.path()).filePath(QStringLiteral("Q.VKD"));
        const QString name = env.path("Q.VKD");
        const QString kept = placeProblem(shape, file, name);
        ASSERT_FALSE(kept.isEmpty());
        test::FileRights before = test::fileRightsOf(kept);
        if (!(before.mode & S_IWUSR)) { // the read-only mark goes
            before.mode |= S_IWUSR;
            before.acl.replace(QStringLiteral("user::r--"), QStringLiteral("user::rw-"));
        }
        const int old = ::open(QFile::encodeName(kept).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(old, 0);
        messages.clear();
        host.newName = QStringLiteral("Q");
        messages.answer(MessageAnswer::Yes);
        YENIDOSYAGIR(host);
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Q.VKD dosyası mevcut!\n\nÜzerine yazılsın mı?")});
        EXPECT_EQ(openPath(), name);
        EXPECT_EQ(test::readTable(kept).size(), 3) << "the new empty problem";
        EXPECT_EQ(test::fileRightsOf(kept), before);
        struct stat was = {};
        struct stat now = {};
        ASSERT_EQ(::fstat(old, &was), 0);
        ::close(old);
        ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &now), 0);
        EXPECT_NE(now.st_ino, was.st_ino) << "not written anew";
        if (shape.throughLink) {
            EXPECT_EQ(QFile::symLinkTarget(name), file);
        }
        EXPECT_EQ(entriesOf(elsewhere.path()), (shape.throughLink ? QStringList{"Q.VKD"} : QStringList{}));
        ASSERT_TRUE(FILECLOSE(host));
    }
}

// "Yeni" over an existing problem whose new file cannot be written whole (a full disk): the old
// problem stays byte for byte, with its read-only mark where it had one, and the link stays; the
// making is told with the file and the cause. Before, the old file was deleted first, and neither
// was left.
TEST_F(FileCommands, NewWhoseMakingFailsLeavesTheOldProblem)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    for (const ReplacedProblem &shape : replacedProblems()) {
        SCOPED_TRACE(shape.what);
        const QString file = QDir(elsewhere.path()).filePath(QStringLiteral("Q.VKD"));
        const QString name = env.path("Q.VKD");
        const QString kept = placeProblem(shape, file, name);
        ASSERT_FALSE(kept.isEmpty());
        const QByteArray old = test::fileBytes(kept);
        const mode_t mode = modeOf(kept);
        messages.clear();
        host.newName = QStringLiteral("Q");
        messages.answer(MessageAnswer::Yes);
        failWriteOnce(1, ENOSPC);
        YENIDOSYAGIR(host);
        failWriteOnce(0, 0);
        EXPECT_EQ(test::fileBytes(kept), old);
        EXPECT_EQ(modeOf(kept), mode);
        ASSERT_EQ(texts().size(), 2) << texts().join(u'|').toStdString();
        EXPECT_TRUE(texts()[1].startsWith(QStringLiteral("Q.VKD dosyası oluşturulamadı... : "))) << texts()[1].toStdString();
        EXPECT_TRUE(texts()[1].contains(writeFailureCause(ENOSPC))) << texts()[1].toStdString();
        // The folder named is the one that refused: where the link leads.
        EXPECT_TRUE(texts()[1].contains(QDir::toNativeSeparators(QFileInfo(kept).absolutePath()) + QStringLiteral(" klasörüne")))
            << texts()[1].toStdString();
        EXPECT_FALSE(openProblem().isOpen());
        if (shape.throughLink) {
            EXPECT_EQ(QFile::symLinkTarget(name), file);
        }
        EXPECT_EQ(entriesOf(elsewhere.path()), (shape.throughLink ? QStringList{"Q.VKD"} : QStringList{}));
        ::chmod(QFile::encodeName(kept).constData(), 0644);
    }
}

namespace {

// A problem road that writes through a link, started on the link env/Q.VKD to elsewhere/Q.VKD.
struct LinkedProblemRoad
{
    const char *what;
    // The records of the whole new file an earlier step of the road made before the failing one (-1:
    // the road writes one file only): "Yeni" makes the empty problem, then saves its parameters.
    int madeBefore;
    std::function<void(FakeHost &, test::ScriptedMessages &, test::ScriptedFileDialogs &, const QString &link)> prepare;
    std::function<void(FakeHost &)> run;
};

QList<LinkedProblemRoad> linkedProblemRoads(const QString &other)
{
    return {
        {"Yeni over the linked problem", 0,
         [](FakeHost &host, test::ScriptedMessages &messages, test::ScriptedFileDialogs &, const QString &) {
             host.newName = QStringLiteral("Q");
             messages.answer(MessageAnswer::Yes);
         },
         [](FakeHost &host) { YENIDOSYAGIR(host); }},
        {"Farklı Kaydet onto the link", -1,
         [other](FakeHost &host, test::ScriptedMessages &messages, test::ScriptedFileDialogs &dialogs, const QString &link) {
             ASSERT_TRUE(DOOPENFILE(host, other));
             dialogs.answer(link);
             dialogs.answerFilter(1);
             messages.answer(MessageAnswer::Yes);
         },
         [](FakeHost &host) { (void)FKAYDET(host); }},
        {"Kaydet of the problem opened through the link", -1,
         [](FakeHost &host, test::ScriptedMessages &, test::ScriptedFileDialogs &, const QString &link) {
             ASSERT_TRUE(DOOPENFILE(host, link));
             {
                 ProblemChange change(openProblem());
                 change.lists().APARMLIST[1] = QStringLiteral("2000.00");
             }
             openProblem().markUnstored();
         },
         [](FakeHost &host) { (void)KAYDET(host); }},
    };
}

} // namespace

// Each problem road through a link, with each look on the way to the file failing in turn (a name's
// status, the link's folder, the link's text): the road is refused with the file and the system's
// cause, never as "another program changed it"; the link stays, the problem it names keeps its bytes
// and nothing is left beside it. Before, "Yeni" and "Farklı Kaydet" put a file of their own under the
// link's name and said all went well, and the save blamed another program.
TEST_F(FileCommands, ALookThatFailsOnTheWayStopsEveryProblemRoad)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString file = QDir(elsewhere.path()).filePath(QStringLiteral("Q.VKD"));
    const QString link = env.path("Q.VKD");
    const QString other = env.path("A.VKD");
    makeProblem(other, 3);
    for (const LinkedProblemRoad &road : linkedProblemRoads(other)) {
        SCOPED_TRACE(road.what);
        QByteArray old;
        const auto prepare = [&] {
            openProblem().reset();
            QFile::remove(file);
            QFile::remove(link);
            makeProblem(file, 2);
            old = test::fileBytes(file);
            ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
            messages.clear();
            road.prepare(host, messages, dialogs, link);
        };
        const auto job = [&] { road.run(host); };
        const qint64 looks = test::looksOf(prepare, job);
        ASSERT_NE(test::fileBytes(file), old) << "the road wrote nothing undisturbed";
        ASSERT_GT(looks, 0);
        test::eachLookFailing(looks, prepare, job, [&](const test::LookFault &fault) {
            SCOPED_TRACE(fault.trace());
            EXPECT_TRUE(test::toldWithLookCause(texts(), QStringLiteral("Q.VKD"), fault.error)) << texts().join(u'|').toStdString();
            EXPECT_FALSE(texts().join(u'|').contains(QStringLiteral("başka bir program"))) << texts().join(u'|').toStdString();
            EXPECT_EQ(QFile::symLinkTarget(link), file);
            if (test::fileBytes(file) != old) {
                EXPECT_GE(road.madeBefore, 0) << "the failed step wrote into the problem";
                EXPECT_EQ(test::readTable(file).size(), road.madeBefore) << "not the whole file of the earlier step";
            }
            EXPECT_EQ(entriesOf(elsewhere.path()), QStringList{"Q.VKD"});
        });
    }
    openProblem().reset();
}
