#include "reprint_void/ventanas_reimpresion.h"

#include "core/tickets_pendientes.h"
#include "mainwin/ventanas.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/frmAnulaTransaccion.h"
#include "reprint_void/frmReimpresion.h"
#include "reprint_void/reimpresion.h"

namespace teskpos {

void MostrarReimpresion(const QString& idLocal, QWidget* padre)
{
    frmReimpresion w(idLocal.trimmed(), padre);
    w.exec();
}

void MostrarAnulaTransaccion(QWidget* padre)
{
    frmAnulaTransaccion w(padre);
    w.exec();
}

void RegistrarReimpresionAnulacion()
{
    EstablecerAtencionTicketPendiente(AtenderTicketPendiente);
    // What a void owes the servers after its commit.
    RegistrarTrabajosAnulacion();
    // The quick screen's keys 42 and 45, the full screen's "&Imprimir Tickets" and its void kind.
    Ventanas().Reimpresion = [](QWidget* padre, const QString& idLocal) { MostrarReimpresion(idLocal, padre); };
    Ventanas().AnulaTransaccion = [](QWidget* padre) { MostrarAnulaTransaccion(padre); };
}

} // namespace teskpos
