#pragma once
// The payments tab of the advance-sale window ("Pagos a Cuenta") without its
// controls: the document being paid, what the tab shows of it (its live payments
// and its balance in soles and in dollars), the pending-detraction notice, the
// form-of-payment fields that each form shows, the conversion of the amount
// between soles and dollars, and the checks before a payment is recorded.
//
// The window holds the tab's controls; it gathers them into EntradaPago and calls
// these functions, then writes their answers back:
//
//   the picker chose a document   LimpiarPagos, then CargarPagos(documento)
//   the liquidation tab sends one CargarPagos_DesdeLiq(tipo, serie, numero)
//   a form of payment or bank     ElegirFormaPago / ElegirBanco -> what to show,
//                                 lock and write (EfectoFormaPago)
//   an amount typed               ConvertirMonto -> the other currency's box
//   "&Grabar"                     ValidaPago, then RegistrarPagoCuenta
//                                 (registro_pago.h), then LimpiarPagos
//   "Anular Pago"                 the void dialog on the payment of the row
//                                 selected (its back-office row), then
//                                 RecargarDocumento (a payment still owed to the
//                                 back office is refused at once:
//                                 kMensajePagoNoRecibido)
//
// Balances. What the tab shows is read from the back office (the balance the
// documents' view computes from their live payments, each payment in the other
// currency at its own rate, rounded to the cent: MontosDelPago), less this desk's
// payments of the document whose back-office side is still owed; after a void the
// document is read again, never shown from what was loaded before.
//
// Every server statement takes its values bound: a series, a number or a
// customer's text never becomes part of a statement.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "core/numeracion_documentos.h"

