/*
 * Voids documents straight on the back office's database: sales (venta01, venta02) and payments
 * (pagos). A search yields keys, a key loads one TransaccionServidor, DatosVistaServidor turns
 * that into preview data, and RegistrarAnulacionServidor records and prints the void. The two
 * kinds run in opposite orders: a sale is marked on the back office first and goes no further if
 * no row was marked, while a payment is voided and committed on the desk first, with the back
 * office's mark recorded as owed. In the searches std::nullopt means no answer could be had, and
 * an empty list means nothing was found.
 */
#include "reprint_void/anulacion_servidor.h"

#include <QDate>
#include <QSqlError>

#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/tickets_pendientes.h"
#include "core/valores.h"
#include "reprint_void/extorno_puntos.h"
#include "reprint_void/salida_impresion.h"

namespace teskpos {

namespace {

// The desk's documents: the series ends in the desk number (two characters for an
// invoice or receipt, one for a payment, as the desks number them).
QString CondicionCaja(const QString& columna, int caracteres)
{
    // Two characters of "F012" give "12", one of "PV3" gives "3". RTRIM comes first because
    // padding at the end of the column would otherwise be taken for the desk number.
    const QString derecha = QStringLiteral("RIGHT(RTRIM(%1), %2)").arg(columna).arg(caracteres);
    // The CASE keeps the CAST away from endings that are not digits, which would make the whole
    // query fail. Such a series yields Null, equal to no desk, so its row is left out. The
    // condition adds one "?" to the statement, to be bound to the desk number at that position.
    return QStringLiteral("(CASE WHEN %1 ~ '^[0-9]+$' THEN CAST(%1 AS INTEGER) END) = ?").arg(derecha);
}

const QString kSqlMaximoVenta = QStringLiteral("SELECT MAX(cCodVta) AS maximo FROM venta01"
                                               " WHERE TipoDoc IN ('02', '01') AND FechaAnulacion IS NULL AND ")
                                + CondicionCaja(QStringLiteral("cSerieDoc"), 2);
const QString kSqlDocumentoVenta =
    QStringLiteral("SELECT TipoDoc, cSerieDoc, NroDoc, cCodVta FROM venta01 WHERE cCodVta = ?");
const QString kSqlMaximoPago = QStringLiteral("SELECT MAX(IDPAGO) AS maximo FROM pagos WHERE FechaAnulacion IS NULL");
// The aliases give a payment the column names of a sale, so Documentos reads both with the same
// code.
const QString kSqlDocumentoPago = QStringLiteral(
    "SELECT '0' AS TipoDoc, cSerieDocPago AS cSerieDoc, NroDocPago AS NroDoc, IDPAGO AS cCodVta FROM pagos"
    " WHERE IDPAGO = ?");

// One row per product line, with the header's columns repeated on each. The inner join means a
// sale without lines loads as not found.
const QString kSqlCargarVenta = QStringLiteral(
    "SELECT C.cCodVta, C.cClienteCode AS CLIENTE, C.IdLocal, C.TipoDoc, C.cSerieDoc, C.NroDoc, D.cCodArtic,"
    " D.nQtdVendida, D.nPrecioOrig, C.fechaemision AS FECHA, D.sProdDscCrta, D.nServicio"
    " FROM venta01 C INNER JOIN venta02 D ON C.cCodVta = D.cCodVta"
    " WHERE C.cCodVta = ? AND ")
                                + CondicionCaja(QStringLiteral("C.cSerieDoc"), 2) + QStringLiteral(" ORDER BY D.NroItem");
// The form of payment comes from a subquery, so a payment whose form is not in tipoformapago still
// loads, with that column Null. The date condition limits the load to payments of the day that is
// bound.
const QString kSqlCargarPago = QStringLiteral(
    "SELECT P.IDPAGO, P.cSerieDocPago, P.NroDocPago,"
    " (SELECT vDscTipoPago FROM tipoformapago WHERE cCodTipoPago = P.FormaPago) AS FORMAPAGO,"
    " P.FechaPago AS FECHA, P.Moneda, P.Monto, P.nTipoCambio, P.cClieCode AS CLIENTE, P.idLocal"
    " FROM pagos P WHERE P.IDPAGO = ? AND CAST(P.FechaPago AS date) = ? AND ")
                               + CondicionCaja(QStringLiteral("P.cSerieDocPago"), 1);

// Both numbers lose their spaces and leading zeros before they are compared, so "000123" matches
// "123" however each side pads it.
const QString kSqlPagosDelDocumento = QStringLiteral(
    "SELECT COUNT(*) AS total FROM pagos WHERE FechaAnulacion IS NULL AND cSerieDoc = ?"
    " AND LTRIM(TRIM(NroDoc), '0') = LTRIM(TRIM(?), '0')");
// Only live rows are touched, so the count of affected rows tells whether this call voided
// anything: a repeat marks none and keeps the first void's date. The number is compared as an
// integer, so "00012" matches 12.
const QString kSqlAnularVenta = QStringLiteral(
    "UPDATE venta01 SET FechaAnulacion = CAST(now() AS timestamp(0))"
    " WHERE cSerieDoc = ? AND CAST(TRIM(NroDoc) AS INTEGER) = ? AND FechaAnulacion IS NULL");
const QString kSqlAnularPago = QStringLiteral(
    "UPDATE pagos SET FechaAnulacion = CAST(now() AS timestamp(0))"
    " WHERE cSerieDocPago = ? AND CAST(TRIM(NroDocPago) AS INTEGER) = ? AND FechaAnulacion IS NULL");

// ---- local rows of a payment's void
const QString kSqlNuevoCodigoParalela = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela");
const QString kSqlNuevoCodigoVenta = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM Operacion");
const QString kSqlFilaAnulacion = QStringLiteral(
    "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, sGlosa, cEstado, cCajaCodi, cTurnoCodi, cUserDesc)"
    " VALUES (?, ?, ?, 'ANULACION', '0', ?, ?, ?)");
// Finds the live copies by cEstado = '1', so it has to run before kSqlAnularCopias, which sets
// that state to '0'. Its two columns are read by position in GrabarAnulacionPago.
const QString kSqlCopias = QStringLiteral(
    "SELECT cOperCode, cDocTipo FROM OperacionParalela WHERE cDocSerie = ? AND cDocCodigo = ? AND cEstado = '1'"
    " AND cDocTipo IN ('12', '13')");
const QString kSqlAnularCopias = QStringLiteral(
    "UPDATE OperacionParalela SET cEstado = '0', cOperCodeAnul = ? WHERE cDocSerie = ? AND cDocCodigo = ?"
    " AND cEstado = '1' AND cDocTipo IN ('12', '13')");
// A copy's money rows carry its code and its document (a liquidation's money row
// under the same code, of the sales' sequence, is another document's).
const QString kSqlBorrarDinero = QStringLiteral(
    "DELETE FROM Operacion WHERE cOperCode = ? AND cOperFlagAbierto = 1 AND cDocTipo = ? AND cDocSerie = ?"
    " AND cDocCodigo = ?");
// Out of the queue of points, never to be sent (extorno_puntos.h).
const QString kSqlQuitarCola = QStringLiteral(
    "UPDATE Acumulacion_Punto SET cSincroFlag = 2 WHERE cSincroFlag = 0 AND cClieCode = ? AND IdLocal = ? AND cDocTipo = ?"
    " AND cDocSerie = ? AND cDocCodigo = ?");

double Numero(const QVariant& valor)
{
    return formato::Val(NuloACadena(valor));
}

// Text columns are written as '' rather than Null.
constexpr auto Texto = &TextoColumna;

// The query must return TipoDoc, cSerieDoc, NroDoc and cCodVta under those names. A failed query
// gives std::nullopt, never an empty list, so callers can tell "could not ask" from "none".
BusquedaServidor Documentos(clsConexion& cnn, const QString& sql, const QVariantList& valores)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, sql, valores, rs))
        return std::nullopt;
    std::vector<DocumentoServidor> lista;
    for (int i = 0; i < rs.RecordCount(); ++i)
        lista.push_back({NuloACadena(rs.Valor(i, QStringLiteral("TipoDoc"))),
                         NuloACadena(rs.Valor(i, QStringLiteral("cSerieDoc"))),
                         NuloACadena(rs.Valor(i, QStringLiteral("NroDoc"))),
                         Entero(rs.Valor(i, QStringLiteral("cCodVta")))});
    return lista;
}

