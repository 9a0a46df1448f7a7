/*
 * Tests a container that calls a named invokable method on each registered QObject every so many
 * seconds, counted in ticks of a tenth of a second. The fixture stops the container's own timer
 * with AXIT and drives the ticks by hand through RECEIVETIMER. A JSTIMEDMETHOD record holds the
 * method name, the frequency, the on/off switch and the countdown. Each ISTIMETOSEND call takes
 * 0.1 off the countdown and reports the record due once it runs out, then reloads it. Every client
 * appends to one shared log, so a test reads which calls each tick made.
 */
#include "classes/timed_method.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace vexo;

namespace {

// Counts the calls of its two invokable methods; `plain` is not invokable.
class Client : public QObject
{
    Q_OBJECT
public:
    // Each invokable method appends through this pointer, so it must be set before a tick reaches
    // the client.
    QStringList *log = nullptr;
    QString name;
    // The method a registration calls when it names none, as the record's default name shows.
    Q_INVOKABLE void JSTIMEREVENT() { log->append(name); }
    Q_INVOKABLE void blink() { log->append(name + QStringLiteral(".blink")); }
    // Not invokable: a registration naming it is dropped once it comes due.
    void plain() {}
};

struct Fixture
{
    Fixture()
    {
        container.AXIT(); // the tests tick by hand
        // The clients are named "a", "b" and "c" from u'a' + i.
        for (int i = 0; i < 3; ++i) {
            clients[i].log = &log;
            clients[i].name = QString(QChar(u'a' + i));
        }
    }
    QStringList ticks(int n)
    {
        // Cleared first, so the result holds only the calls these n ticks made.
        log.clear();
        for (int i = 0; i < n; ++i)
            container.RECEIVETIMER();
        return log;
    }
    JSTIMERCONTAINER container;
    Client clients[3];
    QStringList log;
};

} // namespace

TEST(TimedMethod, RecordDefaultsAndCountdown)
{
    JSTIMEDMETHOD r;
    EXPECT_EQ(r.METHODNAME(), "JSTIMEREVENT");
    EXPECT_EQ(r.TIMERFREQUENCY(), 1.0);
    EXPECT_TRUE(r.ONOFF());
    EXPECT_EQ(r.COUNTDOWN(), 1.0);
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(r.ISTIMETOSEND()) << i;
    // Nine ticks of 0.1 leave 1.0 - 0.9, which is 0.1 only within floating-point error.
    EXPECT_NEAR(r.COUNTDOWN(), 0.1, 1e-9);
    EXPECT_TRUE(r.ISTIMETOSEND()); // the tenth tick: one second
    EXPECT_EQ(r.COUNTDOWN(), 1.0);
    // Switching off zeroes the countdown, and the record is never due.
    r.setONOFF(false);
    EXPECT_EQ(r.COUNTDOWN(), 0.0);
    EXPECT_FALSE(r.ISTIMETOSEND());
}

TEST(TimedMethod, FrequenciesAreSeconds)
{
    Fixture f;
    // An empty name means JSTIMEREVENT; 0.3 s comes due every third tick, 0.0 on every tick, and
    // the fourth argument false registers the entry switched off.
    ASSERT_TRUE(f.container.REGISTERCLIENT(&f.clients[0], {}, 0.3));
    ASSERT_TRUE(f.container.REGISTERCLIENT(&f.clients[1], "blink", 0.0));
    ASSERT_TRUE(f.container.REGISTERCLIENT(&f.clients[2], {}, 1.0, false));
    EXPECT_EQ(f.ticks(1), QStringList({"b.blink"}));
    EXPECT_EQ(f.ticks(1), QStringList({"b.blink"}));
    EXPECT_EQ(f.ticks(1), QStringList({"a", "b.blink"}));
    // Thirty ticks at 0.3 s each give 10 calls.
    EXPECT_EQ(f.ticks(30).count("a"), 10);
    EXPECT_EQ(f.ticks(30).count("c"), 0);
    EXPECT_EQ(f.container.GETCOUNTDOWN(&f.clients[2], "JSTIMEREVENT"), 0.0);
    f.container.ENABLETIMER(&f.clients[2], "JSTIMEREVENT", true);
    // Switched on with a frequency of 1.0, the entry fires once in ten ticks.
    EXPECT_EQ(f.ticks(10).count("c"), 1);
}

