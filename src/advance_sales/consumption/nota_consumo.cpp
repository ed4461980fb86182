/*
 * Holds the rules of a consumption note: which document it draws on, how much of that is left,
 * what its lines add up to and whether it may go on to be recorded. CargarDocumentoNC sets the
 * amount left from the document's total and the sum of its earlier notes, CalculaTotales2 sets the
 * note's total from the lines, and RevisarMontoNota compares the two. Amounts stay as the text the
 * tab shows and are added and compared in whole cents. A failed read comes back as std::nullopt or
 * false, so an unknown sum is not taken for zero.
 */
#include "advance_sales/consumption/nota_consumo.h"

#include <QDate>
#include <cmath>
#include <map>
#include <tuple>

#include "advance_sales/invoicing/factura_anticipo.h"
#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/numeracion_documentos.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/valores.h"
#include "sales/comun/datos_venta.h"
#include "sales/comun/numeros_venta.h"
#include "sales/full/lineas_full.h"
#include "sales/full/venta_full.h"

namespace teskpos {

const QString kMensajeSeleccioneTipoDocumento = QStringLiteral("Seleccione tipo documento");
const QString kMensajeConsumoIlegible = QStringLiteral(
    "No se pudo leer lo ya consumido del documento. No se puede registrar una nota de consumo sobre él.");
const QString kMensajeSinDocumentoNC =
    QStringLiteral("Seleccione el documento (FADE o BADE) sobre el que se registra la nota de consumo.");

QString MensajeConsumoExcedido(const QString& txtMontoPorConsumirDocumento)
{
    return QStringLiteral("No puede consumir mas de ") + txtMontoPorConsumirDocumento + QStringLiteral(" Soles.");
}

namespace {

const QString kCero = QStringLiteral("0.00");

// The document's lines on the back office: loading fails when they cannot be read.
const QString kSqlLineasDocumento = QStringLiteral(
    "select nroitem,cCodArtic,sProdDscCrta,nPrecioOrig,nQtdVendida,nDescuento,nServicio from venta02"
    " where ccodvta=? order by nroitem");

// The consumption notes of a document, voided ones left out, each note once (a
// note is its desk's document '11' of a series and number): this desk's, live and
// moved to history, and those every desk has uploaded to the back office.
const QString kCondicionNotas = QStringLiteral(
    " WHERE cOperCodeRela = ? AND cDocTipo = '11' AND sGlosa LIKE '%REF. SIST. LOGISTICA%'"
    "   AND cOperCodeAnul = 0 AND TRIM(cEstado) <> '0'");
// The condition stands in both halves, so the sale code is bound twice. UNION ALL can bring the
// same note from the live table and the history; the outer grouping folds the two and MAX takes
// one amount, so 40.00 found in both counts as 40.00 and not 80.00.
const QString kSqlNotasLocales =
    QStringLiteral("SELECT cCajaCodi, cDocSerie, cDocCodigo, MAX(nMontoSoles) AS nMontoSoles FROM ("
                   "  SELECT cCajaCodi, cDocSerie, cDocCodigo, nMontoSoles FROM OperacionParalela")
    + kCondicionNotas
    + QStringLiteral("  UNION ALL"
                     "  SELECT cCajaCodi, cDocSerie, cDocCodigo, nMontoSoles FROM OPERACIONPARALELA_HISTORICO")
    + kCondicionNotas + QStringLiteral(" ) GROUP BY cCajaCodi, cDocSerie, cDocCodigo");
// These are the conditions of kCondicionNotas written again with btrim. A change to one belongs in
// the other, or the two lists would differ on which notes count. It must stay above
// kSqlDocumentoYNotasOficina, which is built from it at start-up.
const QString kSqlNotasOficina = QStringLiteral(
    "SELECT cCajaCodi, cDocSerie, cDocCodigo, max(nMontoSoles) AS nMontoSoles FROM OperacionParalela"
    " WHERE cOperCodeRela = ? AND cDocTipo = '11' AND sGlosa LIKE '%REF. SIST. LOGISTICA%'"
    "   AND cOperCodeAnul = 0 AND btrim(cEstado) <> '0'"
    " GROUP BY cCajaCodi, cDocSerie, cDocCodigo");
// The document by its sale code with the notes above, in one read: a row per note
// (the note's columns empty on the one row of a document without notes).
const QString kSqlDocumentoYNotasOficina = QStringLiteral(
    "SELECT v.TipoDoc, v.cSerieDoc, v.NroDoc, CASE WHEN v.FechaAnulacion IS NULL THEN 0 ELSE 1 END AS bAnulado,"
    " v.bLiquidado, n.cCajaCodi, n.cDocSerie, n.cDocCodigo, n.nMontoSoles%1"
    " FROM venta01 v LEFT JOIN (") + kSqlNotasOficina + QStringLiteral(") n ON true WHERE v.cCodVta = ?");

const QString kSqlProductoVigente =
    QStringLiteral("SELECT cProdEstd, nActivo FROM Producto WHERE cAlmaCode = ? AND cProdCode = ?");

// The document forgotten: what the tab shows of it and its amounts.
void OlvidarDocumento(NotaConsumo& n)
{
    // The lines, the totals and the chosen type are not touched, so another document can be loaded
    // without losing what was typed.
    n.documento = {};
    n.bDocumentoCargado = false;
    n.lblNroDocumentoNC.clear();
    n.lblClienteNC.clear();
    n.lblLocalNC.clear();
    n.lblFecEmisionNC.clear();
    n.lblCreditoaNC.clear();
    n.txtMontoDocumento = kCero;
    n.txtMontoPorConsumirDocumento = kCero;
}

// A sale code as a whole number (the back office's cCodVta).
std::optional<qint64> CodigoVenta(const QString& texto)
{
    // Accepts whole numbers from 1 to 2147483647, the top of a signed 32-bit integer. The rule
    // turns off decimals and thousands separators, and zero and below are refused after the read.
    // A double holds every number of that range exactly, so the cast loses nothing.
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.bMiles = false;
    regla.nMaximo = 2147483647.0;
    const std::optional<double> codigo = formato::LeerNumero(texto.trimmed(), regla);
    if (!codigo || *codigo <= 0)
        return std::nullopt;
    return static_cast<qint64>(*codigo);
}

} // namespace

QString TipoDocNotaConsumo(int cboTipoDocumento2)
{
    return TipoDocDeIndice(cboTipoDocumento2);
}

// ---------------------------------------------------------------- the document

std::optional<double> ObtenerMontoConsumido(qint64 cCodVta)
{
    clsConexion* logistica = ConexionServidor(Servidor::Logistica, true);
    if (!logistica)
        return std::nullopt;
    clsRecordset rs;
    // A failed query differs from one without rows: no rows means nothing on the back office and
    // the desk's own notes are still added, while a failure gives no amount at all.
    if (!DBAdmin().EjecutarConsulta(*logistica, kSqlNotasOficina, {cCodVta}, rs))
        return std::nullopt;
    return MontoConsumido(cCodVta, rs);
}

ConsultaServidor ConsultaDocumentoYNotasOficina(qint64 cCodVta, const std::optional<QString>& serieNota)
{
    QString columna;
    QVariantList valores;
    if (serieNota) {
        const ConsultaServidor maximo = ExpresionMaximoServidor(kDocNC, *serieNota);
        const ConsultaServidor otras = ExpresionMaximoServidor(kDocNC, *serieNota, Estado().psCaja);
        columna = QStringLiteral(", ") + maximo.sql + QStringLiteral(" AS nMaximoSerie, ") + otras.sql
                  + QStringLiteral(" AS nOtrasSerie");
        valores = maximo.valores + otras.valores;
    }
    // The values are positional and must follow the text: those of the series columns in the
    // select list, then the sale code for the notes subquery, then the same code for the last
    // WHERE.
    valores << cCodVta << cCodVta;
    // arg fills only %1, with an empty text when no series is given. The % signs of the LIKE
    // pattern have no digit after them and stay as they are.
    return {kSqlDocumentoYNotasOficina.arg(columna), valores};
}

std::optional<clsRecordset> LeerDocumentoYNotasOficina(qint64 cCodVta, const std::optional<QString>& serieNota)
{
    clsConexion* logistica = ConexionServidor(Servidor::Logistica, true);
    if (!logistica)
        return std::nullopt;
    const ConsultaServidor consulta = ConsultaDocumentoYNotasOficina(cCodVta, serieNota);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*logistica, consulta.sql, consulta.valores, rs))
        return std::nullopt;
    return rs;
}