namespace teskpos {

// ---------------------------------------------------------------- codes

// Forms of payment (tipoformapago.cCodTipoPago).
inline const QString kFormaEfectivo = QStringLiteral("01");  // cash: a PADE
inline const QString kFormaTarjeta = QStringLiteral("02");   // card: a PADV
inline const QString kFormaRetencion = QStringLiteral("03"); // withholding certificate: a PADV
inline const QString kFormaDeposito = QStringLiteral("04");  // bank deposit: a PADV
// The bank of the detraction account: a bank deposit to it is the detraction deposit.
inline const QString kBancoDetraccion = QStringLiteral("02");

// Whether the program records payments in this form ('01' to '04').
bool FormaPagoConocida(const QString& cCodFormaPago);

// The payment currencies of cboMoneda1 and the document kinds of cboTipoDocumento1.
inline const QString kMonedaSoles = QStringLiteral("SOLES");
inline const QString kMonedaDolares = QStringLiteral("DOLARES");
inline const QString kFADE = QStringLiteral("FADE");
inline const QString kBADE = QStringLiteral("BADE");

// "FADE" -> "01", "BADE" -> "02", anything else "".
QString TipoDocDeTexto(const QString& texto);
// "01" -> "FADE", "02" -> "BADE", anything else "".
QString TextoDeTipoDoc(const QString& tipoDoc);

// ---------------------------------------------------------------- the lists

// An item of a data-bound list: the text shown and the code kept.
struct OpcionLista {
    QString codigo;
    QString texto;
};

// The back office's lists of the tab: forms of payment (dcbFormaPago), banks
// (dcbBanco) and card types (dcbTarjeta), each ordered by its text, read in that
// order. A list the back office could not give stays empty (its message shown),
// and so do the lists after it.
struct ListasPagos {
    std::vector<OpcionLista> formas;
    std::vector<OpcionLista> bancos;
    std::vector<OpcionLista> tarjetas;
};
ListasPagos LeerListasPagos();

// ---------------------------------------------------------------- the document

// The document being paid (the window's P_ values), as the picker or the
// liquidation tab hands it over.
struct DocumentoPago {
    QString P_TipoDoc;       // "01" FADE, "02" BADE
    QString P_cSerieDoc;
    QString P_NroDoc;        // as the back office keeps it ("000126")
    QString P_FechaEmision;  // "dd/MM/yyyy"
    QString P_DscCliente;
    QString P_cClienteCode;
    QString P_IdLocal;
    QString P_Moneda;        // "SOLES" or "DOLARES"
    double P_TotVta = 0;
    double P_TotVtaUSD = 0;
    double P_MontoRestante = 0;    // balance in soles
    double P_MontoRestanteUSD = 0; // balance in dollars
};

// One live payment of the document, as dgdPagos lists it: the back office's, and
// this desk's own whose back-office side is still owed (bPendienteOficina: listed
// with kEstadoPagoPendiente, counted in the balance, not voided until the back
// office has it). Each payment is listed once, told apart by what it is rather
// than by its number (another desk's payment may hold the number of a payment
// this desk still owes): a received one by its back-office row, an owed one by this
// desk's key (desk and operation code).
struct FilaPago {
    QString cSerieDocPago;   // "Serie PADE"
    QString NroDocPago;      // "Nro PADE"
    QString fechapago;       // "Fecha Pago" ("dd/MM/yyyy")
    QString FormaPagoDsc;    // "Forma Pago"
    QString DocFormaPago;    // "Anx": card type, certificate number or bank
    QString monto;           // "Monto" ("0.00")
    QString moneda;          // "Soles" or "Dolares"
    QString IdTarjeta;
    QString IdBanco;
    QString NroCtaBancaria;
    QString NroOperacion;
    QString NroCertificadoRetencion;
    QString NroDepositoDetraccion;
    QString cClieCode;
    QString IdLocal;
    bool bPendienteOficina = false;  // "Estado"
    QString cCajaCodi;               // the desk that recorded it ("" for a payment written
    qint64 cOperCode = 0;            // before the desks' key was kept) and its operation there
    qint64 IDPAGO = 0;               // its back-office row (0 while it is owed)
};

// The captions of dgdPagos' sixteen columns; the first eight are shown.
QStringList ColumnasPagos();
inline constexpr int kColumnasVisiblesPagos = 8;
// A row's cell by column number (0 to 15).
QString CeldaPago(const FilaPago& fila, int columna);
// The "Estado" of a payment the back office has not received yet ("" for the others),
// and its column.
inline const QString kEstadoPagoPendiente = QStringLiteral("Pendiente de envío");
inline constexpr int kColumnaEstadoPago = 7;

// What the tab shows once a document is loaded.
struct CargaPagos {
    DocumentoPago documento;
    std::vector<FilaPago> pagos;
    QString lblNroDocumento2;
    QString lblMoneda;
    QString lblSaldoSoles;     // "0.00"
    QString lblSaldoDolares;   // "0.00"
    QString cboTipoDocumento1; // "FADE" or "BADE"
    bool bAvisoDetraccion = false; // lblDetraccion and cmdActualizarDetracc shown
};

// The notice "(*) El documento registra pago de detracción pendiente" and its
// button: a FADE whose soles balance shows "0.00" while its detraction is still
// pending (tieneDetraccionPendiente). A failed lookup shows nothing.
bool MostrarAvisoDetraccion(const QString& tipoDoc, const QString& lblSaldoSoles,
                            std::optional<bool> tieneDetraccionPendiente);
inline const QString kAvisoDetraccion = QStringLiteral("(*) El documento registra pago de detracción pendiente");

// The document chosen in the picker: its live payments, ordered by item, then
// this desk's payments of it still owed to the back office, and the balances the
// picker read less those owed payments (so the payments listed and the balance add
// up to the document's total). std::nullopt when the back office could not be
// asked (its message shown): the tab stays as it was.
std::optional<CargaPagos> CargarPagos(const DocumentoPago& documento);

// A document read whole from the back office (its totals and its balance now):
// the liquidation tab's hand-over and every reload after a void. std::nullopt when
// the back office could not be asked (its message shown) or holds no such
// document (kMensajeDocumentoNoExiste shown).
std::optional<CargaPagos> CargarPagos_DesdeLiq(const QString& tipoDoc, const QString& serieDoc,
                                               const QString& nroDoc);
// That read's statement and its values.
ConsultaServidor ConsultaDocumentoPago(const QString& tipoDoc, const QString& serieDoc, const QString& nroDoc);
inline std::optional<CargaPagos> RecargarDocumento(const DocumentoPago& documento)
{
    return CargarPagos_DesdeLiq(documento.P_TipoDoc, documento.P_cSerieDoc, documento.P_NroDoc);
}
inline const QString kMensajeDocumentoNoExiste = QStringLiteral("Documento no existe o no es válido");

// The live payments of a document, ordered by item. std::nullopt when the query
// failed (its message shown).
std::optional<std::vector<FilaPago>> LeerPagosDocumento(const QString& tipoDoc, const QString& serieDoc,
                                                         const QString& nroDoc);

// ---------------------------------------------------------------- forms of payment

// Which detail fields of "Registro de Pago:" a form of payment shows.
struct CamposFormaPago {
    bool bTarjeta = false;       // lblTipoTarjeta, dcbTarjeta
    bool bBanco = false;         // lblBanco, dcbBanco
    bool bCertificado = false;   // lblCertificadoRetencion, txtNroCertificadoRetencion
    bool bDeposito = false;      // lblDepositoDetraccion, txtNroDepositoDetraccion (never shown)
    bool bCuenta = false;        // lblNroCuenta, txtNroCuenta
    bool bOperacion = false;     // lblNroOperacion, txtNroOperacion
    bool bMarcaDetraccion = false; // chkEsDetraccion
    bool operator==(const CamposFormaPago&) const = default;
};

// What OcultarDatosPago leaves: every detail field hidden.
inline CamposFormaPago OcultarDatosPago()
{
    return {};
}

// What a change of the form of payment or a click on the bank does to the frame.
// A field left std::nullopt keeps what it holds.
struct EfectoFormaPago {
    std::optional<CamposFormaPago> campos;  // a change of the form of payment: every field
    std::optional<bool> bMarcaDetraccion;   // a click on the bank: the mark alone
    std::optional<QString> txtNroCuenta;
    std::optional<QString> txtNroOperacion;
    std::optional<bool> bCuentaBloqueada;   // txtNroCuenta locked
    std::optional<QString> txtMontoSoles;
    std::optional<QString> txtMontoDolares;
    std::optional<bool> bMontoBloqueado;    // txtMontoSoles locked
    std::optional<QString> cboMoneda1;      // the currency chosen ("SOLES")
};

// The detraction deposit's figures for a document: its account and the amount
// still owed. A lookup that failed is std::nullopt (never an empty account or 0).
struct DatosDeposito {
    std::optional<QString> cuenta;
    std::optional<double> monto;
};

// The figures of the detraction deposit, read from the back office: the
// detraction account (the invoicing's lookup), and the document's detraction
// amount while it is pending (0 once it is paid, or when the document has none -
// a boleta never has one: a paid detraction is not offered again).
DatosDeposito LeerDatosDeposito(const QString& tipoDoc, const QString& serieDoc, const QString& nroDoc);

// A document's detraction row.
struct DetraccionDocumento {
    bool bExiste = false;
    double MontoDetracc = 0;
    QString Estado;          // 'P' pending, 'C' paid
};
// The detraction row of a factura; std::nullopt when the back office could not be
// asked (its message shown).
std::optional<DetraccionDocumento> ObtenerMontoDetraccion(const QString& serieDoc, const QString& nroDoc);
// Whether the factura's detraction is still pending; std::nullopt when the back
// office could not be asked.
std::optional<bool> TieneDetraccionPendiente(const QString& serieDoc, const QString& nroDoc);

// A change of the form of payment (dcbFormaPago). `banco` is the bank chosen now;
// the detraction deposit ('04' with bank '02') takes `deposito`. std::nullopt for
// a code other than '01' to '04': the frame stays as it was.
std::optional<EfectoFormaPago> ElegirFormaPago(const QString& cCodFormaPago, const QString& banco,
                                               const DatosDeposito& deposito);
// A click on the bank combo (dcbBanco) with `banco` chosen.
EfectoFormaPago ElegirBanco(const QString& banco, const DatosDeposito& deposito);

// The amount text of the detraction deposit ("148.15", "150"); "" when the
// lookup failed.
QString TextoMontoDeposito(const std::optional<double>& monto);

// ---------------------------------------------------------------- amounts

// The counterpart of an amount typed in one currency at the rate `tipoCambio`:
// soles -> dollars (bSoles) or dollars -> soles, as its absolute value written
// "0.00"; "" for an empty box; std::nullopt (the other box unchanged) for a text
// that is no number.
std::optional<QString> ConvertirMonto(const QString& texto, bool bSoles, double tipoCambio);

// The amount a field holds, read from its trimmed text as a box or a grid cell
// is (NumeroCelda: commas removed, 0 when none or beyond a Double; Null reads 0).
double LeerMontoCampo(const QVariant& valor);

// ---------------------------------------------------------------- balances

// What a payment counts in its document's balance, in each currency: its amount
// in its own currency, and in the other one its amount at its own rate (taken to
// four decimals, as the back office keeps it) rounded to the cent. The one rule of
// every balance: a document's balance is its total less the sum of these figures
// of its live payments - at the desk (the payments tab, the recording and its
// ticket, the liquidation, the current accounts) and on the back office (its
// balance view vSaldoDocumento), so that both sides always agree to the cent.
struct MontosPago {
    double soles = 0;
    double dolares = 0;
};
MontosPago MontosDelPago(double monto, bool bSoles, double tasa);

// A document's balance in soles and in dollars.
struct SaldoDocumento {
    double soles = 0;
    double dolares = 0;
};

// ---------------------------------------------------------------- checks

// Everything the tab holds for a payment.
struct EntradaPago {
    DocumentoPago documento;           // the P_ values
    QString lblNroDocumento2;          // the loaded document's number ("" none)
    QString lblSaldoSoles;
    QString lblSaldoDolares;
    QString cboTipoDocumento1;         // "FADE" or "BADE"
    QString cCodFormaPago;             // dcbFormaPago's code
    QString dcbFormaPago;              // its text
    QString cCodTarjeta;               // dcbTarjeta's code
    QString dcbTarjeta;                // its text
    QString cCodBanco;                 // dcbBanco's code
    QString dcbBanco;                  // its text
    QString txtNroCertificadoRetencion;
    QString txtNroCuenta;
    QString txtNroOperacion;
    QString cboMoneda1;                // "SOLES" or "DOLARES"
    QString txtMontoSoles;
    QString txtMontoDolares;
    bool bEsDetraccion = false;        // chkEsDetraccion shown: the detraction deposit
    QDate DTPFechaPago;
};

// The first check that failed: its message and the control to put the focus on
// ("" leaves the focus where it is).
struct FalloPago {
    QString sMensaje;
    QString sFoco;
    bool operator==(const FalloPago&) const = default;
};

// The checks before a payment is recorded, in order: a document loaded; a balance
// left in the document's own currency (a dollar document paid at a higher rate
// may show a soles balance below zero and still owe dollars); the form of payment
// and the details it needs (blanks count as empty); a known form of payment; a
// currency; an amount in that currency that is a number with at most two
// decimals (the cent is what both databases and the ticket hold), above zero and
// not above the balance in the document's currency (equal passes): a payment in
// the other currency counts at the day's rate (MontosDelPago), so that a dollar
// document paid at a higher rate, or a soles document paid in dollars at today's
// rate, can be paid exactly. std::nullopt when every check passes.
std::optional<FalloPago> ValidaPago(const EntradaPago& entrada);

inline const QString kMensajeSeleccioneDocumento = QStringLiteral("Seleccione el documento (BADE o FADE)");
inline const QString kMensajeSinSaldo = QStringLiteral("Ya no hay saldo por cancelar para este documento");
inline const QString kMensajeFormaPago = QStringLiteral("Ingrese la Forma de Pago");
inline const QString kMensajeTarjeta = QStringLiteral("Seleccione Tarjeta");
inline const QString kMensajeCertificado = QStringLiteral("Ingrese Nro.Cert.Retencion");
inline const QString kMensajeBanco = QStringLiteral("Seleccione Banco");
inline const QString kMensajeCuenta = QStringLiteral("Ingrese Nro Cuenta");
inline const QString kMensajeOperacion = QStringLiteral("Ingrese Nro Operacion");
inline const QString kMensajeFormaDesconocida =
    QStringLiteral("Esta forma de pago no se puede registrar como pago a cuenta.");
inline const QString kMensajeSeleccioneMoneda = QStringLiteral("Seleccione moneda");
inline const QString kMensajeIngreseMontoPago = QStringLiteral("Ingrese monto del pago");
inline const QString kMensajeValorNumerico = QStringLiteral("Ingrese valor numerico");
inline const QString kMensajeMontoDosDecimales = QStringLiteral("El monto no puede tener más de dos decimales");
inline const QString kMensajeMontoMayorSaldo = QStringLiteral("El monto a pagar no debe ser mayor que el saldo");

// The other messages of the tab.
inline const QString kMensajeSeleccioneTipo = QStringLiteral("Seleccione tipo documento");
inline const QString kMensajeSeleccionePago = QStringLiteral("Debe seleccionar un pago...!");

// The amount of the payment in its currency as the checks read it (LeerNumero,
// "1,000.50" included). std::nullopt for no number.
std::optional<double> MontoDelPago(const EntradaPago& entrada);

// ---------------------------------------------------------------- the detraction voucher

// "Actualizar Pago Detracc.": asks for the customer's deposit voucher ("Ingrese
// Nro Voucher Pago:", "Requerido"; an empty answer or Cancel does nothing) and
// marks the detraction paid with it. True when it was marked (the tab is then
// cleared).
bool ActualizarPagoDetraccion(const QString& serieDoc, const QString& nroDoc);

// Marks the document's pending detraction paid with
// the customer's voucher ("Cancelado por QM - Nro Voucher: " and the voucher as
// typed). True only when a pending row was marked; a document with no pending
// detraction says so (kMensajeSinDetraccionPendiente) and marks nothing.
bool MarcarDetraccionPagada(const QString& serieDoc, const QString& nroDoc, const QString& voucher);
inline const QString kMensajeDetraccionActualizada =
    QStringLiteral("Se actualizó el pago de Detraccion satisfactoriamente...");
inline const QString kMensajeSinDetraccionPendiente =
    QStringLiteral("El documento no tiene una detracción pendiente de pago: no se actualizó nada.");

} // namespace teskpos
