// Program entry: the application object and the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("Analysis of hqc- and ktr-files");
  w.resize(1192, 875);
  w.show();
  return app.exec();
}
