/*
 * Spools printer text into a temporary file of its own and copies it to a port when the job ends.
 * The constructor opens the spool; the output methods append through put, which marks the job
 * failed on any short write. PRINTIT closes the spool, reads it back and sends it to a device or a
 * file, then removes the folder, so later output is dropped.
 */
#include "classes/print_quick.h"

#include "classes/usual_text.h"
#include "platform/atomic_file.h"
#include "platform/cp1254_codec.h"
#include "platform/posix_io.h"

#include <QFileInfo>

namespace vexo {

PRINTQUICK::PRINTQUICK()
{
    if (m_dir.isValid()) {
        m_spool.setFileName(m_dir.filePath(QStringLiteral("Printer.Buf")));
        // An unopened spool marks the job failed, and put then drops every write.
        m_failed = !m_spool.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    } else {
        m_failed = true;
    }
}

void PRINTQUICK::put(const QByteArray &bytes)
{
    if (m_spool.isOpen() && m_spool.write(bytes) != bytes.size())
        m_failed = true;
}

PRINTQUICK &PRINTQUICK::QQOUT(const QVariant &value, bool newLine)
{
    const QString text = value.typeId() == QMetaType::QString ? value.toString() : usualText(value);
    // With margin 5 and "AB" on a new line: five blanks, the encoded text, then CR LF.
    put(QByteArray(m_margin, ' ') + Cp1254Codec::encode(text) + (newLine ? "\r\n" : ""));
    return *this;
}

PRINTQUICK &PRINTQUICK::SKIPLINES(int count)
{
    // Goes through QQOUT, so margin blanks precede the breaks; a negative count writes the margin
    // only.
    return QQOUT(QStringLiteral("\r\n").repeated(qMax(0, count)));
}

PRINTQUICK &PRINTQUICK::EJECTPAGE(bool carriageReturn)
{
    put(carriageReturn ? QByteArray("\f\r") : QByteArray("\f"));
    return *this;
}

PRINTQUICK &PRINTQUICK::RESETPRINTER()
{
    put(QByteArray("\x1B" "E"));
    return *this;
}

namespace {

const QString kDeviceFolder = QStringLiteral("/dev");

} // namespace

QString PRINTQUICK::portPath(const QString &port)
{
    static const QString lpt[] = {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")};
    for (int i = 0; i < 3; ++i)
        if (port.compare(lpt[i], Qt::CaseInsensitive) == 0)
            return kDeviceFolder + QStringLiteral("/lp%1").arg(i);
    return port;
}

bool PRINTQUICK::isDevicePath(const QString &target)
{
    const QFileInfo info(target);
    // The parent folder test counts a missing /dev name as a device.
    return info.absolutePath() == kDeviceFolder || (info.exists() && !info.isFile());
}

bool PRINTQUICK::PRINTIT(const QString &port, bool eject)
{
    if (!m_spool.isOpen())
        return false;
    if (eject)
        EJECTPAGE();
    m_spool.close();
    // The spool is sent whole or not at all: a read that fails is never a shorter print.
    QByteArray bytes;
    // A job that failed while spooling never reaches the port.
    bool ok = !m_failed && readWholeFile(m_spool.fileName(), &bytes);
    const QString target = portPath(port);
    if (ok && isDevicePath(target)) {
        // A device is written in place and never made: a missing printer is an error, not a new file.
        QFile device(target);
        ok = !QFileInfo(target).isFile()
             && device.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered)
             && device.write(bytes) == bytes.size();
    } else if (ok) {
        ok = writeFileAtomically(target, bytes);
    }
    // The folder goes whether or not the print succeeded.
    m_dir.remove();
    return ok;
}

} // namespace vexo
