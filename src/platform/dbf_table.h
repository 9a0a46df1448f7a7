#pragma once

#include "platform/dbf_field.h"
#include "platform/dbf_header.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct stat;

namespace vexo {

class DbfIndex;

// General error codes of the table layer; the texts are what callers append to their messages.
enum class DbfErrorCode {
    NotOpen = 1,
    NoFile,
    Access,
    Locked,
    Corrupt,
    ReadOnly,
    Read,
    Write,
    NoField,
    DataType,
    DataWidth,
    NoRecord,
    Exclusive,
    Create,
    Index,
    Changed, // the file is not the one this table read: another program replaced or wrote it
    Rights,  // a save would change who may write the file
    Folder,  // the file's folder takes no new file
    Deleted,    // the file this table read was deleted and nothing took its name
    Moved,      // the file this table read, or its folder, was moved or renamed away from its name
    Attributes, // a save cannot keep the file's access-control list or another extended attribute
    DataDecimals, // a number the decimals of a numeric field cannot hold
};

struct DbfError
{
    DbfErrorCode code = DbfErrorCode::NotOpen;
    QString caption;     // the short text of the code
    QString description; // what exactly failed, with the file's name
    int errorNumber = 0; // the errno of a failed write or read (writeFailureCause, readFailureCause)

    // The error text that messages show after " : ".
    QString text() const { return description.isEmpty() ? caption : caption + QStringLiteral(": ") + description; }
};

QString dbfErrorText(DbfErrorCode code);

// The program's table server: one dBASE table file opened shared or exclusive, read-only or
// writable, with a current record. Every table of the program goes through it.
//
// Locks are real: the open takes flock() on the file (shared or exclusive, never waiting), so a second
// opener in this or another process is refused exactly when the modes clash. Appending in shared mode
// takes an open-file-description byte lock at kAppendLockOffset for the moment of the append; whoever
// holds that byte makes appends fail, which the standard opener turns into its retries.
//
// The header's record count and date are written after every append and commit. Operations that
// replace the file (pack) write a new file beside it and rename it over the old one.
class DbfTable
{
public:
    static constexpr qint64 kAppendLockOffset = 0x7FFFFFFE;
    // The byte a whole-file save holds exclusively for its length (see beginReplacement).
    static constexpr qint64 kSaveLockOffset = 0x7FFFFFFD;

    DbfTable();
    DbfTable(const QString &path, bool shared, bool readOnly, const QString &driver = QStringLiteral("DBFCDX"));
    virtual ~DbfTable();
    DbfTable(const DbfTable &) = delete;
    DbfTable &operator=(const DbfTable &) = delete;

    bool open(const QString &path, bool shared, bool readOnly);
    bool isOpen() const { return m_fd >= 0; }

    // Nothing after a good open or operation; the error of the last one that failed otherwise.
    const std::optional<DbfError> &status() const { return m_status; }
    // The first write of this table that failed (a record's flush in a move, an append, the header,
    // the index, a commit or the close, an in-place write refused because another file took the
    // table's name) since the job writing it began: unlike status(), no later operation clears it. It
    // is cleared only by open() and by beginReplacement() (a save is a job of its own), and a failure
    // in a replacement goes with its copy (abandonReplacement); a table written in place keeps it
    // until it is opened again. While it is held, commit() and finishReplacement() refuse with it, and
    // fillCopyFrom() refuses a source holding one, so no file a failed write left short takes
    // another's place.
    const std::optional<DbfError> &writeError() const { return m_writeError; }
    // The first read of this table that failed since open(): a read the system refused (errorNumber
    // its errno, the description the file, the record where there is one, and readFailureCause's
    // words: "T.DBF, kayıt 5: disk okunamadı ya da yazılamadı (Input/output error)"), a file that
    // ended before the bytes its header counts, or a record that is no record (Corrupt, in
    // dbfDamagedRecordText's words: a deletion flag neither blank nor '*', such as the zero bytes a
    // power cut leaves). Every read of the table's files counts: the header, the records a move, a
    // seek, the index's build, recordsInFile() or pack() reads, the source of appendDb() and
    // fillCopyFrom(), a save's copy, the digest where it is needed (contentDigest(), and the looks a
    // save or an in-place write takes at the file under the name). Only open() clears it. While it is
    // held, what the table handed on may be a part of it, and the table takes no write: fieldPut(),
    // append(), deleteRecord(), recall(), pack(), appendDb() into it and beginReplacement() (what a
    // table could not read whole is never saved as a whole) refuse with it, and so do commit(),
    // fillCopyFrom() from or into such a table and appendDb() from one; a read of the source that
    // fails during appendDb() or fillCopyFrom() is held by the target too, which took a part. A save's
    // own reads (of its copy, and the copy itself) fail that save alone: their error goes with the
    // copy (abandonReplacement, or a beginReplacement() that answered false). The moves go on reading
    // meanwhile.
    const std::optional<DbfError> &readError() const { return m_readError; }
    // A text that names the table, for message captions.
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    QString path() const { return m_path; }
    bool isShared() const { return m_shared; }
    bool isReadOnly() const { return m_readOnly; }

