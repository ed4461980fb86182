#include "sync/sincronizacion.h"

#include "core/arranque.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/trabajos_pendientes.h"
#include "core/frmPassword.h"
#include "core/servidores.h"
#include "core/servicios_arranque.h"
#include "maintenance/servicios_mantenimiento.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/ventanas.h"
#include "sync/comun.h"
#include "sync/depuracion.h"
#include "sync/frmUpdt.h"
#include "sync/maestros.h"
#include "sync/numeracion.h"
#include "sync/reenvio.h"
#include "sync/subida.h"

namespace teskpos {

namespace {

const QString kSqlFechaSincro = QStringLiteral("SELECT dFechSincro FROM Sincronizacion");
const QString kSqlCabeceraZ1 = QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1(?, -2)");
const QString kSqlAgruparZ1 = QStringLiteral("SELECT spr_agrupar_z1(?)");
const QString kSqlRegistrarSincronizacion = QStringLiteral("SELECT spr_inserta_sincronizacion(?)");

// A new Z1 header of the kind of a synchronisation run; its number in psIdZ1 (kept
// when the back office returns none).
void PedirCabeceraZ1(sincro::Contexto& ctx)
{
    sincro::TransaccionServidor tx(ctx.servidor);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.servidor, kSqlCabeceraZ1, {ctx.sCaja}, rs))
        throw sincro::Fallo(QStringLiteral("El servidor no dio una cabecera Z1."));
    if (!rs.Vacio())
        Estado().psIdZ1 = sincro::Texto(rs[QStringLiteral("idZ1")]);
    tx.Confirmar();
}

// The back office's bookkeeping: the grouping of the run's Z1 header and the
// record of the synchronisation. A failure shows its message and the run goes on.
void Registrar(sincro::Contexto& ctx, bool bAgrupar)
{
    ctx.Linea(QStringLiteral("Registrando procesamiento de movimientos de ventas"));
    const QString idZ1 = Estado().psIdZ1;
    if (bAgrupar && !idZ1.isEmpty())
        DBAdmin().EjecutarSentencia(ctx.servidor, kSqlAgruparZ1, {sincro::Entero(idZ1)}, true);
    DBAdmin().EjecutarSentencia(ctx.servidor, kSqlRegistrarSincronizacion, {ctx.sCaja}, true);
    ctx.Refrescar();
}

void Pasos(sincro::Contexto& ctx)
{
    const EstadoPrograma& e = Estado();
    if (e.pbSincronizaMaestros) {
        sincro::DescargarMaestros(ctx);
    } else {
        ctx.Barra(70);
        ctx.Refrescar();
    }
    ctx.Linea(QStringLiteral("Sincronizando Operaciones"));
    if (!e.pbOmitirCabeceraZ1)
        PedirCabeceraZ1(ctx);
    const int marca = sincro::SubirPeriodos(ctx);
    if (marca == 0)
        sincro::VerificarUltimoDia(ctx);
    sincro::SubirZ(ctx);
    ctx.Barra(15);
    ctx.Refrescar();
    Registrar(ctx, !e.pbOmitirCabeceraZ1);
    sincro::DepurarHistoricos(ctx);
    sincro::GrabarFechaSincronizacion(ctx);
}

} // namespace

ResultadoSincronizacion Sincronizar(short iDiaAnterior, bool bMensajeConexion)
{
    Q_UNUSED(iDiaAnterior);
    ResultadoSincronizacion r;
    // One run at a time (a second click while one runs does nothing).
    static bool enCurso = false;
    if (enCurso) {
        r.sMotivo = QStringLiteral("Ya hay una sincronización en curso.");
        return r;
    }
    enCurso = true;
    struct Fin {
        ~Fin() { enCurso = false; }
    } fin;

    EstadoPrograma& e = Estado();
    if (frmPassword* login = VentanaLoginActual())
        login->hide();
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, bMensajeConexion);
    if (!servidor) {
        r.sMotivo = QStringLiteral("No se pudo conectar con el servidor.");
        return r;
    }
    // Work owed by earlier recordings goes first, so the upload finds it done.
    CompletarTrabajosPendientes();
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlFechaSincro, rs)) {
        r.sMotivo = QStringLiteral("No se pudo leer la fecha de la última sincronización.");
        return r;
    }
    // Only a single row gives the day; without it everything is downloaded.
    const QDate fechaSincro = rs.RecordCount() == 1 ? sincro::DiaLocal(rs.Campo(0)) : QDate();

    frmUpdt& ventana = frmUpdt::Instancia();
    ventana.show();
    ventana.Refresh();
    r.bVentana = true;
    sincro::Contexto ctx{*servidor, CnnLocal(), e.psCaja, e.psAlmacen, fechaSincro, &ventana, {}};
    {
        CursorEspera espera;
        try {
            Pasos(ctx);
            r.bTerminada = true;
        } catch (const sincro::Fallo& fallo) {
            r.sMotivo = fallo.Motivo();
        } catch (const std::exception& error) {
            r.sMotivo = QString::fromUtf8(error.what());
        }
    }
    if (r.bTerminada) {
        ventana.AumentaBarra(5);
        ventana.Refrescar();
        ventana.EstablecerTitulo(QStringLiteral("La Sincronización ha finalizado"));
    } else {
        ventana.EstablecerEtiqueta(QStringLiteral("Hubieron errores en la sincronización"));
    }
    r.lineas = ventana.Lineas();
    r.nBarra = ventana.Barra();
    r.sTitulo = ventana.Titulo();
    r.sEtiqueta = ventana.Etiqueta();
    ventana.EstablecerBarra(0);
    frmUpdt::Descargar();
    if (!r.bTerminada)
        Dialogos().Mensaje(QStringLiteral("Hubieron errores en la sincronización.\n") + r.sMotivo, IconoMensaje::Exclamacion);
    return r;
}

void RecuperarNumeracionAlIniciar()
{
    try {
        RecuperarNumeracionOperacion();
        RecuperarNumeracionParalela();
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
}

void SincronizarAlIniciar()
{
    EstadoPrograma& e = Estado();
    e.psIdZ1.clear();
    e.pbSincronizaMaestros = true;
    e.pbOmitirCabeceraZ1 = false;
    Sincronizar(0, false);
}

void RegistrarSincronizacionAlIniciar()
{
    ServiciosDeArranque().RecuperarNumeracion = [] { RecuperarNumeracionAlIniciar(); };
    ServiciosDeArranque().Sincronizar = [] { SincronizarAlIniciar(); };
}

void RegistrarSincronizacion()
{
    Ventanas().Sincronizar = [](bool bDiaAnterior) { Sincronizar(bDiaAnterior ? -1 : 0); };
    Ventanas().SincronizarFecha = [](QWidget* padre) { SincronizarFecha(padre); };
    Cierre().Sincronizar = [] { return Sincronizar(0).bTerminada; };
    RegistrarSincronizacionAlIniciar();
    ServiciosMantenimiento().Sincronizar = [] { Sincronizar(0); };
    ServiciosMantenimiento().RecargarProductos = [](const QString& cAlmaCode) {
        return sincro::RecargarProductosDeAlmacen(cAlmaCode);
    };
}

} // namespace teskpos
