#pragma once

#include "platform/dbf_table.h"

#include <QString>

#include <memory>

namespace vexo {

// The table class every table of the program is opened with. Opening is the table server's; an append
// that a lock held elsewhere refuses is retried silently for five seconds (100 ms apart, on the
// monotonic clock) and then offered to the user with Retry and Cancel. Any other failure (a full
// disk, a write error) answers false at once, without a box, for the caller to tell.
class DBSERVERR : public DbfTable
{
public:
    static constexpr int kTimeoutMs = 5000;
    static constexpr int kPauseMs = 100;

    DBSERVERR(const QString &file, bool shared, bool readOnly, const QString &driver = QStringLiteral("DBFCDX"));

    // True when a blank record was added and made current; false when the user gave up or the append
    // failed for a reason that waiting cannot clear (the status says which).
    [[nodiscard]] bool APPEND(bool releaseLocks = true);
    [[nodiscard]] bool append() override { return APPEND(true); }

protected:
    // One attempt of the table server's own append.
    [[nodiscard]] virtual bool baseAppend(bool releaseLocks);
};

// Opens a table for writing, or read-only when the user protected the file (its owner may not write
// it) or may not write it. Opening never changes the file's mode; whether it was opened read-only is
// the table's isReadOnly().
std::unique_ptr<DBSERVERR> openTableAsAllowed(const QString &path, bool shared);

// What a table is opened for: readers share it with each other (a shared lock); a writer holds it
// alone (an exclusive lock). Either is opened as openTableAsAllowed opens it.
enum class TableUse { Read, Write };

// Opens a table for its use. Where another holder's lock clashes (a writer, or for a writer anybody),
// the open is tried again as an append is: silently for five seconds, 100 ms apart, then as often as
// the user answers Retry in a Retry/Cancel box. The table's status tells a failure, Locked after Cancel.
std::unique_ptr<DBSERVERR> openTableFor(const QString &path, TableUse use);

// The text of the Retry/Cancel box for the table's present status.
QString appendFailureText(const DbfTable &table);
// The same for an open that another holder's lock refuses.
QString openFailureText(const DbfTable &table);
// Why a walk or a move of the table could not read it: its read error (the file, the record and the
// cause, in readFailureCause's words), else its present status; "?" when it holds neither.
QString readFailureText(const DbfTable &table);

} // namespace vexo
