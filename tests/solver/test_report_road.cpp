// The interactive solve road from the solve to the report file, with the report-data dialog scripted
// and the clock fixed; the report files are compared byte for byte with the golden files.

#include "solver_fixture.h"
#include "child_process.h"
#include "file_bytes.h"
#include "../reports/pdf_test_support.h"

#include "platform/cp1254_codec.h"
#include "problem/app_globals.h"
#include "problem/number_text.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/turkish_text.h"
#include "reports/last_report.h"
#include "reports/pdf_summary.h"
#include "reports/report_file.h"
#include "scripted_messages.h"
#include "solver/ky_optimizer.h"
#include "solver/progress_sink.h"
#include "solver/report_data_form.h"
#include "solver/report_summary.h"
#include "solver/widgets/report_files.h"
#include "solver/widgets/report_road.h"
#include "source_tree.h"
#include "recording_pdf_viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vexo;
using namespace vexo::test;

namespace {

// The feed problems of the golden reports.
FeedProblem optimumProblem()
{
    FeedProblem fp;
    fp.ingredients = {IngredientSpec{QStringLiteral("ARPA"), 10.0, {}, {}, {}},
                      IngredientSpec{QStringLiteral("SOYA KÜSPESİ"), 30.0, {}, {}, {}},
                      IngredientSpec{QStringLiteral("BALIK UNU"), 80.0, {}, {}, {}},
                      IngredientSpec{QStringLiteral("MERMER TOZU"), 2.0, {}, {}, {}}};
    fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg")},
                    NutrientSpec{QStringLiteral("HP"), {}, 20.0, {}, QStringLiteral("%")},
                    NutrientSpec{QStringLiteral("KALSİYUM"), {}, 1.0, {}, QStringLiteral("%")},
                    NutrientSpec{QStringLiteral("LİF"), {}, {}, {}, QStringLiteral("%")}};
    fp.content = {{1, 1, 1, 1}, {11, 44, 60, 0}, {0.05, 0.3, 5, 38}, {5, 7, 1, 0}};
    return fp;
}

FeedProblem infeasibleProblem()
{
    FeedProblem fp = optimumProblem();
    fp.nutrients[1].min = 70.0; // no ingredient has that much protein
    return fp;
}

FeedProblem twoSidedProblem()
{
    FeedProblem fp = optimumProblem();
    fp.nutrients[1].min = 18.0;
    fp.nutrients[1].max = 22.0;
    fp.nutrients[3].max = 6.0;
    fp.ingredients[0].min = 10.0;
    fp.ingredients[0].max = 60.0;
    fp.ingredients[1].max = 30.0;
    return fp;
}

FeedProblem ratiosAndGroupsProblem()
{
    FeedProblem fp = optimumProblem();
    fp.ingredients.append(IngredientSpec{QStringLiteral("MISIR"), 12.0, {}, {}, {}});
    fp.content = {{1, 1, 1, 1, 1}, {11, 44, 60, 0, 9}, {0.05, 0.3, 5, 38, 0.02}, {5, 7, 1, 0, 2.5}};
    fp.nutrients.append(NutrientSpec{QStringLiteral("FOSFOR"), {}, 0.5, {}, QStringLiteral("%")});
    fp.content.push_back({0.35, 0.6, 3, 0, 0.28});
    fp.ratios = {RatioSpec{QStringLiteral("KALSİYUM"), QStringLiteral("FOSFOR"), {}, 1.5, 2.0}};
    fp.groups = {GroupSpec{QStringLiteral("TAHILLAR"), {}, {}, 60.0}, GroupSpec{QStringLiteral("HAYVANSAL"), {}, 2.0, {}}};
    fp.membership = {{1, 0, 0, 0, 1}, {0, 0, 1, 0, 0}};
    return fp;
}

struct Choice
{
    bool ozet = false;
    bool pdf = false;
};

class ReportRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appGlobals().CVERIKOK = root.path();
        lastReport().clear();
        installSolverDialogs();
        setProgressFactory({}); // no window in these tests
    }
    void TearDown() override
    {
        setReportDataAsker({});
        setReportStep(nullptr);
        openProblem().reset();
        appGlobals().CVERIKOK.clear();
        lastReport().clear();
    }

    // Installs the problem and opens a problem file for it in the test folder.
    void open(const FeedProblem &fp, const QString &name = QStringLiteral("ORNEK.VKD"))
    {
        fp.install();
        OpenProblem &p = openProblem();
        {
            ProblemChange change(p);
            change.lists().APARMLIST = QStringList{QStringLiteral("K"),       QStringLiteral("    1000.00"), QStringLiteral("TL"),
                                      QStringLiteral("Kg"),      QStringLiteral("Örnek Yem Sanayi"),
                                      QStringLiteral("Besi Yemi"), QStringLiteral("Şükrü Çağlar"), QString(11, u' ')};
        }
        problemPath = QDir(root.path()).filePath(name);
        ASSERT_TRUE(DATAFILECREATE(nullptr, problemPath));
        ASSERT_TRUE(DATAFOPEN(nullptr, problemPath));
    }

    // The dialog answered OK with the choice, or Cancel.
    void script(Choice c, bool ok = true, std::function<void(ReportDataForm &)> typing = {})
    {
        setReportDataAsker([=](QWidget *, ReportDataForm &form) {
            if (typing)
                typing(form);
            if (c.ozet)
                form.clickOzet();
            if (c.pdf)
                form.clickPdf();
            if (!ok) {
                form.cancel();
                return false;
            }
            form.accept();
            return true;
        });
    }

    // Opens the problem and solves it for a PDF summary: the road's result and the body file written.
    void solvePdfSummary(const FeedProblem &fp, SolveRoadResult &r, QByteArray &body)
    {
        open(fp);
        script(Choice{true, true});
        r = runInteractiveSolve(nullptr);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.show, SolveRoadResult::Show::Pdf);
        QFile file(QDir(root.path()).filePath(QStringLiteral("PDF_Out/pdfteks1.txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        body = file.readAll();
    }

    QString reportPath() const { return QDir(root.path()).filePath(QStringLiteral("ORNEK.TXT")); }

    // The written report with the folder line made independent of the test folder.
    QByteArray writtenReport() const
    {
        QFile f(reportPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = Cp1254Codec::decode(f.readAll());
        const QString dirLine = reportLine(QString(14, u' ') + QStringLiteral("Veri/Rapor Dosyası Dizini: ")
                                           + QFileInfo(problemPath).path());
        text.replace(dirLine, reportLine(QString(14, u' ') + QStringLiteral("Veri/Rapor Dosyası Dizini: /veri")));
        return Cp1254Codec::encode(text);
    }

    void expectGolden(const QByteArray &bytes, const QString &name)
    {
        // Every line is 100 characters and CR LF.
        const QList<QByteArray> lines = bytes.split('\n');
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines.at(i).size(), 101) << "line " << i + 1;
        const QString golden = sourceTree() + QStringLiteral("/tests/solver/golden/") + name;
        if (qEnvironmentVariableIsSet("VEXO_UPDATE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << golden.toStdString();
        const QByteArray want = f.readAll();
        EXPECT_EQ(bytes, want) << name.toStdString() << "\n" << bytes.toStdString();
    }

    QTemporaryDir root;
    QString problemPath;
    ScriptedMessages messages;
    ManualClock clock;
    RecordingViewer viewer;
};

TEST_F(ReportRoad, GoldenDetailedReports)
{
    const struct
    {
        const char *golden;
        std::function<FeedProblem()> problem;
        bool optimum;
    } cases[] = {
        {"optimum_detay.TXT", optimumProblem, true},
        {"infeasible_detay.TXT", infeasibleProblem, false},
        {"two_sided_detay.TXT", twoSidedProblem, true},
        {"ratios_groups_detay.TXT", ratiosAndGroupsProblem, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        open(c.problem());
        script(Choice{});
        const SolveRoadResult r = runInteractiveSolve(nullptr);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.optimum, c.optimum);
        EXPECT_EQ(r.status, c.optimum ? QStringLiteral("E") : QStringLiteral("H"));
        EXPECT_EQ(r.NRTIPI, 2);
        EXPECT_EQ(r.NFORMAT, 2);
        EXPECT_EQ(r.show, SolveRoadResult::Show::Pad);
        EXPECT_EQ(r.report, reportPath());
        EXPECT_EQ(lastReport().CSONRAPOR(), reportPath());
        expectGolden(writtenReport(), QString::fromLatin1(c.golden));
        EXPECT_EQ(Cp1254Codec::encode(lastReport().CSONRAPORMETNI()).size(), QFileInfo(reportPath()).size());
        EXPECT_TRUE(messages.shown().isEmpty());
        openProblem().reset();
    }
}

// The file block names the problem's own folder and file whole, however long: what does not fit a
// line of 100 characters goes on under it, and every line keeps its 100 characters.
TEST_F(ReportRoad, TheFileBlockNamesTheProblemsOwnFolderWhateverItsLength)
{
    const struct
    {
        const char *name;
        QString folder; // under the test folder
        QString file;
        int folderLines; // 0: more than one, as many as the test folder's length takes
    } cases[] = {
        {"short folder", QStringLiteral("Data"), QStringLiteral("ORNEK"), 1},
        {"the data folder of a deep home",
         QStringLiteral("ev/kullanici-adi-uzun/Belgeler/VEXO_Rir26 Veriler/Data"), QStringLiteral("ORNEK"), 2},
        {"a folder name longer than a line",
         QStringLiteral("Data/") + QString(70, u'k') + QStringLiteral("/") + QString(80, u'y'),
         QString(80, u'U'), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(root.path()).mkpath(c.folder));
        open(optimumProblem(), c.folder + u'/' + c.file + QStringLiteral(".VKD"));
        script(Choice{});
        ASSERT_EQ(runInteractiveSolve(nullptr).result, 1);
        const QString folder = QFileInfo(problemPath).path();
        QFile f(folder + u'/' + c.file + QStringLiteral(".TXT"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = Cp1254Codec::decode(f.readAll()).split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            ASSERT_EQ(lines[i].size(), 100) << i;

        // Each text is read back from its label's line and the lines under it that carry on from it.
        const auto whole = [&](const QString &label) {
            const qsizetype at = lines.indexOf(QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(".*")));
            if (at < 0)
                return std::pair<QString, int>{QStringLiteral("<no line>"), 0};
            QString text = lines[at].mid(label.size()).trimmed();
            int count = 1;
            const QString under(label.size(), u' ');
            for (qsizetype i = at + 1; i < lines.size() && lines[i].startsWith(under) && !lines[i].trimmed().isEmpty();
                 ++i, ++count)
                text += lines[i].mid(label.size()).trimmed();
            return std::pair<QString, int>{text, count};
        };
        const auto dir = whole(QString(14, u' ') + QStringLiteral("Veri/Rapor Dosyası Dizini: "));
        EXPECT_EQ(dir.first.toStdString(), folder.toStdString());
        if (c.folderLines)
            EXPECT_EQ(dir.second, c.folderLines);
        else
            EXPECT_GT(dir.second, 2);
        EXPECT_EQ(whole(QString(5, u' ') + QStringLiteral("§ DOSYA: Veri Dosyasi..: ")).first, c.file + QStringLiteral(".VKD"));
        EXPECT_EQ(whole(QString(14, u' ') + QStringLiteral("Rapor Dosyası.: ")).first, c.file + QStringLiteral(".TXT"));
        openProblem().reset();
    }
}

TEST_F(ReportRoad, GoldenTextSummaryAndPdfBody)
{
    open(ratiosAndGroupsProblem());
    script(Choice{true, false});
    SolveRoadResult r = runInteractiveSolve(nullptr);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.NRTIPI, 1);
    EXPECT_EQ(r.NFORMAT, 2);
    EXPECT_EQ(r.show, SolveRoadResult::Show::Pad);
    expectGolden(writtenReport(), QStringLiteral("ratios_groups_ozet.TXT"));
    const QString textReport = lastReport().CSONRAPORMETNI();

    // The PDF form: the body in PDF_Out (created when missing), AOZETRAPOR complete, the document
    // opened and recorded as the last report while the text of the last text report stays.
    ASSERT_FALSE(QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("PDF_Out"))));
    open(ratiosAndGroupsProblem());
    script(Choice{true, true});
    r = runInteractiveSolve(nullptr);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.NFORMAT, 1);
    EXPECT_EQ(r.show, SolveRoadResult::Show::Pdf);
    const QString body = QDir(root.path()).filePath(QStringLiteral("PDF_Out/pdfteks1.txt"));
    QFile f(body);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    expectGolden(f.readAll(), QStringLiteral("ratios_groups_pdfteks1.txt"));
    EXPECT_EQ(AOZETRAPOR().company, QStringLiteral("Örnek Yem Sanayi"));
    EXPECT_EQ(AOZETRAPOR().dateLine, QStringLiteral("Tarih: 14/03/2026 - Saat: 09:26:53"));
    EXPECT_EQ(AOZETRAPOR().chapterTitle, QStringLiteral("ÇÖZÜM SONUÇLARI :"));
    EXPECT_EQ(AOZETRAPOR().bodyFile, body);
    EXPECT_EQ(r.report, summaryPdfPath());
    EXPECT_EQ(viewer.opened, QStringList{summaryPdfPath()});
    EXPECT_EQ(lastReport().CSONRAPOR(), summaryPdfPath());
    EXPECT_EQ(lastReport().CSONRAPORMETNI(), textReport);
}

