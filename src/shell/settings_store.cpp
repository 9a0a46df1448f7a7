#include "shell/settings_store.h"

#include "platform/atomic_file.h"
#include "platform/dbf_cell_text.h"
#include "platform/dbf_filespec.h"
#include "platform/file_attributes.h"
#include "platform/posix_io.h"
#include "platform/seam.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/file_ops.h"
#include "problem/messages.h"
#include "problem/reference_tables.h"
#include "problem/system_queries.h"
#include "shell/shell_globals.h"
#include "shell/unreadable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vexo {

namespace {

bool standardEraser(const QString &path)
{
    return SFDELETE(path) && !QFileInfo::exists(path);
}

Seam<std::function<bool(const QString &)>> &eraserSeam()
{
    static Seam<std::function<bool(const QString &)>> seam{standardEraser};
    return seam;
}

const std::function<bool(const QString &)> &eraser()
{
    return eraserSeam().get();
}

} // namespace

void setSettingsFileEraser(std::function<bool(const QString &path)> e)
{
    eraserSeam().install(std::move(e));
}

DbfStructure REGFREECONTROL::GETDBFSTRUCT()
{
    return {
        {QStringLiteral("VKpath"), u'C', 100, 0}, {QStringLiteral("VKlstrt"), u'C', 1, 0},
        {QStringLiteral("VKlatip"), u'C', 2, 0},  {QStringLiteral("VKldlg"), u'C', 1, 0},
        {QStringLiteral("VKlogo"), u'C', 1, 0},   {QStringLiteral("VKrmdo"), u'C', 1, 0},
        {QStringLiteral("VKScrPos"), u'C', 20, 0}, {QStringLiteral("VKkvtt"), u'C', 1, 0},
        {QStringLiteral("VKtpdf"), u'C', 1, 0},
    };
}

