/*
 * Holds the process-wide factory for progress sinks. Until setProgressFactory installs another
 * one, makeProgress hands out a sink that does nothing and whose LDURDUR always answers false.
 */
#include "solver/progress_sink.h"

#include "platform/seam.h"

namespace vexo {

namespace {

class SilentProgress : public ProgressSink
{
public:
    void open() override {}
    bool LDURDUR() const override { return false; }
    void COUNTER() override {}
    void close() override {}
};

Seam<ProgressFactory> g_factory{[](QWidget *) -> std::unique_ptr<ProgressSink> {
    return std::make_unique<SilentProgress>();
}};

} // namespace

void setProgressFactory(ProgressFactory f)
{
    // The installed factory replaces the default for every later makeProgress call.
    g_factory.install(std::move(f));
}

std::unique_ptr<ProgressSink> makeProgress(QWidget *owner)
{
    return g_factory.get()(owner);
}

} // namespace vexo
