#include <QApplication>

#include "core/arranque.h"
#include "mainwin/frmPrincipal.h"
#include "maintenance/servicios_mantenimiento.h"
#include "reports/cash/registro.h"
#include "sales/quick/frmCajaRegistradora.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TeskPos"));
    QApplication::setApplicationVersion(QStringLiteral(TESKPOS_VERSION));
    teskpos::RegistrarVentanaPrincipal();
    teskpos::RegistrarCajaRapida();
    teskpos::RegistrarMantenimiento();
    teskpos::RegistrarReportesCaja();
    return teskpos::EjecutarPrograma(app);
}