// The summary of every golden problem in both forms. The optimal ones are the sheets the mill mixes
// by, byte for byte; the one without an optimum says so where the table would start and lists
// nothing to mix.
TEST_F(ReportRoad, GoldenSummariesInBothForms)
{
    const struct
    {
        const char *name;
        std::function<FeedProblem()> problem;
        bool optimum;
    } cases[] = {
        {"optimum", optimumProblem, true},
        {"two_sided", twoSidedProblem, true},
        {"infeasible", infeasibleProblem, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.problem());
        script(Choice{true, false});
        SolveRoadResult r = runInteractiveSolve(nullptr);
        ASSERT_EQ(r.result, 1);
        EXPECT_EQ(r.optimum, c.optimum);
        EXPECT_EQ(r.show, SolveRoadResult::Show::Pad);
        expectGolden(writtenReport(), QString::fromLatin1(c.name) + QStringLiteral("_ozet.TXT"));

        QByteArray body;
        solvePdfSummary(c.problem(), r, body);
        if (HasFatalFailure())
            return;
        expectGolden(body, QString::fromLatin1(c.name) + QStringLiteral("_pdfteks1.txt"));
        EXPECT_TRUE(messages.shown().isEmpty());

        // The document as a reader sees it: sound, and saying what the sheet says.
        const ToolResult check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), r.report});
        ASSERT_TRUE(check.found) << "qpdf is not installed (tools/deps.sh installs it)";
        EXPECT_EQ(check.exitCode, 0) << check.out.constData() << check.err.constData();
        const ToolResult text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), r.report, QStringLiteral("-")});
        ASSERT_TRUE(text.found) << "pdftotext is not installed (tools/deps.sh installs it)";
        ASSERT_EQ(text.exitCode, 0) << text.err.constData();
        const QString plain = QString::fromUtf8(text.out).simplified();
        EXPECT_TRUE(plain.contains(QStringLiteral("KARMA YEM ADI: Besi Yemi"))) << plain.toStdString();
        EXPECT_TRUE(plain.contains(QStringLiteral("HAZIRLAYAN: Şükrü Çağlar"))) << plain.toStdString();
        EXPECT_TRUE(plain.contains(QStringLiteral("Örnek Yem Sanayi"))) << plain.toStdString();
        EXPECT_TRUE(plain.contains(QStringLiteral("§ ÇÖZÜM SONUÇLARI :"))) << plain.toStdString();
        EXPECT_EQ(plain.contains(QStringLiteral("ÇÖZÜM DURUMU: Optimum Çözüm Bulunamadı.")), !c.optimum);
        EXPECT_EQ(plain.contains(QStringLiteral("Sınırlık ve imkanlari kontrol ediniz...")), !c.optimum);
        for (const char *table : {"Yem Maddesi", "Mikser", "Girişi", "TOPLAM: 100.000 1000.00"})
            EXPECT_EQ(plain.contains(QString::fromUtf8(table)), c.optimum) << table << "\n" << plain.toStdString();
        openProblem().reset();
    }
}

