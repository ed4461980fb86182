/*
 * Loads an advance document with its payments and balances from the Logistica server, works out
 * what the payment fields show, and checks a payment before it is recorded. A load starts at
 * CargarPagos_DesdeLiq or, for a document already read, at CargarPagos, which adds the desk's owed
 * payments and ends in Carga, where the display texts are made. ElegirFormaPago, ElegirBanco and
 * ValidaPago query nothing: the deposit figures from LeerDatosDeposito must be obtained first and
 * passed in. The document and payment readers return std::nullopt on failure, kept apart from an
 * empty answer.
 */
#include "advance_sales/payments/pagos_cuenta.h"

#include <QDateTime>
#include <cmath>

#include "advance_sales/invoicing/detraccion.h"
#include "advance_sales/payments/registro_pago.h"
#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "sales/comun/numeros_venta.h"
#include "sales/full/registro_full.h"

namespace teskpos {

using formato::Centimos;

namespace {

// A payment's form of payment and its annex (card type, certificate number or
// bank) as the grid names them, from the columns of its row P.
const QString kSqlDescripcionesPago = QStringLiteral(
    " (SELECT vDscTipoPago FROM tipoformapago WHERE cCodTipoPago = P.FormaPago) AS FormaPagoDsc,"
    " CASE P.FormaPago WHEN '02' THEN (SELECT descrip FROM tipo_tarjeta WHERE cod_tar = P.IdTarjeta)"
    "                  WHEN '03' THEN P.NroCertificadoRetencion"
    "                  WHEN '04' THEN (SELECT vDscBanco FROM banco WHERE cCodBanco = P.IdBanco)"
    "                  ELSE '' END AS DocFormaPago");
// The live payments of a document, in the order of their item number.
const QString kSqlPagosDocumento = QStringLiteral("SELECT P.cSerieDocPago, P.NroDocPago, P.FechaPago,")
                                   + kSqlDescripcionesPago
                                   + QStringLiteral(
                                       ", P.Monto, CASE P.Moneda WHEN 'N' THEN 'Soles' ELSE 'Dolares' END AS Moneda,"
                                       " P.IdTarjeta, P.IdBanco, P.NroCtaBancaria, P.NroOperacion,"
                                       " P.NroCertificadoRetencion, P.NroDepositoDetraccion, P.cClieCode, P.idLocal,"
                                       " P.cCajaCodi, P.cOperCode, P.IDPAGO"
                                       " FROM pagos P WHERE P.TipoDoc = ? AND P.cSerieDoc = ? AND P.NroDoc = ?"
                                       " AND P.FechaAnulacion IS NULL ORDER BY P.NroItem, P.IDPAGO");
// The same texts for a payment the back office does not hold yet, from its codes.
const QString kSqlDescripcionesPagoAdeudado =
    QStringLiteral("SELECT") + kSqlDescripcionesPago
    + QStringLiteral(" FROM (VALUES (CAST(? AS varchar), CAST(? AS varchar), CAST(? AS varchar), CAST(? AS varchar)))"
                     " AS P(FormaPago, IdTarjeta, NroCertificadoRetencion, IdBanco)");
// One document by kind, series and number, with its balances now.
const QString kSqlDocumento = QStringLiteral("SELECT * FROM usp_sel_ListadoDocumentosPendientesPago_AUT(?, ?, ?)");
// The row is found by series and number alone, with no document kind, so a caller must already
// know that it holds a factura.
const QString kSqlDetraccion = QStringLiteral(
    "SELECT MontoDetracc, Estado FROM Detraccion WHERE SerieDoc = ? AND NroDoc = ?");
// The condition on Estado keeps a detraction already marked 'C' from being overwritten: a second
// marking changes no row, which MarcarDetraccionPagada reads as nothing pending.
const QString kSqlMarcarDetraccion = QStringLiteral(
    "UPDATE Detraccion SET Estado = 'C', Observaciones = ? WHERE SerieDoc = ? AND NroDoc = ? AND Estado = 'P'");

// A date as the tab and the pickers show it.
QString Dia(const QVariant& valor)
{
    const QDateTime momento = valor.toDateTime();
    // A value that does not read as a date is shown as its own text instead of an invalid date.
    if (momento.isValid())
        return momento.toString(QStringLiteral("dd/MM/yyyy"));
    return NuloACadena(valor);
}

// What the amount boxes accept: a sign, group commas and decimals.
formato::ReglaNumero ReglaMonto()
{
    formato::ReglaNumero regla;
    // With the sign accepted, "-5" reads as a number, so ValidaPago refuses it for not being above
    // zero rather than for not being numeric.
    regla.bNegativo = true;
    return regla;
}

} // namespace

bool FormaPagoConocida(const QString& c)
{
    // The match is exact, so a padded "01 " is not a known form; ValidaPago trims the code before
    // it asks.
    return c == kFormaEfectivo || c == kFormaTarjeta || c == kFormaRetencion || c == kFormaDeposito;
}

QString TipoDocDeTexto(const QString& texto)
{
    if (texto == kFADE)
        return QStringLiteral("01");
    if (texto == kBADE)
        return QStringLiteral("02");
    return {};
}

QString TextoDeTipoDoc(const QString& tipoDoc)
{
    // Trimmed because the code may arrive padded: "01 " still gives FADE.
    if (tipoDoc.trimmed() == QLatin1String("01"))
        return kFADE;
    if (tipoDoc.trimmed() == QLatin1String("02"))
        return kBADE;
    return {};
}

ListasPagos LeerListasPagos()
{
    ListasPagos l;
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return l;
    // Appends each row to the given list as code (first column) and text (second column), so the
    // statements below must select them in that order.
    const auto leer = [cnn](const QString& sql, std::vector<OpcionLista>& lista) {
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(*cnn, sql, rs))
            return false;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            lista.push_back({NuloACadena(rs.Campo(0)), NuloACadena(rs.Campo(1))});
        return true;
    };
    // The && chain stops at the first query that fails: if the banks cannot be read, the card
    // types are not asked for, and the forms already read are kept.
    leer(QStringLiteral("select cCodTipoPago,vDscTipoPago from tipoformapago order by vDscTipoPago"), l.formas)
        && leer(QStringLiteral("select cCodBanco,vDscBanco from banco order by vDscBanco"), l.bancos)
        && leer(QStringLiteral("select cod_tar,descrip from tipo_tarjeta order by descrip"), l.tarjetas);
    return l;
}

