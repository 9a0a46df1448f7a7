// Fonts: the width file format, font selection, sizes and measurement.
#include "pdf_test_support.h"

#include "platform/posix_io.h"
#include "read_faults.h"
#include "reports/pdf_font_widths.h"

#include <cerrno>

using namespace vexo;
using namespace vexo::test;

namespace {

class PdfFonts : public PdfTest
{
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + u'/'; }
    // Writes a width file into the temporary folder. ASSERT_TRUE in a void helper returns only
    // from this helper, so a failed write does not stop the calling test; the test then fails at a
    // later check.
    void write(const char *name, const QByteArray &bytes) const
    {
        ASSERT_TRUE(writeBytes(folder() + QString::fromLatin1(name), bytes));
    }
};

// Parses bytes into a zero-filled table and returns it even when parsing fails, so tests can see
// what was applied before a bad entry. ok receives the result and bad receives the offending
// entry; both are optional.
FontWidthTable parsed(const QByteArray &bytes, bool *ok = nullptr, QByteArray *bad = nullptr)
{
    // Value-initialised, so any code that no entry reaches reads as 0. The malformed-entry checks
    // rely on this.
    FontWidthTable t{};
    const bool r = applyFontWidths(bytes, t, bad);
    if (ok)
        *ok = r;
    return t;
}

} // namespace

