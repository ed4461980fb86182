#include "core/arranque.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/anticipos_contados.h"
#include "core/bloqueo_instancia.h"
#include "core/cola_impresion.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/ini.h"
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
#include "core/transaccion_local.h"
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

// True when this copy holds the folder. Otherwise `motivo` is empty when another
// copy holds it, or says why the lock file could not be taken.
bool EsPrimeraInstancia(const QString& carpeta, QString& motivo)
{
    motivo.clear();
    if (!Bloqueo())
        Bloqueo() = BloqueoInstancia::Tomar(QDir(carpeta).filePath(QStringLiteral("TeskPos.lock")), &motivo);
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

namespace {

const QString kClaveIGV = QStringLiteral("nIGV");

// The rate the desk last read from the back office, as an earlier start or
// reconciliation wrote it (the settings row, else VARU.cfg); std::nullopt when
// none ever did. Read only: nothing is written.
std::optional<double> TasaIGVLeidaAntes()
{
    QString texto;
    clsRecordset rs;
    if (DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("SELECT nIGV FROM Configuracion"), {}, rs, false) && !rs.Vacio())
        texto = NuloACadena(rs.Campo(0)).trimmed();
    if (texto.isEmpty())
        texto = LeerPerfil(kSeccionParametros, kClaveIGV, QString(), Estado().psRutaConfig).trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    return formato::Val(texto);
}

QString Porcentaje(double tasa)
{
    return formato::NumeroATexto(tasa * 100.0) + QStringLiteral(" %");
}

// The back office's rate: std::nullopt when it could not be asked; 0 with
// `bFalta` when it answered without one.
std::optional<double> ConsultarTasaIGV(clsConexion& cnn, bool& bFalta, bool bMensajes)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, QStringLiteral("select nmonto1 from parametro where cCodParam='IGV'"), {}, rs,
                                    bMensajes))
        return std::nullopt;
    const QString tasa = rs.Vacio() ? QString() : NuloACadena(rs[QStringLiteral("nmonto1")]);
    bFalta = tasa.isEmpty();
    return formato::Val(tasa) / 100.0;
}

// The reconciliation runs at each synchronisation: the day's log takes the same
// reason for not reading the rate once in a row (an empty text: the rate was read).
void AnotarUnaVez(const QString& texto)
{
    static QString ultimo;
    if (texto == ultimo)
        return;
    ultimo = texto;
    if (!texto.isEmpty())
        GrabarLog(texto);
}

} // namespace

void ActualizarIGV(bool bMensajes)
{
    EstadoPrograma& e = Estado();
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, bMensajes);
    bool bFalta = false;
    const std::optional<double> tasa = cnn ? ConsultarTasaIGV(*cnn, bFalta, true) : std::nullopt;
    if (!tasa) {
        // The rate last read holds until the desk reconciles with the back office
        // (ReleerIGV).
        const std::optional<double> antes = TasaIGVLeidaAntes();
        e.pnIGV = antes.value_or(0);
        if (antes && *antes > 0) {
            GrabarLog(QStringLiteral("No se pudo leer la tasa del IGV del servidor central: la caja usa la que leyó por"
                                     " última vez (")
                      + Porcentaje(*antes) + QStringLiteral(")."));
            return;
        }
        GrabarLog(kMensajeSinTasaIGV);
        Dialogos().Mensaje(kMensajeSinTasaIGV, IconoMensaje::Exclamacion);
        return;
    }
    e.pnIGV = *tasa;
    GrabarConfig(kSeccionParametros, kClaveIGV, e.psRutaConfig, formato::NumeroATexto(e.pnIGV));
    if (bFalta) {
        GrabarLog(kMensajeSinIGV);
        Dialogos().Mensaje(kMensajeSinIGV, IconoMensaje::Exclamacion);
    }
}

