/*
 * Prints the pad. One printer object serves the whole run, and the print and page-setup dialogs
 * sit behind a replaceable seam. printPadDocument turns form feeds into page breaks in a copy of
 * the document, lays the copy out in the pad's line width and scales it onto each page.
 */
#include "reports/pad_print.h"

#include "platform/seam.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/open_problem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace vexo {

namespace {

constinit Seam<PrintDialogs> g_printDialogs{stockOf<PrintDialogs>};
// Created on first use by padPrinter and deleted by dropPrinter, so print settings persist from
// one print to the next.
QPrinter *g_printer = nullptr;

void dropPrinter()
{
    delete g_printer;
    g_printer = nullptr;
}

} // namespace

QString padPrintFolder()
{
    const OpenProblem &p = openProblem();
    // The folder of the open problem's table when it has a path, otherwise the data folder.
    if (p.OPROBDBF && !p.OPROBDBF->path().isEmpty())
        return QFileInfo(p.OPROBDBF->path()).absolutePath();
    return appGlobals().CVERIDIZIN;
}

bool PrintDialogs::print(QWidget *owner, QPrinter &printer)
{
    // Qt's dialog proposes its file output in the current folder, which start-up made the program
    // folder; for the time of the dialog it is the problem's folder.
    const QString before = QDir::currentPath();
    const QString folder = padPrintFolder();
    // The current folder is restored afterwards only when the switch succeeded.
    const bool moved = !folder.isEmpty() && QDir::setCurrent(folder);
    QPrintDialog dialog(&printer, owner);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (moved)
        QDir::setCurrent(before);
    return accepted;
}

bool PrintDialogs::setup(QWidget *owner, QPrinter &printer)
{
    QPageSetupDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogs &printDialogs()
{
    return g_printDialogs.get();
}

void setPrintDialogs(PrintDialogs *dialogs)
{
    g_printDialogs.install(dialogs);
}

QPrinter &padPrinter()
{
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        // The printer goes with the application object, before the platform it prints through.
        qAddPostRoutine(dropPrinter);
    }
    return *g_printer;
}

void formFeedsToPageBreaks(QTextDocument *document)
{
    QTextCursor cursor(document);
    for (;;) {
        // Each search starts where the last form feed was removed, so every form feed is handled
        // exactly once.
        cursor = document->find(QStringLiteral("\f"), cursor);
        if (cursor.isNull())
            break;
        // `cursor` selects the form feed: remove it and start the following text on a new page.
        const bool atBlockStart = cursor.selectionStart() == cursor.block().position();
        cursor.removeSelectedText();
        // A form feed inside a line splits it, so the text after it starts a block of its own; at
        // a block start, that block already holds the following text.
        if (!atBlockStart)
            cursor.insertBlock();
        QTextBlockFormat format = cursor.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
    }
}

bool printPadDocument(const QTextDocument &document, QPrinter &printer, int lineWidth)
{
    // The caller's document stays unchanged; only the copy gets the page breaks and the page size.
    std::unique_ptr<QTextDocument> copy(document.clone());
    formFeedsToPageBreaks(copy.get());

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Example: a paint rect 4800 pixels wide and a line width of 800 give scale 6, so a paint rect
    // 6600 pixels high holds 1100 units of text per page.
    const qreal scale = page.width() / lineWidth;
    const qreal pageHeight = page.height() / scale;
    copy->setPageSize(QSizeF(lineWidth, pageHeight));
    const int pages = copy->pageCount();
    for (int i = 0; i < pages; ++i) {
        // A failed new page ends printing early; the answer is still painter.end()'s.
        if (i > 0 && !printer.newPage())
            break;
        painter.save();
        painter.scale(scale, scale);
        painter.translate(0, -i * pageHeight);
        copy->drawContents(&painter, QRectF(0, i * pageHeight, lineWidth, pageHeight));
        painter.restore();
    }
    return painter.end();
}

} // namespace vexo
