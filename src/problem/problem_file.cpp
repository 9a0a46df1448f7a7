/*
 * Describes the problem data file's fields, packs and unpacks a matrix row's text, judges whether
 * a table's fields make a problem file, words the causes of failed writes, and creates and opens
 * the file. DATAFILECREATE makes an empty file from DATAFILESTRUCT. DATAFOPEN makes a file the
 * open problem's shared table, but only after problemLayoutProblem accepts its fields. Both tell
 * the user through ERRMESS and answer false on failure. diskFullText and noNewFileBesideText
 * supply the cause that those messages end with.
 */
#include "problem/problem_file.h"

#include "platform/dbf_filespec.h"
#include "platform/dbf_header.h"
#include "platform/posix_io.h"
#include "problem/dbserverr.h"
#include "problem/file_names.h"
#include "problem/messages.h"
#include "problem/open_problem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vexo {

DbfStructure DATAFILESTRUCT()
{
    // Built once and handed out by value. The order of the fields is the order of the file's
    // header, and problemLayoutProblem compares against it.
    static const DbfStructure fields = {
        {QStringLiteral("YMADI"), u'C', 25, 0},    {QStringLiteral("YMFIAT"), u'C', 11, 0},
        {QStringLiteral("YMSABIT"), u'C', 12, 0},  {QStringLiteral("YMALTLIM"), u'C', 12, 0},
        {QStringLiteral("YMUSTLIM"), u'C', 12, 0}, {QStringLiteral("YMKCOZUM"), u'C', 12, 0},
        {QStringLiteral("YMSTOKVY"), u'L', 1, 0},  {QStringLiteral("BMADI"), u'C', 15, 0},
        {QStringLiteral("BMBIRIM"), u'C', 11, 0},  {QStringLiteral("BMSABIT"), u'C', 11, 0},
        {QStringLiteral("BMALTLIM"), u'C', 11, 0}, {QStringLiteral("BMUSTLIM"), u'C', 11, 0},
        {QStringLiteral("BMKCOZUM"), u'C', 11, 0}, {QStringLiteral("BMADIA"), u'C', 15, 0},
        {QStringLiteral("BMADIB"), u'C', 15, 0},   {QStringLiteral("OSABIT"), u'C', 11, 0},
        {QStringLiteral("OALTLIM"), u'C', 11, 0},  {QStringLiteral("OUSTLIM"), u'C', 11, 0},
        {QStringLiteral("OKCOZUM"), u'C', 11, 0},  {QStringLiteral("GADI"), u'C', 15, 0},
        {QStringLiteral("GSABIT"), u'C', 11, 0},   {QStringLiteral("GALTLIM"), u'C', 11, 0},
        {QStringLiteral("GUSTLIM"), u'C', 11, 0},  {QStringLiteral("GKCOZUM"), u'C', 11, 0},
        {QStringLiteral("YMBMAT"), u'C', kYmbmatWidth, 0},
    };
    return fields;
}

// Cells are split at commas only, so "1.0,2.5,x" gives "1.0" and "2.5", dropping the "x". A text
// with no comma, the empty one included, gives an empty list.
QStringList decodeYmbmat(const QString &text)
{
    QStringList cells;
    qsizetype from = 0;
    for (;;) {
        const qsizetype comma = text.indexOf(u',', from);
        if (comma < 0)
            break;
        cells.append(text.mid(from, comma - from));
        from = comma + 1;
    }
    return cells;
}

// cells.value(i) yields an empty text past the end of the list, so the cells "a" with count 3 give
// "a,,,". The result always holds exactly count commas.
QString encodeYmbmat(const QStringList &cells, qsizetype count)
{
    QString out;
    for (qsizetype i = 0; i < count; ++i) {
        out += cells.value(i);
        out += u',';
    }
    return out;
}

bool isMarker(const QString &fieldText, const QString &marker)
{
    // Trimmed before the comparison, so blanks that pad the fixed-width field do not matter.
    return fieldText.trimmed() == marker;
}

