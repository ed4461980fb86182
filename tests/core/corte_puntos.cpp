// The start-up's sending of the queued loyalty points in a process of its own,
// killed at a chosen point so that a test can look at what the stop left behind.
//   teskpos_corte_puntos FOLDER CUSTOMERS POINT
// FOLDER holds TeskPos.db; CUSTOMERS is the customer database's connection string;
// POINT is where the process dies: "marca", as the first queued row is about to be
// marked sent (after the customer database's commit); "" for nowhere. Exit 0 when
// the queue went whole, 1 when it did not.
#include <QApplication>

#include "core/puntos.h"
#include "support/corte_prueba.h"

using namespace teskpos;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    prueba::DialogosConsola dialogos(false);
    EstablecerDialogos(&dialogos);
    if (!prueba::AbrirCarpeta(QString::fromLocal8Bit(argv[1])))
        return 2;
    EstadoPrograma& e = Estado();
    e.psCnnCliente = QString::fromLocal8Bit(argv[2]);
    e.psCnnLogistica = prueba::kCnnSinServidor;
    if (!prueba::ArmarCorte(prueba::Disparador(QString::fromLocal8Bit(argv[3]),
                                               {{"marca", "BEFORE UPDATE OF cSincroFlag ON main.Acumulacion_Punto"}})))
        return 2;
    ProcesarPendientesCliente(false);
    return EnviarAcumulacionesEnCola().resultado == ResultadoTrabajo::Hecho ? 0 : 1;
}
