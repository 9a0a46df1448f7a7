/*
 * Pushes arbitrary bytes through the whole open, load, invariant check and solve path, with every
 * message answered without showing anything. probeProblemBytes writes the bytes to one file and
 * installs SilentMessages as the message sink. It clears the LRMDENOKU global, then puts both back
 * and resets the open problem before it returns. invariantsNoLoadBreaks decides between Broken and
 * Solved by keeping only the invariant texts a load must never leave broken.
 */
#include "solver/problem_probe.h"

#include "platform/message_sink.h"
#include "problem/app_globals.h"
#include "problem/open_problem.h"
#include "problem/problem_file.h"
#include "problem/problem_loader.h"
#include "solver/ky_optimizer.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace vexo {

namespace {

// Answers every box with its default button and shows nothing.
class SilentMessages : public MessageSink
{
public:
    MessageAnswer show(const MessageRequest &r) override
    {
        return unattendedAnswer(r);
    }
    void tones(const QList<Tone> &) override {}
};

} // namespace

QStringList invariantsNoLoadBreaks(const QStringList &broken)
{
    // Texts are matched by exact string equality with those of OpenProblem::checkInvariants, so a
    // reworded text there would count as an invariant no load may break.
    static const QStringList storedAsFound = {
        QStringLiteral("a ratio names a nutrient the problem does not have"),
        QStringLiteral("a name occurs twice in its list"),
        QStringLiteral("a ratio occurs twice"),
        QStringLiteral("membership rows differ from the groups"),
        QStringLiteral("active matrix rows differ from the nutrients"),
        QStringLiteral("a membership row differs from the ingredients"),
    };
    QStringList out;
    for (const QString &text : broken) {
        if (!storedAsFound.contains(text))
            out.append(text);
    }
    return out;
}

ProblemProbeEnd probeProblemBytes(const QByteArray &bytes, QStringList *broken)
{
    if (broken)
        broken->clear();
    // Static, so one folder is made on the first call and kept for the whole process; each probe
    // overwrites the same file through Truncate.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("PROBE.VKD"));
    {
        QFile f(path);
        // A failed or short write returns Refused before the sink or any global is touched, so
        // nothing has to be restored.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return ProblemProbeEnd::Refused;
    }
    SilentMessages silent;
    // Both the previous sink and the option are kept so that the end of the function can restore
    // them in the reverse order of the changes.
    MessageSink *previous = &messageSink();
    setMessageSink(&silent);
    const bool option = appGlobals().LRMDENOKU;
    appGlobals().LRMDENOKU = false;
    OpenProblem &p = openProblem();
    // Resetting before the open keeps state from an earlier probe out of this load.
    p.reset();
    // Stays Refused when DATAFOPEN fails and becomes NotLoaded when AKTPRODIZOLUSTUR fails; Broken
    // and Solved are set only after a successful load.
    ProblemProbeEnd end = ProblemProbeEnd::Refused;
    if (DATAFOPEN(nullptr, path)) {
        end = ProblemProbeEnd::NotLoaded;
        if (AKTPRODIZOLUSTUR(nullptr)) {
            // Whatever a file holds, the loaded lists are indexed in step; a solve would read past a
            // list otherwise.
            const QStringList found = p.checkInvariants();
            if (broken)
                *broken = found;
            if (!invariantsNoLoadBreaks(found).isEmpty()) {
                end = ProblemProbeEnd::Broken;
            } else {
                // Delivered too, so that the write-back meets whatever the file held.
                KY_OPTIMIZER solver;
                solver.run(SolveRequest{p});
                solver.deliver();
                end = ProblemProbeEnd::Solved;
            }
        }
    }
    // Resetting afterwards leaves the next probe, or the next replayed corpus entry, an empty open
    // problem.
    p.reset();
    appGlobals().LRMDENOKU = option;
    setMessageSink(previous);
    return end;
}

} // namespace vexo
