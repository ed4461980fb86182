#include "core/arranque.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTimer>
#include <memory>

#include "core/bloqueo_instancia.h"
#include "core/cola_impresion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/frmPassword.h"
#include "core/frmSplash.h"
#include "core/impresion.h"
#include "core/programa.h"
#include "core/puntos.h"
#include "core/reglas_ventanas.h"
#include "core/servicios_arranque.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "core/sqltexto.h"
#include "core/tickets_pendientes.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

const QString kArchivoBD = QStringLiteral("TeskPos.db");

// Held for the whole run: a second copy of the program in the same folder cannot
// take it, and it goes with the process however that ends (bloqueo_instancia.h).
// A turn change runs Main again in the same process and keeps it.
std::unique_ptr<BloqueoInstancia>& Bloqueo()
{
    static std::unique_ptr<BloqueoInstancia> bloqueo;
    return bloqueo;
}

bool EsPrimeraInstancia(const QString& carpeta)
{
    if (!Bloqueo())
        Bloqueo() = BloqueoInstancia::Tomar(QDir(carpeta).filePath(QStringLiteral("TeskPos.lock")));
    return Bloqueo() != nullptr;
}

QString Barra(const QString& carpeta)
{
    return carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/');
}

frmPassword*& VentanaLogin()
{
    static frmPassword* login = nullptr;
    return login;
}

int& EsperaSplash()
{
    static int ms = 1000;
    return ms;
}

} // namespace

frmPassword* VentanaLoginActual()
{
    return VentanaLogin();
}

void EstablecerEsperaSplash(int milisegundos)
{
    EsperaSplash() = milisegundos;
}

void LiberarInstancia()
{
    Bloqueo().reset();
}

void InicializarRutas()
{
    EstadoPrograma& e = Estado();
    e.psRutaConfig = e.psRutaApp + QStringLiteral("/") + kArchivoConfiguracion;
    e.pbClienteEnLinea = false;
    e.pbClienteFueraLinea = false;
}

void ActualizarIGV(bool bMensajes)
{
    EstadoPrograma& e = Estado();
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, bMensajes);
    if (!cnn)
        return;
    clsRecordset rs;
    if (!e.pclsDBAdmin.EjecutarConsulta(*cnn, QStringLiteral("select nmonto1 from parametro where cCodParam='IGV'"), rs))
        return;
    e.pnIGV = rs.Vacio() ? 0 : formato::Val(NuloACadena(rs[QStringLiteral("nmonto1")])) / 100.0;
    GrabarConfig(kSeccionParametros, QStringLiteral("nIGV"), e.psRutaConfig, formato::NumeroATexto(e.pnIGV));
}

