#include "host/startup.h"

#include <QApplication>
#include <QMainWindow>

int TStartupCode::Sub_Run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.show();
    return app.exec();
}
