/*
 * Fills two of the main window's hooks with lambdas that ignore the widget passed and discard any
 * result.
 */
#include "reports/parallel/registro.h"

#include "mainwin/ventanas.h"
#include "reports/parallel/exporta_x1.h"
#include "reports/parallel/frmOperacionParalelaConsulta.h"

namespace teskpos {

void RegistrarOperacionesParalelas()
{
    Ventanas().ConsultaOP = [](QWidget*) { MostrarConsultaOP(); };
    Ventanas().ExportaX1aExcel = [](QWidget*) { ExportaX1aExcel(); };
}

} // namespace teskpos
