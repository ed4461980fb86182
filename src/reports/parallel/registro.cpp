#include "reports/parallel/registro.h"

#include "mainwin/ventanas.h"
#include "reports/parallel/frmOperacionParalelaConsulta.h"

namespace teskpos {

void RegistrarOperacionesParalelas()
{
    Ventanas().ConsultaOP = [](QWidget*) { MostrarConsultaOP(); };
}

} // namespace teskpos