QStringList ColumnasPagos()
{
    // The order here must match the array in CeldaPago, which finds a cell by position alone;
    // "Estado" has to stay at index 7, the value of kColumnaEstadoPago.
    return {QStringLiteral("Serie PADE"),
            QStringLiteral("Nro PADE"),
            QStringLiteral("Fecha Pago"),
            QStringLiteral("Forma Pago"),
            QStringLiteral("Anx"),
            QStringLiteral("Monto"),
            QStringLiteral("Moneda"),
            QStringLiteral("Estado"),
            QStringLiteral("IdTarjeta"),
            QStringLiteral("IdBanco"),
            QStringLiteral("NroCtaBancaria"),
            QStringLiteral("NroOperacion"),
            QStringLiteral("NroCertificadoRetencion"),
            QStringLiteral("NroDepositoDetraccion"),
            QStringLiteral("cClieCode"),
            QStringLiteral("IdLocal")};
}

QString CeldaPago(const FilaPago& f, int columna)
{
    // This text is not stored in the row but derived from the flag. It needs a local of its own
    // because the array below holds pointers, and it lives until the returned copy has been made.
    const QString estado = f.bPendienteOficina ? kEstadoPagoPendiente : QString();
    const QString* celdas[] = {&f.cSerieDocPago, &f.NroDocPago, &f.fechapago, &f.FormaPagoDsc, &f.DocFormaPago,
                               &f.monto, &f.moneda, &estado, &f.IdTarjeta, &f.IdBanco, &f.NroCtaBancaria,
                               &f.NroOperacion, &f.NroCertificadoRetencion, &f.NroDepositoDetraccion, &f.cClieCode,
                               &f.IdLocal};
    // The bound comes from the array itself, so a column number outside 0 to 15 gives an empty
    // text instead of reading past the end.
    if (columna < 0 || columna >= static_cast<int>(std::size(celdas)))
        return {};
    return *celdas[columna];
}

double LeerMontoCampo(const QVariant& valor)
{
    return NumeroCelda(NuloACadena(valor));
}