bool ReleerIGV(clsConexion& servidor)
{
    EstadoPrograma& e = Estado();
    bool bFalta = false;
    const std::optional<double> tasa = ConsultarTasaIGV(servidor, bFalta, false);
    if (!tasa) {
        AnotarUnaVez(QStringLiteral("No se pudo leer la tasa del IGV del servidor central (") + DBAdmin().UltimoMotivo()
                     + QStringLiteral("): la caja sigue con la de ") + Porcentaje(e.pnIGV) + QStringLiteral("."));
        return false;
    }
    if (bFalta) {
        // Housekeeping: the rate held stays, the day's log says why.
        AnotarUnaVez(kMensajeSinIGV + QStringLiteral(" La caja sigue con la tasa de ") + Porcentaje(e.pnIGV)
                     + QStringLiteral("."));
        return false;
    }
    AnotarUnaVez({});
    const std::optional<double> antes = TasaIGVLeidaAntes();
    if (qRound64(*tasa * 1e6) != qRound64(e.pnIGV * 1e6))
        GrabarLog(QStringLiteral("La tasa del IGV del servidor central es ") + Porcentaje(*tasa)
                  + QStringLiteral("; la caja usaba ") + Porcentaje(e.pnIGV)
                  + QStringLiteral(": desde ahora sus tickets y reportes usan la nueva."));
    e.pnIGV = *tasa;
    if (!antes || qRound64(*antes * 1e6) != qRound64(*tasa * 1e6))
        GrabarConfig(kSeccionParametros, kClaveIGV, e.psRutaConfig, formato::NumeroATexto(*tasa), false);
    return true;
}

void ConectarServidoresAlIniciar()
{
    EsperarServidores();
    QStringList sinConexion;
    if (AlcanceSinEsperar(Servidor::Logistica) != Alcance::Disponible)
        sinConexion << MensajeSinConexion(Servidor::Logistica);
    if (AlcanceSinEsperar(Servidor::Cliente) != Alcance::Disponible) {
        sinConexion << kMensajeSinBDCliente;
        // The message names no reason; the day's log keeps it (a password refused,
        // a database name mistyped, a server that does not answer).
        GrabarLog(kLogSinBDCliente + MotivoServidor(Servidor::Cliente));
    }
    if (!sinConexion.isEmpty())
        MsgInfo(sinConexion.join(QStringLiteral("\n\n")));
}

