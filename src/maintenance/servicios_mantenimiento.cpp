/*
 * Joins the maintenance windows to the rest of the program in both directions.
 * RegistrarMantenimiento puts the functions that open them into the main window's registry, and
 * ServiciosMantenimiento holds the functions they borrow from elsewhere.
 * SincronizarTrasMantenimiento calls through that holder, so the service has to be registered
 * before then or the user only gets a message.
 */
#include "maintenance/servicios_mantenimiento.h"

#include "core/dialogos.h"
#include "core/estado.h"
#include "maintenance/FrmTablas.h"
#include "maintenance/frmCabeceraImpresionLista.h"
#include "maintenance/frmConfiguraBotonProducto.h"
#include "maintenance/frmConfiguraImpresora.h"
#include "maintenance/frmDepurarTablas.h"
#include "maintenance/frmParametros.h"
#include "maintenance/frmProductoLista.h"
#include "maintenance/frmTipoCambio.h"
#include "maintenance/frmTipoCambioLista.h"
#include "maintenance/frmUsuarioLista.h"
#include "mainwin/caja_dia.h"
#include "mainwin/ventanas.h"

namespace teskpos {

ServiciosMant& ServiciosMantenimiento()
{
    // Built on the first call, so code that registers a service at start-up finds it ready
    // whatever the order of initialisation; the reference makes it one shared object.
    static ServiciosMant servicios;
    return servicios;
}

void SincronizarTrasMantenimiento()
{
    EstadoPrograma& e = Estado();
    // Both flags are set before the call, because the synchronisation is to run under them.
    e.pbSincronizaMaestros = true;
    e.pbOmitirCabeceraZ1 = false;
    // An empty std::function throws when called, hence the test.
    if (ServiciosMantenimiento().Sincronizar)
        ServiciosMantenimiento().Sincronizar();
    else
        MsgInfo(kMsgSincronizacionNoDisponible);
}

void RegistrarMantenimiento()
{
    VentanasPrincipal& v = Ventanas();
    v.ProductoLista = [](QWidget* padre) { MostrarListaProductos(padre); };
    v.TipoCambioLista = [](QWidget* padre) { MostrarListaTipoCambio(padre); };
    // The rate of the day, asked for by the main window when it has none.
    EstablecerVentanaTipoCambioNuevo([](QWidget* padre) { MostrarNuevoTipoCambio(padre); });
    v.ConfiguraTeclado = [](QWidget* padre) { MostrarConfiguraBotonProducto(padre); };
    v.CabeceraImpresion = [](QWidget* padre) { MostrarListaCabeceraImpresion(padre); };
    v.Usuarios = [](QWidget* padre) { MostrarListaUsuarios(padre); };
    v.ConfiguraImpresora = [](QWidget* padre) { MostrarConfiguraImpresora(padre); };
    v.TiposTarjeta = [](QWidget* padre) { MostrarTablas(padre); };
    v.DepurarTablas = [](QWidget* padre) { MostrarDepurarTablas(padre); };
    v.Parametros = [](QWidget* padre) { MostrarParametros(padre); };
}

} // namespace teskpos
