/*
 * Feeds arbitrary bytes first to the index parser, then to the table reader. The bytes go into an
 * anonymous in-memory file, which a DbfTable opens through that descriptor's /proc path. The
 * process-wide deleted setting is changed only inside the walk and put back afterwards.
 */
#include "platform/dbf_probe.h"

#include "platform/dbf_index.h"
#include "platform/dbf_table.h"
#include "platform/posix_io.h"

#include <sys/mman.h>
#include <unistd.h>

namespace vexo {

qint64 probeTableBytes(const QByteArray &bytes)
{
    // The parsed index is discarded and no reason is asked for; only the parse itself runs.
    DbfIndex::parse(bytes, nullptr);
    const int fd = ::memfd_create("dbf-probe", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!writeAll(fd, bytes.constData(), bytes.size())) {
        ::close(fd);
        return -1;
    }
    qint64 records = -1;
    {
        DbfTable table(QStringLiteral("/proc/self/fd/%1").arg(fd), true, true);
        if (!table.status()) {
            records = 0;
            // Keeps the earlier process-wide setting so it can be restored below.
            const bool before = DbfTable::setDeleted(false);
            for (const bool hide : {false, true}) {
                DbfTable::setDeleted(hide);
                const bool whole = table.forEachRecord([&] {
                    for (int i = 1; i <= table.fCount(); ++i)
                        table.fieldGet(i);
                    table.deleted();
                    // Counts across both passes: 3 records with one deleted give 3 plus 2, which
                    // is 5.
                    ++records;
                    return true;
                });
                if (!whole) { // a read that failed is no smaller table
                    records = -1;
                    break;
                }
            }
            // Moves on a read-only table write nothing; what they read is what is probed, not their answer.
            (void)table.goBottom();
            (void)table.skip(-1);
            (void)table.goTo(table.lastRec());
            DbfTable::setDeleted(before);
        }
    }
    ::close(fd);
    return records;
}

} // namespace vexo