// The latest of `sqlMaximo`, read by `sqlFila`.
BusquedaServidor Ultimo(const QString& sqlMaximo, const QVariantList& valores, const QString& sqlFila)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, sqlMaximo, valores, rs))
        return std::nullopt;
    // MAX over no rows still returns one row, holding Null, so testing for an empty recordset is
    // not enough: the check for a key of 0 or less covers that case.
    const qint64 clave = rs.Vacio() ? 0 : Entero(rs[QStringLiteral("maximo")]);
    if (clave <= 0)
        return std::vector<DocumentoServidor>{};
    return Documentos(*cnn, sqlFila, {clave});
}

// The kind of document of a payment: a PADE or a PADV.
int TipoDePago(const QString& serie)
{
    // "PV3" is a PADV, in upper or lower case; a series with any other beginning counts as a PADE.
    return serie.trimmed().startsWith(QLatin1String("PV"), Qt::CaseInsensitive) ? kOperPADV : kOperPADE;
}

QString DocTipoDePago(int iTipo)
{
    // These two codes are the ones kSqlCopias and kSqlAnularCopias look for; a change here has to
    // be made there too.
    return iTipo == kOperPADV ? QStringLiteral("13") : QStringLiteral("12");
}

// The rows of a payment's void, inside the caller's transaction.
bool GrabarAnulacionPago(const TransaccionServidor& t, const ContextoAnulacion& c, qint64 nuevo,
                         const DocumentoTransaccion& copia)
{
    clsDBAdmin& db = DBAdmin();
    clsConexion& cnn = CnnLocal();
    if (!db.EjecutarSentencia(cnn, kSqlFilaAnulacion,
                              {nuevo, t.iTipoOperacion, c.sFecha, Texto(c.sCaja), Texto(c.sTurno), Texto(c.sUsuario)},
                              true))
        return false;
    clsRecordset rs;
    // The copies are listed before the next statement voids them, since afterwards they no longer
    // match. The list is needed to remove each copy's money rows by its own code and document
    // kind.
    if (!db.EjecutarConsulta(cnn, kSqlCopias, {copia.cDocSerie, copia.cDocCodigo}, rs))
        return false;
    if (!db.EjecutarSentencia(cnn, kSqlAnularCopias, {nuevo, copia.cDocSerie, copia.cDocCodigo}, true))
        return false;
    // There may be several copies, or none. With none the loop does nothing and the void still
    // goes on, leaving just the "ANULACION" row on the desk.
    for (int i = 0; i < rs.RecordCount(); ++i)
        if (!db.EjecutarSentencia(cnn, kSqlBorrarDinero,
                                  {Entero(rs.Valor(i, 0)), NuloACadena(rs.Valor(i, 1)), copia.cDocSerie, copia.cDocCodigo},
                                  true))
            return false;
    // The queue is matched on customer and site together, so without both there is nothing to look
    // for and the step is skipped without failing the void.
    if (!t.cClienteCode.trimmed().isEmpty() && !t.IdLocal.trimmed().isEmpty()
        && !db.EjecutarSentencia(cnn, kSqlQuitarCola,
                                 {t.cClienteCode.trimmed(), t.IdLocal.trimmed(), copia.cDocTipo, copia.cDocSerie,
                                  copia.cDocCodigo},
                                 true))
        return false;
    return true;
}

