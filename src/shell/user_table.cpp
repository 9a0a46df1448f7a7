#include "shell/user_table.h"

#include "platform/dbf_filespec.h"
#include "platform/dbf_index.h"
#include "platform/file_attributes.h"
#include "problem/app_globals.h"
#include "problem/messages.h"
#include "problem/reference_tables.h"
#include "problem/turkish_text.h"
#include "shell/unreadable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexo {

namespace {

const QString kIdField = QStringLiteral("KULL_ID");
const QString kPasswordField = QStringLiteral("PASSWORD");

QString errorText(const DbfTable &table)
{
    return table.status() ? table.status()->text() : QString();
}

// Passwords are in the table in plain text, so nobody but the owner may read it.
void ownerOnly(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool opened(const DbfTable &table)
{
    return table.isOpen() && !table.status();
}

} // namespace

// Without a program folder there is no user table: a bare name would land in the current folder.
QString userTablePath()
{
    const QString folder = appGlobals().CPROGDIZIN;
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kUserTableFile);
}

QString userIndexPath()
{
    const QString folder = appGlobals().CPROGDIZIN;
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kUserIndexFile);
}

bool writeUserRecord(DbfTable &table, quint32 recNo, const QString &name, const QString &password, QString *why)
{
    // The user goes into a whole new table renamed over the old one: a crash at any moment leaves the
    // old table or the new one, never a record the header does not count. A table another program
    // changed since this one read it is refused by the replacement.
    bool written = table.closeIndex() && table.beginReplacement();
    if (written) {
        written = (recNo == 0 ? table.append() : table.goTo(recNo)) && table.fieldPut(kPasswordField, password)
                  && table.fieldPut(kIdField, name) && table.finishReplacement();
        if (!written)
            *why = errorText(table);
        else // what the new table could not keep of the old one's rights (its owner, its list) is told
            tellRightsChanged(kUserTableFile, table.rightsNarrowed());
        if (table.replacing())
            table.abandonReplacement();
    } else {
        *why = errorText(table);
    }
    // The index follows the table: brought up to date here (built anew when it cannot be read), and
    // rebuilt from the table by every open.
    if (!userIndexPath().isEmpty() && table.isOpen()) {
        const FileSpec index(userIndexPath());
        if ((index.find() && table.setIndex(index.fullPath()) && table.setOrder(1))
            || (written && table.createIndex(userIndexPath(), QStringLiteral("KULLIDX"), kIdField, true)))
            ownerOnly(FileSpec(userIndexPath()).fullPath());
    }
    return written;
}

bool CREAPWDBF()
{
    const DbfStructure fields = {{kIdField, u'C', kUserFieldWidth, 0}, {kPasswordField, u'C', kUserFieldWidth, 0}};
    DbfFileSpec spec(userTablePath());
    if (!userTablePath().isEmpty() && !spec.find()) {
        // A missing table is made whole with the default account in it, or not at all: a disk that
        // fills up on the way leaves no table without a user.
        QString why;
        const bool made = createTableWhole(spec.fullPath(), fields, [](DbfTable &table) {
            return table.append() && table.fieldPut(kIdField, QStringLiteral("PLNV"))
                   && table.fieldPut(kPasswordField, QStringLiteral("KV47"));
        }, &why);
        if (!made) {
            UYARI(nullptr, QStringLiteral("Hata..."), QStringLiteral("Koruma dosyası oluşturma başarısız... : ") + why);
            return false;
        }
        ownerOnly(spec.fullPath());
        return true;
    }
    if (userTablePath().isEmpty() || !spec.create(fields)) {
        UYARI(nullptr, QStringLiteral("Hata..."), QStringLiteral("Koruma dosyası oluşturma başarısız..."));
        return false;
    }
    ownerOnly(spec.fullPath());
    DBSERVERR table(spec.fullPath(), false, false);
    QString why = errorText(table);
    if (!opened(table) || !writeUserRecord(table, 0, QStringLiteral("PLNV"), QStringLiteral("KV47"), &why)) {
        MESS2(QStringLiteral("Koruma dosyasına kayıt ekleme başarısız...")
              + (why.isEmpty() ? QString() : QStringLiteral(" : ") + why));
        return false;
    }
    return true;
}

