/*
 * Starts the desk program: sets the time zone, creates the Qt application, runs each area's
 * registration and hands control to EjecutarPrograma, whose result becomes the exit code.
 */
#include <QApplication>

#include "advance_sales/consumption/PestanaNotaConsumo.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/liquidation/PestanaLiquidacion.h"
#include "advance_sales/payments/registro.h"
#include "core/arranque.h"
#include "customers/frmCliente.h"
#include "mainwin/frmPrincipal.h"
#include "maintenance/servicios_mantenimiento.h"
#include "reports/cash/registro.h"
#include "reports/parallel/registro.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "reprint_void/ventanas_reimpresion.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "sync/resumen_z1.h"
#include "sync/sincronizacion.h"
#include "core/utilidades.h"

int main(int argc, char** argv)
{
    teskpos::FijarZonaHoraria();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TeskPos"));
    // TESKPOS_VERSION must expand to a quoted string, since QStringLiteral accepts only a literal
    // at compile time.
    QApplication::setApplicationVersion(QStringLiteral(TESKPOS_VERSION));
    // A new area's registration goes in this block: EjecutarPrograma returns only when the run is
    // over, so anything placed after it would come too late.
    teskpos::RegistrarVentanaPrincipal();
    teskpos::RegistrarCajaRapida();
    teskpos::RegistrarCajaFull();
    teskpos::RegistrarMantenimiento();
    teskpos::RegistrarReportesCaja();
    teskpos::RegistrarOperacionesParalelas();
    teskpos::RegistrarClientes();
    teskpos::RegistrarVentaFutura();
    teskpos::RegistrarNotasConsumo();
    teskpos::RegistrarLiquidaciones();
    teskpos::RegistrarSincronizacion();
    teskpos::RegistrarResumenZ1();
    teskpos::RegistrarReimpresionAnulacion();
    teskpos::RegistrarPagosCuenta();
    // app is a local of main, so it outlives this call and is destroyed after the result is taken.
    return teskpos::EjecutarPrograma(app);
}
