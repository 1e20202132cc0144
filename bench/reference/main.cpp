// The floor for start-up, memory and idle cost: an empty Qt Widgets window of
// the program's own fixed size, with nothing else in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(320, 480);
    window.show();
    return app.exec();
}