namespace {

// ---- Upgrades of the desk's file
//
// The file carries its version in PRAGMA user_version. Step N takes a file at
// version N - 1 to version N: its statements and the new version are written in one
// transaction, so a stop anywhere leaves the file at N - 1 or at N, and the next
// start resumes from there. A file of the current version pays one read.
//
// To change the desk's file: change db/local/schema.sql (a new file is made from
// it), raise the user_version at its end and kVersionBaseLocal to N, and add step N
// at the end of kPasosBaseLocal, doing to a file of version N - 1 what the schema
// now says, e.g.
//     {2, [](clsConexion& cnn) { return Sentencias(cnn, {"ALTER TABLE X ADD COLUMN y TEXT"}); }},
// A step runs once, on a file of exactly the version before it: no need to check
// whether a column is there. Steps are never changed once released.

struct PasoBaseLocal {
    int nVersion;
    bool (*Aplicar)(clsConexion& cnn);
};

bool Sentencias(clsConexion& cnn, std::initializer_list<const char*> sentencias)
{
    for (const char* sql : sentencias)
        if (!DBAdmin().EjecutarSentencia(cnn, QString::fromLatin1(sql), false))
            return false;
    return true;
}

// Columns that came after the first files, in the order the schema has them.
struct ColumnaAgregada {
    const char* tabla;
    const char* columna;
    const char* definicion;
};
constexpr ColumnaAgregada kColumnasSinVersion[] = {
    {"CabeceraZ", "nImporApertSol", "REAL DEFAULT 0"},
    {"CabeceraZ", "nImporApertDol", "REAL DEFAULT 0"},
    {"Acumulacion_Punto", "nSaldoTicket", "REAL"},
    {"TicketPendiente", "cTrabajo", "TEXT"},
    {"TicketPendiente", "cClaveTrabajo", "TEXT"},
    {"TicketPendiente", "cClase", "TEXT"},
    {"TicketPendiente", "sDatos", "TEXT"},
};

// Step 1: a file from before the file carried its version, of whatever shape an
// earlier version of the program made it, and with whatever part of the additions
// that earlier start-ups made one statement at a time (a stop could cut them
// anywhere): what it lacks of the schema of version 1 is added, what it has is kept.
bool PonerAlDiaArchivoSinVersion(clsConexion& cnn)
{
    if (!Sentencias(
            cnn,
            {"CREATE TABLE IF NOT EXISTS TicketPendiente ("
             " cOrigen TEXT NOT NULL, cOperCode INTEGER NOT NULL, cDocTipo TEXT, cDocSerie TEXT, cDocCodigo INTEGER,"
             " dOperFech TEXT, cTrabajo TEXT, cClaveTrabajo TEXT, cClase TEXT, sDatos TEXT,"
             " PRIMARY KEY (cOrigen, cOperCode))",
             "CREATE TABLE IF NOT EXISTS TrabajoPendiente ("
             " cTipo TEXT NOT NULL, cClave TEXT NOT NULL, sDatos TEXT, dCreado TEXT NOT NULL,"
             " nIntentos INTEGER NOT NULL DEFAULT 0, sUltimoError TEXT, PRIMARY KEY (cTipo, cClave))",
             "CREATE TABLE IF NOT EXISTS AvisoTrabajo ("
             " nAviso INTEGER PRIMARY KEY AUTOINCREMENT, dCreado TEXT NOT NULL, sTexto TEXT NOT NULL)",
             "CREATE TABLE IF NOT EXISTS ReporteEnImpresion ("
             " cClave TEXT PRIMARY KEY, nImpresora INTEGER NOT NULL, sTrabajo TEXT, sBloques TEXT NOT NULL,"
             " nBloque INTEGER NOT NULL, nLineaBloque INTEGER NOT NULL, nEnviados INTEGER NOT NULL DEFAULT 0,"
             " dCreado TEXT)",
             "CREATE TABLE IF NOT EXISTS EstadoParalelaPendiente ("
             " cOperCode INTEGER PRIMARY KEY, cEstado TEXT, cOperCodeRela INTEGER, cOperCodeAnul INTEGER,"
             " dCambio TEXT)",
             "CREATE TRIGGER IF NOT EXISTS tgEstadoParalelaPendiente"
             " AFTER UPDATE OF cEstado, cOperCodeRela, cOperCodeAnul ON OperacionParalela"
             " WHEN COALESCE(OLD.cFlagSincronizacion, '0') = '1'"
             " AND (OLD.cEstado IS NOT NEW.cEstado OR OLD.cOperCodeRela IS NOT NEW.cOperCodeRela"
             " OR OLD.cOperCodeAnul IS NOT NEW.cOperCodeAnul)"
             " BEGIN INSERT OR REPLACE INTO EstadoParalelaPendiente"
             " (cOperCode, cEstado, cOperCodeRela, cOperCodeAnul, dCambio) VALUES (NEW.cOperCode,"
             " NEW.cEstado, NEW.cOperCodeRela, NEW.cOperCodeAnul, datetime('now', 'localtime')); END"}))
        return false;
    for (const ColumnaAgregada& c : kColumnasSinVersion) {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(cnn,
                                        QStringLiteral("SELECT count(*) AS n FROM pragma_table_info(?) WHERE name = ?"),
                                        {QString::fromLatin1(c.tabla), QString::fromLatin1(c.columna)}, rs, false))
            return false;
        if (rs[QStringLiteral("n")].toInt() == 0
            && !DBAdmin().EjecutarSentencia(cnn,
                                            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                                .arg(QLatin1String(c.tabla), QLatin1String(c.columna),
                                                     QLatin1String(c.definicion)),
                                            false))
            return false;
    }
    return Sentencias(
        cnn,
        {"CREATE INDEX IF NOT EXISTS ixOperacion_DocTipoOper ON Operacion (cDocTipo, cOperCode)",
         "DROP INDEX IF EXISTS ixOperacion_Sincro",
         "CREATE INDEX IF NOT EXISTS ixOperacion_PorEnviar ON Operacion (dOperFech)"
         " WHERE COALESCE(cFlagSincronizacion, '0') <> '1'",
         "CREATE INDEX IF NOT EXISTS ixOPERACIONPARALELA_HISTORICO_cOperCodeRela"
         " ON OPERACIONPARALELA_HISTORICO (cOperCodeRela)",
         "CREATE INDEX IF NOT EXISTS ixCabeceraZ_cOperIdFin ON CabeceraZ (cOperIdFin)",
         "CREATE INDEX IF NOT EXISTS ixAcumulacion_Punto_Documento"
         " ON Acumulacion_Punto (cDocTipo, cDocSerie, cDocCodigo)"});
}

// Step 2: a ticket attended while the journal of printed tickets could not be
// written is marked on its row (tickets_pendientes.h).
bool MarcaTicketAtendido(clsConexion& cnn)
{
    return Sentencias(cnn, {"ALTER TABLE TicketPendiente ADD COLUMN dAtendido TEXT"});
}