std::optional<qint64> NuevoCodigo(const QString& sql)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs))
        return std::nullopt;
    // With 41 as the highest code the new one is 42; an empty table gives 1. The code is only
    // calculated, not reserved, so nothing else may insert between this read and the caller's own
    // insert.
    return (rs.Vacio() ? 0 : Entero(rs[QStringLiteral("maximo")])) + 1;
}

// The printout (without the empty line after its closing title); a failed print
// says so, the void stays.
void Imprimir(const PartesVistaAnulacion& partes, const ContextoAnulacion& c, const QString& correlativo,
              short impresora, qint64 nuevo, const DocumentoTransaccion& documento, AnulacionHecha& h,
              const QString& origenPendiente = {})
{
    DatosConstancia d;
    d.momento = FechaDeTexto(c.sFecha);
    d.sUsuario = c.sUsuario;
    d.sSupervisor = c.sSupervisor;
    d.sCaja = c.sCaja;
    d.sTurno = c.sTurno;
    d.sCorrelativo = correlativo;
    d.idioma = QLocale();
    d.bLineaTrasTitulo = false;
    // The text is stored in the result before printing, so the caller has it even when the printer
    // fails.
    h.sConstancia = TextoTransaccionAnulada(partes, d);
    // Printed, or not (said): the printout owed (`origenPendiente`) is attended.
    h.impresion = ImprimirEnImpresoraDe(h.sConstancia, impresora, impresora == 1 ? QString::number(nuevo) : QString(),
                                        [documento, origenPendiente, nuevo](bool impreso) {
                                            // The callback holds copies of the document, the
                                            // origin and the code, so it does not depend on this
                                            // function still running.
                                            if (!impreso)
                                                Dialogos().Mensaje(MensajeConstanciaNoImpresa(documento),
                                                                   IconoMensaje::Exclamacion);
                                            // The origin is empty for a sale voided here, which
                                            // notes no printout as owed, so there is nothing to
                                            // mark as attended.
                                            if (!origenPendiente.isEmpty())
                                                TicketAtendido(origenPendiente, nuevo);
                                        },
                                        origenPendiente.isEmpty() ? NotasImpresion()
                                                                  : NotaTicketImpreso(origenPendiente, nuevo));
}

} // namespace