    // Navigation. With an index order selected it follows the index; otherwise record order.
    // SetDeleted(true) hides deleted records from goTop and skip.
    // Each move first writes the current record when it changed: false when that write failed (the
    // table stays on the record, and writeError() keeps the failure).
    //
    // A move whose read fails answers false, keeps the failure in readError() (and status()), and is
    // never the table's end: the table stands on the record it could not read, with recNo() that
    // record, eof() and bof() false, every field blank and deleted() false; fieldPut(), deleteRecord()
    // and recall() refuse there (the record's bytes are unknown). The next move goes on from that
    // record, so a loop that ignores the answers still ends, at the table's real end, never earlier
    // and never spinning on the record. A move of a shared table also reads the header's count again
    // (records other holders appended): when that read fails the move answers false and goes on over
    // the count it last read, so eof() is true only past the last record the table knows.
    // forEachRecord() is the one road a reader needs.
    [[nodiscard]] bool goTop();
    [[nodiscard]] bool goBottom();
    [[nodiscard]] bool skip(int n = 1);
    [[nodiscard]] bool goTo(qint64 recNo);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    quint32 recNo() const { return m_recNo; }
    quint32 lastRec();
    // Walks every record from the top in the table's order (the index order where one is selected;
    // deleted records left out while they are hidden: setDeleted(true), hideDeletedRecords()), each one current while `visit`
    // runs; `visit` answers false to stop the walk there, which is no failure. True when the walk
    // reached the table's end or `visit` stopped it, and every read of the table since open() worked;
    // false otherwise, with status() saying why: readError() (a read that failed, in this walk or
    // before it, so what was visited may be a part of the table), or a move that could not write back
    // a record `visit` changed (writeError()). A reader hands on what it read only after true.
    [[nodiscard]] bool forEachRecord(const std::function<bool()> &visit);
    // The records the file holds after its header: the counted ones, then every whole record up to an
    // end mark (0x1A) at a record's start or the file's end; what follows the end mark is padding, and
    // bytes too few for a record are none. -1 when the table is not open or the file cannot be read
    // (readError() keeps that). Other dBASE programs read only the records the header counts, so a
    // file holding more than lastRec() has records nobody reads: the open refuses such a file, a count
    // of 0 included. The open refuses as well a file whose counted records are not all records (see
    // dbfDamagedRecordText): a record a power cut turned to zero bytes is damage, not an end, and so is
    // a record holding zero bytes in its text in a table whose writer pads with blanks, as the
    // program's does, but for whole fields that are zero bytes throughout between bytes that are not
    // (empty values as several writers store them, one field or several side by side; the rule, and
    // what it decides for a table of one record, is written down once, at judgeRecords in
    // dbf_table.cpp).
    qint64 recordsInFile();

