// Times a setup's download sent plain beside the same setup compressed in transit (gzip, deflate, br,
// zstd), side by side in one run, through the program's own HTTP session: from the tests' hostile
// server on loopback as fast as it sends, from the same server held to a rate, and from a real
// lighttpd compressing with mod_deflate and holding each connection to that rate. Not a test: it
// prints the median time of each download over its rounds, whole and from the file's first block on
// (the test server reads the file and builds its reply before the first byte, a busy machine's time
// that is the same whatever the coding), how often it waited for the network, and the longest the
// window's events waited meanwhile (a timer due at every turn of the event loop).
//
//   updater_transfer_speed [MEGABYTES [KILOBYTES_A_SECOND [ROUNDS [mixed|random|narrow [CODINGS]]]]]
//
// 10 MB, 1024 KB/s (8 Mbit/s), 3 rounds, "mixed" and every coding by default. "mixed" is a setup
// whose stretches alternate between runs of one byte and random bytes, so that it compresses to
// about half; "random" one that compresses to nothing less, as the packed installers mostly are;
// "narrow" one of random bytes of 100 kinds, which zstd sends in compressed blocks of nearly their
// whole 128 KiB. CODINGS names some of identity, gzip, deflate, br and zstd, with commas between.
// The session has the program's own limits (a low-speed rule of 512 bytes a second over 30 s).
//
// lighttpd's rows are left out where lighttpd is not installed (tools/deps.sh installs it).
#include "../compressed_bytes.h"
#include "../loopback_server.h"

#include "updater/inet_session.h"
#include "updater/listing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace vexo;
using vexo::test::LoopbackServer;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

struct Timing
{
    double seconds = -1; // below 0: refused
    double fromFirstBlock = -1;
    int waits = 0;       // for the network
    qint64 longestGapMs = 0; // between two turns of the window's events
};