bool MostrarAvisoDetraccion(const QString& tipoDoc, const QString& lblSaldoSoles,
                            std::optional<bool> tieneDetraccionPendiente)
{
    // A lookup that failed counts here as no pending detraction, so the notice is not shown on a
    // guess.
    if (tipoDoc.trimmed() != QLatin1String("01") || !tieneDetraccionPendiente.value_or(false))
        return false;
    // Compared in whole cents, so a tiny binary remainder in the number does not count as a
    // balance.
    return Centimos(NumeroCelda(lblSaldoSoles)) == 0;
}

std::optional<std::vector<FilaPago>> LeerPagosDocumento(const QString& tipoDoc, const QString& serieDoc,
                                                         const QString& nroDoc)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlPagosDocumento, {tipoDoc, serieDoc, nroDoc}, rs))
        return std::nullopt;
    std::vector<FilaPago> filas;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        // Captures the recordset by reference, so each call reads the row the loop stands on at
        // that moment.
        const auto texto = [&rs](const char* nombre) { return NuloACadena(rs[QString::fromLatin1(nombre)]); };
        FilaPago f;
        f.cSerieDocPago = texto("cSerieDocPago");
        f.NroDocPago = texto("NroDocPago");
        f.fechapago = Dia(rs[QStringLiteral("FechaPago")]);
        f.FormaPagoDsc = texto("FormaPagoDsc");
        f.DocFormaPago = texto("DocFormaPago");
        f.monto = Monto(LeerMontoCampo(rs[QStringLiteral("Monto")]));
        f.moneda = texto("Moneda");
        f.IdTarjeta = texto("IdTarjeta");
        f.IdBanco = texto("IdBanco");
        f.NroCtaBancaria = texto("NroCtaBancaria");
        f.NroOperacion = texto("NroOperacion");
        f.NroCertificadoRetencion = texto("NroCertificadoRetencion");
        f.NroDepositoDetraccion = texto("NroDepositoDetraccion");
        f.cClieCode = texto("cClieCode");
        f.IdLocal = texto("idLocal");
        // The flag bPendienteOficina keeps its default of false, because a row read from the back
        // office is by definition one it has received.
        f.cCajaCodi = texto("cCajaCodi").trimmed();
        f.cOperCode = rs[QStringLiteral("cOperCode")].toLongLong();
        f.IDPAGO = rs[QStringLiteral("IDPAGO")].toLongLong();
        filas.push_back(f);
    }
    // An empty vector means that the document has no live payments, which is a valid answer and
    // not a failure.
    return filas;
}

std::optional<DetraccionDocumento> ObtenerMontoDetraccion(const QString& serieDoc, const QString& nroDoc)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlDetraccion, {serieDoc.trimmed(), nroDoc.trimmed()}, rs))
        return std::nullopt;
    DetraccionDocumento d;
    // No row is an answer too: bExiste stays false, so the callers can tell a factura without
    // detraction from a failed query.
    if (rs.Vacio())
        return d;
    d.bExiste = true;
    d.MontoDetracc = LeerMontoCampo(rs[QStringLiteral("MontoDetracc")]);
    d.Estado = NuloACadena(rs[QStringLiteral("Estado")]);
    return d;
}

std::optional<bool> TieneDetraccionPendiente(const QString& serieDoc, const QString& nroDoc)
{
    const std::optional<DetraccionDocumento> d = ObtenerMontoDetraccion(serieDoc, nroDoc);
    if (!d)
        return std::nullopt;
    // A missing row and a state other than 'P' both give false; only a failed query leaves the
    // answer open.
    return d->bExiste && d->Estado == QLatin1String("P");
}

DatosDeposito LeerDatosDeposito(const QString& tipoDoc, const QString& serieDoc, const QString& nroDoc)
{
    DatosDeposito d;
    bool bLeida = false;
    const QString cuenta = ObtenerCuentaDetraccion(&bLeida);
    // The flag separates a failed lookup from an account that was read: without it, a failure
    // would look like an empty account number.
    if (bLeida)
        d.cuenta = cuenta;
    // Only a factura owes a detraction (a boleta may share its series and number).
    if (tipoDoc.trimmed() != QLatin1String("01"))
        d.monto = 0.0;
    else if (const std::optional<DetraccionDocumento> det = ObtenerMontoDetraccion(serieDoc, nroDoc))
        d.monto = det->bExiste && det->Estado == QLatin1String("P") ? det->MontoDetracc : 0.0;
    // When the detraction query failed, monto is still std::nullopt here, while 0 means that
    // nothing is owed. TextoMontoDeposito turns the first into an empty box.
    return d;
}

