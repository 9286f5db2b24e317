// The list of tips: tips kept in order with their authors, a change reported after every
// addition and after clearing.
#include "shell/dialogs/TipList.h"

#include <gtest/gtest.h>

namespace {

TEST(TipList, KeepsTipsInOrderAndReportsEveryChange) {
    TTipList list;
    int changes = 0;
    list.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.AddTip(QStringLiteral("First <B>tip</B>"), QString());
    list.AddTip(QStringLiteral("Second tip"), QStringLiteral("A. User"));
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Text, u"First <B>tip</B>");
    EXPECT_TRUE(list.Items(0).Author.isEmpty());
    EXPECT_EQ(list.Items(1).Text, u"Second tip");
    EXPECT_EQ(list.Items(1).Author, u"A. User");

    list.Clear();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(list.Count(), 0);
    list.Clear(); // an empty list reports clearing too
    EXPECT_EQ(changes, 4);
}

} // namespace
