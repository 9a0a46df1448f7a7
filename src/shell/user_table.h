#pragma once

#include "problem/dbserverr.h"

#include <QString>

class QWidget;

namespace vexo {

inline const QString kUserTableFile = QStringLiteral("KULLANICIID.DBF");
inline const QString kUserIndexFile = QStringLiteral("KULLIDX.CDX");
inline constexpr int kUserFieldWidth = 20;

// The user table's paths in the program folder.
QString userTablePath();
QString userIndexPath();

// Makes sure the user table and its index exist in the program folder: a missing table is created
// with the default account (so is a table holding no user), a missing index is built from the table, the users kept. False after a
// failure it has reported.
bool KONTPWDBF();
// Puts a user's name and password into the record (0 adds one) of the open, writable user table
// through a whole new table renamed over the old one, then brings the index up to date (and orders
// the table by it). False with the reason in *why; a table another program changed is refused.
[[nodiscard]] bool writeUserRecord(DbfTable &table, quint32 recNo, const QString &name, const QString &password, QString *why);
// Creates the table (readable and writable by its owner only: it holds passwords), its index and the
// default account PLNV / KV47. A missing table is made whole with the account in it or not at all
// (createTableWhole), its failure told with the cause; the index follows at the next KONTPWDBF.
bool CREAPWDBF();

// The user table of the program folder, opened exclusively and writable and ordered by name: an
// index that is missing or cannot be read is built from the table. status() tells whether the open
// failed, indexFault() whether the order could not be had.
class KSERVER : public DBSERVERR
{
public:
    KSERVER();

    QString KULL_ID();
    [[nodiscard]] bool KULL_ID(const QString &name);
    QString PASSWORD();
    [[nodiscard]] bool PASSWORD(const QString &password);

    // Seeks the first name, in index order, that begins with the text. A text that is empty or only
    // blanks finds nobody (it would otherwise find the first user).
    bool seekUser(const QString &name);
    // Why the table has no name order (its index could neither be read nor built again); empty when
    // it has one.
    const QString &indexFault() const { return m_indexFault; }

private:
    QString m_indexFault;
};

// The words of a users table that could not be read: "Koruma dosyası okunamadı... :" and its read
// error (the file, the record where there is one, and the cause).
QString userTableUnreadText(const DbfTable &table);

// The logon's password comparison: the typed text upper-cased the Turkish way and the stored one,
// both without blanks around them.
bool passwordMatches(const QString &typed, const QString &stored);

// The logon dialog's rules without its window: three attempts, each looked up in the user table.
class LogonSession
{
public:
    enum class Step { Finished, TryAgain };

    // One press of "Tamam" with the typed name and password. Messages go to the owner's boxes. Finished
    // after a good logon or the third failed attempt; LOGONOK tells which.
    Step attempt(QWidget *owner, const QString &name, const QString &password);
    void cancel();

    bool LOGONOK = false;
    QString LOGONID; // the stored name, 20 characters
    int NTRIES = 1;
};

} // namespace vexo
