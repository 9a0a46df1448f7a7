// Seek, sort and the transfers between the array server and tables or text files.

#include "classes/array_server.h"

#include "platform/atomic_file.h"
#include "platform/cp1254_codec.h"
#include "platform/dbf_cell_text.h"
#include "platform/dbf_filespec.h"
#include "platform/dbf_table.h"
#include "platform/posix_io.h"
#include "problem/date_text.h"
#include "problem/number_text.h"
#include "problem/turkish_text.h"

#include <QFileInfo>

#include <algorithm>

namespace vexo {

// ---- seek and sort ------------------------------------------------------------------------------

// Only a visible row that matches is found: hidden matches are passed over and the scan goes on.
bool ARRAYSERVER::SEEK(const SeekBlock &key)
{
    // When clients refuse the move, nothing moves and the result reflects the current position.
    if (!moveAllowed())
        return !m_eof;
    storeBack();
    // The scan always starts at row 1, whatever the current row is.
    quint32 r = 1;
    for (; r <= m_lastRec; ++r) {
        m_recNo = r;
        // The key is tried first, so the filter runs only on matching rows. m_recNo is set
        // beforehand because the filter reads RECNO.
        if (key(*m_data->at(r - 1)) && !hidden(r))
            break;
    }
    // With no visible match, the position becomes LASTREC+1 with EOF and the buffer is left as it
    // was.
    if (r > m_lastRec) {
        m_recNo = m_lastRec + 1;
        m_eof = true;
    } else {
        loadCopy();
        m_eof = m_bof = false;
    }
    NOTIFY(NotifyRecordChange);
    return !m_eof;
}

bool ARRAYSERVER::SEEK(const QVariant &key)
{
    // Compares the key with each row's first cell through usualEquals, so a text key works as a
    // prefix: "An" finds the first visible row whose first cell begins with "An".
    return SEEK(SeekBlock([&key](const QVariantList &row) { return usualEquals(row.value(0), key); }));
}

bool ARRAYSERVER::sortBy(int column)
{
    // Column 0, meaning an unknown column, leaves the order unchanged and still returns true.
    if (!moveAllowed() || column == 0)
        return true;
    SUSPENDNOTIFICATION();
    storeBack();
    // Each row is paired with its delete mark, so the marks travel with their rows.
    QList<std::pair<ArrayRow, bool>> rows;
    for (qsizetype i = 0; i < m_data->size(); ++i)
        rows.append({m_data->at(i), m_delMarks.value(i)});
    // The sort is stable, so rows with equal keys, and rows whose cells usualLess cannot order,
    // keep their relative order.
    std::stable_sort(rows.begin(), rows.end(), [column](const auto &a, const auto &b) {
        return usualLess(a.first->value(column - 1), b.first->value(column - 1));
    });
    // Rewrites the slots of the shared array in place, so other holders of DATA() see the new
    // order.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        (*m_data)[i] = rows[i].first;
        m_delMarks[i] = rows[i].second;
    }
    // Ends on the first visible row; clients hear of it only as the GoTop below.
    settleOn(1, 1);
    RESETNOTIFICATION();
    NOTIFY(NotifyGoTop);
    return true;
}

// ---- cell texts ---------------------------------------------------------------------------------

static QString fitted(const QString &text, int length)
{
    // Pads with blanks or cuts to the length: "abc" at 5 gives "abc  ", and "abcdef" at 3 gives
    // "abc". A negative length counts as 0.
    return text.leftJustified(qMax(0, length), u' ', true);
}

static QChar typeOf(const ArrayColumn &c)
{
    return c.type.isEmpty() ? QChar() : c.type.at(0);
}

// Builds the exported text of one cell from its column's type letter; an unknown column or type
// letter gives an empty text.
QString ARRAYSERVER::USUAL2STRING(const QVariant &value, int column) const
{
    if (FIELDPOS(column) == 0)
        return {};
    const ArrayColumn &c = m_columns[column - 1];
    switch (typeOf(c).unicode()) {
    case 'C':
        return fitted(value.toString(), c.length);
    case 'N':
        // No value (a blank or NULL number of a table) stays blank rather than becoming 0.
        if (!value.isValid() || value.isNull())
            return QString(qMax(c.length, 0), u' ');
        return Str(value.toDouble(), c.length, c.decimals);
    case 'D':
        return DToS(value.toDate());
    case 'L':
        // Logicals export as the single letters T and F, which STRING2USUAL reads back as true and
        // false.
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case 'M':
        return value.toString();
    default:
        return {};
    }
}

