/*
 * Runs the updater's downloads, uploads and folder commands through an InetSession and reports to
 * the window only through the TransferView callbacks and the message seam. Remote names are
 * checked locally before the session is asked. A bracketed row is turned into a bare folder name
 * before any removal.
 */
#include "updater/transfers.h"

#include "platform/message_sink.h"

#include <QDir>

#include <memory>

namespace vexo {

namespace {

void say(const TransferView &view, const QString &text)
{
    // An empty callback means the window shows no status, and the text is dropped.
    if (view.status)
        view.status(text);
}

// The progress a session reports, as steps of the window's bar.
InetSession::Progress barProgress(const TransferView &view)
{
    // The view is captured by reference, so it must outlive the transfer; without a barStep the
    // transfer goes on.
    return [&view](qint64) { return view.barStep ? view.barStep() : true; };
}

// The same for a download, whose blocks may count other bytes than the file's against the listed
// size: the bytes as they came where only their size is known, said on the status line; none
// against it where it was measured in another coding, and the bar then shows it is busy.
InetSession::Progress downloadProgress(const InetSession &session, const TransferView &view)
{
    // Starting at FileBytes, only a switch away from the file's own count changes the status line
    // or the bar. The counter is shared, so copies of the callback remember the same last count.
    auto shown = std::make_shared<InetSession::ProgressCount>(InetSession::ProgressCount::FileBytes);
    return [&session, &view, shown](qint64) {
        if (const InetSession::ProgressCount count = session.progressCount(); count != *shown) {
            *shown = count;
            if (count == InetSession::ProgressCount::BytesAsSent)
                say(view, QStringLiteral("Dosya alınıyor ... (yalnız sıkıştırılmış boyu biliniyor)"));
            // transferBarMaximum(kUnknownSize) is 0, which shows the bar as busy.
            if (count == InetSession::ProgressCount::FileBytesUnsized && view.barShown)
                view.barShown(transferBarMaximum(kUnknownSize));
        }
        return view.barStep ? view.barStep() : true;
    };
}

bool plainName(const QString &name)
{
    // Keeps a name from reaching outside the local folder or the session's current directory.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

// "[name]" without its brackets; empty for anything else and for the parent row.
QString unbracketed(const QString &name)
{
    // A size below 3 refuses "[]". The parent row "[..]" passes here but is then refused by
    // plainName.
    if (name.size() < 3 || !name.startsWith(u'[') || !name.endsWith(u']'))
        return {};
    const QString inner = name.mid(1, name.size() - 2);
    return plainName(inner) ? inner : QString();
}

} // namespace

int transferBarMaximum(qint64 size)
{
    // Integer division drops the part block: 6000 bytes gives 6000 / 2500 = 2, plus 2 = 4. A
    // negative size is taken as 0, giving 2.
    return size == kUnknownSize ? 0 : int(qMax<qint64>(size, 0) / kTransferBlock) + 2;
}

QString errorCaption(const InetSession &session)
{
    return (session.isHttp() ? QStringLiteral("HTTP hatası ") : QStringLiteral("FTP hatası "))
        + QString::number(session.Error());
}

int RAISEFTPERROR(const InetSession *session)
{
    const int n = session ? session->Error() : 0;
    // n is above 0 only when session is not null, so the dereference follows that test.
    if (n > 0 && !session->ErrorMsg().isEmpty())
        showMessage(nullptr, errorCaption(*session), session->ErrorMsg(), MB_OK);
    return n;
}

bool GETLOWLEVEL(InetSession &session, const QString &localFolder, const QString &name, qint64 size,
                 const TransferView &view)
{
    say(view, QStringLiteral("Dosya alınıyor ..."));
    bool ok = false;
    // A refused name skips the transfer and goes straight to the failure status.
    if (plainName(name)) {
        if (view.barShown)
            view.barShown(transferBarMaximum(size));
        ok = session.getFile(name, QDir(localFolder).filePath(name), size, downloadProgress(session, view));
        // The bar is reset whether the transfer succeeded or not.
        if (view.barReset)
            view.barReset();
    }
    say(view, ok ? QStringLiteral("Dosya alındı") : QStringLiteral("Dosya ") + name + QStringLiteral(" alınamıyor"));
    return ok;
}

bool PUTLOWLEVEL(InetSession &session, const QString &localFolder, const QString &name, qint64 size,
                 const TransferView &view)
{
    say(view, QStringLiteral("Dosya gönderiliyor ..."));
    bool ok = false;
    if (plainName(name)) {
        if (view.barShown)
            view.barShown(transferBarMaximum(size));
        // `size` only sets the bar's range; putFile is not given it.
        ok = session.putFile(QDir(localFolder).filePath(name), name, barProgress(view));
        if (view.barReset)
            view.barReset();
    }
    say(view, ok ? QStringLiteral("Dosya gönderildi!") : QStringLiteral("Dosya gönderilemedi!"));
    return ok;
}

bool remoteCommandAllowed(bool connected, const InetSession *session)
{
    if (!connected || !session) {
        showMessage(nullptr, QStringLiteral("Hata..."), QStringLiteral("Bağlantı kurulamadı..."), MB_OK);
        return false;
    }
    if (session->isHttp()) {
        showMessage(nullptr, QStringLiteral("Uyarı..."), QStringLiteral("HTTP ile işlem mümkün değil..."), MB_OK);
        return false;
    }
    return true;
}

bool deleteRemoteFile(InetSession &session, const QString &name)
{
    // An empty name answers false without asking the session, so no error is set.
    return !name.isEmpty() && session.DeleteFile(name);
}

bool removeRemoteDir(InetSession &session, const QString &bracketedName)
{
    const QString dir = unbracketed(bracketedName);
    return !dir.isEmpty() && session.RemoveDir(dir);
}

bool createRemoteDir(InetSession &session, const QString &name)
{
    return !name.isEmpty() && session.CreateDir(name);
}

QString GETDIRNAME(const QList<ListingEntry> &)
{
    return {};
}

bool removeLocalFolder(const QString &localFolder, const QString &bracketedName)
{
    const QString dir = unbracketed(bracketedName);
    // QDir::rmdir removes only an empty folder, so a folder with files in it answers false.
    return !dir.isEmpty() && QDir(localFolder).rmdir(dir);
}

bool createLocalFolder(const QString &localFolder, const QString &name)
{
    // Unlike the remote create, the name must also pass plainName before mkdir.
    return plainName(name) && QDir(localFolder).mkdir(name);
}

} // namespace vexo
