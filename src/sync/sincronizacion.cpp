#include "sync/sincronizacion.h"

#include <algorithm>
#include <optional>

#include "core/arranque.h"
#include "core/conciliacion.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/trabajos_pendientes.h"
#include "core/frmPassword.h"
#include "core/limite_servidor.h"
#include "core/servidores.h"
#include "core/servicios_arranque.h"
#include "core/transaccion_servidor.h"
#include "maintenance/servicios_mantenimiento.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/ventanas.h"
#include "sync/bloqueo_caja.h"
#include "sync/contexto.h"
#include "sync/depuracion.h"
#include "sync/fallo.h"
#include "sync/frmUpdt.h"
#include "sync/identidad.h"
#include "sync/maestros.h"
#include "sync/reenvio.h"
#include "sync/subida.h"
#include "sync/transaccion.h"
#include "sync/valores.h"

namespace teskpos {

namespace {

const QString kSqlFechaSincro = QStringLiteral("SELECT dFechSincro FROM Sincronizacion");
const QString kSqlCabeceraZ1 = QStringLiteral("SELECT * FROM spr_insertar_cabecera_z1(?, -2)");
const QString kSqlAgruparZ1 = QStringLiteral("SELECT spr_agrupar_z1(?)");
const QString kSqlRegistrarSincronizacion = QStringLiteral("SELECT spr_inserta_sincronizacion(?)");
// The back office's clock, to the second (outside a transaction, now() is the
// moment of the query): the moment this run's master download starts from,
// stored as the run's synchronisation moment when it finishes.
const QString kSqlMomentoServidor =
    QStringLiteral("SELECT to_char(now(), 'YYYY-MM-DD HH24:MI:SS') AS momento");

// Error lines shown in the message that ends a run with errors (the rest are
// counted).
constexpr int kErroresEnMensaje = 15;

// A new Z1 header of the kind of a synchronisation run; its number in psIdZ1 (kept
// when the back office returns none) and in the run's context, for the lines it
// uploads.
void PedirCabeceraZ1(sincro::Contexto& ctx)
{
    sincro::TransaccionServidor tx(ctx.servidor);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.servidor, kSqlCabeceraZ1, {ctx.sCaja}, rs))
        throw sincro::Fallo(QStringLiteral("El servidor no dio una cabecera Z1."));
    tx.Confirmar();
    if (rs.Vacio())
        return;
    const QVariant id = rs[QStringLiteral("idZ1")];
    Estado().psIdZ1 = sincro::Texto(id);
    if (!id.isNull())
        ctx.idZ1 = EnteroTruncado(id);
}

// The back office's bookkeeping: the grouping of the run's Z1 header and the
// record of the synchronisation. A failure shows its message, leaves an error
// line (the run ends saying it had errors) and the run goes on; the next run's
// record counts what this one's did not.
void Registrar(sincro::Contexto& ctx, bool bAgrupar)
{
    ctx.Linea(QStringLiteral("Registrando procesamiento de movimientos de ventas"));
    // Rebuilding the desk's sales movements of the days it sent may take longer
    // than a single statement's bound.
    EsperaLarga espera;
    const QString idZ1 = Estado().psIdZ1;
    if (bAgrupar && !idZ1.isEmpty()
        && !DBAdmin().EjecutarSentencia(ctx.servidor, kSqlAgruparZ1, {EnteroTruncado(idZ1)}, true)) {
        sincro::RevisarConexionServidor(ctx.servidor);
        ctx.Linea(QStringLiteral("No se pudo agrupar en el Servidor la cabecera Z1 ") + idZ1);
    }
    if (!DBAdmin().EjecutarSentencia(ctx.servidor, kSqlRegistrarSincronizacion, {ctx.sCaja}, true)) {
        sincro::RevisarConexionServidor(ctx.servidor);
        ctx.Linea(QStringLiteral("No se pudo registrar la sincronización en el Servidor"));
    }
    ctx.Refrescar();
}

// The back office's clock now; the run stops without it.
QString MomentoServidor(sincro::Contexto& ctx)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.servidor, kSqlMomentoServidor, rs) || rs.Vacio()) {
        sincro::RevisarConexionServidor(ctx.servidor);
        throw sincro::Fallo(QStringLiteral("No se pudo leer la fecha del servidor."));
    }
    return sincro::Texto(rs.Campo(0));
}