namespace {

// Turns a document and its payments into the texts of the tab. The balances must already be net of
// the desk's owed payments, because the texts and the detraction notice are taken from them as
// they stand.
CargaPagos Carga(const DocumentoPago& d, std::vector<FilaPago> pagos)
{
    CargaPagos c;
    c.documento = d;
    c.pagos = std::move(pagos);
    c.lblNroDocumento2 = d.P_NroDoc;
    c.lblMoneda = d.P_Moneda;
    c.lblSaldoSoles = Monto(d.P_MontoRestante);
    c.lblSaldoDolares = Monto(d.P_MontoRestanteUSD);
    c.cboTipoDocumento1 = TextoDeTipoDoc(d.P_TipoDoc);
    if (d.P_TipoDoc.trimmed() == QLatin1String("01")) {
        // Asked only for a factura paid in full: the notice needs nothing else.
        if (Centimos(NumeroCelda(c.lblSaldoSoles)) == 0)
            c.bAvisoDetraccion = MostrarAvisoDetraccion(d.P_TipoDoc, c.lblSaldoSoles,
                                                        TieneDetraccionPendiente(d.P_cSerieDoc, d.P_NroDoc));
    }
    return c;
}

} // namespace

std::optional<CargaPagos> CargarPagos(const DocumentoPago& documento)
{
    std::optional<std::vector<FilaPago>> pagos =
        LeerPagosDocumento(documento.P_TipoDoc, documento.P_cSerieDoc, documento.P_NroDoc);
    if (!pagos)
        return std::nullopt;
    // This desk's payments that the back office has not received yet count in what
    // is left, as the recording counts them.
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    const std::optional<std::vector<PagoAdeudado>> adeudados =
        PagosAdeudados(*cnn, documento.P_TipoDoc, documento.P_cSerieDoc, documento.P_NroDoc);
    // The load is given up rather than shown without these payments: the balance would look too
    // high, and ValidaPago could accept more than is left.
    if (!adeudados)
        return std::nullopt;
    // Listed after the back office's, so that what is listed adds up to the balance.
    for (const PagoAdeudado& p : *adeudados) {
        // A copy, because the owed payments are still needed unchanged for the subtraction after
        // the loop.
        FilaPago fila = p.fila;
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(*cnn, kSqlDescripcionesPagoAdeudado,
                                        {p.sFormaPago, fila.IdTarjeta, fila.NroCertificadoRetencion, fila.IdBanco}, rs))
            return std::nullopt;
        // There is no check for an empty result: the statement selects from a single VALUES row,
        // so a query that succeeds returns exactly one row, even when a code matches nothing.
        fila.FormaPagoDsc = NuloACadena(rs[QStringLiteral("FormaPagoDsc")]);
        fila.DocFormaPago = NuloACadena(rs[QStringLiteral("DocFormaPago")]);
        pagos->push_back(std::move(fila));
    }
    // Works on a copy, so the caller's document keeps the balances it was read with.
    DocumentoPago d = documento;
    const SaldoDocumento saldo = DescontarPagos({d.P_MontoRestante, d.P_MontoRestanteUSD}, *adeudados);
    d.P_MontoRestante = saldo.soles;
    d.P_MontoRestanteUSD = saldo.dolares;
    return Carga(d, std::move(*pagos));
}

ConsultaServidor ConsultaDocumentoPago(const QString& tipoDoc, const QString& serieDoc, const QString& nroDoc)
{
    // The values are trimmed here, so padded keys from a caller still match the text the server
    // function compares.
    return {kSqlDocumento, {tipoDoc.trimmed(), serieDoc.trimmed(), nroDoc.trimmed()}};
}