namespace {

// A table that holds no user at all (a first start cut short, every record blank or deleted) lets
// nobody in: it counts as missing. A table that cannot be opened is left to the logon to report. A
// read that fails is no answer: false, with the words in *unread.
bool holdsNoUser(QString *unread)
{
    DBSERVERR table(FileSpec(userTablePath()).fullPath(), true, true);
    if (!opened(table))
        return false;
    bool none = true;
    if (!table.forEachRecord([&] {
            none = table.deleted() || trimBlanks(table.fieldGet(kIdField).toString()).isEmpty();
            return none;
        })) {
        *unread = userTableUnreadText(table);
        return false;
    }
    return none;
}

// Why the file at `path` can serve as no users table (a folder in its place, bytes that open as no
// table, a table without the name and password fields); empty when it can, and when another holder
// has it, which is no fault of the file. A read the disk refused is no fault of the file either: the
// words go to *unread.
QString userTableFault(const QString &path, QString *unread)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("yerinde bir klasör var");
    if (!QFileInfo::exists(path))
        return {};
    DBSERVERR table(path, true, true);
    if (!opened(table)) {
        if (table.status() && table.status()->code == DbfErrorCode::Locked)
            return {};
        if (readRefusedByDisk(table.status())) {
            *unread = userTableUnreadText(table);
            return {};
        }
        const QString why = errorText(table);
        return why.isEmpty() ? dbfErrorText(DbfErrorCode::Read) : why;
    }
    for (const QString &field : {kIdField, kPasswordField}) {
        const int pos = table.fieldPos(field);
        if (pos == 0 || table.dbStruct().at(pos - 1).type != u'C')
            return dbfErrorText(DbfErrorCode::NoField) + QStringLiteral(": ") + field;
    }
    return {};
}

// Whether the index file can be attached as the users' index: it reads as an index of the names.
// One that cannot (damaged, not the user's to read, an index of another field) is built again.
bool userIndexUsable(const QString &path)
{
    QString why;
    const std::optional<DbfIndex> index = DbfIndex::load(path, &why);
    return index && index->keyField.compare(kIdField, Qt::CaseInsensitive) == 0;
}

// Puts a users table the program cannot read out of the way, under a name that says so, and tells
// which file went where: the start then goes on as without a table. False when it stays in place.
bool setAsideUserTable(const QString &path, const QString &why)
{
    const QString name = QFileInfo(path).fileName();
    const QString aside = setAsideUnreadable(path);
    if (aside.isEmpty()) {
        UYARI(nullptr, QStringLiteral("Hata..."), QStringLiteral("Koruma dosyası açma başarısız... :") + why);
        return false;
    }
    MESS2(name + QStringLiteral(" kullanıcı dosyası okunamadı (") + why + QStringLiteral(").\n\n")
          + asideName(path, aside)
          + QStringLiteral(" adıyla bir kenara kondu; kullanıcı dosyası varsayılan kullanıcıyla yeniden oluşturuluyor."));
    return true;
}

// Builds the index from the open table, over a damaged one too; an index that cannot be replaced
// where it is (a folder, a file the user may not write) is set aside, with a word, and made anew.
bool buildUserIndex(DbfTable &table)
{
    const QString path = userIndexPath();
    if (table.createIndex(path, QStringLiteral("KULLIDX"), kIdField, true))
        return true;
    // A table that could not be read whole is no fault of the index, which stays as it is.
    if (table.readError() || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()))
        return false;
    const QString aside = setAsideUnreadable(path);
    if (aside.isEmpty())
        return false;
    MESS2(QFileInfo(path).fileName() + QStringLiteral(" indeks dosyası yenilenemedi.\n\n") + asideName(path, aside)
          + QStringLiteral(" adıyla bir kenara kondu; indeks kullanıcı dosyasından yeniden oluşturuluyor."));
    return table.createIndex(path, QStringLiteral("KULLIDX"), kIdField, true);
}

} // namespace