// Dates are read as the eight digits that exports write; any other text as a date in the program's
// format.
QVariant ARRAYSERVER::STRING2USUAL(const QString &text, int column) const
{
    if (FIELDPOS(column) == 0)
        return {};
    const ArrayColumn &c = m_columns[column - 1];
    switch (typeOf(c).unicode()) {
    case 'C':
        return fitted(text, c.length);
    case 'N':
        return Val(text);
    case 'D': {
        const QDate d = SToD(text);
        return d.isValid() ? d : CToD(text);
    }
    case 'L':
        // Only the one-letter texts Y, y, T and t are true, so "TRUE" or "Yes" read as false.
        return text.size() == 1 && QStringLiteral("YyTt").contains(text.at(0));
    case 'M':
        return text;
    default:
        return {};
    }
}

// ---- transfers ----------------------------------------------------------------------------------

// Rows read by an import join the array only when the whole source was read; a failure on the way
// leaves the server as it was.
void ARRAYSERVER::finishImport(qsizetype before)
{
    // The count is recomputed first. When nothing was added, the position and buffer stay as they
    // were.
    m_lastRec = quint32(m_data->size());
    if (m_data->size() == before)
        return;
    // New rows start unmarked, and the last row becomes current with the buffer bound to the
    // stored row itself.
    m_delMarks.resize(m_data->size(), false);
    m_recNo = m_lastRec;
    m_eof = m_bof = false;
    m_buffer = m_data->last();
    m_bufferRow = m_recNo;
}

bool ARRAYSERVER::importRows(const std::function<bool(ArrayRows &)> &read)
{
    // The answer to IntentToMove is not consulted, so clients hear of the import but cannot refuse
    // it.
    NOTIFY(NotifyIntentToMove);
    SUSPENDNOTIFICATION();
    ArrayRows rows;
    // read fills a local list, and the shared array is touched only after it returns true.
    const bool ok = read(rows);
    if (ok) {
        const qsizetype before = m_data->size();
        m_data->append(rows);
        finishImport(before);
    }
    RESETNOTIFICATION();
    if (ok)
        NOTIFY(NotifyFileChange);
    return ok;
}

bool ARRAYSERVER::APPENDDB(DbfTable &source)
{
    if (!source.isOpen())
        return false;
    if (!source.goTop())
        return false;
    // An open table with no records adds nothing and counts as success.
    if (source.eof())
        return true;
    // A read that fails is never the table's end: the rows join only when every record was read.
    return importRows([&](ArrayRows &rows) {
        return source.forEachRecord([&] {
            // Fields are matched to columns by name, and a column the table lacks stays an invalid
            // cell. C columns take fieldText rather than fieldGet.
            QVariantList row(m_columns.size());
            for (int i = 0; i < m_columns.size(); ++i)
                if (const int pos = source.fieldPos(m_columns[i].name))
                    row[i] = typeOf(m_columns[i]) == u'C' ? QVariant(fieldText(source, pos)) : source.fieldGet(pos);
            rows.append(makeArrayRow(row));
            return true;
        });
    });
}

bool ARRAYSERVER::APPENDDB(const QString &tableFile)
{
    DbfTable table(tableFile, true, true);
    return APPENDDB(table);
}

bool ARRAYSERVER::COPYDB(DbfTable &target)
{
    if (!target.isOpen())
        return false;
    // An empty array writes nothing and notifies nobody.
    if (m_data->isEmpty())
        return true;
    NOTIFY(NotifyIntentToMove);
    SUSPENDNOTIFICATION();
    bool ok = true;
    // Rows go one at a time: append, put each column the target has by name, then commit. The
    // first failure stops the loop, and rows already committed stay in the target.
    for (qsizetype r = 0; ok && r < m_data->size(); ++r) {
        ok = target.append();
        const QVariantList &row = *m_data->at(r);
        for (int i = 0; ok && i < m_columns.size(); ++i) {
            const int pos = target.fieldPos(m_columns[i].name);
            // Invalid cells are not written, so the target field stays as the append left it.
            if (pos > 0 && row.value(i).isValid())
                ok = target.fieldPut(pos, row.value(i));
        }
        ok = ok && target.commit();
    }
    RESETNOTIFICATION();
    // Clients hear FileChange even when the copy failed part way.
    NOTIFY(NotifyFileChange);
    return ok;
}