std::optional<double> MontoConsumido(qint64 cCodVta, const clsRecordset& notasOficina)
{
    // Each note once, by its desk, series and number: one the desk has uploaded is
    // in both lists.
    std::map<std::tuple<QString, QString, qint64>, qint64> notas; // in cents
    const auto anotar = [&notas](const clsRecordset& rs) {
        for (int i = 0; i < rs.RecordCount(); ++i) {
            const QVariant caja = rs.Valor(i, QStringLiteral("cCajaCodi"));
            if (caja.isNull())
                continue; // a document without notes
            // Assigning by key replaces an entry instead of adding to it. If the back office has
            // note 15 at 40.00 and this desk has 15 at 40.00 and 16 at 25.50, the map holds 4000
            // and 2550 cents and the result is 65.50.
            notas[{NuloACadena(caja), NuloACadena(rs.Valor(i, QStringLiteral("cDocSerie"))),
                   EnteroCelda(rs.Valor(i, QStringLiteral("cDocCodigo")))}] =
                formato::Centimos(NumeroCelda(NuloACadena(rs.Valor(i, QStringLiteral("nMontoSoles")))));
        }
    };
    anotar(notasOficina);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlNotasLocales, {cCodVta, cCodVta}, rs))
        return std::nullopt;
    // Read second, so for a note in both lists this desk's amount is the one kept.
    anotar(rs);
    qint64 total = 0;
    for (const auto& [nota, centimos] : notas)
        total += centimos;
    return static_cast<double>(total) / 100.0;
}