QString problemLayoutProblem(const DbfStructure &fields)
{
    static const QStringList optional = {QStringLiteral("YMSTOKVY"), QStringLiteral("YMKCOZUM"),
                                         QStringLiteral("BMKCOZUM"), QStringLiteral("OKCOZUM"),
                                         QStringLiteral("GKCOZUM")};
    const DbfStructure layout = DATAFILESTRUCT();
    // A file with fewer fields than the current layout counts as the older one. Only then may
    // YMBMAT be narrower: width 900 passes in a 24-field file but is refused in a 25-field one.
    const bool older = fields.size() < layout.size();
    // First pass: every field the file holds must be known by name (letter case ignored), with the
    // same type and an allowed width. The first mismatch is returned.
    for (const DbfField &f : fields) {
        const auto known = std::find_if(layout.cbegin(), layout.cend(), [&](const DbfField &l) {
            return l.name.compare(f.name, Qt::CaseInsensitive) == 0;
        });
        if (known == layout.cend())
            return QStringLiteral("%1 alanı bir problem dosyasında bulunmaz").arg(f.name);
        // Older files may hold shorter matrix rows; the loader refuses one whose rows were cut.
        const bool widthFits = f.width == known->width || (older && known->name == u"YMBMAT" && f.width < known->width);
        if (f.type != known->type || !widthFits)
            return QStringLiteral("%1 alanı %2 %3 olmalı, dosyada %4 %5")
                .arg(known->name, QString(known->type))
                .arg(known->width)
                .arg(QString(f.type))
                .arg(f.width);
    }
    // Second pass: every field of the layout must be present, except the five optional ones that
    // older files lack.
    for (const DbfField &l : layout) {
        const bool present = std::any_of(fields.cbegin(), fields.cend(), [&](const DbfField &f) {
            return l.name.compare(f.name, Qt::CaseInsensitive) == 0;
        });
        if (!present && !optional.contains(l.name))
            return QStringLiteral("%1 alanı yok").arg(l.name);
    }
    return {};
}

QString diskFullText(const QString &folder, qint64 needed)
{
    struct statvfs disk = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return {};
    // The superuser may also use the blocks kept back for it.
    const quint64 blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    // Free bytes are blocks times the fragment size. The max with 1 means that a need of 0 still
    // requires at least one free byte. For example, 10 blocks of 4096 give 40960, which covers a
    // need of 4096, so the text is empty.
    if (qint64(blocks * disk.f_frsize) >= std::max<qint64>(needed, 1))
        return {};
    return QStringLiteral("Disk dolu; %1 klasörünün bulunduğu diskte yeterli boş yer yok.")
        .arg(QDir::toNativeSeparators(folder));
}

QString noNewFileBesideText(const QString &target, int err)
{
    return QStringLiteral("%1 klasörüne yeni dosya yazılamıyor: %2.")
        .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), writeFailureCause(err != 0 ? err : EIO));
}

bool DATAFILECREATE(QWidget *owner, const QString &path)
{
    DbfFileSpec spec(path);
    if (!spec.create(DATAFILESTRUCT())) {
        // A failure with an errno gives the folder and its cause; one without (a held or protected
        // file) says that the disk is full when it is, otherwise its own words.
        const int err = spec.status() ? spec.status()->errorNumber : 0;
        // Without an errno, the disk check asks for room for the empty file's header bytes plus
        // one.
        QString cause = err != 0 ? noNewFileBesideText(spec.fullPath(), err)
                                 : diskFullText(QFileInfo(path).absolutePath(),
                                                qint64(DbfHeader::forStructure(DATAFILESTRUCT()).bytes().size()) + 1);
        // When the disk is not full, the table's own status text is the cause, if it has one.
        if (cause.isEmpty() && spec.status())
            cause = spec.status()->text();
        ERRMESS(owner, QString(),
                GETFILENAME(path) + QStringLiteral(" dosyası oluşturulamadı...")
                    + (cause.isEmpty() ? QString() : QStringLiteral(" : ") + cause));
        return false;
    }
    return true;
}

bool DATAFOPEN(QWidget *owner, const QString &path)
{
    OpenProblem &p = openProblem();
    // The old table goes first, so after any failure below no table is open and isOpen() is false.
    if (p.OPROBDBF) {
        p.OPROBDBF->close();
        p.OPROBDBF.reset();
    }
    // A file the user protected or may not write (a read-only medium or share) is opened read-only;
    // its save says why it cannot write and offers another name.
    std::unique_ptr<DBSERVERR> table = openTableAsAllowed(path, true);
    QString errorText;
    // The layout is only judged on a table that opened without a status error.
    if (table->status())
        errorText = table->status()->text();
    else if (const QString layout = problemLayoutProblem(table->dbStruct()); !layout.isEmpty())
        errorText = QStringLiteral("Bir problem dosyası değil: ") + layout;
    if (!errorText.isEmpty()) {
        table->close();
        ERRMESS(owner, QString(), problemOpenFailureText(path, errorText));
        return false;
    }
    // The table becomes the open problem only once both checks pass.
    p.OPROBDBF = std::move(table);
    return true;
}

QString problemOpenFailureText(const QString &path, const QString &why)
{
    return GETFILENAME(path) + QStringLiteral(" veri dosyası açılamadı! : ") + why;
}

} // namespace vexo
