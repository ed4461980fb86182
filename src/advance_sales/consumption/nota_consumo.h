#pragma once
// The "Nota de Consumo" tab of the advance-sale window as plain values: the
// advance document a consumption note (N/C) is drawn on, what is left of it to
// consume, the note's product lines (gfax2) and totals, and the work done on them
// without a window: loading the document, the consumed amount, the line checks
// and totals, the checks before a note is recorded and the clearing of the tab.
//
// The lines share the grid model, cell check and line arithmetic of the invoice
// tab and the full sales screen (sales/comun/grilla_lineas.h, lineas_venta.h;
// sales/full/lineas_full.h, venta_full.h): sixteen columns of text per row. The note's grid takes only
// products that can be sold: a code that names no product of the desk's
// warehouse, or an inactive one, is refused, and so is a quantity that rounds to
// no unit.
//
// What is left to consume. A document's notes are found by their related code
// (cOperCodeRela = the document's sale code cCodVta): those every desk has
// uploaded to the back office, and this desk's own in its database (the live
// table and the history the synchronisation's purge moves them to), each note
// counted once (by its desk, series and number); a voided note counts nothing.
// When that sum cannot be read (the back office out of reach included) the
// document is not loaded and no note is recorded (fails closed): no note can be
// drawn on an amount nobody knows. What no desk can see: the notes another desk
// recorded since its last synchronisation (they reach the back office with its
// next upload, after its day's closing).
#include <QString>
#include <optional>
#include <vector>

#include "advance_sales/payments/documentos_pendientes.h"
#include "core/clsDBAdmin.h"
#include "core/numeracion_documentos.h"
#include "sales/comun/lineas_venta.h"

namespace teskpos {

struct LineaVenta;


// The sGlosa of every consumption note drawn on an advance document.
inline const QString kGlosaNotaConsumo = QStringLiteral("REF. SIST. LOGISTICA");

// The messages of the tab.
extern const QString kMensajeSeleccioneTipoDocumento; // "Seleccione tipo documento"
extern const QString kMensajeConsumoIlegible;         // the consumed amount could not be read
extern const QString kMensajeSinDocumentoNC;          // no document chosen for the note
// "No puede consumir mas de " + the amount left as the tab shows it + " Soles."
QString MensajeConsumoExcedido(const QString& txtMontoPorConsumirDocumento);

struct NotaConsumo {
    // "Tipo Doc:" (0 "FADE", 1 "BADE"; -1 while nothing is chosen).
    int cboTipoDocumento2 = -1;

    // The document (empty values while none is loaded) and what the tab shows of it.
    DocumentoNC documento;
    bool bDocumentoCargado = false; // loaded, with its consumed amount read
    QString lblNroDocumentoNC;
    QString lblClienteNC;
    QString lblLocalNC;
    QString lblFecEmisionNC;
    QString lblCreditoaNC;
    QString txtMontoDocumento = QStringLiteral("0.00");
    QString txtMontoPorConsumirDocumento = QStringLiteral("0.00");

    // "Ingrese su Consumo": the lines (one row of cells never written on a fresh tab).
    AlmacenLineas gfax2;

    // The note's totals in soles and dollars (absolute amounts).
    QString txtSolesNC = QStringLiteral("0.00");
    QString txtDolaresNC = QStringLiteral("0.00");

