#include <QApplication>

#include "core/arranque.h"
#include "mainwin/frmPrincipal.h"
#include "reports/cash/registro.h"
#include "reprint_void/ventanas_reimpresion.h"
#include "sales/quick/frmCajaRegistradora.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TeskPos"));
    QApplication::setApplicationVersion(QStringLiteral(TESKPOS_VERSION));
    teskpos::RegistrarVentanaPrincipal();
    teskpos::RegistrarCajaRapida();
    teskpos::RegistrarReportesCaja();
    teskpos::RegistrarReimpresionAnulacion();
    return teskpos::EjecutarPrograma(app);
}
