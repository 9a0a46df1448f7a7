#pragma once

#include "reports/pdf_document.h"
#include "reports/pdf_summary.h"
#include "scripted_messages.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace vexo::test {

// The writer with its state open to the tests.
class ProbePdf : public MDPDF
{
public:
    using MDPDF::MDPDF;
    using MDPDF::AUSEDFONTS;
    using MDPDF::BUFOUT_;
    using MDPDF::CDRAWCOLOR;
    using MDPDF::CFILLCOLOR;
    using MDPDF::CFONTFAMILY;
    using MDPDF::CFONTSTYLE;
    using MDPDF::CTEXTCOLOR;
    using MDPDF::CZOOMMODE;
    using MDPDF::LCOLORFLAG;
    using MDPDF::LINFOOTER;
    using MDPDF::NBUFLEN;
    using MDPDF::NCMARGIN;
    using MDPDF::NEWOBJ_;
    using MDPDF::NFONTSIZE;
    using MDPDF::NFONTSIZEPT;
    using MDPDF::NH;
    using MDPDF::NLINEWIDTH;
    using MDPDF::NLMARGIN;
    using MDPDF::NOBJECT;
    using MDPDF::NPAGEBREAKTRIGGER;
    using MDPDF::NTMARGIN;
    using MDPDF::NW;
    using MDPDF::NWS;
    using MDPDF::NX;
    using MDPDF::NY;
    using MDPDF::OUT_;
    using MDPDF::AIMAGES;

    // The lines written since the mark.
    QList<QByteArray> linesSince(quint32 mark) const
    {
        QByteArray tail = documentBytes().mid(mark);
        if (tail.endsWith('\n'))
            tail.chop(1);
        return tail.isEmpty() ? QList<QByteArray>{} : tail.split('\n');
    }
    quint32 mark() const { return NBUFLEN; }
};

// Every writer test runs with scripted boxes and a fixed clock.
class PdfTest : public ::testing::Test
{
protected:
    ScriptedMessages messages;
    ManualClock clock;

    // The one "PDF Error" box shown, or an empty text.
    QString pdfErrorText() const
    {
        for (const MessageRequest &r : messages.shown()) {
            if (r.caption == u"PDF Error")
                return r.text;
        }
        return {};
    }
};