    NotaConsumo() { gfax2.UnaFilaVacia(); }
};

// The back office's document kind of the type list's index ("01" FADE, "02" BADE,
// "" for no choice).
QString TipoDocNotaConsumo(int cboTipoDocumento2);

// ---------------------------------------------------------------- the document

// The amount in soles of the consumption notes of the document of sale code
// `cCodVta` (see the top of this file). std::nullopt when it cannot be read (the
// connection's or the database's message has been shown).
std::optional<double> ObtenerMontoConsumido(qint64 cCodVta);

// The document of sale code `cCodVta` on the back office (TipoDoc, cSerieDoc,
// NroDoc, bAnulado, bLiquidado) with the notes the back office holds of it
// (cCajaCodi, cDocSerie, cDocCodigo, nMontoSoles), in one read: a row per note, one
// row with empty note columns when it has none, no row when the back office does
// not have it. With `serieNota`, each row carries too the highest number of a
// consumption note of that series on the back office, of every desk
// (nMaximoSerie). std::nullopt when it cannot be read (its message shown).
std::optional<clsRecordset> LeerDocumentoYNotasOficina(qint64 cCodVta, const std::optional<QString>& serieNota = std::nullopt);
// That read's statement and its values.
ConsultaServidor ConsultaDocumentoYNotasOficina(qint64 cCodVta, const std::optional<QString>& serieNota);

// What was consumed of the document: the notes the back office holds (rows as
// LeerDocumentoYNotasOficina gives them, or of the note columns alone) and this
// desk's, each note once. std::nullopt when this desk's cannot be read.
std::optional<double> MontoConsumido(qint64 cCodVta, const clsRecordset& notasOficina);

// Shows the document the picker chose: checks it on the back office (its lines),
// reads what was consumed of it and shows its number, customer, site, issue date,
// credit type, total and amount left ("0.00", below 0 when earlier notes passed
// the total). The lines entered stay. When the back office cannot be reached, its
// query fails, the sale code is no whole number or the consumed amount cannot be
// read, the tab forgets the document (no document, amounts "0.00"), shows why,
// and the result is false.
bool CargarDocumentoNC(NotaConsumo& nota, const DocumentoNC& documento);

// Empties the tab: no document, the amounts and totals "0.00", one empty line.
// The type stays chosen.
void LimpiarNotaConsumo(NotaConsumo& nota);

// ---------------------------------------------------------------- the lines

// The note's totals: each line's amount after its surcharge ("+") or discount,
// and the service (lines "SI", at psPorcServ percent) and IGV (pnIGV) it contains,
// into cells 10, 14 and 15; txtSolesNC the absolute total and txtDolaresNC the
// absolute total / pnTipoCambio (left as it was while the rate is 0).
void CalculaTotales2(NotaConsumo& nota);

// The cell check of the note's grid (the shared check, with products that can be
// sold only, and the note's totals).
ResultadoCelda ValidarCeldaNota(NotaConsumo& nota, int fila, int columna, const QString& texto);

// The cashier left row `fila`: its blanks get their defaults, then the totals.
void SalirDeFilaNota(NotaConsumo& nota, int fila);

// The columns the cashier types into: catalogue code, quantity, sign, percentage.
bool ColumnaEditableNota(int columna);

// The line records of the note (LineaVenta: the desk's warehouse, the product
// code, the description, the unit price, the quantity as a whole number, the
// signed percentage, the exchange flag, the points and the service flag). A code,
// quantity, price or percentage cell that is no number is an error (std::nullopt,
// and the failure's text in `error`).
std::optional<std::vector<LineaVenta>> LineasDeNota(const NotaConsumo& nota, QString* error = nullptr);

// True when a line carries a discount or a surcharge (a percentage other than 0):
// the recording asks a supervisor.
bool NotaRequiereAutorizacion(const NotaConsumo& nota);

// ---------------------------------------------------------------- checks

// Every line has a product code. The first that has none gets its line number in
// column 0 and "Debe registrar un artìculo." is shown (OK only, no icon).
bool ValidaNotaConsumo(NotaConsumo& nota);

// The amount check of "&Grabar": a document must be loaded (kMensajeSinDocumentoNC
// otherwise) and the note's total must not pass the amount left
// (MensajeConsumoExcedido, information icon). Both are compared to the cent.
bool RevisarMontoNota(const NotaConsumo& nota);

// Whether every line's product can still be sold (it exists in the desk's
// warehouse and is active): false at the first that cannot, with its message and
// its line number in column 0. std::nullopt when the query failed (its message
// shown).
std::optional<bool> ProductosNotaVigentes(NotaConsumo& nota);

// The local queries of the consumed amount and of the products' check, for
// checking their plans.
QStringList ConsultasLocalesNotaConsumo();

} // namespace teskpos
