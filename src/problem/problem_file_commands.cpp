#include "problem/problem_file_commands.h"

#include "platform/atomic_file.h"
#include "platform/dbf_header.h"
#include "platform/file_attributes.h"
#include "platform/file_dialogs.h"
#include "platform/message_sink.h"
#include "platform/own_temp_files.h"
#include "platform/posix_io.h"
#include "problem/app_globals.h"
#include "problem/dbserverr.h"
#include "problem/file_names.h"
#include "problem/file_ops.h"
#include "problem/messages.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_loader.h"
#include "problem/problem_saver.h"
#include "problem/stored_rows.h"
#include "problem/system_queries.h"
#include "problem/turkish_text.h"
#include "problem/typed_file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vexo {

namespace {

const QString kError = QStringLiteral("Hata...");
const QString kWarning = QStringLiteral("Uyarı...");
constexpr int kCurrentFieldCount = 25;

void error(ProblemFileHost &host, const QString &text)
{
    ERRMESS(host.owner(), kError, text);
}

// A save that went through, but could not keep all of who may read or write the file.
void tellNarrowedRights(ProblemFileHost &host, const QString &file, const QString &narrowed)
{
    if (!narrowed.isEmpty())
        showMessage(host.owner(), kWarning, file + QStringLiteral(" kaydedildi, ancak ") + narrowed + u'.',
                    MB_OK | MB_ICONEXCLAMATION);
}

QString openPath()
{
    const OpenProblem &p = openProblem();
    return p.OPROBDBF ? p.OPROBDBF->path() : QString();
}

void closeTable()
{
    OpenProblem &p = openProblem();
    if (p.OPROBDBF) {
        p.OPROBDBF->close();
        p.OPROBDBF.reset();
    }
}

// The same for a save under `target`'s name, written beside `place` (the file a link names, or the
// target itself): a name that holds the user's file says that the file stays as it was, never that it
// was "not created".
QString notSavedUnderText(const QString &target, const QString &place, int err)
{
    const QFileInfo info(target);
    return info.fileName()
           + (info.exists() ? QStringLiteral(" dosyasının yerine yenisi yazılamadı; dosya olduğu gibi kaldı. : ")
                            : QStringLiteral(" dosyası oluşturulamadı... : "))
           + noNewFileBesideText(place, err);
}

// A new, empty problem file in one of our temporaries beside the target (so that the final rename
// stays inside one file system), held from its creation; not open when it cannot be made, the
// system's error number in *err.
OwnTempFile newProblemFileBeside(const QString &target, mode_t mode, int *err)
{
    OwnTempFile part = OwnTempFile::create(target, OwnTempFile::Hold::Shared, mode);
    QByteArray bytes = DbfHeader::forStructure(DATAFILESTRUCT()).bytes();
    bytes += '\x1A';
    if (!part.isOpen() || !part.write(bytes)) {
        *err = part.errorNumber();
        part.remove();
    }
    return part;
}

// The file that a save as replaces, held open from before the copy is made, so that the copy takes
// the rights of the file it replaces even if the name changes meanwhile. Nothing when the name is
// free.
class ReplacedFile
{
public:
    explicit ReplacedFile(const QString &path)
        : m_path(QFile::encodeName(path))
        , m_fd(::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
        if (m_fd < 0 && errno != ENOENT)
            m_error = errno;
        if (m_fd >= 0 && ::fstat(m_fd, &m_st) != 0) {
            m_error = errno;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ReplacedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReplacedFile(const ReplacedFile &) = delete;
    ReplacedFile &operator=(const ReplacedFile &) = delete;

    // The errno of a file that is there but could not be opened or looked at, whose rights are then
    // unknown; 0 when it was opened or the name is free.
    int error() const { return m_error; }
    // The mode a copy is made with: the file's, or that of any new file.
    mode_t mode() const { return m_fd >= 0 ? mode_t(m_st.st_mode & 0777) : mode_t(0666); }
    // Gives the copy the file's rights (copyFileRights); false with the reason when it may not take
    // the file's place, and in *narrowed what it could not keep although it may.
    bool giveRightsTo(const OwnTempFile &copy, QString *why, QString *narrowed) const
    {
        if (m_fd < 0)
            return true;
        // The file now under the copy's name: writing the problem into it replaced the file made
        // first (a table's save is a whole new file renamed over the old one).
        const int fd = ::open(copy.nativePath().constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            *why = QFile::decodeName(copy.nativePath()) + QStringLiteral(": ") + writeFailureCause(errno);
            return false;
        }
        const CopiedRights rights = copyFileRights(m_fd, m_path, fd, copy.nativePath());
        ::close(fd);
        *narrowed = rights.narrowed;
        if (rights.refusal == CopiedRights::Refusal::None)
            return true;
        *why = QFile::decodeName(m_path) + QStringLiteral(": ") + rights.why;
        return false;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    struct stat m_st = {};
};

// Writes the whole problem in memory into another (empty) table, as the conversion does; the open
// table stays the open one. On failure the problem is marked as it was.
bool saveWholeProblemInto(std::unique_ptr<DBSERVERR> &table, QString *why)
{
    OpenProblem &p = openProblem();
    const OpenProblem::StoredStamps before = p.storedStamps();
    std::swap(p.OPROBDBF, table);
    p.markUnstored();
    const bool saved = PROBDBFUPDATE(why);
    std::swap(p.OPROBDBF, table);
    if (!saved)
        p.setStoredStamps(before);
    return saved;
}

QStringList newProblemParameters()
{
    return {QStringLiteral("K"), QStringLiteral("1000.00"), QStringLiteral("Krş"), QStringLiteral("Kg"),
            QString(40, u' '), QString(40, u' '), QString(40, u' '), QString(11, u' ')};
}

} // namespace

QString withLoadChanges(const QString &question)
{
    const QString why = openProblem().loadChanges();
    return why.isEmpty() ? question : QStringLiteral("\n\n") + why + question;
}

QString problemCaption(const QString &path)
{
    const QString shown = PROBFILEDIR(path) == appGlobals().CVERIDIZIN ? GETFILENAME(path) : path;
    return QStringLiteral("VEXO_Zud 2.6 - ") + shown;
}

bool FILEOPEN(ProblemFileHost &host)
{
    const QString folder = appGlobals().CVERIDIZIN;
    const QString path = fileDialogs().openFile(host.owner(), QStringLiteral("Aç..."), folder,
                                                QStringLiteral("VEXO_Zud Veri Dosyası(*.VKD *.vkd)"));
    VXODEFAULTS();
    if (path.isEmpty())
        return false;
    return DOOPENFILE(host, path);
}

bool DOOPENFILE(ProblemFileHost &host, const QString &path)
{
    const bool newFile = host.LNEWFILE;
    host.LNEWFILE = false;
    if (path.isEmpty())
        return false;
    if (path.size() <= 3 || path.right(4).toUpper() != QStringLiteral(".VKD")) {
        error(host, GETFILENAME(path) + QStringLiteral(" dosyası bir VEXO_Zud 2.6 veri dosyası değil..."));
        return false;
    }
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        error(host, GETFILENAME(path) + QStringLiteral(" dosyası bulunamıyor..."));
        return false;
    }
    OpenProblem &p = openProblem();
    if (p.isOpen()) {
        if (ISSAMEFILE(openPath(), path))
            return false;
        if (!FILECLOSE(host))
            return false;
    }
    if (!DATAFOPEN(host.owner(), path)) {
        host.MI_ENADISABLE();
        return false;
    }
    if (p.OPROBDBF->fCount() < kCurrentFieldCount) {
        if (!ESKIDDONUSTUR(host, path)) {
            closeTable();
            host.MI_ENADISABLE();
            error(host, QStringLiteral("Dosya dönüştürme başarısız..."));
            return false;
        }
        if (!DATAFOPEN(host.owner(), path)) {
            host.MI_ENADISABLE();
            return false;
        }
    }
    if (p.OPROBDBF->lastRec() == 0) {
        if (newFile) {
            p.setParameters(newProblemParameters());
            QString reason;
            if (!PROBDBFUPDATE(&reason))
                error(host, reason.isEmpty() ? QStringLiteral("Dosya kaydedilemedi...") : reason);
        }
    } else if (!AKTPRODIZOLUSTUR(host.owner())) {
        closeTable();
        host.MI_ENADISABLE();
        return false;
    } else {
        p.KAYITLICOZUM();
    }
    host.setCaption(problemCaption(path));
    host.MI_ENADISABLE();
    host.YM_GIRIS();
    host.OBFIRST();
    // Opening leaves a protected file as it is; its changes can only go into a file of another name.
    if (p.OPROBDBF && p.OPROBDBF->isReadOnly())
        host.STATUSMESSAGE(GETFILENAME(path) + QStringLiteral(" dosyası salt okunur açıldı: değişiklikler "
                                                               "ancak Farklı Kaydet ile başka bir adla kaydedilebilir."));
    return true;
}

void YENIDOSYAGIR(ProblemFileHost &host)
{
    const std::optional<QString> typed = host.askNewFileName();
    if (!typed || typed->trimmed().isEmpty())
        return;
    QString name = typed->trimmed();
    if (name.size() > 4 && name.right(4).toUpper() == QStringLiteral(".VKD"))
        name.chop(4);
    name = CHRCONT(name) + QStringLiteral(".VKD");
    const QString made = appGlobals().CVERIDIZIN + QLatin1Char('/') + name;
    if (const QString tooLong = nameTooLongText(made, kProblemFileTemporaries); !tooLong.isEmpty()) {
        error(host, name + QStringLiteral(" dosyası oluşturulamadı... : ") + tooLong);
        return;
    }
    // A name that differs from an existing file's only in letter case is that file.
    QStringList alike;
    const std::optional<QString> named = fileNamedBy(made, &alike);
    if (!named) {
        error(host, ambiguousNameText(made, alike));
        return;
    }
    const QString path = *named;
    const bool exists = QFileInfo::exists(path);
    if (exists) {
        const QString question = GETFILENAME(path) + QStringLiteral(" dosyası mevcut!") +
                                 QStringLiteral("\n\nÜzerine yazılsın mı?");
        if (!askYesNo(host.owner(), kWarning, question, MB_ICONQUESTION))
            return;
        if (openProblem().isOpen() && ISSAMEFILE(openPath(), path)) {
            // The file is replaced by an empty one: its editors go first, then the table, unsaved.
            if (!host.closeEditors())
                return;
            closeTable();
            host.MI_ENADISABLE();
        }
    }
    // An open problem with changes is closed (its save question answered) before anything is deleted
    // or made: a close abandoned on that question leaves the folder as it was.
    if (openProblem().isOpen())
        host.WHOCHANGES();
    if (openProblem().isOpen() && openProblem().anyChanged() && !FILECLOSE(host))
        return;
    // The new problem replaces the old one as every file written anew does: whole, in one of our
    // temporaries beside the file the name leads to (a link stays that link, replacementTarget), with
    // that file's rights, renamed over it only then; a making that fails leaves the old problem. A
    // link that may not be followed, or a way that cannot be followed, writes nothing and says why.
    const ReplacementTarget place = replacementTarget(QFileInfo(path).absoluteFilePath());
    if (!place.ok()) {
        error(host, GETFILENAME(path) + QStringLiteral(" dosyası oluşturulamadı... : ")
                        + (place.refusal.isEmpty() ? writeFailureText(path, place.error) : place.refusal));
        return;
    }
    // A problem the user marked read-only is replaced all the same, as it always was: the mark goes
    // first, and comes back when the new one could not take its place.
    const QByteArray native = QFile::encodeName(place.path);
    struct stat marked = {};
    const bool protectedFile = exists && ::stat(native.constData(), &marked) == 0 && !(marked.st_mode & S_IWUSR);
    if (protectedFile)
        FACLEARRO(place.path);
    if (!DATAFILECREATE(host.owner(), place.path)) {
        if (protectedFile)
            (void)::chmod(native.constData(), marked.st_mode & 07777);
        return;
    }
    host.LNEWFILE = true;
    // The opening tells the user every failure itself; the new file stays for a later opening.
    (void)DOOPENFILE(host, path);
}

bool FILECLOSE(ProblemFileHost &host)
{
    OpenProblem &p = openProblem();
    // The editors commit first, so the question below sees their edits; they stay open until the
    // answer, so a cancelled close leaves everything as it was.
    if (p.isOpen())
        host.WHOCHANGES();
    if (p.isOpen() && p.anyChanged()) {
        const QString question = GETFILENAME(openPath()) + QStringLiteral(" dosyasındaki veriler değişmiş.") +
                                 withLoadChanges(QStringLiteral("\n\nDeğişiklikleri kaydetmek istiyor musunuz?"));
        const MessageAnswer answer = askSaveBeforeClosing(host.owner(), kWarning, question, MB_ICONQUESTION);
        if (answer == MessageAnswer::Cancel)
            return false;
        if (answer == MessageAnswer::Yes && !KAYDET(host))
            return false;
    }
    if (!host.closeEditors())
        return false;
    closeTable();
    host.MI_ENADISABLE();
    return true;
}

bool KAYDET(ProblemFileHost &host)
{
    if (!openProblem().isOpen())
        return false;
    host.WHOCHANGES();
    QString reason;
    const QStringList leftOut = resultsLeftOut(openProblem(), openProblem().changedParts());
    if (PROBDBFUPDATE(&reason)) {
        if (!leftOut.isEmpty())
            host.STATUSMESSAGE(resultsLeftOutText(leftOut));
        tellNarrowedRights(host, GETFILENAME(openPath()), problemSaveNarrowedRights());
        return true;
    }
    if (problemFileChangedElsewhere()) {
        // Writing the whole problem over it would silently drop the other program's save; the user's
        // changes stay marked and can go into a file of their own.
        const QString question = reason + QStringLiteral("\n\nDeğişikliklerinizi kaybetmemek için şimdi "
                                                         "Farklı Kaydet ile başka bir adla kaydetmek ister misiniz?");
        return askYesNo(host.owner(), kWarning, question, MB_ICONEXCLAMATION) && FKAYDET(host);
    }
    error(host, reason.isEmpty() ? QStringLiteral("Dosya kaydedilemedi...") : reason);
    return false;
}

namespace {

// Where "Farklı Kaydet" writes: a problem file that becomes the open one, or an export in the other
// format that leaves the open file open.
struct SaveAsTarget
{
    QString path;
    bool keepOpen;
    // What the typed name became, when that is not plain from the name (madeNameNote).
    QString note;
};

// Asks for the file's name and, when the name holds a file, whether to replace it; nothing when no
// usable name was given, the name holds the open file itself or the user declined. A name that
// differs from an existing file's only in letter case names that file: it is the one asked about and
// replaced, so that no second file of the same name is ever written beside it.
std::optional<SaveAsTarget> askSaveAsTarget(ProblemFileHost &host)
{
    int filter = 1;
    const QString chosen = fileDialogs().saveFileWithFilter(
        host.owner(), QStringLiteral("Farklı Kaydet"), openPath(),
        {QStringLiteral("VEXO_Zud Veri Dosyası (*.VKD)"), QStringLiteral("VEXO_Pro Veri Dosyası (*.VVD)")}, filter);
    VXODEFAULTS();
    const bool keepOpen = filter == 1;
    const QString made =
        chosen.isEmpty() ? QString() : saveAsPath(chosen, keepOpen ? QStringLiteral(".VKD") : QStringLiteral(".VVD"));
    if (made.isEmpty()) {
        host.STATUSMESSAGE(QStringLiteral("Geçerli dosya adı girilmedi..."));
        return std::nullopt;
    }
    const QString note = madeNameNote(chosen, made);
    if (const QString tooLong = nameTooLongText(made, kProblemFileTemporaries); !tooLong.isEmpty()) {
        error(host, GETFILENAME(made) + QStringLiteral(" dosyası oluşturulamadı... : ") + tooLong + note);
        return std::nullopt;
    }
    QStringList alike;
    const std::optional<QString> named = fileNamedBy(made, &alike);
    if (!named) {
        host.STATUSMESSAGE(ambiguousNameText(made, alike));
        return std::nullopt;
    }
    const QString target = *named;
    // The open file is known by what it is, not by how its name is spelt: a name that now holds
    // another file (put there or changed by another program) is an existing file like any other, and
    // a name the open file left (moved, deleted) is free.
    if (openProblem().OPROBDBF->holdsUnchangedFileAt(target)) {
        host.STATUSMESSAGE(QStringLiteral("Açık dosyayı kendi üzerine kaydetme teşbbüsü...") + note);
        return std::nullopt;
    }
    if (QFileInfo::exists(target)) {
        const QString question = GETFILENAME(target) + QStringLiteral(" Dosyası mevcut!") +
                                 QStringLiteral("\n\nÜzerine yazılsın mı?");
        if (!askYesNo(host.owner(), kWarning, question, MB_ICONSTOP))
            return std::nullopt;
    }
    return SaveAsTarget{target, keepOpen, note};
}

// Writes the whole problem from memory into a complete copy under a temporary name and renames it
// over `target`, so an existing file is replaced only by a whole copy; false after a message, the
// copy gone. A file replaced keeps who may read and write it: the copy is made with its mode and
// takes its owner, group, access-control list and attributes before it takes its name; in *narrowed
// what of them it could not keep. A name that is a link stays that link: the copy is written beside
// the file the link names and takes its place (replacementTarget); a link that may not be followed
// is refused in words, nothing written.
bool writeProblemCopy(ProblemFileHost &host, const QString &target, QString *narrowed)
{
    const qint64 needed = std::max<qint64>(QFileInfo(openPath()).size(), 64 * 1024);
    const ReplacementTarget place = replacementTarget(QFileInfo(target).absoluteFilePath());
    if (!place.ok()) {
        error(host, place.refusal.isEmpty() ? notSavedUnderText(target, target, place.error) : place.refusal);
        return false;
    }
    const ReplacedFile replaced(place.path);
    if (replaced.error() != 0) {
        error(host, notSavedUnderText(target, place.path, replaced.error()));
        return false;
    }
    int err = 0;
    OwnTempFile part = newProblemFileBeside(place.path, replaced.mode(), &err);
    if (!part.isOpen()) {
        error(host, notSavedUnderText(target, place.path, err));
        return false;
    }
    const QString removeText = QStringLiteral("\r\n\r\nŞimdi bu dosyayı sileceğim. Sonra tekrar deneyiniz");
    // Shared, as the temporary's own lock is; on any failure the temporary goes with `part`.
    auto copy = std::make_unique<DBSERVERR>(part.path(), true, false, QStringLiteral("DBFCDX"));
    copy->setLabel(GETFILENAME(target)); // messages name the user's file, not the temporary
    if (copy->status()) {
        copy->close();
        error(host, QStringLiteral("Farklı kaydedilen dosya açılmadı...") + removeText + QLatin1Char('!'));
        return false;
    }
    QString reason;
    bool appended = saveWholeProblemInto(copy, &reason);
    if (appended && !replaced.giveRightsTo(part, &reason, narrowed))
        appended = false;
    // Renamed while the table still holds it, so that the copy is never without its writer's lock.
    if (appended && !part.renameOver(place.path)) {
        appended = false;
        reason = part.errorString();
    }
    copy->close();
    if (!appended) {
        // A disk without room is named as such; any other cause with its own text.
        const QString full = diskFullText(QFileInfo(place.path).absolutePath(), needed);
        const QString cause = full.isEmpty() ? reason : full;
        // "This file" is the new copy: a file the user had under the name is said to stay as it was.
        const QString kept = QFileInfo::exists(target)
                                 ? QStringLiteral("\r\n\r\n") + GETFILENAME(target) + QStringLiteral(" dosyası olduğu gibi kaldı.")
                                 : QString();
        error(host, QStringLiteral("Farklı kaydedilen dosyaya veriler aktarılamadı...")
                        + (cause.isEmpty() ? QString() : QStringLiteral(" : ") + cause) + removeText + QLatin1Char('.') + kept);
        return false;
    }
    return true;
}

} // namespace

bool FKAYDET(ProblemFileHost &host)
{
    OpenProblem &p = openProblem();
    if (!p.isOpen())
        return false;
    const QString current = openPath();
    const std::optional<SaveAsTarget> target = askSaveAsTarget(host);
    if (!target)
        return false;
    // The changes go into the new file only: the open file stays as it is on disk, byte for byte, and
    // the new one is written whole from memory. An export keeps the changes unsaved in the open problem.
    host.WHOCHANGES();
    const OpenProblem::StoredStamps unsaved = p.storedStamps();
    QString narrowed;
    if (!writeProblemCopy(host, target->path, &narrowed))
        return false;
    const QString leftOut = resultsLeftOutText(resultsLeftOut(p, kAllProblemParts));
    host.STATUSMESSAGE(QStringLiteral("Dosya başarıyla farklı kaydedildi...") + target->note
                       + (leftOut.isEmpty() ? QString() : u' ' + leftOut));
    tellNarrowedRights(host, GETFILENAME(target->path), narrowed);
    if (!target->keepOpen) {
        // The open file does not hold the changes that only the export received.
        p.setStoredStamps(unsaved);
        return true;
    }
    if (!DATAFOPEN(host.owner(), target->path)) {
        if (!DATAFOPEN(host.owner(), current))
            host.MI_ENADISABLE();
        else
            p.setStoredStamps(unsaved);
        return false;
    }
    host.setCaption(problemCaption(target->path));
    return true;
}

Seam<std::function<void()>> &conversionWrittenHook()
{
    static Seam<std::function<void()>> seam{[] {}};
    return seam;
}

bool ESKIDDONUSTUR(ProblemFileHost &host, const QString &path)
{
    OpenProblem &p = openProblem();
    if (!AKTPRODIZOLUSTUR(host.owner())) {
        closeTable();
        return false;
    }
    DBSERVERR &older = *p.OPROBDBF;
    const QString name = GETFILENAME(path);
    auto refuse = [&](const QString &cause) {
        error(host, name + QStringLiteral(" dosyası yeni biçime dönüştürülemedi; dosya olduğu gibi kaldı.")
                        + (cause.isEmpty() ? QString() : QStringLiteral(" : ") + cause));
        closeTable();
        return false;
    };
    if (older.isReadOnly())
        return refuse(QStringLiteral("dosya salt okunur açıldı"));
    // The converted problem is written whole into a file of this run's own beside the older one (so
    // that no other copy of the program, converting a file of the same name elsewhere, shares it).
    struct stat st = {};
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &st) == 0 ? mode_t(st.st_mode & 0777) : mode_t(0666);
    int err = 0;
    OwnTempFile part = newProblemFileBeside(path, mode, &err);
    if (!part.isOpen())
        return refuse(noNewFileBesideText(path, err));
    auto converted = std::make_unique<DBSERVERR>(part.path(), true, false, QStringLiteral("DBFCDX"));
    converted->setLabel(name);
    QString reason;
    if (converted->status())
        reason = converted->status()->text();
    else if (!saveWholeProblemInto(converted, &reason) && reason.isEmpty())
        reason = QStringLiteral("Dosyaya yazılamadı");
    if (!reason.isEmpty()) {
        const QString full = diskFullText(QFileInfo(path).absolutePath(), std::max<qint64>(QFileInfo(path).size(), 64 * 1024));
        converted->close();
        return refuse(full.isEmpty() ? reason : full);
    }
    conversionWrittenHook().get()();
    // It takes the older file's place as a save does: in one step, and only over the file that was
    // read, as it was read.
    const bool replaced = older.beginReplacement() && older.fillCopyFrom(*converted) && older.finishReplacement();
    converted->close();
    if (!replaced) {
        const QString cause = older.status() ? older.status()->text() : QString();
        older.abandonReplacement();
        return refuse(cause);
    }
    // What the converted file could not keep of the older one's rights is told, as a save tells it.
    tellNarrowedRights(host, name, older.rightsNarrowed());
    closeTable();
    host.MI_ENADISABLE();
    return true;
}

} // namespace vexo
