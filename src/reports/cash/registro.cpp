/*
 * Fills the report hooks of the main window and of the day's closing with small lambdas; until
 * RegistrarReportesCaja has run, those slots hold whatever they held before.
 */
#include "reports/cash/registro.h"

#include "mainwin/cierre_caja.h"
#include "mainwin/ventanas.h"
#include "reports/cash/reporte_x1z1.h"
#include "reports/cash/reporte_xz.h"

namespace teskpos {

void RegistrarReportesCaja()
{
    Ventanas().ReporteX = [](IVentanaPrincipal& principal) { return ReporteX(principal); };
    // The QWidget argument stays unnamed: the report asks for its day itself and has no use for
    // it.
    Ventanas().ReporteZFecha = [](IVentanaPrincipal& principal, QWidget*) {
        return ReportesEspecialesFecha(principal, QStringLiteral("Z"), false);
    };
    Ventanas().ReporteX1 = [](IVentanaPrincipal& principal) { return ReporteX1(principal); };
    Ventanas().ReporteZ1Fecha = [](IVentanaPrincipal& principal, QWidget*) {
        return ReportesEspeciales1Fecha(principal, QStringLiteral("Z"));
    };
    Cierre().ReporteZ1 = [](IVentanaPrincipal& principal) { return ReporteZ1Cierre(principal); };
    Cierre().ReporteZ = [](IVentanaPrincipal& principal) { return ReporteZCierre(principal); };
}

} // namespace teskpos