TEST(PdfFontWidths, EntryForms)
{
    // Default first, then exceptions; quoted characters with escapes; chr( in any case; blanks and
    // empty entries ignored; trailing text after the number ignored.
    bool ok = false;
    // Traced: "*=>600" sets every code to 600, and each later entry then overrides one code. The
    // ")" after 123 and the blank lines are ignored, and so is "unknown=>1", without ok turning
    // false. "'q'=>" has no number, so 'q' gets 0.
    const FontWidthTable t = parsed("*=>600\r\n\r\n'a'=>500,'\\''=>191, '\\\\' => 278 ,\t','=>250,' '=>277,"
                                    "CHR(200)=>123)\nchr( 10 )=>7,'=='=>9,unknown=>1,'q'=>,",
                                    &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(t['b'], 600);
    EXPECT_EQ(t['a'], 500);
    EXPECT_EQ(t['\''], 191);
    EXPECT_EQ(t['\\'], 278);
    EXPECT_EQ(t[','], 250);
    EXPECT_EQ(t[' '], 277);
    EXPECT_EQ(t[200], 123);
    EXPECT_EQ(t[10], 7);
    EXPECT_EQ(t['='], 9);
    EXPECT_EQ(t['q'], 0); // no number after "=>" reads as 0
    // Code 0 also takes the default, so "*" reaches the whole table.
    EXPECT_EQ(t[0], 600);

    // A later entry overrides an earlier one, "*" included.
    const FontWidthTable later = parsed("'x'=>1\n*=>2\n'y'=>3");
    EXPECT_EQ(later['x'], 2);
    EXPECT_EQ(later['y'], 3);
    EXPECT_EQ(later['z'], 2);
}

TEST(PdfFontWidths, MalformedEntriesStopTheReading)
{
    struct Case
    {
        const char *bytes;
        const char *entry;
    };
    // The four forms are a missing "=>", a code of 300, a negative width and a width of 40000. The
    // second field is the exact text that parsing reports through bad.
    const Case cases[] = {
        {"'a'=>1\n'b'600\n'c'=>3", "'b'600"},
        {"chr(300)=>5", "chr(300)=>5"},
        {"'a'=>-4", "'a'=>-4"},
        {"'a'=>40000", "'a'=>40000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        bool ok = true;
        QByteArray bad;
        const FontWidthTable t = parsed(c.bytes, &ok, &bad);
        EXPECT_FALSE(ok);
        EXPECT_EQ(bad, QByteArray(c.entry));
        EXPECT_EQ(t['c'], 0); // nothing after the bad entry is applied
    }
    // The same text without the 'c' entry shows that widths set before the bad entry survive,
    // although ok is false.
    bool ok = true;
    const FontWidthTable partial = parsed("'a'=>1\n'b'600\n", &ok);
    EXPECT_EQ(partial['a'], 1); // the widths before it stay
}

// Reads the width files delivered in the data folder, not test-written ones, and checks a sample
// width in each.
TEST(PdfFontWidths, ShippedFilesHoldStandardWidths)
{
    struct Case
    {
        const char *file;
        unsigned char code;
        int width;
    };
    const Case cases[] = {
        {"courier.ftb", 'M', 600},   {"courierb.ftb", ' ', 600},    {"helvetica.ftb", 'W', 944},
        {"helvetica.ftb", ' ', 278}, {"helveticab.ftb", 'a', 556}, {"helveticai.ftb", 'i', 222},
        {"times.ftb", 'a', 444},     {"timesb.ftb", 'W', 1000},    {"timesbi.ftb", 'z', 389},
        {"helvetica.ftb", 0xE9, 556}, {"helvetica.ftb", 0x80, 556}, {"symbol.ftb", 'a', 631},
        {"zapfdingbats.ftb", 0x21, 974}, {"helvetica.ftb", 0x81, 0},
        // Windows-1254 codes where WinAnsi has other letters: ı (ý 500), Ğ (Ð 722), ş (þ 556).
        {"times.ftb", 0xFD, 278},     {"helveticab.ftb", 0xD0, 778}, {"helvetica.ftb", 0xFE, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QFile f(pdfDataFolder() + QString::fromLatin1(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // 32000 bytes is the size FontErrors shows being accepted; 32001 bytes is refused.
        EXPECT_LE(bytes.size(), 32000);
        bool ok = false;
        const FontWidthTable t = parsed(bytes, &ok);
        EXPECT_TRUE(ok);
        // Streams the code as a number so a failure names the character code.
        EXPECT_EQ(t[c.code], c.width) << int(c.code);
    }
}

// Family names are matched without regard to case, and Arial selects Helvetica. Style letters may
// come in any order or case and are stored as "BI". Symbol and ZapfDingbats drop the style.
// "courierB" is stored as family "courierb" with an empty style.
TEST_F(PdfFonts, SelectionFindsTheStandardFonts)
{
    struct Case
    {
        const char *family;
        const char *style;
        const char *baseName;
        const char *family2;
        const char *style2;
    };
    const Case cases[] = {
        {"Arial", "B", "Helvetica-Bold", "helvetica", "B"},
        {"courier", "", "Courier", "courier", ""},
        {"symbol", "B", "Symbol", "symbol", ""},
        {"Times", "ib", "Times-BoldItalic", "times", "BI"},
        {"courierB", "", "Courier-Bold", "courierb", ""},
        {"ZapfDingbats", "I", "ZapfDingbats", "zapfdingbats", ""},
        {"helvetica", "i", "Helvetica-Oblique", "helvetica", "I"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        // A fresh document per case, so AUSEDFONTS holds only the one font selected here.
        ProbePdf pdf(std::nullopt, std::nullopt, pdfDataFolder());
        pdf.SETFONT(QString::fromLatin1(c.family), QString::fromLatin1(c.style), 8);
        ASSERT_EQ(pdf.AUSEDFONTS.size(), 1u);
        EXPECT_EQ(pdf.AUSEDFONTS.front().baseName, QString::fromLatin1(c.baseName));
        EXPECT_TRUE(pdf.AUSEDFONTS.front().widths != nullptr);
        EXPECT_EQ(pdf.CFONTFAMILY, QString::fromLatin1(c.family2));
        EXPECT_EQ(pdf.CFONTSTYLE, QString::fromLatin1(c.style2));
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(PdfFonts, WidthFileNamesFollowFamilyAndStyle)
{
    // Each width file holds a different width for "x", so the measurement tells which file was read.
    const char *files[] = {"helveticab.ftb", "symbol.ftb", "courierbi.ftb", "courierb.ftb"};
    // File i gets default width 100*(i+1): helveticab 100, symbol 200, courierbi 300, courierb
    // 400.
    for (int i = 0; i < 4; ++i)
        write(files[i], "*=>" + QByteArray::number(100 * (i + 1)));
    struct Case
    {
        const char *family;
        const char *style;
        double width;
    };
    // Arial B reads helveticab.ftb. Symbol ignores B and reads symbol.ftb. "IB" is reordered to
    // courierbi.ftb. courierB with no style reads courierb.ftb.
    const Case cases[] = {{"Arial", "B", 100}, {"symbol", "B", 200}, {"courier", "IB", 300}, {"courierB", "", 400}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        ProbePdf pdf(QStringLiteral("P"), QStringLiteral("pt"), folder());
        pdf.SETFONT(QString::fromLatin1(c.family), QString::fromLatin1(c.style), 10);
        // In points the width is width*size/1000, for example 100*10/1000 = 1 for Arial B.
        EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH(QStringLiteral("x")), c.width * 10 / 1000);
    }
}

TEST_F(PdfFonts, MeasuringUsesTheSizeInTheUserUnit)
{
    write("helvetica.ftb", "*=>600");
    ProbePdf pdf(std::nullopt, std::nullopt, folder());
    // With no font selected, measuring gives 0 rather than failing.
    EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH(QStringLiteral("abc")), 0); // no font yet
    pdf.SETFONT(QStringLiteral("helvetica"), QString(), 10);
    // 10 pt is held in the default unit, millimetres, rounded to two places: 10*25.4/72 = 3.5278,
    // stored as 3.53.
    EXPECT_DOUBLE_EQ(pdf.NFONTSIZE, 3.53);
    // Three characters at 600 each: 3*600*3.53/1000 = 6.354. The rounded size is used, not 3.5278.
    EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH(QStringLiteral("abc")), 3 * 600 * 3.53 / 1000);
    // Every letter takes the "*" width, so any three letters measure alike.
    EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH(QStringLiteral("xyz")), 3 * 600 * 3.53 / 1000);
    EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH(QString()), 0);
}

TEST_F(PdfFonts, SelectionLinesOnlyOnAnOpenPageAndOnlyOnChange)
{
    ProbePdf pdf(std::nullopt, std::nullopt, pdfDataFolder());
    pdf.SETFONT(QStringLiteral("times"), QString(), 12);
    // Before OPEN nothing is buffered, even though a font was selected.
    EXPECT_EQ(pdf.NBUFLEN, 0u);
    pdf.OPEN();
    pdf.ADDPAGE();
    quint32 mark = pdf.mark();
    pdf.SETFONT(QStringLiteral("helvetica"), QString(), 12);
    // Times was registered first, as F1, so Helvetica is F2. 12 pt gives 4.23 in the user unit.
    EXPECT_EQ(pdf.linesSince(mark), (QList<QByteArray>{"BT /F2 4.23 Tf ET"}));
    mark = pdf.mark();
    pdf.SETFONT(QStringLiteral("Helvetica"), QString(), 12);
    // An empty family and size 0 keep the current ones, and a family differing only in case counts
    // as the same font, so no line is written.
    pdf.SETFONT(QString(), QString(), 0); // current family and size
    EXPECT_TRUE(pdf.linesSince(mark).isEmpty());
    pdf.SETFONTSIZE(12);
    EXPECT_TRUE(pdf.linesSince(mark).isEmpty());
    pdf.SETFONTSIZE(20);
    // 20 pt gives 7.06 (20*25.4/72 = 7.056, rounded).
    EXPECT_EQ(pdf.linesSince(mark), (QList<QByteArray>{"BT /F2 7.06 Tf ET"}));
    mark = pdf.mark();
    pdf.SETFONT(QStringLiteral("times"), QString(), 20);
    EXPECT_EQ(pdf.linesSince(mark), (QList<QByteArray>{"BT /F1 7.06 Tf ET"}));
    EXPECT_EQ(pdf.AUSEDFONTS.size(), 2u); // one entry per font, whatever the size

    // Without a selected font the size change does nothing.
    ProbePdf bare;
    // Size changes need a selected font: the point size stays at the default 12.
    bare.SETFONTSIZE(30);
    EXPECT_DOUBLE_EQ(bare.NFONTSIZEPT, 12);
}

TEST_F(PdfFonts, FontErrors)
{
    // 'b'=> reads as 0 and does not fail. 'c'600 has no "=>" and fails, naming that entry.
    write("helvetica.ftb", "'a'=>500\n'b'=>\n'c'600\n");
    // One byte over the 32000 that courieri.ftb shows is still read.
    write("courier.ftb", QByteArray(32001, ','));
    write("courieri.ftb", QByteArray(32000, ',')); // exactly the limit: read, all entries empty
    struct Case
    {
        const char *family;
        const char *style;
        QString message;
    };
    // There is no timesb.ftb in the folder, Verdana is not a known family, and X is not a style
    // letter.
    const Case cases[] = {
        {"helvetica", "", QStringLiteral("Error in font width table: 'c'600")},
        {"courier", "", QStringLiteral("File too big: ") + folder() + QStringLiteral("courier.ftb")},
        {"times", "B", QStringLiteral("File not found: ") + folder() + QStringLiteral("timesb.ftb")},
        {"Verdana", "B", QStringLiteral("Incorrect font family or style : Verdana B")},
        {"courier", "X", QStringLiteral("Incorrect font family or style : courier X")},
        {"courier", "I", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        messages.clear();
        ProbePdf pdf(std::nullopt, std::nullopt, folder());
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(pdf.SETFONT(QString::fromLatin1(c.family), QString::fromLatin1(c.style), 8));
            EXPECT_TRUE(messages.shown().isEmpty());
            continue;
        }
        try {
            pdf.SETFONT(QString::fromLatin1(c.family), QString::fromLatin1(c.style), 8);
            ADD_FAILURE() << "no error";
        } catch (const PdfError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // Besides throwing, the error text is recorded with the "MDPDF error: " prefix.
        EXPECT_EQ(pdfErrorText(), QStringLiteral("MDPDF error: ") + c.message);
    }

    // The widths read before the bad entry stay attached to the font.
    ProbePdf pdf(std::nullopt, std::nullopt, folder());
    // Family-only call; helvetica.ftb fails at its 'c' entry, yet the font entry is kept.
    EXPECT_THROW(pdf.SETFONT(QStringLiteral("helvetica")), PdfError);
    ASSERT_EQ(pdf.AUSEDFONTS.size(), 1u);
    ASSERT_TRUE(pdf.AUSEDFONTS.front().widths != nullptr);
    EXPECT_EQ((*pdf.AUSEDFONTS.front().widths)['a'], 500);
}

TEST_F(PdfFonts, MissingFolderGivesFileNotFound)
{
    // The error path is built as the data folder plus the file name, so a missing folder is
    // reported as a missing file.
    ProbePdf pdf(std::nullopt, std::nullopt, folder() + QStringLiteral("nowhere/"));
    EXPECT_THROW(pdf.SETFONT(QStringLiteral("Arial"), QStringLiteral("B"), 8), PdfError);
    EXPECT_EQ(pdfErrorText(), QStringLiteral("MDPDF error: File not found: ") + folder()
                                  + QStringLiteral("nowhere/helveticab.ftb"));
}

// A width table read with each of its reads failing once (EIO): the font gets the whole table, as an
// undisturbed read gives it, or the document fails naming the file and the cause.
TEST_F(PdfFonts, AWidthTableThatCannotBeReadWholeFailsWithTheCause)
{
    // One entry for each printable ASCII code from 33 to 126, skipping the quote and backslash,
    // which would need escapes. The width is 400 plus the code, so 'A' (65) gets 465.
    QByteArray table;
    for (int c = 33; c < 127; ++c)
        if (c != '\'' && c != '\\')
            table += '\'' + QByteArray(1, char(c)) + "'=>" + QByteArray::number(400 + c) + ",\n";
    write("courier.ftb", table);
    FontWidthTable widths{};
    QString error;
    const auto job = [&] {
        messages.clear();
        ProbePdf pdf(std::nullopt, std::nullopt, folder());
        // Reset before each run, so a run that fails cannot leave an earlier run's table or error
        // behind.
        widths.fill(0);
        error.clear();
        try {
            pdf.SETFONT(QStringLiteral("courier"), QString(), 8);
            widths = *pdf.AUSEDFONTS.front().widths;
        } catch (const PdfError &e) {
            error = e.message();
        }
    };
    // The undisturbed run gives the reference table and the count of reads; eachReadFailing then
    // fails those reads one at a time.
    const qint64 reads = test::readsOf([] {}, job);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const FontWidthTable whole = widths;
    EXPECT_EQ(whole['A'], 465);
    ASSERT_GT(reads, 0);
    qint64 refusals = 0;
    // Each injected failure must end in either the whole table or an error naming the file and the
    // cause, never a partial table.
    test::eachReadFailing(reads, [] {}, job, [&](qint64 read) {
        SCOPED_TRACE(test::readTrace(read));
        if (error.isEmpty()) {
            EXPECT_EQ(widths, whole);
            return;
        }
        ++refusals;
        EXPECT_EQ(error, QStringLiteral("Error reading file: ") + folder() + QStringLiteral("courier.ftb: ")
                             + readFailureCause(EIO));
        EXPECT_EQ(pdfErrorText(), QStringLiteral("MDPDF error: ") + error);
    });
    // Every single failed read led to a refusal, so no failure was hidden by a retry.
    EXPECT_EQ(refusals, reads);
}
