// Kelvora: a household's health records. Takes no arguments; its data files
// live in the working directory.
#include "Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    QApplication::setOrganizationName(QStringLiteral("Tamberly"));
    kelvora::app::runKelvora();
    return 0;
}