std::optional<CargaPagos> CargarPagos_DesdeLiq(const QString& tipoDoc, const QString& serieDoc, const QString& nroDoc)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    const ConsultaServidor consulta = ConsultaDocumentoPago(tipoDoc, serieDoc, nroDoc);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, consulta.sql, consulta.valores, rs))
        return std::nullopt;
    // A document that is not found ends in std::nullopt just like a failed query, but only this
    // case shows its own message here.
    if (rs.Vacio()) {
        Dialogos().Mensaje(kMensajeDocumentoNoExiste, IconoMensaje::Informacion, QStringLiteral("Mensaje"));
        return std::nullopt;
    }
    const auto texto = [&rs](const char* nombre) { return NuloACadena(rs[QString::fromLatin1(nombre)]); };
    DocumentoPago d;
    d.P_TipoDoc = texto("TipoDoc");
    d.P_cSerieDoc = texto("cSerieDoc");
    d.P_NroDoc = texto("NroDoc");
    d.P_FechaEmision = Dia(rs[QStringLiteral("fechaemision")]);
    d.P_DscCliente = texto("DscCliente");
    d.P_cClienteCode = texto("cClienteCode");
    d.P_IdLocal = texto("idLocal");
    d.P_Moneda = texto("Moneda");
    d.P_TotVta = LeerMontoCampo(rs[QStringLiteral("TotVta")]);
    d.P_TotVtaUSD = LeerMontoCampo(rs[QStringLiteral("TotVtaUSD")]);
    d.P_MontoRestante = LeerMontoCampo(rs[QStringLiteral("MontoRestante")]);
    d.P_MontoRestanteUSD = LeerMontoCampo(rs[QStringLiteral("MontoRestanteUSD")]);
    // Goes through the same path as a document from the picker, so the owed payments are listed
    // and subtracted in one place only.
    return CargarPagos(d);
}

// ---------------------------------------------------------------- forms of payment

QString TextoMontoDeposito(const std::optional<double>& monto)
{
    return monto ? formato::NumeroATexto(*monto) : QString();
}

std::optional<EfectoFormaPago> ElegirFormaPago(const QString& codigo, const QString& banco,
                                               const DatosDeposito& deposito)
{
    if (!FormaPagoConocida(codigo))
        return std::nullopt;
    EfectoFormaPago e;
    CamposFormaPago c;
    // Every form but the deposit takes this branch. It empties the account and both amounts and
    // unlocks the amount, so that a detraction figure filled in earlier does not stay behind under
    // cash, card or certificate.
    if (codigo != kFormaDeposito) {
        c.bTarjeta = codigo == kFormaTarjeta;
        c.bCertificado = codigo == kFormaRetencion;
        e.campos = c;
        // An empty QString clears the box, whereas leaving the member unset would keep its old
        // text.
        e.txtNroCuenta = QString();
        e.txtMontoSoles = QString();
        e.txtMontoDolares = QString();
        e.bMontoBloqueado = false;
        return e;
    }
    const bool bDetraccion = banco == kBancoDetraccion;
    c.bBanco = true;
    c.bCuenta = true;
    c.bOperacion = true;
    c.bMarcaDetraccion = bDetraccion;
    e.campos = c;
    if (bDetraccion) {
        // A failed account lookup leaves the box empty, and ValidaPago then refuses the deposit
        // for lack of an account number.
        e.txtNroCuenta = deposito.cuenta.value_or(QString());
        e.txtMontoSoles = TextoMontoDeposito(deposito.monto);
        // The detraction has to be paid at its exact amount, so the box is locked once it is
        // filled.
        e.bMontoBloqueado = true;
    } else {
        e.txtNroCuenta = QString();
        e.bMontoBloqueado = false;
    }
    return e;
}

EfectoFormaPago ElegirBanco(const QString& banco, const DatosDeposito& deposito)
{
    EfectoFormaPago e;
    if (banco == kBancoDetraccion) {
        e.bMarcaDetraccion = true;
        e.txtNroCuenta = deposito.cuenta.value_or(QString());
        e.bCuentaBloqueada = true;
        // The detraction amount is written in the soles box, so the currency must be soles as
        // well, or MontoDelPago would read the dollars box.
        e.cboMoneda1 = kMonedaSoles;
        e.txtMontoSoles = TextoMontoDeposito(deposito.monto);
        e.bMontoBloqueado = true;
        return e;
    }
    // Any other bank undoes what the detraction bank filled in and locked. The currency is not
    // set, so the one chosen stays.
    e.bMarcaDetraccion = false;
    e.txtNroCuenta = QString();
    e.bCuentaBloqueada = false;
    e.txtMontoSoles = QString();
    e.bMontoBloqueado = false;
    e.txtNroOperacion = QString();
    e.txtMontoDolares = QString();
    return e;
}

// ---------------------------------------------------------------- amounts