    // The user's columns, numbered from 1 in their order. Visual FoxPro's hidden `_NullFlags` field
    // (DbfHeader::nullFlagsField) is the table's own bookkeeping and none of them: fCount, dbStruct
    // and fieldPos leave it out, so that no reader ever shows, counts or copies it as a column. It
    // comes after them, at storedFieldCount() (fCount() + 1), for those that carry a record byte for
    // byte (fieldBytes, fieldPutBytes), and its bits follow the fields they mark (fieldIsNull).
    int fCount() const { return storedFieldCount() - (m_hdr.nullFlagsField >= 0 ? 1 : 0); }
    int storedFieldCount() const { return int(m_hdr.fields.size()); }
    QString fieldName(int pos) const;
    int fieldPos(const QString &name) const;
    DbfStructure dbStruct() const { return m_hdr.userFields(); }

    virtual QVariant fieldGet(int pos);
    QVariant fieldGet(const QString &name);
    [[nodiscard]] virtual bool fieldPut(int pos, const QVariant &value);
    [[nodiscard]] bool fieldPut(const QString &name, const QVariant &value);
    // A field's bytes in the current record as the file holds them (empty at eof or on a record that
    // could not be read), and the same bytes put back, into this record or another: what a save
    // writes for a field nobody changed, byte for byte as another program wrote it. fieldPutBytes
    // refuses bytes of another width (DataWidth).
    QByteArray fieldBytes(int pos);
    [[nodiscard]] bool fieldPutBytes(int pos, const QByteArray &bytes);
    // Whether the current record's field is NULL, as Visual FoxPro marks one (its bit in the hidden
    // `_NullFlags` field set, see DbfHeader::nullBits). A NULL is no value: fieldGet gives the field's
    // empty value (dbf::emptyValue), whatever its bytes. fieldPut of a value into a nullable field
    // clears its bit, and of an empty value (dbf::isEmptyValue) sets it; fieldPutBytes leaves it. The
    // hidden field is the table's own: fieldPut of an empty value leaves it as it is, and its bytes
    // put back (a record written back as it was read) change the bits of every field but those
    // fieldPut wrote in this record since it became current.
    bool fieldIsNull(int pos);
    // Whether the table's writer pads texts with zero bytes, as the open judged it from the records
    // (see judgeRecords in dbf_table.cpp); the character fields this table writes are then padded so
    // too, new records' included, so that the table stays one writer's.
    bool padsWithZeroBytes() const { return m_textPad == '\0'; }
    // For a table written anew in place of another whose writer pads with zero bytes.
    void padTextsWithZeroBytes(bool on) { m_textPad = on ? '\0' : ' '; }

    // A blank record at the end, made current.
    [[nodiscard]] virtual bool append();
    [[nodiscard]] bool deleteRecord();
    bool deleted() const;
    [[nodiscard]] bool recall();
    // Removes the deleted records; needs the table exclusive and writable. The new file keeps the
    // header as the file holds it, byte for byte (its writer's field offsets and flags, table flags,
    // code page, FoxPro's backlink), but for the record count and the date; the records kept are
    // their bytes, so a memo file's links still hold. A pack that fails leaves the file as it was.
    [[nodiscard]] bool pack();
    [[nodiscard]] bool commit();
    // Commits what is pending and closes; a commit that fails leaves its error in status().
    void close();

