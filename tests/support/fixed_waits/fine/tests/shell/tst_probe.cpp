void TestProbe::staysOpen()
{
    // Not QTest::qWait(300): the wait names why.
    test::letTimePass(300); // the window must stay
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 20000);
    QVERIFY(QTest::qWaitFor([] { return true; }, 100));
    server.SETFILTER([](const ARRAYSERVER &, const ArrayRows &) { return false; }, "");
}