void ConectarServidoresAlIniciar()
{
    EsperarServidores();
    QStringList sinConexion;
    if (AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
        sinConexion << MensajeSinConexion(Servidor::Logistica);
    if (AlcanceSinEsperar(Servidor::Cliente) != Alcance::Disponible)
        sinConexion << kMensajeSinBDCliente;
    if (!sinConexion.isEmpty())
        MsgInfo(sinConexion.join(QStringLiteral("\n\n")));
}

bool ActualizarEsquemaLocal()
{
    clsConexion& cnn = CnnLocal();
    // Tables that came after the first desks' database files were made.
    if (!DBAdmin().EjecutarSentencia(cnn,
                                     QStringLiteral("CREATE TABLE IF NOT EXISTS TicketPendiente ("
                                                    " cOrigen TEXT NOT NULL, cOperCode INTEGER NOT NULL, cDocTipo TEXT,"
                                                    " cDocSerie TEXT, cDocCodigo INTEGER, dOperFech TEXT,"
                                                    " PRIMARY KEY (cOrigen, cOperCode))"),
                                     true))
        return false;
    if (!DBAdmin().EjecutarSentencia(cnn,
                                     QStringLiteral("CREATE TABLE IF NOT EXISTS TrabajoPendiente ("
                                                    " cTipo TEXT NOT NULL, cClave TEXT NOT NULL, sDatos TEXT,"
                                                    " dCreado TEXT NOT NULL, nIntentos INTEGER NOT NULL DEFAULT 0,"
                                                    " sUltimoError TEXT, PRIMARY KEY (cTipo, cClave))"),
                                     true))
        return false;
    if (!DBAdmin().EjecutarSentencia(cnn,
                                     QStringLiteral("CREATE TABLE IF NOT EXISTS AvisoTrabajo ("
                                                    " nAviso INTEGER PRIMARY KEY AUTOINCREMENT, dCreado TEXT NOT NULL,"
                                                    " sTexto TEXT NOT NULL)"),
                                     true))
        return false;
    if (!DBAdmin().EjecutarSentencia(cnn,
                                     QStringLiteral("CREATE TABLE IF NOT EXISTS ReporteEnImpresion ("
                                                    " cClave TEXT PRIMARY KEY, nImpresora INTEGER NOT NULL, sTrabajo TEXT,"
                                                    " sBloques TEXT NOT NULL, nBloque INTEGER NOT NULL,"
                                                    " nLineaBloque INTEGER NOT NULL, nEnviados INTEGER NOT NULL DEFAULT 0,"
                                                    " dCreado TEXT)"),
                                     true))
        return false;
    // A state change of an uploaded parallel operation, owed to the back office
    // (db/local/schema.sql says how).
    if (!DBAdmin().EjecutarSentencia(cnn,
                                     QStringLiteral("CREATE TABLE IF NOT EXISTS EstadoParalelaPendiente ("
                                                    " cOperCode INTEGER PRIMARY KEY, cEstado TEXT, cOperCodeRela INTEGER,"
                                                    " cOperCodeAnul INTEGER, dCambio TEXT)"),
                                     true)
        || !DBAdmin().EjecutarSentencia(
            cnn,
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS tgEstadoParalelaPendiente"
                           " AFTER UPDATE OF cEstado, cOperCodeRela, cOperCodeAnul ON OperacionParalela"
                           " WHEN COALESCE(OLD.cFlagSincronizacion, '0') = '1'"
                           " AND (OLD.cEstado IS NOT NEW.cEstado OR OLD.cOperCodeRela IS NOT NEW.cOperCodeRela"
                           " OR OLD.cOperCodeAnul IS NOT NEW.cOperCodeAnul)"
                           " BEGIN INSERT OR REPLACE INTO EstadoParalelaPendiente"
                           " (cOperCode, cEstado, cOperCodeRela, cOperCodeAnul, dCambio) VALUES (NEW.cOperCode,"
                           " NEW.cEstado, NEW.cOperCodeRela, NEW.cOperCodeAnul, datetime('now', 'localtime')); END"),
            true))
        return false;
    // Columns that came after them.
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT count(*) AS n FROM pragma_table_info('Acumulacion_Punto')"
                                                        " WHERE name = 'nSaldoTicket'"),
                                    rs))
        return false;
    if (rs[QStringLiteral("n")].toInt() == 0
        && (!DBAdmin().EjecutarSentencia(cnn, QStringLiteral("ALTER TABLE Acumulacion_Punto ADD COLUMN nSaldoTicket REAL"), true)
            || !DBAdmin().EjecutarSentencia(cnn, QStringLiteral("CREATE INDEX IF NOT EXISTS ixAcumulacion_Punto_Documento"
                                                                " ON Acumulacion_Punto (cDocTipo, cDocSerie, cDocCodigo)"),
                                            true)))
        return false;
    // What holds a ticket back, and a ticket kept whole (tickets_pendientes.h).
    if (!DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT count(*) AS n FROM pragma_table_info('TicketPendiente')"
                                                        " WHERE name = 'cClase'"),
                                    rs))
        return false;
    if (rs[QStringLiteral("n")].toInt() == 0)
        for (const char* columna : {"cTrabajo", "cClaveTrabajo", "cClase", "sDatos"})
            if (!DBAdmin().EjecutarSentencia(cnn, QStringLiteral("ALTER TABLE TicketPendiente ADD COLUMN ")
                                                      + QLatin1String(columna) + QStringLiteral(" TEXT"),
                                             true))
                return false;
    // Indexes that came after them: made once, when missing.
    if (!DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE type = 'index'"
                                                        " AND name = 'ixOperacion_DocTipoOper'"),
                                    rs))
        return false;
    const bool bIndiceNuevo = rs[QStringLiteral("n")].toInt() == 0;
    if (bIndiceNuevo
        && !DBAdmin().EjecutarSentencia(cnn, QStringLiteral("CREATE INDEX ixOperacion_DocTipoOper ON Operacion (cDocTipo, cOperCode)"),
                                        true))
        return false;
    // A file whose tables were never measured gets its statistics once (the
    // closing keeps them current); a new index is measured at once (without
    // statistics it could mislead the plans of other queries).
    if (DBAdmin().EjecutarConsulta(cnn, QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE name='sqlite_stat1'"), rs)
        && rs[QStringLiteral("n")].toInt() == 0)
        ActualizarEstadisticasLocales();
    else if (bIndiceNuevo)
        DBAdmin().EjecutarSentencia(cnn, QStringLiteral("ANALYZE Operacion"), true);
    return true;
}