// A formula whose shares do not total 100 % is no batch, though the solve found the least cost of
// the programme as built: with the weight row AĞIRLIK cleared (Delete in an older build, another
// program's file), changed, or holding only a minimum, the summary in both forms says so where the
// table would start, gives the total and names the weight row, and prints no mixer amount. What the
// sheet says above that is the golden sheet's own. A cleared weight row whose formula another row
// holds at 100 % (a group of every ingredient fixed at 100) gives the sheet it always did.
TEST_F(ReportRoad, ASummaryWhoseSharesDoNotTotalAWholeIsNoBatch)
{
    const struct
    {
        const char *name;
        std::function<void(FeedProblem &)> change;
        const char *total; // per cent, empty: a batch
    } cases[] = {
        {"weight row cleared", [](FeedProblem &fp) { fp.nutrients[0].fix.reset(); }, "47.727"},
        {"weight row changed", [](FeedProblem &fp) { fp.nutrients[0].fix = 2.5; }, "250.000"},
        {"weight row with a minimum only",
         [](FeedProblem &fp) {
             fp.nutrients[0].fix.reset();
             fp.nutrients[0].min = 0.5;
         },
         "50.000"},
        {"weight row cleared, a group holds the whole",
         [](FeedProblem &fp) {
             fp.nutrients[0].fix.reset();
             fp.groups = {GroupSpec{QStringLiteral("HEPSİ"), 100.0, {}, {}}};
             fp.membership = {{1, 1, 1, 1}};
         },
         ""},
    };
    QFile goldenFile(sourceTree() + QStringLiteral("/tests/solver/golden/optimum_ozet.TXT"));
    ASSERT_TRUE(goldenFile.open(QIODevice::ReadOnly));
    const QStringList golden = Cp1254Codec::decode(goldenFile.readAll()).split(QStringLiteral("\r\n"));
    const QString ind(7, u' ');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FeedProblem fp = optimumProblem();
        c.change(fp);
        const bool batch = QByteArray(c.total).isEmpty();
        const QStringList status = {
            ind + QStringLiteral("ÇÖZÜM DURUMU: Yem maddesi payları toplamı %100 değil: %") + QString::fromLatin1(c.total) + u'.',
            ind + QStringLiteral("Mikser Girişi hesaplanmadı; AĞIRLIK sabit değerini (1.0000) kontrol ediniz..."),
        };
        const auto lines = [](const QString &text) {
            QStringList out;
            for (const QString &l : text.split(QStringLiteral("\r\n")))
                out << QString(l).remove(QRegularExpression(QStringLiteral(" +$")));
            return out;
        };

        open(fp);
        script(Choice{true, false});
        SolveRoadResult r = runInteractiveSolve(nullptr);
        ASSERT_EQ(r.result, 1);
        EXPECT_TRUE(r.optimum);
        const QString text = Cp1254Codec::decode(writtenReport());
        if (batch) {
            EXPECT_TRUE(text.contains(ind + QStringLiteral("TOPLAM:                  ") + QStringLiteral("     100.000")
                                      + QStringLiteral("    1000.00")))
                << text.toStdString();
        } else {
            // Title, names and the closing mark as every summary has them; the status in place of the table.
            EXPECT_EQ(lines(text).join(u'\n').toStdString(),
                      lines((golden.mid(0, 8) + status + golden.mid(golden.size() - 3)).join(QStringLiteral("\r\n")))
                          .join(u'\n')
                          .toStdString());
        }

        QByteArray body;
        solvePdfSummary(fp, r, body);
        if (HasFatalFailure())
            return;
        const QString bodyText = Cp1254Codec::decode(body);
        if (!batch) {
            EXPECT_EQ(lines(bodyText).join(u'\n').toStdString(),
                      lines((golden.mid(5, 2) + status + golden.mid(golden.size() - 2)).join(QStringLiteral("\r\n")))
                          .join(u'\n')
                          .toStdString());
        }
        const ToolResult pdf = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), r.report, QStringLiteral("-")});
        ASSERT_TRUE(pdf.found) << "pdftotext is not installed (tools/deps.sh installs it)";
        ASSERT_EQ(pdf.exitCode, 0) << pdf.err.constData();
        const QString plain = QString::fromUtf8(pdf.out).simplified();
        EXPECT_TRUE(plain.contains(QStringLiteral("KARMA YEM ADI: Besi Yemi"))) << plain.toStdString();
        for (const QString &line : status)
            EXPECT_EQ(plain.contains(line.trimmed()), !batch) << line.toStdString() << "\n" << plain.toStdString();
        // The table and every amount of it only on a batch.
        for (const char *table : {"TOPLAM:", "Yem Maddesi", "SOYA", "MERMER", "1000.00"}) {
            EXPECT_EQ(plain.contains(QString::fromUtf8(table)), batch) << table << "\n" << plain.toStdString();
            EXPECT_EQ(text.contains(QString::fromUtf8(table)), batch) << table;
        }
        EXPECT_TRUE(messages.shown().isEmpty());
        openProblem().reset();
    }
}

