/*
 * Keeps a cursor over a shared array of rows numbered from 1, with column specs, one delete mark
 * per row, an optional filter and a list of clients. The current row is edited through m_buffer,
 * normally a detached copy made by loadCopy; storeBack puts it back into its own row before moves,
 * commits, packs, sorts, seeks and filter changes. A move first asks the clients through
 * NotifyIntentToMove. It then steps over the rows that hidden reports while SET DELETED or a
 * filter is on, and finally notifies the clients. Inner moves run with notifications suspended.
 * Past the last row, the position is LASTREC+1 with EOF set.
 */
#include "classes/array_server.h"

#include "problem/date_text.h"

namespace vexo {

ArrayRow makeArrayRow(const QVariantList &cells)
{
    return std::make_shared<QVariantList>(cells);
}

ArrayData makeArrayData(const QList<QVariantList> &rows)
{
    auto data = std::make_shared<ArrayRows>();
    for (const QVariantList &r : rows)
        data->append(makeArrayRow(r));
    return data;
}

// A null data pointer becomes a new empty array. The buffer then holds a copy of row 1, and an
// array with no rows starts with both EOF and BOF set.
ARRAYSERVER::ARRAYSERVER(const QList<ArrayColumn> &columns, ArrayData data, bool hideDeleted)
    : m_columns(columns), m_data(data ? std::move(data) : std::make_shared<ArrayRows>())
{
    // The type letter is the first character of the column's type text. An empty type gives a null
    // QChar, whose default is an invalid QVariant.
    for (const ArrayColumn &c : m_columns)
        m_specs.append(FieldSpec(c.name, c.type.isEmpty() ? QChar() : c.type.at(0), c.length, c.decimals));
    for (int i = 1; i <= m_columns.size(); ++i)
        m_defaultRow.append(defaultAt(i));
    m_lastRec = quint32(m_data->size());
    m_recNo = 1;
    if (m_lastRec > 0)
        loadCopy();
    else
        m_eof = m_bof = true;
    m_delMarks = QList<bool>(m_data->size(), false);
    m_setDeleted = hideDeleted;
}

// loadCopy always makes a separate list, so this pointer test is true only after REFRESH, PACK,
// APPEND, an import or a storeBack has put the buffer itself into the array.
bool ARRAYSERVER::bufferIsRow() const
{
    return m_buffer && m_bufferRow >= 1 && m_bufferRow <= quint32(m_data->size())
           && m_data->at(m_bufferRow - 1) == m_buffer;
}

// ---- fields -------------------------------------------------------------------------------------

int ARRAYSERVER::FIELDPOS(int n) const
{
    return n >= 1 && n <= m_columns.size() ? n : 0;
}

// A text name must match exactly in case, while the ArraySymbol overload ignores case; filters use
// that overload.
int ARRAYSERVER::FIELDPOS(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == name)
            return i + 1;
    return 0;
}