BusquedaServidor UltimoDocumentoServidor()
{
    return Ultimo(kSqlMaximoVenta, {NumeroCaja(Estado().psCaja)}, kSqlDocumentoVenta);
}

BusquedaServidor UltimoPagoServidor()
{
    return Ultimo(kSqlMaximoPago, {}, kSqlDocumentoPago);
}

BusquedaServidor BuscarDocumentoServidor(bool bPago, const FiltroDocumento& filtro)
{
    // Stays empty when the box is blank, which means "do not filter by number" and is not the same
    // as searching for 0.
    std::optional<qint64> numero;
    if (!filtro.sNumero.trimmed().isEmpty()) {
        formato::ReglaNumero regla;
        regla.bDecimales = false;
        regla.bMiles = false;
        // The largest value of a 32-bit INTEGER, the type the number is cast to in the queries
        // below.
        regla.nMaximo = 2147483647.0;
        const std::optional<double> leido = formato::LeerNumero(filtro.sNumero, regla);
        // An unreadable number stops here, before the connection is asked for. Otherwise it would
        // act as a missing filter and list every live sale of the desk.
        if (!leido) {
            Dialogos().Mensaje(kMensajeNumeroDocumento, IconoMensaje::Ninguno);
            return std::nullopt;
        }
        numero = static_cast<qint64>(*leido);
    }
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    const QString serie = filtro.sSerie.trimmed();
    if (bPago) {
        // Series and number whole: both are needed.
        if (serie.isEmpty() || !numero)
            return std::vector<DocumentoServidor>{};
        // The values follow the order of the "?" marks: desk number, today's date by the
        // computer's clock, series, number.
        return Documentos(*cnn,
                          QStringLiteral("SELECT '' AS TipoDoc, cSerieDocPago AS cSerieDoc, NroDocPago AS NroDoc, IDPAGO AS cCodVta"
                                         " FROM pagos WHERE FechaAnulacion IS NULL AND ")
                              + CondicionCaja(QStringLiteral("cSerieDocPago"), 1)
                              + QStringLiteral(" AND CAST(FechaPago AS date) = ? AND cSerieDocPago = ?"
                                               " AND CAST(TRIM(NroDocPago) AS INTEGER) = ? ORDER BY IDPAGO"),
                          {NumeroCaja(Estado().psCaja), QDate::currentDate(), serie, *numero});
    }
    QString sql = QStringLiteral("SELECT TipoDoc, cSerieDoc, NroDoc, cCodVta FROM venta01 WHERE FechaAnulacion IS NULL AND ")
                  + CondicionCaja(QStringLiteral("cSerieDoc"), 2);
    // Each optional condition below adds its text and its value together, which keeps the values
    // in the order of the "?" marks.
    QVariantList valores{NumeroCaja(Estado().psCaja)};
    if (!serie.isEmpty()) {
        // Ignores case but compares the whole series: "f012" finds "F012", while "F0" does not. A
        // "%" or "_" typed by the user works as a wildcard.
        sql += QStringLiteral(" AND cSerieDoc ILIKE ?");
        valores << serie;
    }
    if (numero) {
        sql += QStringLiteral(" AND CAST(TRIM(NroDoc) AS INTEGER) = ?");
        valores << *numero;
    }
    return Documentos(*cnn, sql + QStringLiteral(" ORDER BY cCodVta"), valores);
}

