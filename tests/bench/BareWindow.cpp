// bare_window: a Qt Widgets window of 400 x 300 with one label and nothing else, the floor that
// tests/bench/startup.sh sets the programs' memory beside. Reports its first paint as they do.
#include "controls/StartupProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window("Erinnerung");
    window.setWindowTitle("bare window");
    window.resize(400, 300);
    horalux::ReportFirstPaint(&window);
    window.show();
    return QApplication::exec();
}
