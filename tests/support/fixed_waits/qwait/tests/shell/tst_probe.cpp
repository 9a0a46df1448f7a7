// Closes the window, waits 500 ms with QTest::qWait, then checks that the window is hidden.
void TestProbe::closesLater()
{
    window->close();
    QTest::qWait(500);
    QVERIFY(!window->isVisible());
}