// A mill's own names in the PDF summary: ingredient, company, feed and preparer names holding every
// Turkish letter come back as typed through both readers, in a sound file, and every letter of the
// summary's table is drawn with its mark.
TEST_F(ReportRoad, PdfSummarySpellsTheNamesAsTyped)
{
    const QStringList ingredients = {QStringLiteral("Mısır"), QStringLiteral("Buğday"), QStringLiteral("İthal Soya Küspesi"),
                                     QStringLiteral("Kireçtaşı"), QStringLiteral("ÇĞŞÖÜ Özel Karışım")};
    const QString company = QStringLiteral("Işıklı Yem Sanayi A.Ş.");
    const QString feed = QStringLiteral("Köy Düve Büyütme Yemi");
    const QString preparer = QStringLiteral("Gülşen Öztürk Çağ");
    // The summary of the names as given, kept under its own name.
    const auto summary = [&](const std::function<QString(const QString &)> &spell, const QString &keep) {
        FeedProblem fp;
        const double shares[] = {40, 25, 20, 5, 10};
        for (int i = 0; i < ingredients.size(); ++i)
            fp.ingredients.append(IngredientSpec{spell(ingredients.at(i)), 10.0 + i, shares[i], {}, {}});
        fp.nutrients = {NutrientSpec{QStringLiteral("AĞIRLIK"), 1.0, {}, {}, QStringLiteral("Kg")}};
        fp.content = {{1, 1, 1, 1, 1}};
        open(fp);
        script(Choice{true, true}, true, [&](ReportDataForm &form) {
            form.edit(ReportDataForm::SLE_SKADI, spell(company));
            form.edit(ReportDataForm::SLE_KYADI, spell(feed));
            form.edit(ReportDataForm::SLE_HAZIR, spell(preparer));
        });
        const SolveRoadResult r = runInteractiveSolve(nullptr);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.show, SolveRoadResult::Show::Pdf);
        openProblem().reset();
        const QString kept = root.filePath(keep);
        EXPECT_TRUE(QFile::copy(r.report, kept));
        return kept;
    };
    const QString typed = summary([](const QString &name) { return name; }, QStringLiteral("typed.pdf"));
    EXPECT_TRUE(messages.shown().isEmpty());

    const ToolResult check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), typed});
    ASSERT_TRUE(check.found) << "qpdf is not installed (tools/deps.sh installs it)";
    EXPECT_EQ(check.exitCode, 0) << check.out.constData() << check.err.constData();

    QStringList expected = {company, QStringLiteral("§ ÇÖZÜM SONUÇLARI :"), QStringLiteral("KARMA YEM ADI: ") + feed,
                            QStringLiteral("HAZIRLAYAN: ") + preparer};
    const QString shares100[] = {QStringLiteral("40.000 400.00"), QStringLiteral("25.000 250.00"), QStringLiteral("20.000 200.00"),
                                 QStringLiteral("5.000 50.00"), QStringLiteral("10.000 100.00")};
    for (int i = 0; i < ingredients.size(); ++i)
        expected << ingredients.at(i) + u' ' + shares100[i];
    for (const QString &tool : {QStringLiteral("pdftotext"), QStringLiteral("mutool")}) {
        SCOPED_TRACE(tool.toStdString());
        bool found = false;
        const QString plain = extractedText(tool, typed, &found).simplified();
        ASSERT_TRUE(found) << tool.toStdString() << " is not installed (tools/deps.sh installs it)";
        for (const QString &line : expected)
            EXPECT_TRUE(plain.contains(line)) << line.toStdString() << "\n" << plain.toStdString();
    }

    // The same summary with the names in plain letters is laid out alike (Courier's letters are all
    // one width). Drawn by poppler, each Turkish letter of the table is the plain letter at its place
    // with its mark: a glyph missing, or another letter at its code, fails.
    const QString plainLetters = summary([](const QString &name) { return TRENDIRECT2(name); }, QStringLiteral("plain.pdf"));
    constexpr double kPitch = 4.8; // Courier-Bold 8: 600 thousandths of 8 points
    constexpr double kScale = 600 / 72.0;
    // The words of the names in the table, found where the plain letters' summary has them (the
    // table's own headings are alike in both).
    QMap<QString, QString> typedWords;
    for (const QString &word : (ingredients + QStringList{feed, preparer}).join(u' ').split(u' '))
        if (TRENDIRECT2(word) != word)
            typedWords.insert(TRENDIRECT2(word), word);
    QList<PlacedWord> body;
    QRectF area;
    for (PlacedWord w : placedWords(plainLetters)) {
        if (typedWords.contains(w.text) && std::abs(w.box.width() / w.text.size() - kPitch) < 0.01) {
            w.text = typedWords.value(w.text);
            body << w;
            area |= w.box.adjusted(0, -3, 0, 2);
        }
    }
    ASSERT_GE(body.size(), 10) << "pdftotext is not installed (tools/deps.sh installs it)";
    const QRect part = QRectF(area.topLeft() * kScale, area.bottomRight() * kScale).toAlignedRect();
    const QImage typedPage = renderedPage(QStringLiteral("pdftoppm"), typed, 600, root.path(), part);
    const QImage plainPage = renderedPage(QStringLiteral("pdftoppm"), plainLetters, 600, root.path(), part);
    ASSERT_FALSE(typedPage.isNull());
    ASSERT_FALSE(plainPage.isNull());
    QString drawn;
    for (const PlacedWord &w : body) {
        for (int k = 0; k < w.text.size(); ++k) {
            const QChar ch = w.text.at(k);
            if (!QStringLiteral("çğıİöşüÇĞŞÖÜ").contains(ch))
                continue;
            drawn += ch;
            const Mark mark = QStringLiteral("ğİöüĞÖÜ").contains(ch) ? Mark::Above
                              : QStringLiteral("çşÇŞ").contains(ch) ? Mark::Below
                                                                      : Mark::NoDot;
            // The letter's cell, from above its mark to below its cedilla, in the drawn part.
            const QRectF cell(w.box.left() + k * kPitch, w.box.top() - 2, kPitch, w.box.height() + 3.5);
            const QRect box = QRectF(cell.topLeft() * kScale, cell.bottomRight() * kScale).toAlignedRect().translated(-part.topLeft());
            const QString fault = markFault(typedPage, box, plainPage, box, mark, 4);
            EXPECT_TRUE(fault.isEmpty()) << w.text.toStdString() << ' ' << k << ": " << fault.toStdString();
        }
    }
    for (const QChar ch : QStringLiteral("çğıİöşüÇĞŞÖÜ"))
        EXPECT_TRUE(drawn.contains(ch)) << QString(ch).toStdString();
}

TEST_F(ReportRoad, CancelLeavesListsFlagsAndStatusAsTheyWere)
{
    open(optimumProblem());
    OpenProblem &p = openProblem();
    p.CCOZUMDURUMU = QStringLiteral("E");
    {
        ProblemChange change(p);
        change.lists().NMALIYET = 12.5;
    }
    p.markUnstored(ProblemPart::Parameters); // a change made before the dialog opened must survive the Cancel
    const RowList ym = p.AYMLIST(), bm = p.ABMLIST();
    const QStringList parm = p.APARMLIST();
    script(Choice{}, false, [](ReportDataForm &form) { form.edit(ReportDataForm::SLE_SKADI, QStringLiteral("Yeni, Ad")); });
    const SolveRoadResult r = runInteractiveSolve(nullptr);
    EXPECT_EQ(r.result, 0);
    EXPECT_FALSE(r.resultsWritten);
    EXPECT_TRUE(r.status.isEmpty());
    EXPECT_EQ(r.show, SolveRoadResult::Show::Nothing);
    EXPECT_EQ(p.AYMLIST(), ym);
    EXPECT_EQ(p.ABMLIST(), bm);
    EXPECT_EQ(p.APARMLIST(), parm);
    EXPECT_EQ(p.CCOZUMDURUMU, QStringLiteral("E"));
    EXPECT_EQ(p.NMALIYET(), 12.5);
    EXPECT_EQ(p.NCOZUMSAYISI(), 0);
    EXPECT_TRUE(p.LPRMDEG());
    EXPECT_FALSE(p.LYMDEG() || p.LBMDEG());
    EXPECT_FALSE(QFileInfo::exists(reportPath()));
    EXPECT_TRUE(lastReport().CSONRAPOR().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());

    // Typing sets the flag; Cancel takes back only that mark.
    p.markStored(ProblemPart::Parameters);
    runInteractiveSolve(nullptr);
    EXPECT_FALSE(p.LPRMDEG());
}

