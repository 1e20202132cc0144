#include <gtest/gtest.h>

#include <QApplication>

#include "app/shell/theme.h"
#include "global/setImage.h"

// The GUI tests run on Qt's offscreen platform, so they need no display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::ApplyTheme(application);
    global::LoadImages();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