// The message of a run that ended with errors: how many, and the first of them.
QString MensajeErrores(const QStringList& lineas)
{
    QStringList errores;
    for (const QString& l : lineas)
        if (l.startsWith(QLatin1Char('N')))
            errores << l;
    if (errores.isEmpty())
        return {};
    QString texto = QStringLiteral("La sincronización terminó con ") + QString::number(errores.size())
                    + (errores.size() == 1 ? QStringLiteral(" error:") : QStringLiteral(" errores:"));
    for (int i = 0; i < errores.size() && i < kErroresEnMensaje; ++i)
        texto += QLatin1Char('\n') + errores[i];
    if (errores.size() > kErroresEnMensaje)
        texto += QStringLiteral("\n... y ") + QString::number(errores.size() - kErroresEnMensaje) + QStringLiteral(" más (ver el registro del día).");
    return texto;
}

// The run's steps. False when the desk's operations could not go up because it
// has not reconciled with the back office (the run did not finish its work).
bool Pasos(sincro::Contexto& ctx, bool bConciliada)
{
    bool bSubida = true;
    const EstadoPrograma& e = Estado();
    // Read before anything is downloaded: what changes on the back office while
    // this run downloads is downloaded again by the next one.
    ctx.sMomento = MomentoServidor(ctx);
    if (e.pbSincronizaMaestros) {
        sincro::DescargarMaestros(ctx);
    } else {
        ctx.Barra(70);
        ctx.Refrescar();
    }
    ctx.Linea(QStringLiteral("Sincronizando Operaciones"));
    if (!e.pbOmitirCabeceraZ1)
        PedirCabeceraZ1(ctx);
    // Only closed periods go up, and none while a closing is half done.
    const int marca = sincro::LeerMarcaCierre(ctx);
    if (CierreEnCurso(marca)) {
        ctx.Linea(sincro::kLineaCierrePendiente);
    } else if (!bConciliada) {
        // Nothing goes up under numbers the back office may hold for other rows.
        ctx.Linea(sincro::kLineaSinConciliar);
        bSubida = false;
    } else {
        sincro::SubirPeriodos(ctx);
        // Lines under ids the back office holds for others (a desk put back from a
        // copy): numbered again after everything it holds, and sent.
        if (!ctx.lineasEnConflicto.isEmpty()) {
            const qint64 primera = *std::min_element(ctx.lineasEnConflicto.begin(), ctx.lineasEnConflicto.end());
            const std::optional<int> movidas = RenumerarLineasEnConflicto(ctx.servidor, ctx.sCaja, primera);
            if (movidas && *movidas > 0) {
                ctx.lineasEnConflicto.clear();
                ctx.textosConflicto.clear();
                ctx.Linea(QStringLiteral("Se renumeraron %1 líneas de la caja desde la %2: el Servidor ya tenía otras líneas con"
                                         " esos números.")
                              .arg(*movidas)
                              .arg(primera));
                sincro::SubirPeriodos(ctx);
            }
        }
        if (marca == 0)
            sincro::VerificarUltimoDia(ctx);
        // Lines the back office holds others under that could not be numbered again.
        ctx.Lineas(ctx.textosConflicto);
        sincro::SubirEstadosParalelas(ctx);
        sincro::SubirZ(ctx);
    }
    ctx.Barra(15);
    ctx.Refrescar();
    Registrar(ctx, !e.pbOmitirCabeceraZ1);
    sincro::DepurarHistoricos(ctx);
    sincro::GrabarFechaSincronizacion(ctx);
    return bSubida;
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
    // Nothing in the background reconciles the desk under the run (it does so
    // itself, first).
    CajaOcupada ocupada(Ocupacion::Sincronizacion);

    EstadoPrograma& e = Estado();
    if (frmPassword* login = VentanaLoginActual())
        login->hide();
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, bMensajeConexion);
    if (!servidor) {
        r.sMotivo = QStringLiteral("No se pudo conectar con el servidor.");
        return r;
    }
    // What the run has to say is shown once its transactions and the desk's lock
    // have ended.
    DialogosDiferidos diferidos;
    // One run of the desk at a time, from this program or any other.
    std::optional<sincro::BloqueoCaja> bloqueo(std::in_place, *servidor, e.psCaja);
    if (!bloqueo->Tomado()) {
        if (!servidor->EstaAbierta()) {
            r.sMotivo = QStringLiteral("No se pudo conectar con el servidor.");
            return r;
        }
        r.sMotivo = sincro::MensajeCajaOcupada(e.psCaja);
        Dialogos().Mensaje(r.sMotivo, IconoMensaje::Exclamacion);
        return r;
    }
    // The desk's identity above the back office's (a desk that started offline
    // after its database was replaced is caught up before it sends).
    const bool bConciliada = ConciliarIdentidad(*servidor, e.psCaja);
    // Work owed by earlier recordings goes first, so the upload finds it done.
    CompletarTrabajosPendientes();
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlFechaSincro, rs)) {
        r.sMotivo = QStringLiteral("No se pudo leer la fecha de la última sincronización.");
        return r;
    }
    // Only a single row gives the moment; without it everything is downloaded.
    const QDateTime momentoSincro = rs.RecordCount() == 1 ? sincro::MomentoLocal(rs.Campo(0)) : QDateTime();

    frmUpdt& ventana = frmUpdt::Instancia();
    ventana.show();
    ventana.Refresh();
    r.bVentana = true;
    sincro::Contexto ctx{*servidor, CnnLocal(), e.psCaja, e.psAlmacen, momentoSincro, {}, &ventana, {}, {}};
    {
        CursorEspera espera;
        try {
            // Unreconciled, the run downloads but sends nothing of the desk's: it did
            // not finish (the next run sends it).
            r.bTerminada = Pasos(ctx, bConciliada);
            if (!r.bTerminada)
                r.sMotivo = sincro::kLineaSinConciliar;
        } catch (const sincro::Fallo& fallo) {
            r.sMotivo = fallo.Motivo();
        } catch (const std::exception& error) {
            r.sMotivo = QString::fromUtf8(error.what());
        }
        bloqueo.reset();
        diferidos.Soltar();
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
    // A run that ends with errors says so, whichever its ending: what failed is
    // tried again by the next run.
    const QString errores = MensajeErrores(r.lineas);
    if (!r.bTerminada)
        Dialogos().Mensaje(QStringLiteral("Hubieron errores en la sincronización.\n") + r.sMotivo
                               + (errores.isEmpty() ? QString() : QStringLiteral("\n\n") + errores),
                           IconoMensaje::Exclamacion);
    else if (!errores.isEmpty())
        Dialogos().Mensaje(errores, IconoMensaje::Exclamacion);
    return r;
}

