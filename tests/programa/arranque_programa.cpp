// The program's start-up in a process of its own, on a program folder a test made:
//   teskpos_arranque FOLDER
// Runs the start-up up to the login window, then writes "arrancado" on its
// standard output and stays until its standard input closes (it then ends
// normally) or it is killed. Exit 1 when the start-up stopped, with its message on
// the standard error output.
#include <QApplication>
#include <cstdio>

#include "core/arranque.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/utilidades.h"
#include "support/corte_prueba.h"

using namespace teskpos;

int main(int argc, char** argv)
{
    FijarZonaHoraria();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    prueba::DialogosConsola dialogos(false);
    EstablecerDialogos(&dialogos);
    Estado().psRutaApp = QString::fromLocal8Bit(argv[1]);
    EstablecerEsperaSplash(0);
    if (!Main())
        return 1;
    std::printf("arrancado\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    DetenerServidores();
    LiberarInstancia();
    return 0;
}
