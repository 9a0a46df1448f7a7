// Arbitrary bytes through the whole road of a problem file: opening with its layout check, loading
// into the problem's lists with their refusals, the problem's invariants, and an automatic solve of
// whatever loaded. A load that breaks an invariant no load may break stops the run as a crash would.
#include "solver/problem_probe.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList broken;
    const vexo::ProblemProbeEnd end =
        vexo::probeProblemBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &broken);
    if (end == vexo::ProblemProbeEnd::Broken) {
        std::fprintf(stderr, "broken invariants after the load: %s\n",
                     qPrintable(vexo::invariantsNoLoadBreaks(broken).join(QStringLiteral("; "))));
        std::abort();
    }
    return 0;
}