// One download of `name` from `server` into `folder`, as the updater asks for it (HEAD, then GET);
// where it was refused, the failure is told.
Timing timedDownload(const LoopbackServer &server, const QString &name, const QString &folder)
{
    Timing timing;
    InetSession::Limits limits;
    limits.networkWait = [&timing] { ++timing.waits; };
    auto s = makeInetSession(true, QStringLiteral("VEXO FTP Alıcısı"), {}, limits);
    if (!s->ConnectRemote(server.address(), {}, {})) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(s->ErrorMsg()));
        return timing;
    }
    const QList<ListingEntry> listing = s->Directory(name);
    const QString local = QDir(folder).filePath(name);
    QFile::remove(local);
    timing.waits = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTurn = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        timing.longestGapMs = qMax(timing.longestGapMs, clock.elapsed() - lastTurn);
        lastTurn = clock.elapsed();
    });
    turn.start();
    qint64 firstBlockNs = -1;
    const bool taken = s->getFile(name, local, expectedDownloadSize(listing, name), [&](qint64) {
        if (firstBlockNs < 0)
            firstBlockNs = clock.nsecsElapsed();
        return true;
    });
    turn.stop();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QFile::remove(earlierCopyPath(local));
    if (!taken) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(s->ErrorMsg()));
        return timing;
    }
    timing.seconds = seconds;
    timing.fromFirstBlock = seconds - double(qMax<qint64>(firstBlockNs, 0)) / 1e9;
    return timing;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const double megabytes = args.size() > 1 ? args[1].toDouble() : 10;
    const int rateKb = args.size() > 2 ? args[2].toInt() : 1024;
    const int rounds = args.size() > 3 ? args[3].toInt() : 3;
    const QString kind = args.size() > 4 ? args[4] : QStringLiteral("mixed");
    const QByteArrayList every{"identity", "gzip", "deflate", "br", "zstd"};
    const QByteArrayList codings = args.size() > 5 ? args[5].toLatin1().split(',') : every;
    const bool known = std::all_of(codings.begin(), codings.end(), [&](const QByteArray &c) { return every.contains(c); });
    if (megabytes <= 0 || rateKb <= 0 || rounds <= 0 || !known
        || (kind != u"mixed" && kind != u"random" && kind != u"narrow")) {
        std::fprintf(stderr, "usage: updater_transfer_speed [MEGABYTES [KILOBYTES_A_SECOND [ROUNDS "
                             "[mixed|random|narrow [CODINGS]]]]]\n");
        return 2;
    }
    // Every file lies in memory where the system has a folder there: the servers' files written at
    // the start would otherwise go to a busy disk during the first downloads, and each download's
    // sync before it replaces the earlier copy, the same whatever the coding, would take the disk's
    // time, not the transfer's.
    const QString where = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir hostileRoot(where + QStringLiteral("/vexo-speed-XXXXXX"));
    QTemporaryDir realRoot(where + QStringLiteral("/vexo-speed-XXXXXX"));
    QTemporaryDir local(where + QStringLiteral("/vexo-speed-XXXXXX"));
    if (!hostileRoot.isValid() || !realRoot.isValid() || !local.isValid())
        return 1;
    const auto size = qsizetype(megabytes * 1024 * 1024);
    const QByteArray setup = kind == u"random"   ? vexo::test::programBytes(size, 1)
                             : kind == u"narrow" ? vexo::test::narrowBytes(size, 1, 100)
                                                 : vexo::test::setupBytes(size, 1);
    const QString plainName = QStringLiteral("VXO-setup.exe");
    // The hostile server sends each coding's bytes as they lie, once as fast as they go, once held
    // to the rate; lighttpd compresses the plain file itself.
    for (const QByteArray &coding : codings) {
        const QByteArray bytes = coding == "identity" ? setup : vexo::test::compressed(coding, setup);
        const QString encoding = coding == "identity" ? QString() : QStringLiteral("\"%1\"").arg(QString::fromLatin1(coding));
        for (const bool held : {false, true}) {
            const QString name = QStringLiteral("VXO-%1%2-setup.exe").arg(QString::fromLatin1(coding), held ? "-held" : "");
            const QString reply = QStringLiteral(R"({"encoding": [%1]%2})")
                                      .arg(encoding, held ? QStringLiteral(", \"rate\": %1").arg(rateKb * 1024) : QString());
            if (!writeFile(hostileRoot.filePath(name), bytes) || !writeFile(hostileRoot.filePath(name + ".reply"), reply.toUtf8()))
                return 1;
        }
    }
    if (!writeFile(realRoot.filePath(plainName), setup))
        return 1;
    QFile::setPermissions(realRoot.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::ExeOther);

    LoopbackServer hostile(QStringLiteral("hostile"), hostileRoot.path());
    if (hostile.port() <= 0) {
        std::fprintf(stderr, "the hostile server did not start\n");
        return 1;
    }
    std::map<QByteArray, std::unique_ptr<LoopbackServer>> lighttpd;
    for (const QByteArray &coding : codings) {
        auto server = std::make_unique<LoopbackServer>(
            QStringLiteral("lighttpd"), realRoot.path(),
            QStringList{QStringLiteral("--coding"), QString::fromLatin1(coding), QStringLiteral("--rate"),
                        QString::number(rateKb)});
        if (server->port() > 0)
            lighttpd[coding] = std::move(server);
    }

    // Each row: where from, which coding, the seconds of each round.
    struct Row
    {
        QString source;
        QByteArray coding;
        std::vector<double> seconds;
        std::vector<double> fromFirstBlock;
        int waits = 0; // over every round
        qint64 longestGapMs = 0;
    };
    std::vector<Row> rows;
    const QString held = QStringLiteral("loopback at %1 KB/s").arg(rateKb);
    const QString real = QStringLiteral("lighttpd at %1 KB/s").arg(rateKb);
    for (const QByteArray &coding : codings) {
        rows.push_back({QStringLiteral("loopback"), coding, {}, {}});
        rows.push_back({held, coding, {}, {}});
        if (lighttpd.count(coding))
            rows.push_back({real, coding, {}, {}});
    }
    // Source by source, and in each round every coding once, so that a busy spell of the machine falls
    // on every coding alike. lighttpd's rows come last: a download just after lighttpd compressed a
    // large file takes several times as long, whatever its coding.
    for (const QString &source : {QStringLiteral("loopback"), held, real}) {
        for (int round = 0; round < rounds; ++round) {
            for (Row &row : rows) {
                if (row.source != source)
                    continue;
                const QString coding = QString::fromLatin1(row.coding);
                const Timing timing =
                    row.source == real ? timedDownload(*lighttpd[row.coding], plainName, local.path())
                                       : timedDownload(hostile,
                                                       QStringLiteral("VXO-%1%2-setup.exe")
                                                           .arg(coding, row.source == held ? "-held" : ""),
                                                       local.path());
                row.seconds.push_back(timing.seconds);
                row.fromFirstBlock.push_back(timing.fromFirstBlock);
                row.waits += timing.waits;
                row.longestGapMs = qMax(row.longestGapMs, timing.longestGapMs);
            }
        }
    }
    std::printf("%g MB setup (%s), median of %d rounds (seconds, whole and from the first block; below 0: "
                "refused), network waits a MB, the window's longest wait\n",
                megabytes, qPrintable(kind), rounds);
    for (const Row &row : rows) {
        const auto plainRow = std::find_if(rows.begin(), rows.end(), [&](const Row &r) {
            return r.source == row.source && r.coding == "identity";
        });
        const double plain = plainRow == rows.end() ? -1 : median(plainRow->seconds);
        const double plainFromFirst = plainRow == rows.end() ? -1 : median(plainRow->fromFirstBlock);
        const double t = median(row.seconds);
        const double f = median(row.fromFirstBlock);
        std::printf("%-24s %-8s %7.3f s %5.2f x plain | %7.3f s %5.2f x plain | %7.1f waits/MB %4lld ms\n",
                    qPrintable(row.source), row.coding.constData(), t, plain > 0 && t > 0 ? t / plain : 0.0, f,
                    plainFromFirst > 0 && f > 0 ? f / plainFromFirst : 0.0, double(row.waits) / rounds / megabytes,
                    static_cast<long long>(row.longestGapMs));
    }
    return 0;
}
