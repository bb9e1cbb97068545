#include "platform/TabPages.h"

#include "tests/platform/TabKeys.h"
#include "tests/platform/TestApplication.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>

namespace {

class TabPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platformtest::TestApplication::Ensure("platform_ui_tests"); }
    static void TearDownTestSuite() { platformtest::TestApplication::Release(); }
};

// A hidden page with a mnemonic in the middle and one at the end: no key reaches either, and
// both come back with their tabs and widgets as they were.
TEST_F(TabPagesTest, AHiddenPageIsOutOfReachOfEveryKeyAndComesBack) {
    QTabWidget tabs;
    auto* field = new QLineEdit;
    tabs.addTab(new QWidget, QStringLiteral("&Graph"));
    tabs.addTab(field, QStringLiteral("&Joystick"));
    tabs.addTab(new QWidget, QStringLiteral("G&eneral"));
    tabs.addTab(new QWidget, QStringLiteral("&Hall of fame"));
    ShowTabPage(tabs, 1, false);
    ShowTabPage(tabs, 3, false);
    EXPECT_EQ(platformtest::HiddenPagesReached(tabs), std::vector<std::string>{});
    EXPECT_TRUE(field->isEnabled());

    ShowTabPage(tabs, 1, true);
    ShowTabPage(tabs, 3, true);
    for (int index = 0; index < tabs.count(); ++index) {
        EXPECT_TRUE(tabs.isTabVisible(index)) << index;
        EXPECT_TRUE(tabs.isTabEnabled(index)) << index;
    }
    tabs.setCurrentIndex(0);
    QTest::keyClick(tabs.tabBar(), Qt::Key_Right);
    EXPECT_EQ(tabs.currentIndex(), 1);
    QTest::keyClick(tabs.tabBar(), Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(tabs.currentIndex(), 3);
}

} // namespace