// Step 3: the Z snapshot keeps the Z report's number, both printers' accumulated
// totals and print correlatives; the desk keeps where its rows stood when it
// started without having reconciled with the back office.
bool IdentidadConciliable(clsConexion& cnn)
{
    return Sentencias(cnn, {"ALTER TABLE CabeceraZ ADD COLUMN nCodigoZ INTEGER",
                            "ALTER TABLE CabeceraZ ADD COLUMN nAcumuladoZ REAL",
                            "ALTER TABLE CabeceraZ ADD COLUMN nAcumuladoZ1 REAL",
                            "ALTER TABLE CabeceraZ ADD COLUMN nCorrelativo1 INTEGER",
                            "ALTER TABLE CabeceraZ ADD COLUMN nCorrelativo2 INTEGER",
                            "ALTER TABLE Configuracion ADD COLUMN nConciliaLinea INTEGER",
                            "ALTER TABLE Configuracion ADD COLUMN nConciliaParalela INTEGER"});
}

// Step 4: the note that the file is a copy put back, older than what the desk
// printed, until it reconciles with the back office.
bool MarcaCopiaRepuesta(clsConexion& cnn)
{
    return Sentencias(cnn, {"ALTER TABLE Configuracion ADD COLUMN bCopiaRepuesta INTEGER"});
}

// Step 5: the note that the desk was opened after a start before it reconciled
// with the back office.
bool MarcaAperturaSinConciliar(clsConexion& cnn)
{
    return Sentencias(cnn, {"ALTER TABLE Configuracion ADD COLUMN bAperturaSinConciliar INTEGER"});
}

// Step 6: a ticket whose print may go without its start mark (the journal of
// prints failing) is marked on its row (tickets_pendientes.h).
bool MarcaImpresionSinMarca(clsConexion& cnn)
{
    return Sentencias(cnn, {"ALTER TABLE TicketPendiente ADD COLUMN bImpresionSinMarca INTEGER"});
}

// Step 7: which Z counted each advance document of the desk
// (core/anticipos_contados.h): the notes of those the closings counted until the
// back office holds their mark, and the note of which documents the versions
// before the mark counted already.
bool AnticiposContados(clsConexion& cnn)
{
    return Sentencias(cnn, {"CREATE TABLE AnticipoContadoZ (cTipoDoc TEXT NOT NULL, cSerieDoc TEXT NOT NULL,"
                            " cNroDoc TEXT NOT NULL, IdZ INTEGER NOT NULL, PRIMARY KEY (cTipoDoc, cSerieDoc, cNroDoc))",
                            "ALTER TABLE Configuracion ADD COLUMN cOperIdAnteriores INTEGER",
                            "ALTER TABLE Configuracion ADD COLUMN dAnterioresDesde TEXT"})
        && AnotarAnticiposAnteriores(cnn);
}

constexpr PasoBaseLocal kPasosBaseLocal[] = {
    {1, PonerAlDiaArchivoSinVersion},
    {2, MarcaTicketAtendido},
    {3, IdentidadConciliable},
    {4, MarcaCopiaRepuesta},
    {5, MarcaAperturaSinConciliar},
    {6, MarcaImpresionSinMarca},
    {7, AnticiposContados},
};
static_assert(std::size(kPasosBaseLocal) == kVersionBaseLocal
                  && kPasosBaseLocal[std::size(kPasosBaseLocal) - 1].nVersion == kVersionBaseLocal,
              "one step per version, in order, the last one the program's");

// One step in its transaction, with its version. False with the reason in `motivo`;
// nothing of the step is kept then.
bool AplicarPaso(clsConexion& cnn, const PasoBaseLocal& paso, QString& motivo)
{
    if (!cnn.BeginTrans()) {
        motivo = cnn.ErrorTransaccion().text();
        return false;
    }
    if (paso.Aplicar(cnn)
        && DBAdmin().EjecutarSentencia(cnn, QStringLiteral("PRAGMA user_version = %1").arg(paso.nVersion), false)) {
        if (cnn.CommitTrans())
            return true;
        motivo = cnn.ErrorTransaccion().text();
    } else {
        motivo = DBAdmin().UltimoError();
    }
    cnn.RollbackTrans();
    return false;
}

} // namespace