    // A save that leaves the file either as it was or wholly new. beginReplacement takes the save
    // byte (refused, never waiting, while another table of this or another process saves the same
    // file), copies the file into a temporary file beside it and points the table at the copy; the
    // writes that follow change only the copy. finishReplacement commits and syncs the copy and
    // renames it over the file, which the table then holds in its own mode. abandonReplacement drops
    // the copy and points the table back at the file, unchanged.
    //
    // A save never builds on a file this table did not read, and never takes the place of one: when
    // another program replaced the file or changed its bytes since this table opened it (or last
    // wrote it), beginReplacement refuses with Changed, and so does finishReplacement when that
    // happened during the save. What leaves the bytes alone (a mode, an owner, an access list or an
    // attribute set, a hard link, an access time, a byte-identical rewrite) is no change: the save
    // goes on and keeps what the file has now. finishReplacement exchanges the two names in one step
    // and looks at what it took the place of; when that is not the file this table read, the other
    // file goes back under its name. A file deleted, moved or renamed since (or whose folder was)
    // refuses with Deleted or Moved. The copy is made with the file's mode and takes its owner,
    // group, access-control list and extended attributes (copyFileRights): where that would let
    // somebody do more with the file, or take writing from its owner or group, it refuses with
    // Rights, and where an attribute cannot be kept, with Attributes; what it could not keep while
    // giving less access is told by rightsNarrowed. A folder that takes no new file refuses with
    // Folder. Copies that interrupted saves left behind (their writer is gone, so nobody holds the
    // lock every writer keeps on its copy) are removed first, and when a writable table is opened.
    [[nodiscard]] bool beginReplacement();
    // During a replacement: the copy becomes a byte-for-byte copy of the table `source` (a table of
    // another layout written for this file, such as a conversion's), header and all, and the table
    // follows it; finishReplacement then puts it in place as it puts every save.
    [[nodiscard]] bool fillCopyFrom(DbfTable &source);
    [[nodiscard]] bool finishReplacement();
    void abandonReplacement();
    bool replacing() const { return m_originalFd >= 0; }
    // Whether the name leads to the file this table has open, holding what the table last read or
    // wrote (not to another file, nor to this one changed by another program). Under the table's own
    // name, a file holding exactly those bytes counts as the table's file too (see followName).
    bool holdsUnchangedFileAt(const QString &path);
    // The SHA-256 digest of the bytes this table last read or wrote; empty when the file changed under
    // the table meanwhile (or it is not open). Windows that read a table and close it keep it, so that
    // their save can tell whether another program changed the file since.
    QByteArray contentDigest();
    // What the copy of the last replacement could not keep of the file's rights, leaving it narrower
    // (see copyFileRights); empty when it kept them all.
    QString rightsNarrowed() const { return m_rightsNarrowed; }

    // Appends every record of the source (in its order) by field name; fields the source lacks stay
    // blank, fields this table lacks are dropped.
    [[nodiscard]] bool appendDb(DbfTable &source);

    // The single-tag index: created from the table, or attached from an existing file. The index
    // always holds the first record of each key; it is kept up to date on every write.
    [[nodiscard]] bool createIndex(const QString &indexPath, const QString &tag, const QString &keyField, bool unique);
    bool setIndex(const QString &indexPath);
    // Lets the index go (its file stays as it is); the table follows record order. Pending changes
    // are committed first.
    [[nodiscard]] bool closeIndex();
    bool setOrder(int order);
    int order() const { return m_order; }
    // Finds the first key, in index order, that begins with the text; eof when none does. A read that
    // fails is told as the moves tell it: false, not eof, standing on the record it could not read.
    [[nodiscard]] bool seek(const QString &key);
    bool found() const { return m_found; }
    // The current record's key in the controlling order, at the key's width; invalid without an order
    // or at end of file.
    QVariant orderKeyVal();

    // The runtime's switch that hides deleted records; returns the previous setting.
    static bool setDeleted(bool hide);
    static bool deletedHidden();
    // Hides this table's deleted records from its moves and walks whatever the runtime's switch says:
    // for tables other programs keep too, which mark a record deleted and leave it there until a pack.
    void hideDeletedRecords() { m_hideDeleted = true; }
    bool hidesDeleted() const;

protected:
    bool setError(DbfErrorCode code, const QString &description = {});
    // A write that failed with errno `err`: the status, and the table's write error when it holds none
    // and the write went into the table's file (`sticky`; a pack's new file that is dropped did not).
    bool writeFailed(DbfErrorCode code, int err, const QString &description = {}, bool sticky = true);
    void clearStatus() { m_status.reset(); }
    // The append itself, without any retrying; subclasses that retry call this.
    [[nodiscard]] bool appendRecord();
    // Called by finishReplacement after its last look at the file and before the copy takes the
    // file's name; tests let another program act in that moment.
    virtual void beforeNameChange() {}

private:
    // The file as this table last read or wrote it (see noteFileState). The change time is set by
    // every write, also by one that puts the modification time back, and no program can set it; it is
    // also set by what leaves the bytes alone (a mode, an owner, an attribute, a link), which is why a
    // differing state is settled by the digest of the bytes.
    struct FileState
    {
        quint64 device = 0, inode = 0;
        qint64 size = -1, seconds = 0, nanoseconds = 0;
        qint64 changeSeconds = 0, changeNanoseconds = 0;
        bool operator==(const FileState &) const = default;
    };

