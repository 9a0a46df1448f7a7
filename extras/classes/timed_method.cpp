/*
 * Runs timed calls on a single QTimer: each 100 ms tick walks the registrations, advances the tick
 * count of each one that is switched on, and calls the method of each one that falls due,
 * synchronously on the container's thread. A registration is keyed by its client and method name;
 * the public lookups use the 1-based position that GETOBJECTELEMENT answers, with 0 meaning none.
 */
#include "classes/timed_method.h"

#include <QMetaMethod>

namespace vexo {

bool JSTIMEDMETHOD::ISTIMETOSEND()
{
    if (!m_on)
        return false;
    ++m_ticks;
    // Due once the elapsed time is within half a tick of the frequency. The margin absorbs
    // rounding: frequency 0.3 meets 3 × 0.1 = 0.30000000000000004 ≥ 0.25 on tick 3, and 1.0 falls
    // due on tick 10 (0.9 < 0.95 ≤ 1.0). A frequency of 0 or less compares against −0.05, so every
    // tick is due.
    if (elapsed() < m_frequency - kTickSeconds / 2)
        return false;
    m_ticks = 0;
    return true;
}

JSTIMERCONTAINER::JSTIMERCONTAINER(QObject *parent) : QObject(parent)
{
    // The timer starts at once, so ticks begin as soon as the container exists on a running event
    // loop.
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &JSTIMERCONTAINER::RECEIVETIMER);
    m_timer.start();
}

JSTIMERCONTAINER::~JSTIMERCONTAINER()
{
    AXIT();
}

void JSTIMERCONTAINER::AXIT()
{
    m_timer.stop();
}

bool JSTIMERCONTAINER::REGISTERCLIENT(QObject *client, const QString &method, std::optional<double> frequency,
                                      std::optional<bool> on)
{
    // Given values override the record's defaults as they come; an empty name keeps the default
    // name.
    if (!client || m_entries.size() >= kMaxRegistrations)
        return false;
    JSTIMEDMETHOD record;
    if (!method.isEmpty())
        record.setMETHODNAME(method);
    if (frequency)
        record.setTIMERFREQUENCY(*frequency);
    if (on)
        record.setONOFF(*on);
    m_entries.append({client, record});
    return true;
}

int JSTIMERCONTAINER::GETOBJECTELEMENT(QObject *client, const QString &method) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (client && m_entries[i].client == client && m_entries[i].record.METHODNAME() == method)
            return int(i) + 1;
    return 0;
}

bool JSTIMERCONTAINER::UNREGISTERCLIENT(QObject *client, const JSTIMEDMETHOD &record)
{
    // Only the record's method name is used; the first registration for that client and name is
    // removed.
    const int at = GETOBJECTELEMENT(client, record.METHODNAME());
    if (at == 0)
        return false;
    m_entries.removeAt(at - 1);
    return true;
}

void JSTIMERCONTAINER::ENABLETIMER(QObject *client, const QString &method, bool on)
{
    if (const int at = GETOBJECTELEMENT(client, method))
        m_entries[at - 1].record.setONOFF(on);
}

double JSTIMERCONTAINER::GETCOUNTDOWN(QObject *client, const QString &method) const
{
    const int at = GETOBJECTELEMENT(client, method);
    return at ? m_entries[at - 1].record.COUNTDOWN() : 0.0;
}

static bool hasInvokable(const QObject *client, const QString &method)
{
    const QMetaObject *meta = client->metaObject();
    // Looks up a method that takes no arguments, matched by its normalized signature.
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature((method + QStringLiteral("()")).toLatin1()));
    if (index < 0)
        return false;
    const QMetaMethod m = meta->method(index);
    // Signals and constructors are refused; only plain invokable methods and slots count.
    return m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot;
}

// The length is read anew at every step: a removal shortens the walk and the entry that moves up is
// visited on the same tick.
void JSTIMERCONTAINER::RECEIVETIMER()
{
    for (qsizetype i = 0; i < m_entries.size();) {
        if (!m_entries[i].record.ISTIMETOSEND()) {
            ++i;
            continue;
        }
        QObject *client = m_entries[i].client;
        const QString method = m_entries[i].record.METHODNAME();
        if (client && hasInvokable(client, method)) {
            // The index moves on before the call; a client whose object has been destroyed reads
            // as null through its QPointer and takes the removal branch.
            ++i;
            QMetaObject::invokeMethod(client, method.toLatin1().constData(), Qt::DirectConnection);
        } else {
            // The index stays put, because the next entry moves into this slot.
            m_entries.removeAt(i);
        }
    }
}

} // namespace vexo