bool ActualizarEstadisticasLocales()
{
    return DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("ANALYZE"), true);
}

bool ReiniciarMarcaCierre()
{
    clsRecordset rs;
    int marca = 6;
    if (DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("select iCierreCaja from configuracion"), rs) && !rs.Vacio()) {
        const QString valor = NuloACadena(rs[QStringLiteral("iCierreCaja")]);
        if (!valor.isEmpty())
            marca = static_cast<int>(formato::Val(valor));
    }
    if (marca != 6)
        return true;
    return DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("update configuracion set iCierreCaja=0"), true);
}

void LeerConfiguracionImpresoras()
{
    EstadoPrograma& e = Estado();
    e.psTurno.clear();
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                    QStringLiteral("SELECT sImpresora, sImpresoraAlterna, cCodiTurno, nFlagCortaPapel, "
                                                   "nFlagCortaPapelALT FROM Configuracion"),
                                    rs))
        return;
    if (rs.RecordCount() == 1) {
        // The values in order; a print mode that is not a 16-bit number (empty,
        // text, too large) shows why and ends the step there: the values after it
        // stay as they were and no default printer is put in. Start-up goes on.
        e.kPAR_IMPRESORA = NuloACadena(rs[QStringLiteral("sImpresora")]);
        e.kPAR_IMPRESORA_ALTERNA = NuloACadena(rs[QStringLiteral("sImpresoraAlterna")]);
        const auto modo = [](const QString& texto) -> std::optional<short> {
            const auto valor = formato::CDoble(texto);
            if (!valor) {
                MsgInfo(QStringLiteral("No coinciden los tipos"));
                return std::nullopt;
            }
            try {
                return static_cast<short>(formato::CEntero(*valor));
            } catch (const formato::ErrorDesbordamiento& error) {
                MsgInfo(QString::fromUtf8(error.what()));
                return std::nullopt;
            }
        };
        const std::optional<short> modo1 = modo(NuloACadena(rs[QStringLiteral("nFlagCortaPapel")]));
        if (!modo1)
            return;
        e.pnFlagCortaPapel = *modo1;
        const std::optional<short> modo2 = modo(NuloACadena(rs[QStringLiteral("nFlagCortaPapelALT")]));
        if (!modo2)
            return;
        e.pnFlagCortaPapelALT = *modo2;
        e.psTurno = NuloACadena(rs[QStringLiteral("cCodiTurno")]);
        // A raw destination (a path or a share) has no printer object to print
        // through: a row kept with mode 0 for one prints its jobs raw all the same.
        if (EsDestinoCrudo(e.kPAR_IMPRESORA))
            e.pnFlagCortaPapel = 1;
        if (EsDestinoCrudo(e.kPAR_IMPRESORA_ALTERNA))
            e.pnFlagCortaPapelALT = 1;
    }
    if (e.kPAR_IMPRESORA.isEmpty())
        e.kPAR_IMPRESORA = QPrinterInfo::defaultPrinterName();
    if (e.kPAR_IMPRESORA_ALTERNA.isEmpty())
        e.kPAR_IMPRESORA_ALTERNA = QPrinterInfo::defaultPrinterName();
}