REGFREECONTROL::REGFREECONTROL(const QString &folder, const QString &name, const QString &key)
    : m_key(key)
    , m_path(QDir(folder).filePath(name + QStringLiteral(".VSF")))
{
    // Without a program folder the name alone would put the store wherever the process happens to be.
    if (folder.trimmed().isEmpty()) {
        MESS2(fileName() + QStringLiteral(" dosyası oluşturulamadı..."));
        m_ready = 0;
        return;
    }
    // A file with the wrong fields is made again once, and so is a store that cannot be read (it is
    // set aside first); when even the new file is wrong, or the old one cannot be erased or set aside,
    // the store gives up instead of going round for ever.
    for (int rebuilds = 0;; ++rebuilds) {
        if (QFileInfo(m_path).isDir() && (rebuilds > 0 || !setAside(QStringLiteral("yerinde bir klasör var")))) {
            m_ready = 0;
            return;
        }
        if (!FileSpec(m_path).find() && !DBFFILECREATE()) {
            m_ready = 0;
            return;
        }
        QString why;
        if (!DATAFILEOPEN(&why)) {
            if (why.isEmpty() || rebuilds > 0 || !setAside(why)) {
                m_ready = 0;
                return;
            }
            continue;
        }
        if (m_table->fCount() == int(GETDBFSTRUCT().size()))
            break;
        m_table->close();
        m_table.reset();
        // A store reached through a link stays that link: the file it names is erased and made again
        // (replacementTarget); a link that may not be followed erases nothing, and the message says why.
        // The new store takes the old one's rights, held open from before it is erased.
        const ReplacementTarget place = replacementTarget(QFileInfo(m_path).absoluteFilePath());
        const int old = place.ok() ? ::open(QFile::encodeName(place.path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                                   : -1;
        const int oldError = errno;
        if (rebuilds > 0 || !place.ok() || old < 0 || !eraser()(place.path)) {
            const QString cause = !place.refusal.isEmpty() ? place.refusal
                                  : place.error != 0      ? writeFailureText(m_path, place.error)
                                  : old < 0 && rebuilds == 0 ? place.path + QStringLiteral(": ") + readFailureCause(oldError)
                                                           : QString();
            if (old >= 0)
                ::close(old);
            MESS2(fileName() + QStringLiteral(" dosyası silinip yeniden oluşturulamadı..!")
                  + (cause.isEmpty() ? QString() : QStringLiteral(" : ") + cause));
            m_ready = 0;
            return;
        }
        const bool made = DBFFILECREATE(old);
        ::close(old);
        if (!made) {
            m_ready = 0;
            return;
        }
    }
    // The store's one record is written with the whole file: a store is never left holding a record
    // its header does not count. A read-only store without a record gives the default settings.
    if (m_table->lastRec() == 0 && !m_table->isReadOnly()) {
        if (!startWriting() || !m_table->APPEND()) {
            MESS2(fileName() + QStringLiteral(" dosyası oluşturulamadı... : ")
                  + (m_table->status() ? m_table->status()->text() : QString()));
            if (m_table->replacing())
                m_table->abandonReplacement();
            m_ready = 0;
            KAPAT();
            return;
        }
        if (!KAPAT() || !DATAFILEOPEN(nullptr) || m_table->lastRec() == 0) {
            m_ready = 0;
            KAPAT();
        }
    }
}

REGFREECONTROL::~REGFREECONTROL()
{
    KAPAT();
}

QString REGFREECONTROL::fileName() const
{
    return QFileInfo(m_path).fileName();
}

QString REGFREECONTROL::storeWriteFailureText(const QString &consequence) const
{
    const QString why = m_table && m_table->isReadOnly() ? QStringLiteral("dosya salt okunur")
                        : m_table && m_table->status()   ? m_table->status()->text()
                                                         : QString();
    return QStringLiteral("%1 dosyası %2 klasörüne yazılamadı%3! : %4")
        .arg(fileName(), QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()), consequence, why);
}

bool REGFREECONTROL::DBFFILECREATE(int rightsOf)
{
    // The store is made whole, its one record in it, or not at all: a disk that fills up on the
    // way leaves no store that would need its record at the next start.
    QString why;
    if (!createTableWhole(m_path, GETDBFSTRUCT(), [](DbfTable &table) { return table.append(); }, &why, rightsOf)) {
        MESS2(fileName() + QStringLiteral(" dosyası oluşturulamadı...") + (why.isEmpty() ? QString() : QStringLiteral(" : ") + why));
        return false;
    }
    return true;
}

bool REGFREECONTROL::DATAFILEOPEN(QString *unreadable)
{
    FileSpec spec(m_path);
    if (!spec.find()) {
        MESS2(fileName() + QStringLiteral(" dosyası yok..!"));
        return false;
    }
    m_path = spec.fullPath();
    // Opening changes nothing of the file: a store the user made read-only (or may not write) is
    // read as it is, and no setting is written into it.
    std::unique_ptr<DBSERVERR> table = openTableAsAllowed(m_path, false);
    if (table->status() || !table->isOpen()) {
        const DbfErrorCode code = table->status() ? table->status()->code : DbfErrorCode::NotOpen;
        const QString why = table->status() ? table->status()->text() : QString();
        table->close();
        // Another holder is no fault of the file, nor is a read the disk refused; anything else is a
        // store the program cannot read.
        if (unreadable && code != DbfErrorCode::Locked && !readRefusedByDisk(table->status())) {
            *unreadable = why.isEmpty() ? QStringLiteral("okunamıyor") : why;
            return false;
        }
        MESS2(fileName() + QStringLiteral(" veri dosyası açılamadı! : ") + why);
        return false;
    }
    m_table = std::move(table);
    return true;
}

bool REGFREECONTROL::setAside(const QString &why)
{
    const QString aside = setAsideUnreadable(m_path);
    if (aside.isEmpty()) {
        MESS2(fileName() + QStringLiteral(" veri dosyası açılamadı! : ") + why);
        return false;
    }
    MESS2(fileName() + QStringLiteral(" ayar dosyası okunamadı (") + why + QStringLiteral(").\n\n")
          + asideName(m_path, aside) + QStringLiteral(" adıyla bir kenara kondu; program varsayılan ayarlarla başlıyor."));
    return true;
}

bool REGFREECONTROL::startWriting()
{
    if (!m_table || m_table->isReadOnly())
        return false;
    return m_table->replacing() || m_table->beginReplacement();
}

bool REGFREECONTROL::KAPAT()
{
    if (!m_table)
        return true;
    // Settings reach the disk as a whole new store renamed over the old one, never written in place.
    bool written = true;
    if (m_table->replacing()) {
        written = m_table->finishReplacement();
        if (!written) {
            m_writeFailed = true;
            MESS2(storeWriteFailureText(QString()));
            m_table->abandonReplacement();
        } else {
            // What the new store could not keep of the old one's rights (its owner, its list) is told.
            tellRightsChanged(fileName(), m_table->rightsNarrowed());
        }
    }
    m_table->close();
    m_table.reset();
    return written && !m_writeRefused;
}

// The store's one record is read once, by the opening, which stands on it (and so does a save's copy);
// the store is held exclusively, so the record cannot change meanwhile. A read the disk refuses fails
// the opening, told with its cause: it is never taken for blank settings, which would switch the logon
// off or write over what the store holds.
QString REGFREECONTROL::GETSTR(const QString &field)
{
    if (!m_table)
        return {};
    const int pos = m_table->fieldPos(field);
    if (pos == 0 || m_table->eof())
        return {};
    return fieldText(*m_table, pos).trimmed();
}

void REGFREECONTROL::PUTSTR(const QString &field, const QString &value, bool scramble)
{
    // A refused setting stops the others of the opening: the store keeps its settings or takes all the
    // new ones, never a part.
    if (!m_table || m_writeRefused)
        return;
    const int pos = m_table->fieldPos(field);
    if (pos == 0)
        return;
    const QString stored = scramble ? CRYPTX(value, m_key, true) : value;
    // A value the store already holds writes nothing.
    if (fieldText(*m_table, pos).trimmed() == stored.left(m_table->dbStruct().at(pos - 1).width).trimmed())
        return;
    if (startWriting() && m_table->fieldPut(pos, stored))
        return;
    // A protected store (or a value it refuses, or a save that could not read the store) keeps its
    // settings, and the user hears why, once.
    m_writeRefused = true;
    m_writeFailed = !m_table->isReadOnly();
    MESS2(storeWriteFailureText(QStringLiteral(", ayar kaydedilmedi")));
}

QStringList REGFREECONTROL::GETSTRS(const QStringList &fields)
{
    QStringList values;
    for (const QString &f : fields)
        values.append(GETSTR(f));
    return values;
}

void REGFREECONTROL::PUTSTRS(const QStringList &fields, const QStringList &values, const QList<bool> &scramble)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        PUTSTR(fields.at(i), values.value(i), scramble.value(i, false));
}