TEST_F(ReportRoad, OkWritesResultsAndTheParametersWithoutCommas)
{
    open(optimumProblem());
    setReportStep(nullptr); // the road brings its own report step
    setProgressFactory({});
    script(Choice{}, true, [](ReportDataForm &form) {
        form.edit(ReportDataForm::SLE_SKADI, QStringLiteral("Yem, Gıda"));
        form.edit(ReportDataForm::PARABIRIM, QStringLiteral("T,L"));
        form.edit(ReportDataForm::MIXCAPA, QStringLiteral("2500,5"));
    });
    const SolveRoadResult r = runInteractiveSolve(nullptr);
    ASSERT_EQ(r.result, 1);
    const OpenProblem &p = openProblem();
    EXPECT_EQ(p.NCOZUMSAYISI(), 1);
    EXPECT_TRUE(p.LYMDEG());
    EXPECT_FALSE(isBlank(p.AYMLIST().at(1).at(YMACOZUM))); // SOYA KÜSPESİ is chosen
    EXPECT_EQ(p.APARMLIST().at(PARM_COMPANY), QStringLiteral("Yem  Gıda"));
    EXPECT_EQ(p.APARMLIST().at(PARM_CURRENCY), QStringLiteral("T L"));
    EXPECT_EQ(p.APARMLIST().at(PARM_CAPACITY), QStringLiteral("2500.50"));
    for (const QString &v : p.APARMLIST())
        EXPECT_FALSE(v.contains(u',')) << v.toStdString();
    const QString text = lastReport().CSONRAPORMETNI();
    EXPECT_TRUE(text.contains(QStringLiteral("§ ŞİRKET ADI: Yem  Gıda")));
    EXPECT_TRUE(text.contains(QStringLiteral("T L/Kg")));
}

TEST_F(ReportRoad, UnwritableReportIsToldAndTheStatusStillRecorded)
{
    open(optimumProblem());
    // A folder in the report's place cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(reportPath()));
    lastReport().recordText(QStringLiteral("/earlier/OLD.TXT"), QStringLiteral("old"));
    script(Choice{});
    const SolveRoadResult r = runInteractiveSolve(nullptr);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.resultsWritten);
    EXPECT_EQ(r.status, QStringLiteral("E"));
    EXPECT_EQ(r.show, SolveRoadResult::Show::Nothing);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).caption, QStringLiteral("Hata..."));
    EXPECT_EQ(messages.shown().at(0).text,
              QStringLiteral("Rapor dosyası oluşturma başarısız!\r\n\r\n%1 dosyası %2 klasörüne yazılamadı: bu adda bir "
                             "klasör var (Is a directory).")
                  .arg(QFileInfo(reportPath()).fileName(), QFileInfo(reportPath()).absolutePath()));
    EXPECT_EQ(lastReport().CSONRAPOR(), QStringLiteral("/earlier/OLD.TXT"));
    EXPECT_EQ(lastReport().CSONRAPORMETNI(), QStringLiteral("old"));

    // The PDF body likewise: a blocked PDF_Out is told, not passed over in silence.
    messages.clear();
    QFile blocker(QDir(root.path()).filePath(QStringLiteral("PDF_Out")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open(optimumProblem(), QStringLiteral("IKINCI.VKD"));
    script(Choice{true, true});
    const SolveRoadResult pdf = runInteractiveSolve(nullptr);
    EXPECT_EQ(pdf.result, 0);
    EXPECT_EQ(pdf.status, QStringLiteral("E"));
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(viewer.opened.isEmpty());
    EXPECT_TRUE(AOZETRAPOR().chapterTitle.isEmpty());
    EXPECT_TRUE(AOZETRAPOR().bodyFile.isEmpty());
    EXPECT_EQ(AOZETRAPOR().company, QStringLiteral("Örnek Yem Sanayi"));
}

// The roads that write a solution report: the detailed report and the text summary beside the problem,
// and the body of a PDF summary in PDF_Out.
struct ReportRoadCase
{
    const char *what;
    Choice choice;
    bool pdfBody;
};

const ReportRoadCase kReportRoads[] = {
    {"the detailed report", Choice{}, false},
    {"the text summary", Choice{true, false}, false},
    {"the PDF summary's body", Choice{true, true}, true},
};

// A report file the user protected is never replaced by a solve, whoever runs the program (the
// superuser too, whom the system lets write anything): each road refuses with words, shows nothing and
// leaves the file byte for byte. So is the file behind a link that another user put into a folder
// everybody may write (the sticky bit set, like /tmp): the system would not let the user follow it.
TEST_F(ReportRoad, ProtectedReportFilesAreRefusedWithWords)
{
    const QByteArray old = "eski rapor\r\n";
    QTemporaryDir elsewhere;
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
    for (const ReportRoadCase &road : kReportRoads) {
        for (const bool foreignLink : {false, true}) {
            SCOPED_TRACE(std::string(road.what) + (foreignLink ? ", another user's link" : ", read-only"));
            if (foreignLink && ::geteuid() != 0) {
                std::cout << "[  SKIPPED ] another user's link needs the superuser to make it\n";
                continue;
            }
            open(optimumProblem());
            const QString name = road.pdfBody ? summaryBodyPath() : reportPath();
            const QString folder = QFileInfo(name).absolutePath();
            ASSERT_TRUE(QDir().mkpath(folder));
            QString file = name;
            if (foreignLink) {
                file = QDir(elsewhere.path()).filePath(QStringLiteral("KURBAN.TXT"));
                ASSERT_TRUE(writeBytes(file, old));
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
                ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()), 0);
                ASSERT_EQ(::lchown(QFile::encodeName(name).constData(), 4242, 4242), 0);
            } else {
                ASSERT_TRUE(writeBytes(file, old));
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
            }
            messages.clear();
            lastReport().recordText(QStringLiteral("/earlier/OLD.TXT"), QStringLiteral("old"));
            script(road.choice);
            const SolveRoadResult r = runInteractiveSolve(nullptr);
            EXPECT_EQ(r.result, 0);
            EXPECT_EQ(r.show, SolveRoadResult::Show::Nothing);
            EXPECT_TRUE(viewer.opened.isEmpty());
            ASSERT_EQ(messages.shown().size(), 1);
            const QString text = messages.shown()[0].text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("Rapor dosyası oluşturma başarısız!\r\n\r\n"))) << text.toStdString();
            EXPECT_TRUE(text.contains(foreignLink ? QStringLiteral("başka bir kullanıcının (4242) bağlantısı")
                                                  : QStringLiteral("dosyası korunuyor (dosyanın yazma izni kapalı)")))
                << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("yazılmadı."))) << text.toStdString();
            EXPECT_EQ(test::readBytes(file), old);
            EXPECT_EQ(lastReport().CSONRAPOR(), QStringLiteral("/earlier/OLD.TXT"));
            if (foreignLink) {
                EXPECT_TRUE(QFileInfo(name).isSymLink());
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            }
            ASSERT_TRUE(QFile::remove(name));
            openProblem().reset();
        }
    }
}