bool KONTPWDBF()
{
    if (userTablePath().isEmpty())
        return false;
    // A table nobody can read would keep everyone out for good: it goes aside and a new one with the
    // default account takes its place. A read the disk refused is told, and nothing is set aside or
    // made in the table's place.
    const QString present = FileSpec(userTablePath()).fullPath();
    QString unread;
    if (const QString why = userTableFault(present, &unread); !why.isEmpty() && !setAsideUserTable(present, why))
        return false;
    const bool missing = unread.isEmpty() && (!FileSpec(userTablePath()).find() || holdsNoUser(&unread));
    if (!unread.isEmpty()) {
        UYARI(nullptr, QStringLiteral("Hata..."), unread);
        return false;
    }
    if (missing && !CREAPWDBF())
        return false;
    const FileSpec index(userIndexPath());
    if (index.find() && userIndexUsable(index.fullPath()))
        return true;
    const QString path = FileSpec(userTablePath()).fullPath();
    DBSERVERR table(path, false, false);
    if (!opened(table)) {
        UYARI(nullptr, QStringLiteral("Hata..."), QStringLiteral("Koruma dosyası açma başarısız... :") + errorText(table));
        return false;
    }
    // A missing or damaged index is built from the table: the keys are all in it.
    if (!buildUserIndex(table)) {
        const QString why = table.readError() ? userTableUnreadText(table)
                                              : QStringLiteral("Koruma dosyasını indeksleme başarısız...");
        table.close();
        UYARI(nullptr, QStringLiteral("Hata..."), why);
        return false;
    }
    ownerOnly(userIndexPath());
    // The table was only read here: nothing is pending to commit.
    table.close();
    return true;
}

KSERVER::KSERVER()
    : DBSERVERR(userTablePath().isEmpty() ? QString() : FileSpec(userTablePath()).fullPath(), false, false)
{
    // Its failures name the users table's file (the label the table takes from its name).
    if (!opened(*this))
        return;
    // The index follows the table: one that is missing or cannot be read is built again from the
    // table, which holds every name, so that no fault of the index turns a right name away.
    const FileSpec index(userIndexPath());
    bool ordered = false;
    if (index.find() && userIndexUsable(index.fullPath()))
        ordered = setIndex(index.fullPath());
    else if ((ordered = buildUserIndex(*this)))
        ownerOnly(FileSpec(userIndexPath()).fullPath());
    if (ordered) {
        setOrder(1);
    } else {
        const QString why = errorText(*this);
        m_indexFault = QFileInfo(userIndexPath()).fileName() + QStringLiteral(": ")
                       + (why.isEmpty() ? dbfErrorText(DbfErrorCode::Index) : why);
    }
    (void)goTop(); // nothing is written yet; a record that cannot be read is told by the logon's reads
}

QString KSERVER::KULL_ID()
{
    return fieldGet(kIdField).toString();
}

bool KSERVER::KULL_ID(const QString &name)
{
    return fieldPut(kIdField, name);
}

QString KSERVER::PASSWORD()
{
    return fieldGet(kPasswordField).toString();
}

bool KSERVER::PASSWORD(const QString &password)
{
    return fieldPut(kPasswordField, password);
}

bool KSERVER::seekUser(const QString &name)
{
    if (trimBlanks(name).isEmpty())
        return false;
    return seek(name) && !eof();
}

QString userTableUnreadText(const DbfTable &table)
{
    const std::optional<DbfError> &failure = table.readError() ? table.readError() : table.status();
    return QStringLiteral("Koruma dosyası okunamadı... :") + (failure ? failure->text() : table.label());
}

bool passwordMatches(const QString &typed, const QString &stored)
{
    return trimBlanks(TRUPPER(typed)) == trimBlanks(stored);
}

LogonSession::Step LogonSession::attempt(QWidget *owner, const QString &name, const QString &password)
{
    bool openFailed = false;
    {
        KSERVER users;
        const bool usable = opened(users) && users.indexFault().isEmpty();
        const bool found = usable && users.seekUser(TRUPPER(name));
        // A table or an index that cannot be opened or read is told as such: the typed password is no
        // fault, and a read that failed is no missing user.
        if (!usable || users.readError()) {
            openFailed = true;
            ERRBEEP();
            ERRMESS(owner, QString(),
                    users.readError() ? userTableUnreadText(users)
                                      : QStringLiteral("Koruma dosyası açılamadı... :")
                                            + (opened(users) ? users.indexFault() : errorText(users)));
            LOGONOK = false;
        } else if (found) {
            LOGONOK = passwordMatches(password, users.PASSWORD());
            LOGONID = users.KULL_ID().leftJustified(kUserFieldWidth, u' ');
        } else {
            LOGONOK = false;
        }
    }
    if (!LOGONOK)
        LOGONID.clear();
    if (LOGONOK || NTRIES >= 3)
        return Step::Finished;
    if (!openFailed && !name.isEmpty())
        ERRMESS(owner, QString(), QStringLiteral("Geçersiz giriş teşebbüsü!"));
    ++NTRIES;
    return Step::TryAgain;
}

void LogonSession::cancel()
{
    LOGONOK = false;
    LOGONID.clear();
}

} // namespace vexo