TEST(TimedMethod, GoneOrDeafClientsAreDroppedWhenDue)
{
    Fixture f;
    auto *gone = new Client;
    gone->log = &f.log;
    f.container.REGISTERCLIENT(gone, {}, 0.0);
    f.container.REGISTERCLIENT(&f.clients[0], "plain", 0.0);
    f.container.REGISTERCLIENT(&f.clients[1], "nothing", 0.2);
    f.container.REGISTERCLIENT(&f.clients[2], {}, 0.0);
    delete gone;
    EXPECT_EQ(f.ticks(1), QStringList({"c"})); // the entry after the removed ones is still visited
    // The deleted client and the one whose method is not invokable went on the first tick;
    // "nothing" is not due until its second tick.
    EXPECT_EQ(f.container.registrations(), 2);
    EXPECT_EQ(f.ticks(1), QStringList({"c"}));
    // At 0.2 s "nothing" comes due, has no such method, and is dropped.
    EXPECT_EQ(f.container.registrations(), 1);
}

TEST(TimedMethod, LookupsAndRegistrationRules)
{
    Fixture f;
    EXPECT_FALSE(f.container.REGISTERCLIENT(nullptr));
    EXPECT_EQ(f.container.registrations(), 0);
    JSTIMEDMETHOD blink;
    blink.setMETHODNAME("blink");
    // For an unregistered object, unregistering returns false, enabling does nothing, and the
    // countdown reads 0.0.
    EXPECT_FALSE(f.container.UNREGISTERCLIENT(&f.clients[0], blink));
    f.container.ENABLETIMER(&f.clients[0], "blink", false);
    EXPECT_EQ(f.container.GETCOUNTDOWN(&f.clients[0], "blink"), 0.0);

    f.container.REGISTERCLIENT(&f.clients[0], "blink", 0.5);
    f.container.REGISTERCLIENT(&f.clients[1]);
    // A second registration of the same object and method adds an entry and does not replace the
    // first. Lookups find the first, at 1-based position 1; an absent pair gives 0.
    f.container.REGISTERCLIENT(&f.clients[0], "blink", 2.0);
    EXPECT_EQ(f.container.GETOBJECTELEMENT(&f.clients[0], "blink"), 1);
    EXPECT_EQ(f.container.GETOBJECTELEMENT(&f.clients[1], "JSTIMEREVENT"), 2);
    EXPECT_EQ(f.container.GETOBJECTELEMENT(&f.clients[2], "JSTIMEREVENT"), 0);
    EXPECT_EQ(f.container.GETCOUNTDOWN(&f.clients[0], "blink"), 0.5);
    EXPECT_TRUE(f.container.UNREGISTERCLIENT(&f.clients[0], blink));
    // Unregistering removes the first match, which exposes the duplicate with its 2.0.
    EXPECT_EQ(f.container.GETCOUNTDOWN(&f.clients[0], "blink"), 2.0);
}

TEST(TimedMethod, EachContainerServesItsOwnRegistrations)
{
    QStringList log;
    Client a, b;
    a.log = b.log = &log;
    a.name = "a";
    b.name = "b";
    JSTIMERCONTAINER first, second;
    // A container runs its own timer from construction.
    EXPECT_TRUE(first.timerActive());
    first.REGISTERCLIENT(&a, {}, 0.0);
    second.REGISTERCLIENT(&b, {}, 0.0);
    QElapsedTimer t;
    t.start();
    // Real timer events are processed for up to five seconds, 50 ms at a time, until both
    // containers have called their clients.
    while (!(log.contains("a") && log.contains("b")) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(log.contains("a"));
    EXPECT_TRUE(log.contains("b"));
    second.AXIT();
    EXPECT_FALSE(second.timerActive());
}

#include "test_timed_method.moc"