std::optional<TransaccionServidor> CargarDocumentoServidor(qint64 clave, bool bPago, bool* bFallo)
{
    // Assumes failure until the query has been answered, so the early returns need not set it.
    // With std::nullopt, true means the back office could not be read and false means it holds no
    // such document for this desk.
    if (bFallo)
        *bFallo = true;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset rs;
    const bool leido = bPago ? DBAdmin().EjecutarConsulta(*cnn, kSqlCargarPago,
                                                          {clave, QDate::currentDate(), NumeroCaja(Estado().psCaja)}, rs)
                             : DBAdmin().EjecutarConsulta(*cnn, kSqlCargarVenta, {clave, NumeroCaja(Estado().psCaja)}, rs);
    if (!leido)
        return std::nullopt;
    if (bFallo)
        *bFallo = false;
    if (rs.Vacio())
        return std::nullopt;

    TransaccionServidor t;
    t.bPago = bPago;
    t.clave = clave;
    rs.MoveFirst();
    t.dFechaOperacion = NuloACadena(rs[QStringLiteral("FECHA")]);
    t.cClienteCode = NuloACadena(rs[QStringLiteral("CLIENTE")]);
    t.IdLocal = NuloACadena(rs[QStringLiteral("IdLocal")]);
    if (bPago) {
        t.cSerieDoc = NuloACadena(rs[QStringLiteral("cSerieDocPago")]);
        t.NroDoc = NuloACadena(rs[QStringLiteral("NroDocPago")]);
        t.iTipoOperacion = TipoDePago(t.cSerieDoc);
        t.sFormaPago = NuloACadena(rs[QStringLiteral("FORMAPAGO")]);
        // "N" is soles; any other value is treated as dollars. With Monto 100 and nTipoCambio 4, a
        // payment in soles gives 100 soles and 25 dollars, and one in dollars gives 400 soles and
        // 100 dollars. A rate of 0 gives 0 dollars for a payment in soles, which avoids the
        // division.
        const bool soles = NuloACadena(rs[QStringLiteral("Moneda")]) == QLatin1String("N");
        const double monto = Numero(rs[QStringLiteral("Monto")]);
        const double tasa = Numero(rs[QStringLiteral("nTipoCambio")]);
        t.nMoneda = soles ? 1 : 2;
        t.nMontoSoles = soles ? monto : monto * tasa;
        t.nMontoDolares = soles ? (tasa != 0 ? monto / tasa : 0) : monto;
        return t;
    }
    t.iTipoOperacion = 1;
    t.TipoDoc = NuloACadena(rs[QStringLiteral("TipoDoc")]);
    t.cSerieDoc = NuloACadena(rs[QStringLiteral("cSerieDoc")]);
    t.NroDoc = NuloACadena(rs[QStringLiteral("NroDoc")]);
    // The header was read from the first row, and the loop starts again from that row because it
    // also holds the first product line.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        LineaVenta l;
        // The query brings no warehouse, so every line takes the one of this desk.
        l.sAlmaCode = Estado().psAlmacen;
        l.nProdCode = Entero(rs[QStringLiteral("cCodArtic")]);
        l.sDescripcion = NuloACadena(rs[QStringLiteral("sProdDscCrta")]);
        l.nCantidad = Entero(rs[QStringLiteral("nQtdVendida")]);
        l.nPrecioUnit = Numero(rs[QStringLiteral("nPrecioOrig")]);
        l.sServicio = NuloACadena(rs[QStringLiteral("nServicio")]);
        t.aLineas.push_back(l);
    }
    return t;
}