    bool flush();
    // The descriptor of the file at the path, flock-ed in the table's mode, and its header; -1 with
    // the status set when it cannot be opened or is no table.
    // *textPad, when given, takes the byte the table's writer pads its texts with.
    int openFile(const QString &path, bool shared, bool readOnly, DbfHeader *header, char *textPad = nullptr);
    // A new record: every field blank as the table's writer leaves it (dbf::blankField).
    QByteArray blankRecord() const;
    // Whether field `pos` can be read: false, with the status set, when the table is not open or has
    // no such field.
    bool fieldToRead(int pos);
    // Where field `pos` of the current record is to be written; null, with the status set, when the
    // table takes no write, there is no such field, or no record that could be read is current.
    char *fieldToWrite(int pos);
    bool lockCurrentFileForSave();
    // Remembers the file's identity, size and times as this table last read or wrote it; the digest
    // of its bytes follows at the next settleDigest.
    void noteFileState();
    // Takes the digest of the file's bytes when it is due and the file is still as noteFileState saw
    // it (so the bytes are the ones this table read or wrote). False when they could not be read and
    // the digest is `needed` now (the read error held); one taken ahead (after an open or a write)
    // that cannot be read stays due, and is taken where it is needed.
    [[nodiscard]] bool settleDigest(bool needed = true);
    // Whether the digest is missing because its bytes could not be read (the read error held then).
    bool digestUnread();
    // Whether the file open as fd, with the status st, holds what this table last read or wrote: the
    // same times and size, or else the same bytes (a change of mode, owner, access list, attribute,
    // link count or access time, or a byte-identical rewrite, is no change of the file). The change
    // time is left out when `withChangeTime` is false. Unread when its bytes could not be read (the
    // read error held).
    enum class Sameness { Same, Other, Unread };
    Sameness sameAsRead(int fd, const struct stat &st, bool withChangeTime);
    // A file that another program put under the table's name holding exactly the bytes this table last
    // read or wrote (sync clients, and `cp -p` + `mv`, replace a file with a copy of the same bytes):
    // open and flock-ed in the table's mode, with its state.
    struct IdenticalCopy
    {
        int fd = -1;
        FileState state;
    };
    // Whether the name still leads to the file open as fd, holding what this table last read or wrote;
    // otherwise false with the status Changed, Deleted or Moved. When `copy` is given, a byte-identical
    // copy under the name is no change either: true, with the copy opened into *copy (the caller takes
    // it in place of fd).
    bool fileInPlace(int fd, const QByteArray &name, IdenticalCopy *copy = nullptr);
    // Opens the file at the name (whose status is `there`) when it is another file holding exactly the
    // bytes this table last read or wrote, flock-ed shared or exclusive; otherwise false with the status
    // Changed (other bytes) or Locked (another table holds it exclusively).
    bool openIdenticalCopy(const QByteArray &name, const struct stat &there, bool shared, IdenticalCopy *copy);
    // Whether the file open as fd holds exactly the bytes this table last read or wrote, and did so
    // throughout the reading; its state then. Unread when its bytes could not be read (held).
    Sameness holdsReadBytes(int fd, FileState *state);
    // Before the table writes into its file itself (not into a save's copy): the name must still lead
    // to it. A byte-identical copy that another program put under the name takes the file's place in
    // the table, so the write lands where the name leads and keeps that file's rights; another file
    // under the name refuses with Changed. A name that leads nowhere leaves the write to the file held.
    bool followName();
    // beginReplacement's work once it may begin: the file locked for the save, its copy made and
    // taken up.
    bool startReplacement();
    // The file a save or a pack of this table writes into (replacementTarget): the one the table's
    // name leads to, links followed as the program follows them, as a native path; empty with the
    // status set (Access) where the name is a link that may not be followed.
    QByteArray placeToReplace();
    // A new file beside the file at `place` (its path, links followed) that is to take its place: one
    // of our temporaries, locked exclusively from its creation, made with the file's mode (for file
    // systems that take a mode only when a file is made) and given the owner, group, mode, access-control
    // list and extended attributes of the file this table holds (copyFileRights). Its descriptor, with
    // its path in *copyPath and in *narrowed what of those rights it could not keep although it may take
    // the place; -1 with the status set when it cannot be made or may not take the place (then gone).
    int makeReplacingCopy(const QByteArray &place, QByteArray *copyPath, QString *narrowed);
    // Puts the finished copy under the file's name in place of the file this table read, or refuses.
    bool putCopyInPlace();
    bool writeHeaderCounts();
    // A read of the table's file that failed with errno `err` (0: the file ended before the bytes):
    // the status, and the table's read error when it holds none. `where` names the part read, such as
    // a record. Answers false.
    bool readFailed(int err, const QString &where = {});
    // A file that is not what its header says (a record that is no record, fewer bytes than the
    // count): the status Corrupt with `why`, held as readFailed holds its read. Answers false.
    bool readDamage(const QString &why);
    // The refusal of a write on a record that could not be read (m_unread).
    bool unreadRecord();
    // A source's read error taken in by this table, which holds a part of what the source held (or
    // would have): the status, and this table's read error when it holds none. Answers false.
    bool takeReadFailure(const DbfTable &source);
    // Holds the status of a write that failed (or was refused) as the table's write error when it
    // holds none; false.
    bool keepWriteFailure();
    // Reads a record whole; false with the read error held when it cannot be read or is no record.
    bool readRecord(quint32 recNo, QByteArray *into);
    // Scans the order from place `from` by `step` (1 or -1) for a record a move shows, reading each,
    // and stands on the first: its place; kLeftOrder when the scan left the order (the table where it
    // was), kReadFailed when a read failed (standing on that record, unread).
    static constexpr qint64 kLeftOrder = -1;
    static constexpr qint64 kReadFailed = -2;
    qint64 scan(qint64 from, int step);
    // Stands on the first record a move shows from the top (step 1) or the bottom (-1), or at eof with
    // bof set when it shows none; false when a read failed (standing on that record, unread).
    bool standAtEnd(int step);
    void standOn(quint32 recNo, const QByteArray &record);
    // Stands on a record that could not be read (see the moves); false.
    bool standUnread(quint32 recNo);
    void positionEof();
    bool refreshCount();
    bool rebuildIndex(bool writeFile);
    bool writable(const char *what);
    // Navigation positions: record numbers, or places in the index order.
    qint64 orderSize();
    quint32 recordAt(qint64 pos);
    qint64 placeOf(quint32 recNo);