std::optional<QString> ConvertirMonto(const QString& texto, bool bSoles, double tipoCambio)
{
    if (texto.trimmed().isEmpty())
        return QString();
    const std::optional<double> valor = formato::LeerNumero(texto, ReglaMonto());
    // A rate of zero is treated like an unreadable text: it would divide by zero one way and give
    // a false 0.00 the other way.
    if (!valor || tipoCambio == 0)
        return std::nullopt;
    // At 3.75, 100 soles become 26.67 dollars, and 50 dollars become 187.50 soles. The sign is
    // dropped, so "-50" gives 187.50 too.
    return Monto(std::fabs(bSoles ? *valor / tipoCambio : *valor * tipoCambio));
}

// ---------------------------------------------------------------- checks

std::optional<double> MontoDelPago(const EntradaPago& entrada)
{
    // Any currency other than dollars reads the soles box, so the currency must be checked first,
    // as ValidaPago does.
    const QString& caja = entrada.cboMoneda1 == kMonedaDolares ? entrada.txtMontoDolares : entrada.txtMontoSoles;
    return formato::LeerNumero(caja, ReglaMonto());
}

MontosPago MontosDelPago(double monto, bool bSoles, double tasa)
{
    // The rate is rounded before it is used, not only the result: 3.75249 counts as 3.7525, so 20
    // dollars make 75.05 soles. Using the raw rate could differ by a cent from a balance computed
    // with the stored one.
    const double t = formato::RedondearPorFormato(tasa, 4);
    // The payment's own currency keeps the amount untouched. A rate that is zero after rounding
    // gives 0 dollars instead of a division by zero.
    if (bSoles)
        return {monto, t != 0 ? formato::RedondearPorFormato(monto / t, 2) : 0.0};
    return {formato::RedondearPorFormato(monto * t, 2), monto};
}