void RecuperarNumeracionAlIniciar()
{
    try {
        ConciliarIdentidadAlIniciar(Estado().psCaja);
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
    RegistrarConciliacionIdentidad();
    ServiciosDeArranque().RecuperarNumeracion = [] { RecuperarNumeracionAlIniciar(); };
    ServiciosDeArranque().Sincronizar = [] { SincronizarAlIniciar(); };
}

void RegistrarSincronizacion()
{
    sincro::RegistrarRevisionNumerosRepetidos();
    Ventanas().Sincronizar = [](bool bDiaAnterior) { Sincronizar(bDiaAnterior ? -1 : 0); };
    Ventanas().SincronizarFecha = [](QWidget* padre) { SincronizarFecha(padre); };
    Cierre().Sincronizar = [] { return Sincronizar(0).bTerminada; };
    RegistrarSincronizacionAlIniciar();
    ServiciosMantenimiento().Sincronizar = [] { Sincronizar(0); };
    ServiciosMantenimiento().LeerProductos = [](const QString& cAlmaCode,
                                                bool bReemplazar) -> std::optional<ServiciosMant::EscribirProductos> {
        std::shared_ptr<const sincro::ListaArticulos> lista = sincro::LeerArticulosEnVenta();
        if (!lista)
            return std::nullopt;
        return [lista, cAlmaCode, bReemplazar] { return sincro::GrabarProductos(*lista, cAlmaCode, bReemplazar); };
    };
}

} // namespace teskpos