bool CargarDocumentoNC(NotaConsumo& n, const DocumentoNC& d)
{
    // Forgetting comes first, so every early return below leaves the tab without a document
    // instead of with the previous one.
    OlvidarDocumento(n);
    const std::optional<qint64> cCodVta = CodigoVenta(d.NC_cCodVta);
    if (!cCodVta) {
        MsgInfo(QStringLiteral("El documento elegido no tiene un código de venta válido: ") + d.NC_cCodVta);
        return false;
    }
    clsConexion* logistica = ConexionServidor(Servidor::Logistica, true);
    if (!logistica)
        return false;
    clsRecordset rs;
    // The rows are not used afterwards; what stops the loading here is a failed read.
    if (!DBAdmin().EjecutarConsulta(*logistica, kSqlLineasDocumento, {*cCodVta}, rs))
        return false;
    const std::optional<double> consumido = ObtenerMontoConsumido(*cCodVta);
    if (!consumido) {
        MsgInfo(kMensajeConsumoIlegible);
        return false;
    }

    n.documento = d;
    // Set only once the reads have succeeded, because RevisarMontoNota takes it as proof that the
    // amount left is known.
    n.bDocumentoCargado = true;
    n.lblNroDocumentoNC = d.NC_NroDoc;
    n.lblClienteNC = d.NC_DscCliente;
    n.lblLocalNC = d.NC_DscLocal;
    n.txtMontoDocumento = Monto(d.NC_TotVta);
    // A total of 100.00 with 65.50 consumed leaves 34.50. The difference is not cut at zero: with
    // 120.00 consumed it is -20.00, and RevisarMontoNota then refuses even a note of 0.00.
    n.txtMontoPorConsumirDocumento = Monto(d.NC_TotVta - *consumido);
    // Only the first ten characters are parsed, so a time after the day is dropped. Text that is
    // no valid date is shown as it came.
    const QDate emision = QDate::fromString(d.NC_FecEmision.left(10), QStringLiteral("dd/MM/yyyy"));
    n.lblFecEmisionNC = emision.isValid() ? emision.toString(QStringLiteral("dd/MM/yyyy")) : d.NC_FecEmision;
    n.lblCreditoaNC = d.NC_DscTipoCredito;
    return true;
}

void LimpiarNotaConsumo(NotaConsumo& n)
{
    OlvidarDocumento(n);
    n.txtSolesNC = kCero;
    n.txtDolaresNC = kCero;
    n.gfax2.UnaFilaVacia();
}

// ---------------------------------------------------------------- the lines

void CalculaTotales2(NotaConsumo& n)
{
    const EstadoPrograma& e = Estado();
    const TotalesLineas t = TotalizarLineas(n.gfax2, e.pnIGV, NumeroCelda(e.psPorcServ));
    n.txtSolesNC = Monto(std::abs(t.nTotal));
    // The test avoids a division by zero. At a rate of 3.70, a total of 37.00 soles gives 10.00
    // dollars.
    if (e.pnTipoCambio != 0)
        n.txtDolaresNC = Monto(std::abs(t.nTotal / e.pnTipoCambio));
}

