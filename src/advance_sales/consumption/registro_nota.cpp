/*
 * Records a consumption note against an advance sale document and reads back the product lines of
 * a recorded one. RegistrarNotaConsumo checks the tab, asks for authorisation and prepares the
 * ticket data before any transaction opens. Grabar then does the checks against the back office
 * and all the writes inside one local transaction, handing its results back through the Grabacion
 * and the ticket data it was given. Those results reach the caller and the printer only after the
 * commit, so a note that failed leaves nothing to deliver.
 */
#include "advance_sales/consumption/registro_nota.h"

#include <cmath>

#include "advance_sales/consumption/ticket_nota.h"
#include "advance_sales/entrega_ticket.h"
#include "advance_sales/payments/liquidados_caja.h"
#include "core/clsDBAdmin.h"
#include "core/conciliacion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/numeracion_documentos.h"
#include "core/programa.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/tickets_pendientes.h"
#include "core/transaccion_local.h"
#include "core/valores.h"
#include "sales/comun/datos_venta.h"

namespace teskpos {

// Expects the kind, series and number already joined, as Grabar builds them.
QString MensajeDocumentoNCAnulado(const QString& sDocumento)
{
    return QStringLiteral("El documento ") + sDocumento
           + QStringLiteral(" está anulado: no se puede registrar una nota de consumo sobre él.");
}

QString MensajeDocumentoNCLiquidado(const QString& sDocumento)
{
    return QStringLiteral("El documento ") + sDocumento
           + QStringLiteral(" ya fue liquidado: no se puede registrar una nota de consumo sobre él.");
}

QString MensajeDocumentoNCInexistente(const QString& cCodVta)
{
    // Takes the sale code because, with no row found, there is no series or number to name the
    // document by.
    return QStringLiteral("La central no tiene el documento de código ") + cCodVta
           + QStringLiteral(": no se puede registrar una nota de consumo sobre él.");
}

namespace {

// The maximum runs over all parallel operations, not just notes, so every kind draws its code from
// the same sequence.
const QString kSqlMaximoParalela = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela");
// The thirteen placeholders are bound by position in Grabar, so a column added here must be added
// there at the same place. Kind, currency, state and upload flag are fixed in the text, and so are
// the cash and change columns, all zero.
const QString kSqlNota = QStringLiteral(
    " INSERT INTO OPERACIONPARALELA (cOperCode, cOperTipo, dOperFech, nTarjNumb,"
    " nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa,"
    " cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOpercodeRela, "
    " nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo ) "
    " VALUES"
    " (?, 21, ?, ?, 0, ?, ?, 0, 0, ?, '1', ?, '0', ?, ?, ? ,0 ,0,?,?,?)");
// The LEFT JOIN keeps a line whose product row is gone. Warehouse and product code are both needed
// in the join, or a product present in several warehouses would repeat the line.
const QString kSqlLineasRegistradas = QStringLiteral(
    " SELECT O.nProdCant, O.nProdPrecUnit, O.nDscto, P.sProdDescCrta"
    " FROM OperacionParalelaProducto O LEFT JOIN Producto P"
    " ON O.cProdCode = P.cProdCode AND O.cAlmaCode = P.cAlmaCode"
    " WHERE O.cOperCode = ? ORDER BY O.nItem");
const QString kSqlLineaNota = QStringLiteral(
    " INSERT INTO OPERACIONPARALELAPRODUCTO (cAlmaCode, cOperCode, cProdCode, nProdCant,"
    " nProdPrecUnit, nDscto, nServicio)"
    " VALUES"
    " (?, ?, ?, ?, ?, ?,?)");

// Text columns are written as '' rather than Null, trimmed.
constexpr auto Texto = &TextoColumnaRecortado;

// What the transaction settled.
struct Grabacion {
    // Ties together the note's row, its product lines and the mark of the pending ticket.
    qint64 nOperCode = 0;
    NumeroDocumento documento;
    QString sTicket;
};

// Everything the note writes, inside the caller's transaction. False at the first
// failure (its message has been shown).
bool Grabar(NotaConsumo& n, qint64 cCodVta, const std::vector<LineaVenta>& lineas, const QString& sFecha,
            DatosTicketNota& ticket, Grabacion& g)
{
    const EstadoPrograma& e = Estado();
    clsDBAdmin& db = DBAdmin();
    // Read once, so the amount checked against what the document has left is the same amount
    // written to the row.
    const double total = NumeroCelda(n.txtSolesNC);

    // The document as the back office holds it now: live and not liquidated (a tab
    // kept open across a void or a liquidation is refused here). A LIQPAD of this
    // desk whose mark is still owed counts as liquidated.
    // With it, the highest note of the desk's series another desk holds there.
    const std::optional<QString> serie = SerieDelTipo(kDocNC, e.psCaja);
    if (!serie)
        return false;
    // One read brings the document and the two series maxima that NumerarDocumento needs further
    // down. No value means the read failed, while an empty recordset means the document does not
    // exist; only the second gets a message here.
    const std::optional<clsRecordset> oficina = LeerDocumentoYNotasOficina(cCodVta, serie);
    if (!oficina)
        return false;
    const clsRecordset& rs = *oficina;
    if (rs.Vacio()) {
        MsgInfo(MensajeDocumentoNCInexistente(QString::number(cCodVta)));
        return false;
    }
    // Kind "01" with series 005 and number 000001 gives "FADE 005-000001"; any other kind gets
    // BADE.
    const QString sDocumento = (NuloACadena(rs[QStringLiteral("TipoDoc")]) == QLatin1String("01") ? QStringLiteral("FADE ")
                                                                                                  : QStringLiteral("BADE "))
                               + NuloACadena(rs[QStringLiteral("cSerieDoc")]) + QLatin1Char('-')
                               + NuloACadena(rs[QStringLiteral("NroDoc")]);
    // Tested before the liquidation, so a document that is both void and liquidated is reported as
    // void.
    if (NumeroCelda(NuloACadena(rs[QStringLiteral("bAnulado")])) != 0) {
        MsgInfo(MensajeDocumentoNCAnulado(sDocumento));
        return false;
    }
    bool bLiquidado = NumeroCelda(NuloACadena(rs[QStringLiteral("bLiquidado")])) != 0;
    // The desk is asked only when the back office does not already show the liquidation. A failed
    // query refuses the note rather than counting as not liquidated.
    if (!bLiquidado) {
        const std::optional<bool> enLaCaja = LiquidadoEnLaCaja(cCodVta);
        if (!enLaCaja)
            return false;
        bLiquidado = *enLaCaja;
    }
    if (bLiquidado) {
        MsgInfo(MensajeDocumentoNCLiquidado(sDocumento));
        return false;
    }

    // What the document has left now: never more than that is consumed.
    const std::optional<double> consumido = MontoConsumido(cCodVta, rs);
    if (!consumido) {
        MsgInfo(kMensajeConsumoIlegible);
        return false;
    }
    // With a document of 100.00 and 60.00 consumed, 40.00 is left: a note of 40.00 passes and one
    // of 40.01 is refused.
    const double restante = n.documento.NC_TotVta - *consumido;
    // Written to the tab before the comparison, so after a refusal the cashier sees the current
    // figure. It is not part of the transaction and stays after a rollback.
    n.txtMontoPorConsumirDocumento = Monto(restante);
    // Compared in cents because the subtraction can leave a binary residue: 0.3 - 0.1 falls just
    // under 0.2 and would refuse a note that takes exactly what is left.
    if (formato::Centimos(restante) < formato::Centimos(total)) {
        MsgInfo(MensajeConsumoExcedido(n.txtMontoPorConsumirDocumento));
        return false;
    }
    // No value (the check could not be made) and false (a product is not active) both stop the
    // note.
    const std::optional<bool> vigentes = ProductosNotaVigentes(n);
    if (!vigentes || !*vigentes)
        return false;

    clsRecordset maximo;
    if (!db.EjecutarConsulta(CnnLocal(), kSqlMaximoParalela, maximo))
        return false;
    // A largest code of 4711 gives 4712, and a table without rows gives 1.
    g.nOperCode = (maximo.Vacio() ? 0 : EnteroCelda(maximo[QStringLiteral("maximo")])) + 1;

    // All the refusals of the document, the amount and the products come before this call, so a
    // refused note never asks for a number. The operation code must be known by now because it is
    // passed along.
    const std::optional<NumeroDocumento> documento =
        NumerarDocumento(kDocNC, e.psCaja, EnteroCelda(rs[QStringLiteral("nMaximoSerie")]), g.nOperCode, e.psUsuario,
                         EnteroCelda(rs[QStringLiteral("nOtrasSerie")]));
    if (!documento)
        return false;
    g.documento = *documento;

    if (!db.EjecutarSentencia(CnnLocal(), kSqlNota,
                              {g.nOperCode, Texto(sFecha), Texto(NormalizarTarjeta(n.documento.NC_cClienteCode)), total,
                               NumeroCelda(n.txtDolaresNC), kGlosaNotaConsumo, Texto(e.psCaja), Texto(e.psTurno),
                               Texto(e.psUsuario), cCodVta, Texto(g.documento.sSerie), g.documento.nNumero,
                               kDocNC},
                              true))
        return false;
    // A percentage, not an amount: a line marked "SI" stores it as it is, the others store 0.
    const double servicio = NumeroCelda(e.psPorcServ);
    // The grid row and the entry of lineas are paired by index alone. LineasDeNota must therefore
    // give one entry per row in grid order, and the grid must not change between that call and
    // this loop.
    for (int i = 0; i < n.gfax2.Filas(); ++i) {
        const LineaVenta& l = lineas[static_cast<size_t>(i)];
        // Quantity and price come from the grid, product code and percentage from the parsed line.
        // The quantity is stored without its sign.
        if (!db.EjecutarSentencia(CnnLocal(), kSqlLineaNota,
                                  {Texto(e.psAlmacen), g.nOperCode, l.nProdCode,
                                   std::abs(NumeroCelda(n.gfax2.Texto(i, kColCantidad))),
                                   NumeroCelda(n.gfax2.Texto(i, kColPrecio)), l.nPorcentaje,
                                   n.gfax2.Texto(i, kColServicio).trimmed() == QLatin1String("SI") ? servicio : 0.0},
                                  true))
            return false;
    }

    // DatosTicket filled in everything else; these fields had to wait for the number. All of them
    // must be set before the text and the JSON are made, since both are built from this same
    // structure.
    ticket.sSerie = g.documento.sSerie;
    ticket.nNumero = g.documento.nNumero;
    ticket.cierre.sCorrelativo = SiguienteCorrelativo(2);
    ticket.cierre.momento = MomentoTicketFull();
    ticket.cierre.idioma = IdiomaTicketFull();
    g.sTicket = TextoTicketNota(ticket);
    TicketPendiente marca{kOrigenParalela, g.nOperCode, g.documento.sTipoDoc, g.documento.sSerie, g.documento.nNumero,
                          sFecha};
    // The class tells which registered functions rebuild the ticket from the saved data, see
    // RegistrarTicketNotaGuardado.
    marca.cClase = kClaseTicketNota;
    marca.datos = JsonTicketNota(ticket);
    // The mark is written in the same transaction as the note, so neither is committed without the
    // other.
    return MarcarTicketPendiente(marca);
}

// The ticket's data but for the number, the correlative and the clock.
DatosTicketNota DatosTicket(const NotaConsumo& n, const std::vector<LineaVenta>& lineas, const AccesoSupervisor& acceso)
{
    const EstadoPrograma& e = Estado();
    DatosTicketNota t;
    t.sTarjeta = NormalizarTarjeta(n.documento.NC_cClienteCode);
    t.sNombre = n.documento.NC_DscCliente;
    t.sRuc = n.documento.NC_NroRuc;
    // A RUC of blanks counts as none, the same test TextoTicketNota uses to choose the customer
    // block.
    t.sSerieImpresora = t.sRuc.trimmed().isEmpty() ? e.psSerieImpresora2 : e.psSerieImpresora1;
    for (int i = 0; i < n.gfax2.Filas(); ++i) {
        const LineaVenta& l = lineas[static_cast<size_t>(i)];
        t.lineas.push_back({l.sDescripcion, NumeroCelda(n.gfax2.Texto(i, kColCantidad)),
                            NumeroCelda(n.gfax2.Texto(i, kColPrecio)), l.nPorcentaje});
    }
    t.nTotal = NumeroCelda(n.txtSolesNC);
    // The grant is copied while it still holds; the caller's object is cleared when
    // RegistrarNotaConsumo returns.
    t.cierre.bAcceso = acceso.bAcceso;
    t.cierre.sSupervisor = acceso.txtsupervisor;
    t.cierre.sUsuario = e.psUsuario;
    t.cierre.sCaja = e.psCaja;
    t.cierre.sTurno = e.psTurno;
    t.cierre.sVersion = VersionPrograma();
    return t;
}

} // namespace

// Every exit before the commit returns the default result, so the caller tells success by
// bGrabada. The checks of the tab come before the supervisor is asked, so nobody authorises a note
// that its lines already rule out.
ResultadoNotaConsumo RegistrarNotaConsumo(NotaConsumo& n, AccesoSupervisor& acceso, QWidget* padre)
{
    ResultadoNotaConsumo r;
    // A supervisor's grant serves one note.
    struct FinAcceso {
        AccesoSupervisor& acceso;
        // Done in a destructor because the function has many early returns, and each of them must
        // clear the caller's grant.
        ~FinAcceso()
        {
            acceso.bAcceso = false;
            acceso.txtsupervisor.clear();
        }
    } finAcceso{acceso};
    // Numbers above the back office's before one is handed out, on an open turn;
    // then nothing else changes the desk until the note ends.
    const GrabacionEnCurso grabacion;
    if (!grabacion.CajaAbierta())
        return r;

    // The note records what its lines come to now.
    CalculaTotales2(n);
    if (!n.bDocumentoCargado) {
        MsgInfo(kMensajeSinDocumentoNC);
        return r;
    }
    // The code is held as text on the tab. Text that is no number, zero and negatives all yield no
    // value and are answered as a note without a document.
    const std::optional<qint64> cCodVta = [&]() -> std::optional<qint64> {
        const std::optional<double> codigo = formato::CDoble(n.documento.NC_cCodVta.trimmed());
        if (!codigo || *codigo <= 0)
            return std::nullopt;
        return Entero(*codigo);
    }();
    if (!cCodVta) {
        MsgInfo(kMensajeSinDocumentoNC);
        return r;
    }
    QString error;
    // No value means a line could not be read, with the reason in error; an empty list is a valid
    // reading with nothing to record and gets its own message.
    const std::optional<std::vector<LineaVenta>> lineas = LineasDeNota(n, &error);
    if (!lineas) {
        Mensaje(error);
        return r;
    }
    if (lineas->empty()) {
        Mensaje(kMensajeFaltaArticulo);
        return r;
    }
    // The dialog opens only if the note needs it, and before the transaction, so no open
    // transaction waits for a person.
    if (NotaRequiereAutorizacion(n) && !SolicitarAutorizacion(acceso, padre))
        return r;

    // Taken once, so the row, the pending ticket and the result carry the same date. The time
    // printed on the ticket is read separately, in Grabar.
    const QString sFecha = FechaHoraActual();
    CargarCabeceraImpresion();
    DatosTicketNota ticket = DatosTicket(n, *lineas, acceso);

    Grabacion g;
    {
        // The inner block ends the transaction object before anything is printed.
        TransaccionLocal transaccion(QStringLiteral("grabación de la nota de consumo"));
        // The order of the chain matters: begin, write, confirm, stopping at the first that fails.
        // Leaving the block without a confirmed commit undoes what Grabar wrote.
        if (!transaccion.IniciarEnTurno(Estado().psTurno) || !Grabar(n, *cCodVta, *lineas, sFecha, ticket, g)
            || !transaccion.Confirmar())
            return r;
    }

    // From here on the note exists, whatever the printer does; a printing failure shows only in
    // r.impresion.
    r.bGrabada = true;
    r.nOperCode = g.nOperCode;
    r.sSerie = g.documento.sSerie;
    r.nNumero = g.documento.nNumero;
    // If 15 was generated and the note was stored as 18, this is true.
    r.bNumeroCorregido = g.documento.nNumero != g.documento.nGenerado;
    r.sFecha = sFecha;
    r.sTicket = g.sTicket;
    // The ticket goes to the printer before the numbering message keeps the cashier.
    r.impresion = EntregarTicketParalelo(QStringLiteral("N/C"), r.sTicket, r.nOperCode, r.sSerie, r.nNumero);
    AnunciarCorreccionNumero(g.documento);
    // Emptied even if the ticket did not print, because the note is stored and leaving it on the
    // tab would invite recording it twice.
    LimpiarNotaConsumo(n);
    return r;
}

std::optional<std::vector<LineaTicketNota>> LineasNotaRegistrada(qint64 cOperCode)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLineasRegistradas, {cOperCode}, rs))
        return std::nullopt;
    // An operation without lines gives an empty vector, which differs from the missing value of a
    // failed query.
    std::vector<LineaTicketNota> lineas;
    // Nulls become text first, as the join can leave the description null. The percentage keeps
    // its sign, which LineasProductoParalelo needs to tell a discount from a surcharge.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        lineas.push_back({NuloACadena(rs[QStringLiteral("sProdDescCrta")]),
                          formato::Redondear(NumeroCelda(NuloACadena(rs[QStringLiteral("nProdCant")])), 0),
                          NumeroCelda(NuloACadena(rs[QStringLiteral("nProdPrecUnit")])),
                          NumeroCelda(NuloACadena(rs[QStringLiteral("nDscto")]))});
    return lineas;
}

} // namespace teskpos