// The order matters beyond which message comes first: the later steps rely on the earlier ones,
// such as a known form before its details and a valid currency before the amount is read.
std::optional<FalloPago> ValidaPago(const EntradaPago& en)
{
    if (en.lblNroDocumento2.trimmed().isEmpty())
        return FalloPago{kMensajeSeleccioneDocumento, QStringLiteral("cmdBuscarDocumento")};
    const bool bDocumentoEnDolares = en.documento.P_Moneda.trimmed() == kMonedaDolares;
    // Judged in the document's currency alone: a dollar document showing -0.40 soles and 5.00
    // dollars can still take a payment.
    if (Centimos(NumeroCelda(bDocumentoEnDolares ? en.lblSaldoDolares : en.lblSaldoSoles)) <= 0)
        return FalloPago{kMensajeSinSaldo, {}};
    if (en.dcbFormaPago.trimmed().isEmpty())
        return FalloPago{kMensajeFormaPago, QStringLiteral("dcbFormaPago")};
    const QString codigo = en.cCodFormaPago.trimmed();
    // Must come before the detail checks: a code that is none of the four would match none of them
    // and pass without any detail.
    if (!FormaPagoConocida(codigo))
        return FalloPago{kMensajeFormaDesconocida, QStringLiteral("dcbFormaPago")};
    if (codigo == kFormaTarjeta && en.dcbTarjeta.trimmed().isEmpty())
        return FalloPago{kMensajeTarjeta, QStringLiteral("dcbTarjeta")};
    if (codigo == kFormaRetencion && en.txtNroCertificadoRetencion.trimmed().isEmpty())
        return FalloPago{kMensajeCertificado, QStringLiteral("txtNroCertificadoRetencion")};
    if (codigo == kFormaDeposito) {
        if (en.dcbBanco.trimmed().isEmpty())
            return FalloPago{kMensajeBanco, QStringLiteral("dcbBanco")};
        if (en.txtNroCuenta.trimmed().isEmpty())
            return FalloPago{kMensajeCuenta, QStringLiteral("txtNroCuenta")};
        if (en.txtNroOperacion.trimmed().isEmpty())
            return FalloPago{kMensajeOperacion, QStringLiteral("txtNroOperacion")};
    }
    // From here on, a payment that is not in soles is certainly in dollars, which the choices of
    // box, focus and balance below depend on.
    if (en.cboMoneda1 != kMonedaSoles && en.cboMoneda1 != kMonedaDolares)
        return FalloPago{kMensajeSeleccioneMoneda, QStringLiteral("cboMoneda1")};
    const bool bSoles = en.cboMoneda1 == kMonedaSoles;
    const QString foco = bSoles ? QStringLiteral("txtMontoSoles") : QStringLiteral("txtMontoDolares");
    const QString& caja = bSoles ? en.txtMontoSoles : en.txtMontoDolares;
    if (caja.trimmed().isEmpty())
        return FalloPago{kMensajeIngreseMontoPago, foco};
    const std::optional<double> monto = MontoDelPago(en);
    // The box is known not to be empty at this point, so a missing value can only mean text that
    // is no number.
    if (!monto)
        return FalloPago{kMensajeValorNumerico, foco};
    // "1.005" would be 1.005 at the desk and 1.01 on the back office and the
    // ticket: what is below the cent is refused ("1.50" and "1.500" pass).
    if (formato::RedondearPorFormato(*monto, 2) != formato::RedondearPorFormato(*monto, 9))
        return FalloPago{kMensajeMontoDosDecimales, foco};
    // Zero and negative amounts both stop here, so the comparison with the balance below deals
    // only with positive ones.
    if (Centimos(*monto) <= 0)
        return FalloPago{kMensajeCantidadMayorCero, foco};
    // Held against the balance in the document's own currency: in the other
    // currency the payment counts at the day's rate, to the cent, as its balance
    // will count it (MontosDelPago).
    // (Without a rate of the day, in the payment's own currency.)
    const double tasa = Estado().pnTipoCambio;
    // The two flags are equal exactly when the currencies differ: soles paid on a dollar document
    // (both true) or dollars paid on a soles document (both false).
    const bool bConvertir = bSoles == bDocumentoEnDolares && tasa > 0;
    const MontosPago montos = MontosDelPago(*monto, bSoles, tasa);
    // For a dollar document with 26.67 left and a rate of 3.75, 100.00 soles count as 26.67 and
    // pass, while 100.05 count as 26.68 and are refused.
    const double contado = !bConvertir ? *monto : bDocumentoEnDolares ? montos.dolares : montos.soles;
    // This must pick the same currency as the amount counted above. Without a conversion that is
    // the payment's own currency, so a payment in soles is then held against the soles balance.
    const bool bSaldoEnSoles = bConvertir ? !bDocumentoEnDolares : bSoles;
    const double saldo = NumeroCelda(bSaldoEnSoles ? en.lblSaldoSoles : en.lblSaldoDolares);
    if (Centimos(contado) > Centimos(saldo))
        return FalloPago{kMensajeMontoMayorSaldo, foco};
    return std::nullopt;
}

// ---------------------------------------------------------------- the detraction voucher

bool MarcarDetraccionPagada(const QString& serieDoc, const QString& nroDoc, const QString& voucher)
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return false;
    const QString observacion = QStringLiteral("Cancelado por QM - Nro Voucher: ") + voucher;
    // A false return here is a statement that failed, distinct from one that ran and matched no
    // row, which is handled next.
    if (!DBAdmin().EjecutarSentencia(*cnn, kSqlMarcarDetraccion, {observacion, serieDoc.trimmed(), nroDoc.trimmed()},
                                     true))
        return false;
    // The statement ran but changed nothing: the factura has no detraction row, or its row is no
    // longer in state 'P'.
    if (cnn->FilasAfectadas() == 0) {
        Dialogos().Mensaje(kMensajeSinDetraccionPendiente, IconoMensaje::Informacion, QStringLiteral("Mensaje"));
        return false;
    }
    Dialogos().Mensaje(kMensajeDetraccionActualizada, IconoMensaje::Informacion, QStringLiteral("Mensaje"));
    return true;
}

// Works on a factura's series and number and passes no document kind on, so it must not be called
// for a boleta, which may share both.
bool ActualizarPagoDetraccion(const QString& serieDoc, const QString& nroDoc)
{
    const std::optional<QString> voucher =
        Dialogos().Entrada(QStringLiteral("Ingrese Nro Voucher Pago:"), QStringLiteral("Requerido"));
    // Cancel gives no value and an empty answer gives an empty text; either one ends here, before
    // the server is touched.
    if (!voucher || voucher->isEmpty())
        return false;
    return MarcarDetraccionPagada(serieDoc, nroDoc, *voucher);
}

} // namespace teskpos