// An ordinary user's reports keep to the same rules, the solve running as the user nobody in a child:
// the user's own read-only report is refused on every road; a writable one behind the user's own link
// in a shared folder is written; another user's report that everybody may write is replaced, and the
// user is told that it could not stay the other user's.
TEST_F(ReportRoad, AnOrdinaryUsersReportsKeepToTheSameRules)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "ProtectedReportFilesAreRefusedWithWords runs as this ordinary user already; becoming "
                        "nobody needs the superuser";
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    const QByteArray old = "eski rapor\r\n";
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0777), 0);
    enum class Setup { OwnReadOnly, OwnLink, AnothersOpenFile };
    for (const ReportRoadCase &road : kReportRoads) {
        for (const Setup setup : {Setup::OwnReadOnly, Setup::OwnLink, Setup::AnothersOpenFile}) {
            SCOPED_TRACE(std::string(road.what) + (setup == Setup::OwnReadOnly ? ", read-only"
                                                   : setup == Setup::OwnLink   ? ", the user's own link"
                                                                               : ", another user's open file"));
            open(optimumProblem());
            const QString name = road.pdfBody ? summaryBodyPath() : reportPath();
            const QString folder = QFileInfo(name).absolutePath();
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), setup == Setup::OwnLink ? 01777 : 0777), 0);
            // The file: behind the link in a folder of the user's, or under the report's name.
            const QString file = setup == Setup::OwnLink ? QDir(root.path()).filePath(QStringLiteral("own/KENDI.TXT")) : name;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
            ASSERT_EQ(::chown(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), kNobody, kNoGroup), 0);
            ASSERT_TRUE(writeBytes(file, old));
            const uid_t owner = setup == Setup::AnothersOpenFile ? 4242 : kNobody;
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), owner, kNoGroup), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), setup == Setup::OwnReadOnly ? 0444 : 0666), 0);
            if (setup == Setup::OwnLink) {
                ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()), 0);
                ASSERT_EQ(::lchown(QFile::encodeName(name).constData(), kNobody, kNoGroup), 0);
            }
            messages.clear();
            script(road.choice);
            const int status = runInChild([&] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
                    return false;
                const SolveRoadResult r = runInteractiveSolve(nullptr);
                switch (setup) {
                case Setup::OwnReadOnly:
                    return r.result == 0 && messages.shown().size() == 1
                           && messages.shown()[0].text.contains(QStringLiteral("dosyanın yazma izni kapalı"));
                case Setup::OwnLink:
                    return r.result == 1 && messages.shown().isEmpty();
                case Setup::AnothersOpenFile:
                    return r.result == 1 && messages.shown().size() == 1
                           && messages.shown()[0].caption == QStringLiteral("Uyarı...")
                           && messages.shown()[0].text.startsWith(QFileInfo(name).fileName()
                                                                  + QStringLiteral(" kaydedildi, ancak dosyanın sahibi "
                                                                                   "(4242) korunamadı, nobody oldu"));
                }
                return false;
            });
            EXPECT_EQ(status, 0);
            struct stat st = {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
            if (setup == Setup::OwnReadOnly) {
                EXPECT_EQ(test::readBytes(file), old);
            } else {
                EXPECT_NE(test::readBytes(file), old);
                EXPECT_EQ(st.st_uid, kNobody);
            }
            if (setup == Setup::OwnLink) {
                EXPECT_TRUE(QFileInfo(name).isSymLink());
            }
            QFile::remove(name);
            QDir(QDir(root.path()).filePath(QStringLiteral("own"))).removeRecursively();
            openProblem().reset();
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0700), 0);
}

// Both solution reports are written into the same file beside the problem; the last report says
// which of them the file now holds, and a PDF summary (which leaves that file alone) says none.
TEST_F(ReportRoad, TheLastReportSaysWhichSolutionReportTheFileHolds)
{
    const struct
    {
        Choice choice;
        const char *kind;
    } steps[] = {{Choice{}, "Detaylı çözüm raporu"}, {Choice{true, false}, "Özet çözüm raporu"},
                 {Choice{}, "Detaylı çözüm raporu"}, {Choice{true, true}, ""}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.kind);
        open(optimumProblem());
        script(step.choice);
        ASSERT_EQ(runInteractiveSolve(nullptr).result, 1);
        EXPECT_EQ(lastReport().kind(), QString::fromUtf8(step.kind));
        if (!step.choice.pdf) {
            EXPECT_EQ(lastReport().CSONRAPOR(), reportPath());
        }
        openProblem().reset();
    }
}