ResultadoCelda ValidarCeldaNota(NotaConsumo& n, int fila, int columna, const QString& texto)
{
    // The cell check is shared with other screens, so what is particular to the note goes in as
    // rules and a callback: the message for a code that is no number, the limit to active products
    // and the way its totals are recalculated.
    ReglasCelda reglas;
    reglas.sCodigoNoNumerico = kMensajeArticuloNoExiste;
    reglas.bSoloProductosActivos = true;
    return ValidarCelda(n.gfax2, fila, columna, texto, [&n] { CalculaTotales2(n); }, reglas);
}

void SalirDeFilaNota(NotaConsumo& n, int fila)
{
    // The totals are redone only when CompletarFila reports true.
    if (CompletarFila(n.gfax2, fila))
        CalculaTotales2(n);
}

bool ColumnaEditableNota(int columna)
{
    return columna == kColCatalogo || columna == kColCantidad || columna == kColSigno || columna == kColPorcentaje;
}

std::optional<std::vector<LineaVenta>> LineasDeNota(const NotaConsumo& n, QString* error)
{
    return LineasDeGrilla(n.gfax2, error);
}

bool NotaRequiereAutorizacion(const NotaConsumo& n)
{
    return GrillaConPorcentaje(n.gfax2);
}

// ---------------------------------------------------------------- checks

bool ValidaNotaConsumo(NotaConsumo& n)
{
    for (int i = 0; i < n.gfax2.Filas(); ++i) {
        // Only blank codes are caught here. On a fresh tab the single empty row fails at once,
        // gets "1" in its item column and ends the check.
        if (n.gfax2.Texto(i, kColCodigo).trimmed().isEmpty()) {
            n.gfax2.Escribir(i, kColItem, QString::number(i + 1));
            Mensaje(kMensajeFaltaArticulo);
            return false;
        }
    }
    return true;
}

bool RevisarMontoNota(const NotaConsumo& n)
{
    if (!n.bDocumentoCargado) {
        MsgInfo(kMensajeSinDocumentoNC);
        return false;
    }
    // Works on the stored texts, so CalculaTotales2 must have run after the last change, as
    // cmdGrabarNC_Click sees to. With 50.00 left, a note of 50.00 passes (5000 is not below 5000)
    // and one of 50.01 is refused.
    if (formato::Centimos(NumeroCelda(n.txtMontoPorConsumirDocumento)) < formato::Centimos(NumeroCelda(n.txtSolesNC))) {
        MsgInfo(MensajeConsumoExcedido(n.txtMontoPorConsumirDocumento));
        return false;
    }
    return true;
}

// There are three outcomes, so a caller must tell std::nullopt from false: an optional that holds
// false still counts as true in a plain condition.
std::optional<bool> ProductosNotaVigentes(NotaConsumo& n)
{
    const QString almacen = Estado().psAlmacen;
    for (int i = 0; i < n.gfax2.Filas(); ++i) {
        const qint64 codigo = Entero(NumeroCelda(n.gfax2.Texto(i, kColCodigo)));
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlProductoVigente, {almacen, codigo}, rs))
            return std::nullopt;
        // Exactly one row is required; any other count is reported as a product that does not
        // exist.
        const bool bExiste = rs.RecordCount() == 1;
        if (bExiste && NumeroCelda(NuloACadena(rs[QStringLiteral("cProdEstd")])) == 1
            && NumeroCelda(NuloACadena(rs[QStringLiteral("nActivo")])) == 1)
            continue;
        n.gfax2.Escribir(i, kColItem, QString::number(i + 1));
        Mensaje(QStringLiteral("Línea ") + QString::number(i + 1) + QStringLiteral(" (")
                + n.gfax2.Texto(i, kColDescripcion).trimmed() + QStringLiteral("): ")
                + (bExiste ? kMensajeProductoInactivo : kMensajeArticuloNoExiste));
        return false;
    }
    return true;
}

QStringList ConsultasLocalesNotaConsumo()
{
    // These are the same constants the functions above run, placeholders included, so a plan
    // checked on them is that of the real query.
    return {kSqlNotasLocales, kSqlProductoVigente};
}

} // namespace teskpos
