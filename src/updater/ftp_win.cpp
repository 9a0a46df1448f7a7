#include "updater/ftp_win.h"

#include "controls/menu_builder.h"
#include "platform/message_sink.h"
#include "platform/own_temp_files.h"
#include "problem/system_queries.h"
#include "updater/my_list_view.h"
#include "updater/session_status.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace vexo {

using namespace Qt::StringLiterals;

namespace {

constexpr int kFieldLimit = 40; // the folder fields' text limit

QString trimmedRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

void box(const QString &caption, const QString &text, unsigned style = MB_OK)
{
    showMessage(nullptr, caption, text, style);
}

} // namespace

// Everything a session call needs around it: refuses a second command and disables the controls that
// start one until the call returns.
FTPWIN::Busy::Busy(FTPWIN *window)
    : m_window(window)
{
    m_window->m_busy = true;
    m_window->setControlsBusy(true);
}

FTPWIN::Busy::~Busy()
{
    if (!m_window)
        return;
    m_window->m_busy = false;
    m_window->setControlsBusy(false);
}

FTPWIN::FTPWIN(QWidget *owner, const UpdaterBuiltins &builtins, InetSessionFactory factory,
               const QString &programFolder)
    : VO_FTPWIN(owner, builtins)
    , m_factory(std::move(factory))
    , m_programFolder(programFolder)
{
    connect(okButton(), &QPushButton::clicked, this, &FTPWIN::OKBUTTON);
    connect(connectButton(), &QPushButton::clicked, this, &FTPWIN::FTPCONNECT);
    connect(disconnectButton(), &QPushButton::clicked, this, &FTPWIN::FTPDISCONNECT);
    connect(saveButton(), &QPushButton::clicked, this, &FTPWIN::SAVESETUP);
    connect(updateButton(), &QPushButton::clicked, this, &FTPWIN::FTPGUNCELLE);
    for (MYLISTVIEW *list : {LOCALBOX(), FILEBOX()}) {
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list] { LISTVIEWMOUSEBUTTONDOUBLECLICK(list); });
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { LISTVIEWCOLUMNCLICK(list, column); });
    }

    showConnectionState();
    m_iniFile = QDir(m_programFolder).filePath(u"VXOFTP.INI"_s);
    // What a settings save or a download of this window left when it was killed goes first: the
    // program's own temporaries of these two files only, and only those nobody holds.
    sweepLeftovers();
    // A folder of that name is no settings file: the window starts from the built-in values.
    if (QFileInfo(m_iniFile).isFile())
        READSETUP();
    if (!ISDIR(CSETUPDIR_()))
        QDir().mkpath(CSETUPDIR_());
    FILLLOCALBOX_(CSETUPDIR_(), true);
}

void FTPWIN::sweepLeftovers() const
{
    const QString setupFile = QDir(CSETUPDIR_()).filePath(CSETUPFILE_());
    for (const QString &file : {m_iniFile, setupFile}) {
        sweepOwnTempFiles(file);
        // A settings file that is a link is replaced where the link points.
        const QString target = QFileInfo(file).canonicalFilePath();
        if (!target.isEmpty() && target != QFileInfo(file).absoluteFilePath())
            sweepOwnTempFiles(target);
    }
}

FTPWIN::~FTPWIN()
{
    m_dying = true;
    if (m_connected && m_session)
        m_session->CloseRemote();
    m_session.reset();
}

QString FTPWIN::agentName()
{
    return u"VEXO FTP Alıcısı"_s;
}

// ---- properties

void FTPWIN::setLOCALDIR(const QString &path)
{
    m_localDirPath = path;
    localDirField()->setText(ADJUSTNAME_(QDir::toNativeSeparators(path), kFieldLimit));
}

void FTPWIN::setCURDIR(const QString &path)
{
    m_curDirPath = path;
    curDirField()->setText(ADJUSTNAME_(path, kFieldLimit));
}

QString FTPWIN::FTPSTATUS() const
{
    return statusLine()->text();
}

void FTPWIN::setFTPSTATUS(const QString &text)
{
    const QString shown = withoutSecret(text);
    statusLine()->setText(shown);
    emit statusChanged(shown);
}

QString FTPWIN::withoutSecret(const QString &text) const
{
    return hidePassword(text, passwordField()->text());
}

// ---- enabling

void FTPWIN::showConnectionState()
{
    connectButton()->setEnabled(!m_connected);
    disconnectButton()->setEnabled(m_connected);
    updateButton()->setEnabled(m_connected);
}