bool ValidarFechaSistema(const QDate& hoy)
{
    // What is known of the back office, without a connection of its own.
    if (AlcanceServidor(Servidor::Logistica) != Alcance::Disponible)
        return true;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(),
                                    QStringLiteral("SELECT 1 as Orden,Max(dOperFech) AS FechaMaximaOperacion FROM Operacion UNION "
                                                   "SELECT 2 as Orden,  Max(dOperFech) AS FechaMaximaOperacionPar From Operacionparalela "
                                                   "ORDER BY orden"),
                                    rs))
        return true;
    bool valida = true;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const int orden = rs[QStringLiteral("Orden")].toInt();
        if (orden != 1 && orden != 2)
            continue;
        const QString maxima = NuloACadena(rs[QStringLiteral("FechaMaximaOperacion")]);
        if (maxima.isEmpty())
            continue;
        const QDate dia = QDate::fromString(maxima.left(10), QStringLiteral("yyyy-MM-dd"));
        if (dia.isValid() && hoy < dia)
            valida = false;
    }
    return valida;
}

bool Main()
{
    EstadoPrograma& e = Estado();
    if (e.psRutaApp.isEmpty())
        e.psRutaApp = QCoreApplication::applicationDirPath();
    // 1. One copy of the program per program folder.
    if (!EsPrimeraInstancia(e.psRutaApp)) {
        MsgInfo(QStringLiteral("La aplicación ya se encuentra en uso"));
        return false;
    }
    // 2-3. The database path and the temp folder.
    e.psRutaBDLocal = Barra(e.psRutaApp) + kArchivoBD;
    QDir(e.psRutaApp).mkpath(QStringLiteral("Temp"));
    // 4-5. The local database must exist and open.
    if (!ExisteArchivo(e.psRutaBDLocal,
                       QStringLiteral("Base de Datos ") + kArchivoBD + QStringLiteral(" no existe en la ruta de la aplicación"),
                       true))
        return false;
    if (!e.pclsDBAdmin.AbrirBD(e.pcnnLocal, CadenaConexionLocal(e.psRutaBDLocal), true))
        return false;
    if (!ActualizarEsquemaLocal())
        return false;
    // 6-8. Configuration.
    InicializarRutas();
    if (!LeerParametros())
        return false;
    GrabarParametros();
    // 9-10. The back office's IGV rate and the queued loyalty data, after one wait
    // for both servers at once; those that cannot be reached are told in one message.
    ConectarServidoresAlIniciar();
    ActualizarIGV(false);
    ProcesarPendientesCliente(false);
    // 11. The closing marker.
    if (!ReiniciarMarcaCierre())
        return false;
    // 12. Document numbers issued elsewhere (skipped while the back office cannot
    // be reached: the desk starts offline).
    if (ServiciosDeArranque().RecuperarNumeracion)
        ServiciosDeArranque().RecuperarNumeracion();
    // 13-14. Printers, turn and the printers' serials.
    LeerConfiguracionImpresoras();
    e.psSerieImpresora1 = ObtenerSerieImpresora(1);
    e.psSerieImpresora2 = ObtenerSerieImpresora(2);
    // Tickets of recorded operations that a stop kept from printing (after the
    // printers are known, so that one can be printed again at once).
    AnunciarTicketsPendientes();
    // Work that earlier recordings still owe the servers.
    CompletarTrabajosPendientes();
    // 15. Synchronisation with master download.
    if (ServiciosDeArranque().Sincronizar)
        ServiciosDeArranque().Sincronizar();
    // 16-17. The splash for a second (painted while it waits), then the login window.
    {
        frmSplash splash;
        splash.show();
        QCoreApplication::processEvents();
        EsperarProcesandoEventos(EsperaSplash());
        delete VentanaLogin();
        VentanaLogin() = new frmPassword;
        VentanaLogin()->show();
        QCoreApplication::processEvents();
    }
    VentanaLogin()->activateWindow();
    VentanaLogin()->raise();
    return true;
}

int EjecutarPrograma(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Peru));
    // Qt's own dialogs in Spanish, Enter on buttons, windows within the screen.
    CargarTraduccionQt();
    InstalarReglasVentanas();
    Estado().psRutaApp = QCoreApplication::applicationDirPath();
    app.setQuitOnLastWindowClosed(false);
    // Sales tickets go to the printer through the print queue.
    EstablecerImpresionDiferida(true);
    // Work owed to a server is tried again while the program runs.
    IniciarRevisionPeriodica(kRevisionTrabajosMs);
    if (!Main())
        return 1;
    app.setProperty("teskpos-bucle", true);
    const int codigo = app.exec();
    DetenerColaImpresion();
    DetenerServidores();
    return codigo;
}

} // namespace teskpos
