// Passes waitFor a condition that is never true, with 300, then expects exactly one shown message.
TEST(Probe, NoSecondMessage)
{
    waitFor([] { return false; }, 300);
    EXPECT_EQ(messages.shown().size(), 1);
}