void FTPWIN::setControlsBusy(bool busy)
{
    if (busy) {
        for (QWidget *w : std::initializer_list<QWidget *>{okButton(), connectButton(), disconnectButton(),
                                                            saveButton(), updateButton(), useHttpBox(),
                                                            proxyField()})
            w->setEnabled(false);
        FBMENU()->disable(16688);
        LBMENU()->disable(16726);
        return;
    }
    okButton()->setEnabled(true);
    saveButton()->setEnabled(true);
    useHttpBox()->setEnabled(true);
    proxyField()->setEnabled(true);
    FBMENU()->enable(16688);
    LBMENU()->enable(16726);
    showConnectionState();
}

bool FTPWIN::stillWanted()
{
    if (!m_aborted)
        return true;
    if (m_connected && m_session)
        m_session->CloseRemote();
    m_connected = false;
    return false;
}

// ---- the end of the window

void FTPWIN::OKBUTTON()
{
    if (m_busy)
        return;
    if (m_connected)
        FTPDISCONNECT();
    done(0);
}

void FTPWIN::reject()
{
    // The close box and Escape. A running transfer is aborted at once, even one that is waiting on
    // a silent server; it closes the connection when it returns, since the session is in the middle
    // of a call now.
    if (m_busy) {
        m_aborted = true;
        if (m_session)
            m_session->abortCall();
    } else if (m_connected && m_session) {
        m_session->CloseRemote();
        m_connected = false;
    }
    CANCELBUTTON();
}

void FTPWIN::runMenuCommand(const QString &command)
{
    if (command == u"FTPGETFILE")
        FTPGETFILE();
    else if (command == u"DELETEFILE")
        DELETEFILE();
}

// ---- settings

void FTPWIN::SAVESETUP()
{
    if (m_busy)
        return;
    UpdaterFields f;
    f.user = userField()->text();
    f.password = passwordField()->text();
    f.directory = curDirField()->text();
    f.server = serverField()->text();
    f.proxy = proxyField()->text();
    f.useHttp = useHttpBox()->isChecked();
    // What the file cannot keep is refused here, not dropped from the file without a word.
    const QString refusal = proxyRefusal(f.proxy);
    if (!refusal.isEmpty()) {
        box(u"Uyarı..."_s, refusal);
        return;
    }
    QString why;
    if (!saveUpdaterSetup(m_iniFile, f, CPWDKEY_(), &why))
        box(u"Hata..."_s, u"Ayarlar kaydedilemedi: "_s + QDir::toNativeSeparators(m_iniFile)
                              + (why.isEmpty() ? QString() : u"\r\nNedeni: "_s + why));
}

void FTPWIN::READSETUP()
{
    // A file the program cannot read as its settings (UTF-16, or a read of it that failed) is neither
    // read nor written over: the window keeps its built-in values and says why.
    const auto tellUnreadable = [this](const QString &why) {
        box(u"Uyarı..."_s, u"Ayar dosyası okunamadı: "_s + QDir::toNativeSeparators(m_iniFile) + u"\r\nNedeni: "_s + why);
    };
    if (const QString unreadable = settingsFileUnreadable(m_iniFile); !unreadable.isEmpty()) {
        tellUnreadable(unreadable);
        return;
    }
    UpdaterFields f;
    f.user = userField()->text();
    f.password = passwordField()->text();
    f.directory = curDirField()->text();
    f.server = serverField()->text();
    f.proxy = proxyField()->text();
    f.useHttp = useHttpBox()->isChecked();
    QString why;
    if (!readUpdaterSetup(m_iniFile, f, CPWDKEY_(), &why)) {
        tellUnreadable(why);
        return;
    }
    userField()->setText(f.user);
    passwordField()->setText(f.password);
    curDirField()->setText(f.directory);
    serverField()->setText(f.server);
    proxyField()->setText(f.proxy);
    useHttpBox()->setChecked(f.useHttp);
}

// ---- connection

int FTPWIN::RAISEFTPERROR()
{
    const int n = m_session ? m_session->Error() : 0;
    if (n > 0) {
        const QString text = m_session->ErrorMsg();
        if (!text.isEmpty())
            box(errorCaption(*m_session), withoutSecret(text));
    }
    return n;
}