QList<QPair<QString, QString>> REGFREECONTROL::GETVTABLE()
{
    QList<QPair<QString, QString>> pairs;
    for (const DbfField &f : GETDBFSTRUCT())
        pairs.append({f.name, GETSTR(f.name)});
    return pairs;
}

QString readSetting(const QString &field)
{
    REGFREECONTROL store(appGlobals().CPROGDIZIN, kSettingsStoreName, kSettingsStoreKey);
    return store.RESULT() ? store.GETSTR(field) : QString();
}

bool writeSetting(const QString &field, const QString &value)
{
    REGFREECONTROL store(appGlobals().CPROGDIZIN, kSettingsStoreName, kSettingsStoreKey);
    if (store.RESULT() == 0)
        return false;
    store.PUTSTR(field, value);
    return store.KAPAT();
}

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

bool STARTLOGONCONT(bool on)
{
    if (!writeSetting(QStringLiteral("VKldlg"), flag(on)))
        return false;
    shellGlobals().LACILISGIRIS = on;
    return true;
}

bool STARTLOGOSHOWCONT(bool on)
{
    if (!writeSetting(QStringLiteral("VKlogo"), flag(on)))
        return false;
    shellGlobals().LACILISLOGO = on;
    return true;
}

bool STARTUPTIPCONT(bool on)
{
    if (!writeSetting(QStringLiteral("VKlstrt"), flag(on)))
        return false;
    shellGlobals().LACILISTUYO = on;
    return true;
}

bool ACTMATKAYCONT(bool on)
{
    return writeSetting(QStringLiteral("VKrmdo"), flag(on));
}

bool RTEXTORPDF(bool pdf)
{
    return writeSetting(QStringLiteral("VKtpdf"), flag(pdf));
}

} // namespace vexo