// The report is of the problem the solve was asked for, also when that is not the open one: the
// report-data dialog offers that problem's report data and types into its parameters, and the report
// prints its units; the open problem is neither read nor written.
TEST_F(ReportRoad, TheReportIsOfTheRequestsProblem)
{
    // The open problem: the golden problem's file, with other units and other report data.
    FeedProblem shown = optimumProblem();
    for (NutrientSpec &n : shown.nutrients)
        n.unit = QStringLiteral("g/Kg");
    open(shown);
    OpenProblem &opened = openProblem();
    opened.setParameters({QStringLiteral("K"), QStringLiteral("     250.00"), QStringLiteral("EUR"),
                          QStringLiteral("Ton"), QStringLiteral("Başka Firma"), QStringLiteral("Başka Yem"),
                          QStringLiteral("Başka Biri"), QString(11, u' ')});
    const RowList openedRows = opened.ABMLIST();
    const QStringList openedParameters = opened.APARMLIST();
    const int openedSolves = opened.NCOZUMSAYISI();

    // The problem solved: the golden one with the golden report data, its preparer typed.
    OpenProblem requested;
    optimumProblem().installInto(requested);
    requested.setParameters({QStringLiteral("K"), QStringLiteral("    1000.00"), QStringLiteral("TL"),
                             QStringLiteral("Kg"), QStringLiteral("Örnek Yem Sanayi"), QStringLiteral("Besi Yemi"),
                             QStringLiteral("Biri"), QString(11, u' ')});
    script(Choice{}, true, [](ReportDataForm &form) {
        form.edit(ReportDataForm::SLE_HAZIR, QStringLiteral("Şükrü Çağlar"));
    });
    KY_OPTIMIZER solver;
    const SolveRun run = solveShown(solver, SolveRequest{requested, false});
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(run.report.preparer, QStringLiteral("Şükrü Çağlar"));
    expectGolden(writtenReport(), QStringLiteral("optimum_detay.TXT"));
    EXPECT_EQ(requested.NCOZUMSAYISI(), 1);
    EXPECT_EQ(requested.APARMLIST().at(PARM_PREPARER), QStringLiteral("Şükrü Çağlar"));

    EXPECT_EQ(opened.ABMLIST(), openedRows);
    EXPECT_EQ(opened.APARMLIST(), openedParameters);
    EXPECT_EQ(opened.NCOZUMSAYISI(), openedSolves);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ReportRoad, StopButtonEndsTheSolveWithoutResults)
{
    open(ratiosAndGroupsProblem());
    ProgressScope progress;
    progress.log.stopAfterCounts = 0; // pressed before the first pass
    script(Choice{});
    const RowList ym = openProblem().AYMLIST();
    const SolveRoadResult r = runInteractiveSolve(nullptr);
    EXPECT_EQ(r.result, 0);
    EXPECT_FALSE(r.resultsWritten);
    EXPECT_EQ(openProblem().AYMLIST(), ym);
    EXPECT_EQ(progress.log.closed, 1);
}

} // namespace

namespace {

// The main window may take the windows' solve itself once the solver's windows are installed; the
// report is the same as the road's.
TEST_F(ReportRoad, DirectInteractiveSolveWritesTheSameReport)
{
    open(optimumProblem());
    installSolverDialogs();
    setProgressFactory({});
    script(Choice{});
    KY_OPTIMIZER solver;
    solveShown(solver, SolveRequest{openProblem(), false});
    ASSERT_EQ(solver.RESULT(), 1);
    expectGolden(writtenReport(), QStringLiteral("optimum_detay.TXT"));
}

} // namespace

// A solve whose report cannot be written says why on every road: the disk is full, or the folder is
// not the user's to write, naming the file and the folder. (A read-only disk cannot hold the open
// problem beside its report.) Before, each said only to try again later.
TEST_F(ReportRoad, AFailedReportNamesTheFolderAndTheCause)
{
    for (const test::FolderFaultCase &f : test::kFolderFaults) {
        if (f.fault == test::FolderFault::ReadOnlyDisk)
            continue;
        for (const ReportRoadCase &road : kReportRoads) {
            const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &disk) {
                open(optimumProblem(), disk + QStringLiteral("/ORNEK.VKD"));
                appGlobals().CVERIKOK = disk;
                const QString name = road.pdfBody ? summaryBodyPath() : solutionReportPath();
                if (!QDir().mkpath(QFileInfo(name).absolutePath()) || !test::makeFolderFault(f.fault, disk))
                    return false;
                messages.clear();
                script(road.choice);
                const SolveRoadResult r = runInteractiveSolve(nullptr);
                const QString told = messages.shown().isEmpty() ? QString() : messages.shown()[0].text;
                const QString expected = QStringLiteral("Rapor dosyası oluşturma başarısız!\r\n\r\n%1 dosyası %2 klasörüne "
                                                        "yazılamadı: %3")
                                             .arg(QFileInfo(name).fileName(), QFileInfo(name).absolutePath(),
                                                  QString::fromUtf8(f.cause));
                const bool named = r.result == 0 && r.show == SolveRoadResult::Show::Nothing
                                   && messages.shown().size() == 1 && told.startsWith(expected) && told.endsWith(u").");
                if (!named)
                    std::fprintf(stderr, "%s, %s: %s\n", f.what, road.what, qPrintable(told));
                return named;
            });
            if (status == test::kNoSmallDisk)
                GTEST_SKIP() << "this machine allows no tmpfs mount";
            EXPECT_EQ(status, 0) << f.what << ", " << road.what;
        }
    }
}