int ARRAYSERVER::FIELDPOS(const ArraySymbol &sym) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(sym.name, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

FieldSpec ARRAYSERVER::fieldSpec(int n) const
{
    return FIELDPOS(n) ? m_specs[n - 1] : FieldSpec();
}

// Expects a position from FIELDPOS; 0 is the only value it guards against.
QString ARRAYSERVER::nameOf(int n) const
{
    return n > 0 ? m_columns[n - 1].name : QString();
}

int ARRAYSERVER::lengthOf(int n) const
{
    return n > 0 ? m_specs[n - 1].Length() : 0;
}

// Gives the blank value for each type letter: a null QString for C and M, 0.0 for N, an invalid
// QDate for D, false for L, and an invalid QVariant for any other letter.
static QVariant blankValue(QChar type)
{
    switch (type.unicode()) {
    case 'C':
    case 'M':
        return QString();
    case 'N':
        return 0.0;
    case 'D':
        return QDate();
    case 'L':
        return false;
    default:
        return {};
    }
}

QVariant ARRAYSERVER::defaultAt(int n) const
{
    return n > 0 ? blankValue(m_specs[n - 1].ValType()) : QVariant();
}

// Unlike the defaults, a C cell here is padded with blanks to the column length, for example five
// blanks for length 5 and none for a negative length.
QVariantList ARRAYSERVER::EMPTYROW() const
{
    QVariantList row;
    for (const ArrayColumn &c : m_columns) {
        const QChar type = c.type.isEmpty() ? QChar() : c.type.at(0);
        row.append(type == u'C' ? QVariant(QString(qMax(0, c.length), u' ')) : blankValue(type));
    }
    return row;
}

// With no current row (at EOF or without a buffer) this returns the column's default. An unknown
// column gives an invalid value.
QVariant ARRAYSERVER::getAt(int n, bool formatted) const
{
    if (n <= 0 || m_eof || !m_buffer)
        return defaultAt(n);
    const QVariant v = m_buffer->value(n - 1);
    return formatted ? QVariant(m_specs[n - 1].Transform(v)) : v;
}

// Writes into the buffer only, so the row array sees the change at the next storeBack, unless the
// buffer already is the stored row.
QVariant ARRAYSERVER::putAt(int n, const QVariant &value)
{
    if (n <= 0 || m_eof || !m_buffer)
        return defaultAt(n);
    // If any client's fieldValidate returns false, the value is rejected and the column default is
    // returned.
    for (ArrayServerClient *c : std::as_const(m_clients))
        if (!c->fieldValidate(n, value))
            return defaultAt(n);
    while (m_buffer->size() < n)
        m_buffer->append(QVariant());
    (*m_buffer)[n - 1] = value;
    NOTIFY(NotifyFieldChange, m_columns[n - 1].name.toUpper());
    return value;
}

// ---- buffer and hiding --------------------------------------------------------------------------

void ARRAYSERVER::loadCopy()
{
    // Expects 1 <= m_recNo <= row count. The copy is detached from the stored row, so FIELDPUT
    // changes wait for storeBack.
    m_buffer = makeArrayRow(*m_data->at(m_recNo - 1));
    m_bufferRow = m_recNo;
}

// A copy goes back only into the row it came from: an inner move that already changed the pointer
// must not write it over another row.
void ARRAYSERVER::storeBack()
{
    // Replaces the slot's pointer rather than its cells, so anyone holding the previous row
    // pointer keeps the old cells.
    if (m_eof || !m_buffer || m_bufferRow != m_recNo || m_recNo < 1 || m_recNo > quint32(m_data->size()))
        return;
    (*m_data)[m_recNo - 1] = m_buffer;
}

// The filter block reads the row at RECNO rather than r, so every caller sets m_recNo to r before
// asking.
bool ARRAYSERVER::hidden(quint32 r) const
{
    if (r < 1 || r > m_lastRec)
        return false;
    if (m_setDeleted && m_delMarks.value(r - 1))
        return true;
    return m_filterOn && m_filterCode && !m_filterCode(*this, *m_data);
}

bool ARRAYSERVER::moveAllowed()
{
    // Nothing moves in an empty array; otherwise, a single client refusing IntentToMove stops the
    // move.
    return m_lastRec > 0 && NOTIFY(NotifyIntentToMove).value_or(true);
}

void ARRAYSERVER::skipSuspended(int n)
{
    // While notifications are suspended, NOTIFY asks no client and answers IntentToMove with true.
    // The inner SKIP therefore cannot be refused, and its RecordChange is not sent.
    SUSPENDNOTIFICATION();
    SKIP(n);
    RESETNOTIFICATION();
}

// Stands on row r, or on the nearest visible row in the direction of step, and loads a copy of it.
void ARRAYSERVER::settleOn(quint32 r, int step)
{
    m_recNo = r;
    m_eof = m_bof = false;
    if (hidden(r))
        skipSuspended(step);
    // When the skip ran past the last visible row, there is no row to copy and the buffer keeps
    // what it held.
    if (!m_eof)
        loadCopy();
}

// ---- moves --------------------------------------------------------------------------------------

quint32 ARRAYSERVER::setRECNO(qint64 n)
{
    GOTO(n);
    return m_recNo;
}

bool ARRAYSERVER::GOTO(qint64 n)
{
    // A refused move still returns true, leaves the pointer where it was and sends no
    // notification. GOTO never consults hidden, so it can stand on a deleted or filtered-out row.
    if (!moveAllowed())
        return true;
    storeBack();
    const quint32 r = quint32(n);
    // GOTO(0) stands on record 1 with BOF set. A number past the last row gives LASTREC+1 with
    // EOF: GOTO(9) on five rows gives RECNO 6.
    if (r == 0) {
        m_recNo = 1;
        m_bof = true;
        loadCopy();
    } else if (r > m_lastRec) {
        m_recNo = m_lastRec + 1;
        m_eof = true;
    } else {
        m_recNo = r;
        loadCopy();
        m_eof = m_bof = false;
    }
    NOTIFY(NotifyRecordChange);
    return true;
}

bool ARRAYSERVER::GOTOP()
{
    if (!moveAllowed())
        return true;
    storeBack();
    settleOn(1, 1);
    NOTIFY(NotifyGoTop);
    return true;
}

bool ARRAYSERVER::GOBOTTOM()
{
    if (!moveAllowed())
        return true;
    storeBack();
    // Settling backward from the last row lands on the last visible row, and goBackward sets BOF
    // when no visible row is above.
    settleOn(m_lastRec, -1);
    NOTIFY(NotifyGoBottom);
    return true;
}

// A refused or impossible skip leaves the buffer alone, so a change not yet stored survives it;
// clients still hear that the record was looked at again.
bool ARRAYSERVER::SKIP(int n)
{
    if (moveAllowed()) {
        storeBack();
        m_eof = m_bof = false;
        // SKIP(0) rereads the row through REFRESH, which sends its own RecordChange; loadCopy then
        // replaces the reread row with a fresh copy.
        if (n == 0)
            REFRESH();
        else if (n > 0)
            goForward(n);
        else
            goBackward(n);
        if (!m_eof)
            loadCopy();
    }
    NOTIFY(NotifyRecordChange);
    return true;
}

void ARRAYSERVER::goForward(int n)
{
    if (!hidingApplies()) {
        // Without hiding, the step is plain arithmetic: RECNO 3, LASTREC 5 and n = 4 give 7, which
        // is clamped to 6 with EOF.
        const qint64 r = qint64(m_recNo) + n;
        if (r > qint64(m_lastRec)) {
            m_recNo = m_lastRec + 1;
            m_eof = true;
        } else {
            m_recNo = quint32(r);
        }
        return;
    }
    // With hiding, each of the n steps goes to the next visible row, and running past the last one
    // stops at LASTREC+1 with EOF.
    for (int i = 0; i < n; ++i) {
        ++m_recNo;
        while (m_recNo <= m_lastRec && hidden(m_recNo))
            ++m_recNo;
        if (m_recNo > m_lastRec) {
            m_recNo = m_lastRec + 1;
            m_eof = true;
            return;
        }
    }
}

// A backward move that runs past the first visible row goes back to where it began (or the next
// visible row after it) and says so with BOF.
void ARRAYSERVER::goBackward(int n)
{
    if (!hidingApplies()) {
        // For example, RECNO 2 and n = -5 give -3, which is clamped to record 1 with BOF.
        const qint64 r = qint64(m_recNo) + n;
        if (r < 1) {
            m_recNo = 1;
            m_bof = true;
        } else {
            m_recNo = quint32(r);
        }
        return;
    }
    const quint32 start = m_recNo;
    // Negating in 64 bits keeps the count right even for the most negative int.
    for (qint64 i = 0; i < -qint64(n); ++i) {
        --m_recNo;
        while (m_recNo > 0 && hidden(m_recNo))
            --m_recNo;
        if (m_recNo == 0) {
            m_recNo = start;
            if (start > m_lastRec) {
                m_eof = true;
            } else if (hidden(start)) {
                // A hidden start that is not the last row moves forward to the next visible row,
                // or to EOF; a hidden last row goes straight to EOF.
                if (start < m_lastRec) {
                    skipSuspended(1);
                } else {
                    m_recNo = m_lastRec + 1;
                    m_eof = true;
                }
            }
            m_bof = true;
            return;
        }
    }
}

bool ARRAYSERVER::APPEND()
{
    // APPEND does not go through moveAllowed, so it also works on an empty array. At the row limit
    // it fails without asking clients.
    if (m_lastRec >= kMaxAppendRows)
        return false;
    if (!NOTIFY(NotifyIntentToMove).value_or(true))
        return false;
    storeBack();
    // The new row is filled from the defaults built in the constructor, and the buffer is that
    // stored row itself, so FIELDPUT on it changes the array directly.
    m_buffer = makeArrayRow(m_defaultRow);
    m_data->append(m_buffer);
    m_delMarks.append(false);
    m_lastRec = quint32(m_data->size());
    m_recNo = m_lastRec;
    m_bufferRow = m_recNo;
    m_eof = m_bof = false;
    NOTIFY(NotifyAppend);
    return true;
}

bool ARRAYSERVER::COMMIT()
{
    storeBack();
    return true;
}

bool ARRAYSERVER::CLOSE()
{
    COMMIT();
    NOTIFY(NotifyClose);
    return true;
}

bool ARRAYSERVER::REFRESH()
{
    if (m_eof || m_recNo < 1 || m_recNo > m_lastRec)
        return true;
    // Makes the buffer the stored row itself rather than a copy, so FIELDPUT changes the array at
    // once until the next loadCopy.
    m_buffer = m_data->at(m_recNo - 1);
    m_bufferRow = m_recNo;
    NOTIFY(NotifyRecordChange);
    return true;
}

// ---- deletion -----------------------------------------------------------------------------------

bool ARRAYSERVER::DELETED() const
{
    return !m_eof && m_recNo >= 1 && m_delMarks.value(m_recNo - 1);
}

bool ARRAYSERVER::DELETE()
{
    if (m_eof)
        return true;
    // Only marks the row: it stays current, and it is passed over only when SET DELETED is on and
    // a later move looks at it.
    m_delMarks[m_recNo - 1] = true;
    NOTIFY(NotifyDelete);
    return true;
}

bool ARRAYSERVER::RECALL()
{
    if (!m_eof)
        m_delMarks[m_recNo - 1] = false;
    return true;
}

bool ARRAYSERVER::RECALLALL()
{
    m_delMarks.fill(false);
    return true;
}

bool ARRAYSERVER::setSETDELETED(bool hide)
{
    m_setDeleted = hide;
    // Returns to the top so that the current row agrees with the new setting; a refused GOTOP
    // leaves the pointer where it was.
    GOTOP();
    NOTIFY(NotifyFileChange);
    return m_setDeleted;
}

// Removes every marked row and only those. The pointer stays on its row when that survives; when its
// row goes, the next surviving row becomes current, or the new last row when none follows.
bool ARRAYSERVER::PACK()
{
    // PACK does nothing while at EOF.
    if (m_eof)
        return true;
    storeBack();
    const quint32 current = m_recNo;
    const bool currentGoes = m_delMarks.value(current - 1);
    quint32 newCurrent = 0;
    quint32 kept = 0;
    ArrayRows rows;
    for (quint32 r = 1; r <= m_lastRec; ++r) {
        if (m_delMarks[r - 1])
            continue;
        rows.append(m_data->at(r - 1));
        ++kept;
        // Example: with marks on rows 2 and 3 of five and row 2 current, rows 1, 4 and 5 remain,
        // and old row 4 becomes current as number 2. If only the current row 5 is marked, the new
        // last row becomes current.
        if (newCurrent == 0 && (r == current || (currentGoes && r > current)))
            newCurrent = kept;
    }
    *m_data = rows;
    // The packed list replaced the contents of the shared array, so every holder of DATA() sees
    // it. All marks restart as false.
    m_delMarks = QList<bool>(rows.size(), false);
    m_lastRec = quint32(rows.size());
    m_recNo = newCurrent ? newCurrent : m_lastRec;
    m_eof = m_bof = m_lastRec == 0;
    // The zero keeps storeBack from writing the old buffer anywhere. When no rows are left,
    // REFRESH returns at once and the buffer stays unbound.
    m_bufferRow = 0;
    REFRESH();
    NOTIFY(NotifyFileChange);
    return true;
}

// ---- filter -------------------------------------------------------------------------------------

QString ARRAYSERVER::setFILTER(const QString &text)
{
    if (const auto block = compileArrayFilter(text))
        SETFILTER(*block, text);
    // Returns the text in force after the call, whether it is the old one or the new one.
    return m_filterText;
}

QString ARRAYSERVER::setFILTER(const FilterBlock &block)
{
    // An empty block is ignored. A block set here has no text, so FILTER() then returns an empty
    // text.
    if (block)
        SETFILTER(block, QString());
    return m_filterText;
}

bool ARRAYSERVER::setFilterState(const FilterBlock &block, const QString &text, bool on)
{
    // In an empty array moveAllowed is false, so a filter can be neither set nor cleared there.
    if (!moveAllowed())
        return false;
    SUSPENDNOTIFICATION();
    storeBack();
    m_filterCode = on ? block : FilterBlock();
    m_filterText = on ? text : QString();
    m_filterOn = on;
    m_recNo = 1;
    m_eof = m_bof = false;
    // SKIP runs under suspension here, so it cannot be refused, and clients hear only the GoTop
    // sent at the end.
    if (m_setDeleted && m_delMarks.value(0))
        SKIP(1);
    if (!m_eof)
        loadCopy();
    RESETNOTIFICATION();
    NOTIFY(NotifyGoTop);
    return true;
}

bool ARRAYSERVER::SETFILTER(const FilterBlock &block, const QString &text)
{
    setFilterState(block, text, true);
    return m_filterOn;
}

bool ARRAYSERVER::CLEARFILTER()
{
    setFilterState({}, {}, false);
    return !m_filterOn;
}

// ---- notifications ------------------------------------------------------------------------------

// Clients are asked in the order they came; one refusal refuses.
std::optional<bool> ARRAYSERVER::NOTIFY(int code, const QString &description)
{
    std::optional<bool> result;
    if (m_notifySuspend == 0) {
        // Walks a copy of the list, so a client that adds or removes clients inside its notify
        // does not disturb this round.
        for (ArrayServerClient *c : QList<ArrayServerClient *>(m_clients)) {
            const std::optional<bool> a = c->notify(code, description);
            // Clients without an answer are skipped; the answers empty, true and false together
            // give false.
            if (a)
                result = result.value_or(true) && *a;
        }
    }
    // IntentToMove with no answer counts as allowed, so NOTIFY never returns empty for it; other
    // codes with no answer return empty.
    if (code == NotifyIntentToMove && !result)
        result = true;
    return result;
}

ARRAYSERVER &ARRAYSERVER::SUSPENDNOTIFICATION()
{
    // Suspensions nest, and each SUSPENDNOTIFICATION needs its own RESETNOTIFICATION before
    // clients hear again.
    ++m_notifySuspend;
    return *this;
}

ARRAYSERVER &ARRAYSERVER::RESETNOTIFICATION()
{
    --m_notifySuspend;
    return *this;
}

} // namespace vexo