DatosVistaAnulacion DatosVistaServidor(const TransaccionServidor& t)
{
    DatosVistaAnulacion d;
    // Only a sale has a printed heading and product lines; for a payment both stay empty and the
    // preview relies on the amounts and the form of payment.
    if (!t.bPago) {
        CargarCabeceraImpresion();
        d.cabecera = LineasCabecera();
        d.lineas = t.aLineas;
    }
    d.iTipoOperacion = t.iTipoOperacion;
    d.dFechaOperacion = FechaDeTexto(t.dFechaOperacion);
    d.nMoneda = t.nMoneda;
    d.nMontoSoles = t.nMontoSoles;
    d.nMontoDolares = t.nMontoDolares;
    d.documento = {t.TipoDoc, t.cSerieDoc, Entero(t.NroDoc)};
    d.idioma = QLocale();
    d.bVarianteServidor = true;
    d.sFormaPago = t.sFormaPago;
    return d;
}

std::optional<bool> VerificaPagosDocumento(const QString& sSerie, const QString& sNumero)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlPagosDelDocumento, {sSerie.trimmed(), sNumero.trimmed()}, rs))
        return std::nullopt;
    // True when at least one live payment refers to the document. std::nullopt, returned above
    // when the question could not be asked, must not be read as "no payments".
    return !rs.Vacio() && Entero(rs[QStringLiteral("total")]) > 0;
}

int AnulaDocumentoServidor(const QString& sSerie, const QString& sNumero, bool bPago)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return 0;
    // Drops leading zeros, "000123" becoming 123, to match the integer the statements compare
    // with.
    const qint64 numero = Entero(sNumero);
    // A return of 0 covers no connection, a failed statement and no live row that matched.
    // kMensajeNoAnulado is shown only for the last, where the statement did run.
    if (!DBAdmin().EjecutarSentencia(*cnn, bPago ? kSqlAnularPago : kSqlAnularVenta, {sSerie.trimmed(), numero}, true))
        return 0;
    const int filas = cnn->FilasAfectadas();
    Dialogos().Mensaje(filas > 0 ? kMensajeAnulado : kMensajeNoAnulado, IconoMensaje::Informacion, QStringLiteral("Mensaje"));
    return filas;
}

QString SerieLocalPago(const QString& sSerieServidor)
{
    // The local statements compare the series exactly, so " pv3 " has to become "PV3" to find the
    // desk's copy.
    return sSerieServidor.trimmed().toUpper();
}

