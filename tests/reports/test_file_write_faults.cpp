// Reports and PDF documents written by a process whose writes fail part way (a file-size limit
// fails a write as a full disk does): the write is reported as failed and the previous file stays.
// On a full disk, a read-only disk and in a folder the user may not write, the report pad's saves and
// the PDF summary say why, naming the file, the folder and the cause.
#include "pdf_test_support.h"

#include "child_process.h"
#include "problem/app_globals.h"
#include "reports/pad_window.h"
#include "reports/report_file.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vexo;
using namespace vexo::test;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A pad holding a changed text under `name`, saved with "Kaydet", or with "Farklı Kaydet" to `saveAs`
// when one is given.
bool savePad(const QString &name, ScriptedFileDialogs &dialogs, const QString &saveAs = {})
{
    PADWIN pad;
    pad.setCFNAME(name);
    pad.setPlainText(QStringLiteral("yeni metin\n"));
    pad.LCHANGE(true);
    if (saveAs.isEmpty())
        return pad.RTFSAVE();
    dialogs.answer(saveAs);
    return pad.RTFSAVEAS();
}

} // namespace

TEST(FileWriteFaults, ReportsAndDocumentsKeepThePreviousFile)
{
    QTemporaryDir dir;
    ScriptedMessages messages; // the PDF writer tells its error
    const QByteArray old("previous report\r\n");
    const struct
    {
        const char *what;
        std::function<bool(const QString &)> write;
    } writers[] = {
        {"a text report", [](const QString &path) { return writeReportFile(path, QString(3000, u'ş')); }},
        {"a PDF document",
         [](const QString &path) {
             ProbePdf pdf(std::nullopt, std::nullopt, pdfDataFolder());
             pdf.OPEN();
             pdf.ADDPAGE();
             pdf.SETFONT(QStringLiteral("Helvetica"), QString(), 12);
             pdf.DRAWTEXT(20, 20, QStringLiteral("Çözüm sonuçları"));
             try {
                 pdf.OUTPUT(path);
             } catch (const PdfError &) {
                 return false;
             }
             return true;
         }},
    };
    for (const auto &w : writers) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("RAPOR.TXT"));
        ASSERT_TRUE(writeBytes(path, old));
        EXPECT_EQ(runWithFileSizeLimit(256, [&] { return w.write(path); }), 1) << w.what;
        EXPECT_EQ(contents(path), old) << w.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << w.what;
        EXPECT_TRUE(w.write(path)) << w.what;
        EXPECT_GT(contents(path).size(), 256) << w.what;
    }
}

// The pad's "Kaydet" (plain and rich text) and "Farklı Kaydet" into the data folder, and the PDF
// summary into PDF_Out: each failed write names the file, its folder and the cause. Before, the pad
// said only to try again later and the PDF writer only that it could not write.
TEST(FileWriteFaults, PadSavesAndThePdfSummaryNameTheFolderAndTheCause)
{
    const struct
    {
        const char *what;
        const char *folder; // in the data root
        const char *file;
        const char *firstLine;
        std::function<bool(const QString &folder, ScriptedFileDialogs &dialogs)> write;
    } roads[] = {
        {"the pad's Kaydet", "Data", "NOTLAR.TXT", "Rapor dosyası oluşturma başarısız!\r\n\r\n",
         [](const QString &, ScriptedFileDialogs &dialogs) { return savePad(QStringLiteral("NOTLAR.TXT"), dialogs); }},
        {"the pad's Kaydet in rich text", "Data", "NOTLAR.RTF", "Rapor dosyası oluşturma başarısız!\r\n\r\n",
         [](const QString &, ScriptedFileDialogs &dialogs) { return savePad(QStringLiteral("NOTLAR.RTF"), dialogs); }},
        {"the pad's Farklı Kaydet", "Data", "BASKA.TXT", "Rapor dosyası oluşturma başarısız!\r\n\r\n",
         [](const QString &folder, ScriptedFileDialogs &dialogs) {
             return savePad(QStringLiteral("NOTLAR.TXT"), dialogs, folder + QStringLiteral("/BASKA.TXT"));
         }},
        {"the PDF summary", "PDF_Out", "VEXO_Zud_Cozum_Sonuclari.pdf", "MDPDF error: ",
         [](const QString &folder, ScriptedFileDialogs &) {
             const QString body = folder + QStringLiteral("/pdfteks1.txt");
             return !TOPDF_OZET({QStringLiteral("Yem"), QStringLiteral("Tarih"), QStringLiteral("ÇÖZÜM"), body}).isEmpty();
         }},
    };
    for (const test::FolderFaultCase &f : test::kFolderFaults) {
        for (const auto &road : roads) {
            const int status = test::runOnSmallDisk(64 * 1024, [&](const QString &disk) {
                ScriptedMessages messages;
                ScriptedFileDialogs dialogs;
                appGlobals().CVERIKOK = disk;
                appGlobals().CVERIDIZIN = disk + QStringLiteral("/Data");
                const QString folder = QDir(disk).filePath(QString::fromLatin1(road.folder));
                if (!QDir().mkpath(folder) || !writeBytes(folder + QStringLiteral("/pdfteks1.txt"), "Sonuç\r\n")
                    || !test::makeFolderFault(f.fault, disk))
                    return false;
                const bool written = road.write(folder, dialogs);
                const QString told = messages.shown().isEmpty() ? QString() : messages.shown().last().text;
                const QString cause = QStringLiteral("%1 dosyası %2 klasörüne yazılamadı: %3")
                                          .arg(QString::fromUtf8(road.file), folder, QString::fromUtf8(f.cause));
                const bool named = !written && messages.shown().size() == 1
                                   && told.startsWith(QString::fromUtf8(road.firstLine))
                                   && told.contains(QStringLiteral("\r\n\r\n") + cause) && told.endsWith(u").")
                                   && !QFileInfo::exists(folder + u'/' + QString::fromUtf8(road.file));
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