// Runs an external tool; an empty result when it is not installed.
struct ToolResult
{
    bool found = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolResult runTool(const QString &program, const QStringList &args)
{
    ToolResult r;
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return r;
    r.found = true;
    QProcess p;
    p.start(exe, args);
    p.waitForFinished(60000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Text a reader takes out of a document: poppler's pdftotext (its layout kept) or mupdf's mutool.
// Empty when the tool is missing or fails; found tells which.
inline QString extractedText(const QString &tool, const QString &pdf, bool *found = nullptr)
{
    const ToolResult r = tool == u"mutool"
                             ? runTool(tool, {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                                              QStringLiteral("txt"), QStringLiteral("-o"), QStringLiteral("-"), pdf})
                             : runTool(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (found)
        *found = r.found;
    return r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
}

// The first page as a picture: poppler's pdftoppm or mupdf's mutool, at the given resolution; pdftoppm
// can draw only a part (in pixels from the top left corner). A null image when the tool is missing or
// fails.
inline QImage renderedPage(const QString &tool, const QString &pdf, int dpi, const QString &folder, const QRect &part = {})
{
    const QString base = folder + u'/' + tool + QStringLiteral("-page");
    QFile::remove(base + QStringLiteral(".png"));
    const QString res = QString::number(dpi);
    if (tool == u"mutool") {
        runTool(tool, {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), res, QStringLiteral("-o"),
                       base + QStringLiteral(".png"), pdf, QStringLiteral("1")});
    } else {
        QStringList args = {QStringLiteral("-r"), res, QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                            QStringLiteral("-png")};
        if (!part.isNull())
            args << QStringLiteral("-x") << QString::number(part.x()) << QStringLiteral("-y") << QString::number(part.y())
                 << QStringLiteral("-W") << QString::number(part.width()) << QStringLiteral("-H")
                 << QString::number(part.height());
        runTool(tool, args << pdf << base);
    }
    return QImage(base + QStringLiteral(".png"));
}

// A word as pdftotext -bbox places it, in points from the page's top left corner.
struct PlacedWord
{
    QString text;
    QRectF box;
};

inline QList<PlacedWord> placedWords(const QString &pdf)
{
    QList<PlacedWord> words;
    const ToolResult r = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = word.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The dark pixels of a picture inside a box: how many, and the rows and columns they reach.
struct Ink
{
    int pixels = 0;
    int top = 0;
    int bottom = -1;
    int left = 0;
    int right = -1;
};

inline bool dark(const QImage &image, int x, int y)
{
    return image.valid(x, y) && qGray(image.pixel(x, y)) < 128;
}

inline Ink inkIn(const QImage &image, const QRect &box)
{
    Ink ink;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!dark(image, x, y))
                continue;
            if (ink.pixels++ == 0) {
                ink.top = ink.bottom = y;
                ink.left = ink.right = x;
            }
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

// Where a Turkish letter has its mark beside the plain letter it is built on.
enum class Mark { Above, Below, NoDot };

// Why a drawn Turkish letter is not its plain letter with the mark, or an empty text when it is: ink
// above (breve, dot, dieresis) or below (cedilla) the plain letter's, or for the dotless i no dot, and
// the plain letter's body in the rows they share. Each box holds one glyph, both boxes of one size and
// drawn at one scale (the two pictures may be one); `gap` is the least distance of a mark, in pixels.
inline QString markFault(const QImage &letterPage, const QRect &letterBox, const QImage &basePage, const QRect &baseBox,
                         Mark mark, int gap)
{
    const Ink letter = inkIn(letterPage, letterBox);
    const Ink base = inkIn(basePage, baseBox);
    if (base.pixels == 0)
        return QStringLiteral("no plain letter");
    if (letter.pixels == 0)
        return QStringLiteral("nothing drawn");
    // Rows counted from the boxes' tops.
    const int letterTop = letter.top - letterBox.top();
    const int letterBottom = letter.bottom - letterBox.top();
    const int baseTop = base.top - baseBox.top();
    const int baseBottom = base.bottom - baseBox.top();
    const auto off = [](const char *what, int a, int b) {
        return QStringLiteral("%1 (%2 against %3)").arg(QLatin1String(what)).arg(a).arg(b);
    };
    // The rows where both must be alike: the plain letter's body, or for the dotless i its own.
    int from = baseTop;
    int to = baseBottom;
    switch (mark) {
    case Mark::Above:
        if (letterTop > baseTop - gap)
            return off("no mark above", letterTop, baseTop);
        if (std::abs(letterBottom - baseBottom) > 1)
            return off("another foot", letterBottom, baseBottom);
        break;
    case Mark::Below:
        if (letterBottom < baseBottom + gap)
            return off("no mark below", letterBottom, baseBottom);
        if (std::abs(letterTop - baseTop) > 1)
            return off("another top", letterTop, baseTop);
        to = baseBottom - gap; // the cedilla joins the body at its foot
        break;
    case Mark::NoDot:
        if (letterTop < baseTop + gap)
            return off("a dot", letterTop, baseTop);
        if (std::abs(letterBottom - baseBottom) > 1)
            return off("another foot", letterBottom, baseBottom);
        from = letterTop;
        break;
    }
    // Compared from their left edges in those rows: a dotless i may stand elsewhere in its box.
    const Ink letterBody = inkIn(letterPage, QRect(letterBox.left(), letterBox.top() + from, letterBox.width(), to - from + 1));
    const Ink baseBody = inkIn(basePage, QRect(baseBox.left(), baseBox.top() + from, baseBox.width(), to - from + 1));
    if (letterBody.pixels == 0)
        return QStringLiteral("no body");
    int differing = 0;
    int inked = 0;
    for (int y = from; y <= to; ++y) {
        for (int dx = -2; dx < letterBox.width(); ++dx) {
            const QPoint a(letterBody.left + dx, letterBox.top() + y);
            const QPoint b(baseBody.left + dx, baseBox.top() + y);
            const bool inLetter = letterBox.contains(a) && dark(letterPage, a.x(), a.y());
            const bool inBase = baseBox.contains(b) && dark(basePage, b.x(), b.y());
            differing += inLetter != inBase;
            inked += inBase;
        }
    }
    // A third for the edges: the dotless i stands elsewhere on the pixel grid than the i.
    if (differing > inked / 3)
        return off("another body than the plain letter's", differing, inked);
    return {};
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Width file folder holding copies of the program's width files, for tests that must change them.
inline QString copyWidthFiles(const QTemporaryDir &dir)
{
    const QString folder = dir.path() + u'/';
    for (const char *name : {"courier", "courierb", "helvetica", "helveticab", "helveticai", "symbol"}) {
        const QString file = QString::fromLatin1(name) + QStringLiteral(".ftb");
        QFile::copy(pdfDataFolder() + file, folder + file);
        QFile::setPermissions(folder + file, QFile::ReadOwner | QFile::WriteOwner);
    }
    return folder;
}

} // namespace vexo::test
