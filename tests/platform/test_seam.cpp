// The one shape of every replaceable service: a default, an installed replacement, and a scoped
// installer that puts back what was there.
#include "platform/clock.h"
#include "platform/seam.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

struct Service
{
    virtual ~Service() = default;
    virtual int answer() const { return 1; }
};

struct Other : Service
{
    explicit Other(int n = 2) : n(n) {}
    int answer() const override { return n; }
    int n;
};

constinit Seam<Service> g_service{stockOf<Service, Other>};

Service &service() { return g_service.get(); }
void setService(Service *s) { g_service.install(s); }

} // namespace

TEST(Seam, DefaultInstalledAndScopedReplacementsNest)
{
    EXPECT_EQ(service().answer(), 2); // the default is made from the derived class
    EXPECT_EQ(g_service.installed(), nullptr);
    Other three(3), four(4);
    {
        const ScopedSeam<Service> outer(g_service, &three);
        EXPECT_EQ(service().answer(), 3);
        {
            // Through the public getter and setter, as a test double that knows no seam does.
            const ScopedSeam<Service> inner(service, setService, &four);
            EXPECT_EQ(service().answer(), 4);
        }
        EXPECT_EQ(service().answer(), 3);
    }
    EXPECT_EQ(g_service.installed(), nullptr);
    setService(&four);
    setService(nullptr); // nullptr puts the default back
    EXPECT_EQ(service().answer(), 2);
}

TEST(Seam, ASeamWithoutADefaultIsReadAsInstalledOnly)
{
    Seam<Service> none;
    EXPECT_EQ(none.installed(), nullptr);
    Other five(5);
    const ScopedSeam<Service> scoped(none, &five);
    EXPECT_EQ(none.installed()->answer(), 5);
}

TEST(Seam, FunctionHooksFallBackToTheirDefault)
{
    Seam<std::function<int(int)>> hook{[](int x) { return x + 1; }};
    EXPECT_EQ(hook.get()(1), 2);
    {
        const ScopedSeam<std::function<int(int)>> doubled(hook, [](int x) { return 2 * x; });
        EXPECT_EQ(hook.get()(5), 10);
    }
    EXPECT_EQ(hook.get()(1), 2);
    hook.install([](int x) { return -x; });
    EXPECT_EQ(hook.get()(3), -3);
    hook.install(nullptr); // an empty function is no replacement
    EXPECT_EQ(hook.get()(1), 2);

    Seam<std::function<void()>> noDefault;
    EXPECT_FALSE(noDefault.get());
}

TEST(Seam, TheProgramsSeamsKeepTheirSetters)
{
    struct Fixed : Clock
    {
        QDateTime now() const override { return QDateTime(QDate(2001, 2, 3), QTime(4, 5)); }
    } fixed;
    const ScopedSeam<Clock> scoped(vexo::clock, vexo::setClock, &fixed);
    EXPECT_EQ(vexo::clock().now().date(), QDate(2001, 2, 3));
}