bool ARRAYSERVER::COPYDB(const QString &tableFile)
{
    // A missing file is first created with one field per column, taken from the column's name,
    // type letter, length and decimals.
    if (!QFileInfo::exists(tableFile)) {
        DbfStructure fields;
        for (const ArrayColumn &c : m_columns)
            fields.append(DbfField{c.name, typeOf(c), c.length, c.decimals});
        if (!DbfFileSpec(tableFile).create(fields))
            return false;
    }
    DbfTable table(tableFile, false, false);
    return COPYDB(table);
}

bool ARRAYSERVER::exportLines(const QString &fileName, const QString &delimiter)
{
    QByteArray bytes;
    for (const ArrayRow &row : std::as_const(*m_data)) {
        QStringList cells;
        for (int i = 0; i < m_columns.size(); ++i)
            cells.append(USUAL2STRING(row->value(i), i + 1));
        // Each row becomes one line encoded by Cp1254Codec and ended by CR LF. The empty delimiter
        // of COPYSDF gives fixed-width lines: C5 "ab" and L true give "ab   T", or "ab   ,T" with
        // a comma.
        bytes += Cp1254Codec::encode(cells.join(delimiter)) + "\r\n";
    }
    // The whole file is replaced, so a shorter export leaves no tail of an older one; clients hear of
    // an export only when it was written.
    const bool ok = writeFileAtomically(fileName, bytes);
    if (ok && !m_data->isEmpty()) {
        NOTIFY(NotifyIntentToMove);
        NOTIFY(NotifyFileChange);
    }
    return ok;
}

bool ARRAYSERVER::COPYDELIMITED(const QString &fileName, const QString &delimiter)
{
    return exportLines(fileName, delimiter);
}

bool ARRAYSERVER::COPYSDF(const QString &fileName)
{
    return exportLines(fileName, QString());
}

bool ARRAYSERVER::importLines(const QString &fileName,
                              const std::function<bool(QString &, ArrayRows &)> &line)
{
    // A read that fails is never a shorter file.
    QByteArray bytes;
    if (!readWholeFile(fileName, &bytes))
        return false;
    // An empty file adds nothing and counts as success.
    if (bytes.isEmpty())
        return true;
    return importRows([&](ArrayRows &rows) {
        // Lines are split at LF, and one trailing CR is dropped, so both LF and CR LF files read.
        // Empty lines are skipped, and one failing line rejects the whole file.
        for (QByteArray raw : bytes.split('\n')) {
            if (raw.endsWith('\r'))
                raw.chop(1);
            QString text = Cp1254Codec::decode(raw);
            if (!text.isEmpty() && !line(text, rows))
                return false;
        }
        return true;
    });
}

bool ARRAYSERVER::APPENDDELIMITED(const QString &fileName, const QString &delimiter)
{
    // Only the first character of the delimiter is used, or a comma when it is empty.
    QChar delim = delimiter.isEmpty() ? QChar(u',') : delimiter.at(0);
    return importLines(fileName, [&](QString &text, ArrayRows &rows) {
        // Quoted fields: "a","b" becomes a|b, and the bar stays the delimiter for the rest of the file.
        if (text.contains(u'"')) {
            text.replace(QStringLiteral("\",\""), QStringLiteral("|"));
            // The switch lasts because delim is captured by reference across the per-line calls.
            delim = u'|';
        }
        const QStringList fields = text.split(delim);
        // A line with more fields than columns rejects the import; with fewer fields, the
        // remaining columns stay as EMPTYROW gives them.
        if (fields.size() > m_columns.size())
            return false;
        QVariantList row = EMPTYROW();
        for (int i = 0; i < fields.size(); ++i)
            row[i] = STRING2USUAL(trimBlanks(fields[i]), i + 1);
        rows.append(makeArrayRow(row));
        return true;
    });
}

bool ARRAYSERVER::APPENDSDF(const QString &fileName)
{
    return importLines(fileName, [&](QString &text, ArrayRows &rows) {
        // Every double quote is dropped before the line is cut into fixed-width pieces.
        text.remove(u'"');
        QVariantList row = EMPTYROW();
        qsizetype at = 0;
        for (int i = 0; i < m_columns.size(); ++i) {
            // Cutting stops when the rest of the line is blank, and later columns keep their
            // EMPTYROW values. With lengths 3 and 4, "ab 12.5" yields "ab" and "12.5" before
            // conversion.
            if (trimBlanks(text.mid(at)).isEmpty())
                break;
            const int len = qMax(0, m_columns[i].length);
            row[i] = STRING2USUAL(trimBlanks(text.mid(at, len)), i + 1);
            at += len;
        }
        // Every non-empty line becomes a row, so APPENDSDF never rejects a line.
        rows.append(makeArrayRow(row));
        return true;
    });
}

} // namespace vexo