bool ActualizarEsquemaLocal()
{
    clsConexion& cnn = CnnLocal();
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, QStringLiteral("PRAGMA user_version"), rs))
        return false;
    const int version = rs.Vacio() ? 0 : rs.Campo(0).toInt();
    if (version == kVersionBaseLocal)
        return true;
    const QString archivo = QDir::toNativeSeparators(Estado().psRutaBDLocal);
    if (version > kVersionBaseLocal) {
        // Made or upgraded by a later version of the program: its tables may mean
        // what this one does not know. Left as it is: not even its write-ahead log
        // is merged into it when the connection closes.
        if (sqlite3* db = ManejadorLocal(cnn))
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        MsgInfo(QStringLiteral("La Base de Datos %1 es de una versión más nueva del programa (versión %2 de la base"
                               " de datos; este programa llega hasta la %3). Use la versión del programa que la"
                               " actualizó.")
                    .arg(archivo, QString::number(version), QString::number(kVersionBaseLocal)));
        return false;
    }
    for (const PasoBaseLocal& paso : kPasosBaseLocal) {
        if (paso.nVersion <= version)
            continue;
        QString motivo;
        if (!AplicarPaso(cnn, paso, motivo)) {
            // Told once the step's transaction is over.
            MsgInfo(QStringLiteral("No se pudo actualizar la Base de Datos %1 a la versión %2: %3")
                        .arg(archivo, QString::number(paso.nVersion), motivo));
            return false;
        }
    }
    // New indexes are measured at once (without statistics they could mislead the
    // plans of other queries), and so is a file that was never measured; the closing
    // keeps the statistics current from then on.
    ActualizarEstadisticasLocales();
    return true;
}

void ReservarArchivoLocal(const QString& rutaBD)
{
    const auto estado = [](const QString& ruta, struct stat& st) {
        return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode);
    };
    struct stat st {};
    if (!estado(rutaBD, st) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return;
    for (const QString& ruta : {rutaBD, rutaBD + QStringLiteral("-wal"), rutaBD + QStringLiteral("-shm")}) {
        if (!estado(ruta, st) || st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
            continue;
        if (::chmod(QFile::encodeName(ruta).constData(), st.st_mode & S_IRWXU) != 0)
            GrabarLog(QStringLiteral("No se pudo quitar a los demás usuarios el acceso a ") + QDir::toNativeSeparators(ruta)
                      + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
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
        // A raw destination (a path, a share, a CUPS queue) has no printer object
        // to print through: a row kept with mode 0 for one prints its jobs raw
        // all the same.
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

namespace {

// Steps 6 to 15 of the start-up. False when it must stop (its message shown).
bool PasosDeArranque()
{
    EstadoPrograma& e = Estado();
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
    // 11. The closing marker (0 and 6 both mean no closing under way: a marker
    // the file refuses to reset is reset at the next start).
    ReiniciarMarcaCierre();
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
    return true;
}

} // namespace

QString MensajeArchivoAlIniciar(const QSqlError& error)
{
    return QStringLiteral("Al iniciar, la caja no pudo grabar en su base de datos (TeskPos.db): ") + MotivoErrorLocal(error)
           + QStringLiteral(". ") + RemedioErrorLocal(error)
           + QStringLiteral(". Lo que la caja ya tiene grabado no se pierde: mientras tanto, una venta u operación que no se"
                            " pueda grabar lo dirá sin grabar nada.");
}

bool Main()
{
    EstadoPrograma& e = Estado();
    if (e.psRutaApp.isEmpty())
        e.psRutaApp = QCoreApplication::applicationDirPath();
    // 1. One copy of the program per program folder.
    if (QString motivo; !EsPrimeraInstancia(e.psRutaApp, motivo)) {
        MsgInfo(motivo.isEmpty() ? QStringLiteral("La aplicación ya se encuentra en uso") : motivo);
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
    // Open, so that its write-ahead log and shared memory are there too.
    ReservarArchivoLocal(e.psRutaBDLocal);
    if (!ActualizarEsquemaLocal())
        return false;
    // 6-15. The start's own housekeeping on the desk's file (the settings, the
    // closing marker, the tickets and work owed, the master download): a write the
    // file refuses (another program holding it, a read-only file, a full disk) is
    // told once, in the program's words, its statements in the day's log, and the
    // start goes on: none of these steps loses anything when it cannot write (each
    // is done again at the next start or synchronisation).
    bool bSigue = false;
    std::optional<QSqlError> fallo;
    {
        FallosLocalesReunidos reunidos;
        bSigue = PasosDeArranque();
        if (reunidos.Cantidad() > 0)
            fallo = reunidos.Primero();
    }
    if (fallo) {
        const QString texto = MensajeArchivoAlIniciar(*fallo);
        GrabarLog(texto);
        Dialogos().Mensaje(texto, IconoMensaje::Exclamacion);
    }
    if (!bSigue)
        return false;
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

QTimer* IniciarRevisionesDeFondo()
{
    // Work owed to a server is tried again while the program runs.
    return IniciarRevisionPeriodica(kRevisionTrabajosMs);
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
    IniciarRevisionesDeFondo();
    if (!Main())
        return 1;
    app.setProperty("teskpos-bucle", true);
    const int codigo = app.exec();
    DetenerColaImpresion();
    DetenerServidores();
    return codigo;
}

} // namespace teskpos
