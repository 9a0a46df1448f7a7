#include "problem/dbserverr.h"

#include "platform/clock.h"
#include "platform/file_attributes.h"
#include "platform/message_sink.h"

namespace vexo {

namespace {

// The standard opener's wait for a lock another holder keeps: the step is tried again while `locked`
// says a lock refused it, silently until five seconds have passed (100 ms apart), then as long as the
// user answers Retry. A monotonic deadline, so that a change of the time of day (midnight, a clock
// adjustment) can neither end the retries early nor make them endless.
template <class Attempt, class Locked, class Ask>
bool retryWhileLocked(Attempt attempt, Locked locked, Ask askRetry)
{
    const qint64 deadline = clock().monotonicMs() + DBSERVERR::kTimeoutMs;
    for (;;) {
        if (attempt())
            return true;
        if (!locked())
            return false;
        if (clock().monotonicMs() <= deadline) {
            clock().sleepMs(DBSERVERR::kPauseMs);
            continue;
        }
        if (!askRetry())
            return false;
        clock().sleepMs(DBSERVERR::kPauseMs);
    }
}

QString statusDetail(const DbfTable &table)
{
    return table.status() ? QStringLiteral("Hata: ") + table.status()->caption + QStringLiteral("\r\n")
                                + table.status()->description
                          : QStringLiteral("?");
}

} // namespace

DBSERVERR::DBSERVERR(const QString &file, bool shared, bool readOnly, const QString &driver)
    : DbfTable(file, shared, readOnly, driver)
{
}

bool DBSERVERR::baseAppend(bool releaseLocks)
{
    Q_UNUSED(releaseLocks); // the append lock is only held while the record is added
    return appendRecord();
}

std::unique_ptr<DBSERVERR> openTableAsAllowed(const QString &path, bool shared)
{
    const std::optional<quint32> flags = readFileAttributes(path);
    if (!flags || !(*flags & FA_READONLY)) {
        auto table = std::make_unique<DBSERVERR>(path, shared, false);
        if (!table->status() || table->status()->code != DbfErrorCode::Access)
            return table;
        table->close();
    }
    return std::make_unique<DBSERVERR>(path, shared, true);
}

QString appendFailureText(const DbfTable &table)
{
    return QStringLiteral("Kayıt Ekleme:\r\n\r\n") + statusDetail(table);
}

QString openFailureText(const DbfTable &table)
{
    return QStringLiteral("Dosya Açma:\r\n\r\n") + statusDetail(table);
}

QString readFailureText(const DbfTable &table)
{
    const std::optional<DbfError> &error = table.readError() ? table.readError() : table.status();
    return error ? error->text() : QStringLiteral("tablonun tamamı okunamadı");
}

std::unique_ptr<DBSERVERR> openTableFor(const QString &path, TableUse use)
{
    std::unique_ptr<DBSERVERR> table;
    retryWhileLocked(
        [&] {
            if (table)
                table->close();
            table = openTableAsAllowed(path, use == TableUse::Read);
            return !table->status();
        },
        [&] { return table->status()->code == DbfErrorCode::Locked; },
        [&] {
            return showMessage(nullptr, table->label(), openFailureText(*table), MB_RETRYCANCEL | MB_ICONSTOP)
                   == MessageAnswer::Retry;
        });
    return table;
}

bool DBSERVERR::APPEND(bool releaseLocks)
{
    // Only a lock that another program holds clears by waiting; a full disk or a failing device
    // does not, and the caller tells it at once with its own message.
    return retryWhileLocked([&] { return baseAppend(releaseLocks); },
                            [&] { return !status() || status()->code == DbfErrorCode::Locked; },
                            [&] {
                                return showMessage(nullptr, label(), appendFailureText(*this), MB_RETRYCANCEL | MB_ICONSTOP)
                                       == MessageAnswer::Retry;
                            });
}

} // namespace vexo