void FTPWIN::FTPCONNECT()
{
    if (m_connected || m_busy)
        return;
    QPointer<FTPWIN> self(this);
    auto hook = [self](int stage) {
        if (!self || self->m_dying)
            return;
        const std::optional<QString> text = sessionStatusText(stage);
        if (!text)
            return;
        self->setFTPSTATUS(*text);
        QCoreApplication::processEvents();
    };
    m_session.reset();
    m_session = m_factory ? m_factory(useHttpBox()->isChecked(), agentName(), hook) : nullptr;
    const QString user = trimmedRight(userField()->text());
    const QString password = trimmedRight(passwordField()->text());
    const QString server = trimmedRight(serverField()->text());
    if (!m_session || user.isEmpty() || server.isEmpty())
        return;
    setFTPSTATUS(u"Server'e bağlanılıyor ..."_s);
    m_session->setProxy(trimmedRight(proxyField()->text()));
    bool ok = false;
    {
        Busy busy(this);
        ok = m_session->ConnectRemote(server, user, password);
        if (!self)
            return;
        m_connected = ok;
        if (!stillWanted())
            return;
        if (ok) {
            QString dir = curDirField()->text();
            const bool listed = FILLFILEBOX_(dir, true);
            if (!self || !stillWanted() || !m_connected)
                return;
            if (dir.isEmpty())
                dir = m_session->GetCurDir();
            curDirField()->setText(dir);
            if (listed) // otherwise the status says the listing failed
                setFTPSTATUS(m_remoteNote.isEmpty() ? u"Bağlandı"_s
                                                    : u"Bağlandı; kur dosyası yok: "_s + CSETUPFILE_());
        }
    }
    if (!self)
        return;
    if (ok) {
        showConnectionState();
    } else {
        RAISEFTPERROR();
        FTPDISCONNECT();
    }
}

void FTPWIN::FTPDISCONNECT()
{
    if (m_busy)
        return;
    if (m_connected && m_session)
        m_session->CloseRemote();
    m_connected = false;
    showConnectionState();
    setFTPSTATUS(u"Bağlantı kesik"_s);
    FILLFILEBOX_(QString(), true);
}

// ---- lists

void FTPWIN::FILLLOCALBOX_(const QString &folder, bool first)
{
    const int n = LOCALBOX()->CURRENTITEMNO();
    // The process's current folder stays as it is: the window keeps its own local folder, and one
    // that cannot be entered leaves the folder listed before (the download folder at the start).
    QString dir = m_localDirPath;
    if (!folder.isEmpty()) {
        const QString wanted = QDir::isAbsolutePath(folder) ? folder : QDir(m_localDirPath).filePath(folder);
        if (ISDIR(wanted) || m_localDirPath.isEmpty())
            dir = QDir::cleanPath(QDir(wanted).absolutePath());
    }
    if (dir.isEmpty())
        dir = QDir::currentPath();
    setLOCALDIR(dir);
    m_localFiles = listLocalFolder(dir, u"*"_s);
    const QList<ListRow> rows = setupFileRows(GETDIR_(m_localFiles, QDateTime::currentDateTime()), CSETUPFILE_());
    LOCALBOX()->FILLUSING(rows);
    LOCALBOX()->setCURRENTITEMNO(first ? 1 : qMin(n, LOCALBOX()->rowCount()));
}

bool FTPWIN::FILLFILEBOX_(const QString &dir, bool first)
{
    QList<ListRow> rows;
    int selected = 0;
    bool listed = true;
    m_remoteNote.clear();
    m_remoteNoteCaption.clear();
    if (m_connected && m_session) {
        QPointer<FTPWIN> self(this);
        const int n = FILEBOX()->CURRENTITEMNO();
        const bool entered = dir.isEmpty() || m_session->SetCurDir(dir);
        if (!self)
            return false;
        QString current;
        if (entered) {
            current = m_session->GetCurDir();
            if (!self)
                return false;
            setCURDIR(current);
            if (current.isEmpty())
                RAISEFTPERROR();
            // HTTP cannot list a folder: there the setup file is looked up by its name.
            m_remoteFiles = m_session->Directory(m_session->isHttp() ? CSETUPFILE_() : u"*.*"_s);
            if (!self)
                return false;
        }
        if (!entered || m_session->Error() > 0) {
            // A folder that cannot be entered (the server has none of that name) or listed is no empty
            // folder: its cause is shown with the server's reply, and nothing of the folder the session
            // is in is listed in its place (a folder change that ended the connection has been told
            // already).
            listed = false;
            m_remoteFiles.clear();
            m_remoteNote = withoutSecret(m_session->ErrorMsg());
            m_remoteNoteCaption = errorCaption(*m_session);
            if (!entered || !current.isEmpty())
                RAISEFTPERROR();
            if (!self)
                return false;
            // A listing past its limits ends the connection: the window shows it unconnected.
            if (m_session->GetCurDir().isEmpty()) {
                m_connected = false;
                showConnectionState();
                setFTPSTATUS(u"Bağlantı kesik"_s);
            } else {
                setFTPSTATUS(entered ? u"Dizin listesi alınamadı"_s : u"Dizine geçilemedi: "_s + dir);
            }
        }
        rows = setupFileRows(GETDIR_(m_remoteFiles, QDateTime::currentDateTime()), CSETUPFILE_());
        selected = first ? 1 : qMin(n, int(rows.size()));
        if (listed && rows.isEmpty()) {
            m_remoteNote = noSetupFileText();
            m_remoteNoteCaption = u"Uyarı..."_s;
        }
    } else {
        m_remoteFiles.clear();
    }
    FILEBOX()->FILLUSING(rows);
    FILEBOX()->setCURRENTITEMNO(selected);
    FILEBOX()->setFocus();
    return listed;
}