    int m_fd = -1;
    QString m_path;
    QString m_label;
    bool m_shared = true;
    bool m_readOnly = false;
    DbfHeader m_hdr;
    QByteArray m_rec;
    quint32 m_recNo = 0;
    bool m_eof = true;
    bool m_bof = true;
    bool m_dirty = false;
    bool m_changed = false; // the header date is due
    bool m_found = false;
    bool m_unread = false; // the current record could not be read (see the moves)
    char m_textPad = ' ';  // what the table's writer pads texts with: a blank, or a zero byte
    QByteArray m_nullsPut; // the null bits of the fields fieldPut wrote in the current record (see fieldIsNull)
    // The place in m_hdr.fields of the field at `pos` (from 1: the user's fields, then the hidden
    // `_NullFlags`, see fCount); -1 when there is none.
    int fieldIndex(int pos) const;
    bool m_hideDeleted = false; // see hideDeletedRecords
    std::optional<DbfError> m_status;
    std::optional<DbfError> m_writeError;
    std::optional<DbfError> m_readError;
    std::unique_ptr<DbfIndex> m_index;
    QString m_indexPath;
    int m_order = 0;
    // While a replacement runs: the file itself (holding the save byte), the copy's path and the
    // header and mode to return to.
    int m_originalFd = -1;
    QByteArray m_copyPath;
    QByteArray m_replacedPath; // the file itself, links followed
    DbfHeader m_originalHdr;
    bool m_originalShared = true;
    QString m_rightsNarrowed;
    FileState m_fileState;
    QByteArray m_digest; // of the bytes in m_fileState's file; empty while due
    int m_digestUnread = 0; // the errno of the last try to take it, which failed
};

} // namespace vexo