AnulacionHecha RegistrarAnulacionServidor(const TransaccionServidor& t, const PartesVistaAnulacion& partes,
                                          const ContextoAnulacion& c)
{
    // Starts as Detenida, so each early return below reports a void that was not recorded.
    AnulacionHecha h;
    // Nothing else changes the desk from here to the commit.
    const GrabacionEnCurso grabacion(false);
    if (!t.bPago) {
        // The back office voids it, or nothing is printed.
        if (AnulaDocumentoServidor(t.cSerieDoc, t.NroDoc, false) == 0)
            return h;
        h.resultado = ResultadoAnulacion::Anulada;
        // Read after the back office has voided the sale, so a failure here can no longer stop it:
        // the code falls back to 0 and the printout goes ahead. This branch inserts no row under
        // the code.
        const std::optional<qint64> nuevo = NuevoCodigo(kSqlNuevoCodigoVenta);
        h.nCodigoAnulacion = nuevo.value_or(0);
        Imprimir(partes, c, SiguienteCorrelativo(1), 1, h.nCodigoAnulacion,
                 {t.TipoDoc, t.cSerieDoc, Entero(t.NroDoc)}, h);
        return h;
    }

    // A payment: the desk's copy is voided in one local transaction, then the back
    // office's row, then the printout and the points.
    const DocumentoTransaccion copia{DocTipoDePago(t.iTipoOperacion), SerieLocalPago(t.cSerieDoc),
                                     Entero(t.NroDoc)};
    // Every return before Confirmar gives up the whole local part together: the void's row, the
    // copies, the money rows, the owed printout and the owed works.
    TransaccionLocal transaccion(QStringLiteral("anulación"));
    if (!transaccion.IniciarEnTurno(c.sTurno))
        return h;
    // Read inside the transaction that inserts the row, so the highest code cannot change between
    // the two.
    const std::optional<qint64> nuevo = NuevoCodigo(kSqlNuevoCodigoParalela);
    if (!nuevo || !GrabarAnulacionPago(t, c, *nuevo, copia))
        return h;
    const QString correlativo = SiguienteCorrelativo(2);
    if (!MarcarTicketPendiente({kOrigenAnulacionParalela, *nuevo, copia.cDocTipo, copia.cDocSerie, copia.cDocCodigo,
                                c.sFecha}))
        return h;
    // The back office's mark and the customer's points, owed from this commit on.
    const QString clave = ClaveTrabajoAnulacion(c.sCaja, kOrigenAnulacionParalela, *nuevo);
    const bool bPuntos = !t.cClienteCode.trimmed().isEmpty();
    // Recorded before the commit, so the desk's void and what it owes are saved together or not at
    // all. The points are owed only when the payment names a customer.
    if (!RegistrarPagoAnulado(clave, t.cSerieDoc.trimmed(), Entero(t.NroDoc))
        || (bPuntos && !RegistrarExtornoPuntos(clave, {QString(), t.cClienteCode, t.IdLocal, copia, partes.nTotalDocumento})))
        return h;
    if (!transaccion.Confirmar())
        return h;
    // Set as soon as the commit succeeds: nothing that follows, whether server or printer, turns
    // the void back into a failure.
    h.resultado = ResultadoAnulacion::Anulada;
    h.nCodigoAnulacion = *nuevo;
    // Says whether the back office voided it (or that it cannot be reached);
    // what it could not do stays owed.
    AnulaDocumentoServidor(t.cSerieDoc, t.NroDoc, true);
    // Runs even if the call above has just marked the payment, because that call knows nothing of
    // the owed work. Repeating the mark does no harm, as it looks only for live payments and finds
    // none left.
    CompletarTrabajoPendiente(kTrabajoPagoAnulado, clave);
    Imprimir(partes, c, correlativo, 2, *nuevo, copia, h, kOrigenAnulacionParalela);
    // Tests the same condition under which the points were recorded, so it never tries to complete
    // a work that does not exist.
    if (bPuntos)
        CompletarExtornoPuntos(clave);
    return h;
}

} // namespace teskpos