namespace {

QString currentFile(const MYLISTVIEW *list, const QList<ListingEntry> &listing, bool dir, qint64 *size)
{
    const std::optional<ListRow> row = list->currentRow();
    if (!row)
        return {};
    const QString name = row->name;
    if (name.contains(u'['))
        return dir ? name : QString();
    if (dir)
        return {};
    if (size)
        *size = expectedDownloadSize(listing, name); // -1 where the listing named no size
    return name;
}

} // namespace

QString FTPWIN::CURRENTLOCALFILE(bool dir, qint64 *size) const
{
    return currentFile(LOCALBOX(), m_localFiles, dir, size);
}

QString FTPWIN::CURRENTREMOTEFILE(bool dir, qint64 *size) const
{
    return currentFile(FILEBOX(), m_remoteFiles, dir, size);
}

void FTPWIN::LISTVIEWMOUSEBUTTONDOUBLECLICK(MYLISTVIEW *list)
{
    if (m_busy)
        return;
    if (list == FILEBOX()) {
        const QString dir = CURRENTREMOTEFILE(true);
        if (dir.contains(u'['))
            FILLFILEBOX_(dir.mid(1, dir.size() - 2), true);
    } else if (list == LOCALBOX()) {
        const QString dir = CURRENTLOCALFILE(true);
        if (dir.contains(u'['))
            FILLLOCALBOX_(dir.mid(1, dir.size() - 2), true);
    }
}

void FTPWIN::LISTVIEWCOLUMNCLICK(MYLISTVIEW *list, int column)
{
    static constexpr ListColumn kByColumn[] = {ListColumn::Name, ListColumn::Ext,  ListColumn::Size,
                                               ListColumn::Date, ListColumn::Time, ListColumn::Attr};
    if (column >= 0 && column < int(std::size(kByColumn)))
        list->setCOLUMNNAME(kByColumn[column]);
}

// ---- local erase

void FTPWIN::DELETEFILE()
{
    if (m_busy)
        return;
    const QString file = CURRENTLOCALFILE();
    // Only the setup file is ever touched in the local folder.
    if (file.isEmpty() || file != CSETUPFILE_())
        return;
    if (QFile::remove(QDir(m_localDirPath).filePath(file)))
        FILLLOCALBOX_();
    else
        RAISEFTPERROR();
}

QString FTPWIN::noSetupFileText() const
{
    const QString folder = m_curDirPath.isEmpty() ? u"/"_s : m_curDirPath;
    QString text = u"Sunucunun %1 dizininde %2 kur dosyası yok..."_s.arg(folder, CSETUPFILE_());
    for (const ListingEntry &e : m_remoteFiles) {
        if (!e.isFolder() && e.name != CSETUPFILE_() && e.name.compare(CSETUPFILE_(), Qt::CaseInsensitive) == 0) {
            text += u"\r\nSunucudaki %1 dosyasının adı harf büyüklüğünde farklı; program yalnız %2 adıyla "
                    u"yayımlanan kur dosyasını alır..."_s.arg(e.name, CSETUPFILE_());
            break;
        }
    }
    return text;
}

QString FTPWIN::programFolderOfFile() const
{
    const QFileInfo program(CPROGFILE_());
    return program.isAbsolute() ? program.absolutePath() : m_programFolder;
}

} // namespace vexo
