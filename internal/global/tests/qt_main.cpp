#include <gtest/gtest.h>

#include <QApplication>

#include "global/setImage.h"

// The picture tests need a QApplication (the error icon comes from the
// style); the offscreen platform needs no display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    global::LoadImages();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
