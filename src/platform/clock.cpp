#include "platform/clock.h"

#include "platform/seam.h"

#include <QElapsedTimer>
#include <QThread>

namespace vexo {

namespace {
constinit Seam<Clock> g_clock{stockOf<Clock>};
}

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::monotonicMs() const
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void Clock::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

Clock &clock()
{
    return g_clock.get();
}

void setClock(Clock *c)
{
    g_clock.install(c);
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString timeText(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QString todayText()
{
    return dateText(clock().now().date());
}

QString nowTimeText()
{
    return timeText(clock().now().time());
}

} // namespace vexo
