#pragma once
// The "Liquidacion" tab of the advance-sale window as plain values: the advance
// document to liquidate (an advance factura FADE or boleta BADE of the back
// office's venta01), the live consumption notes drawn on it, what was paid on
// account of it, the totals and the amount to settle, and the work done on them
// without a window: loading and reloading the document, its totals, taking it
// off, emptying the tab, the checks before recording and what "&Grabar" leads to.
//
// Lists (FilaLiquidacion: the item's text and its columns from 1):
//   lvwTX(0)  the document: "TX" cCodVta, "Tipo" FADE/BADE, "Doc" series-number,
//             "Tarjeta" the customer code, "Total(S/.)" TotVta, "Fecha" the issue
//             date, "Monto Orig." "S/. " TotVta or "US$ " TotVtaUSD, "Cliente -
//             Glosa" the name;
//   lvwTX(1)  the live local operations whose related code is the document's sale
//             code (its consumption notes), each once: "TX" cOperCode, "Tipo",
//             "Doc", "Tarjeta" the holder's card, "Total(S/.)", "Fecha",
//             "FADE/BADE" the related code.
// Totals: txtTotalPA the document's total, txtTotalNC what its notes come to,
// txtSolesLQ the notes less the document (below 0 when part of the document was
// not consumed: a balance in the customer's favour) and txtDolaresLQ the same at
// the day's rate; txtTotalPagos what was paid on account of the document, shown
// with a minus sign, and txtSaldoFB the document less its payments (what the
// customer still owes).
//
// The payments are the back office's `pagos` rows of the document itself (its
// kind, series and number): live ones only, a payment in dollars at its own rate
// (the rule of the documents' balance view, vSaldoDocumento); and this desk's own
// payments of it whose back-office side is still owed. Every value reaches the
// statements bound.
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "sales/full/liquidacion_full.h"
#include "sales/full/venta_full.h"

namespace teskpos {

// The document loaded into lvwTX(0), as the back office gave it.
struct DocumentoLiquidacion {
    qint64 cCodVta = 0;
    QString TipoDoc;      // "01" FADE, "02" BADE
    QString cSerieDoc;
    QString NroDoc;
    QString DscCliente;
    QString cClienteCode;
    QString NroRuc;
    QString IdLocal;
    QString Moneda;       // "SOLES" or "DOLARES"
    double TotVta = 0;
    double TotVtaUSD = 0;
    bool bAnulado = false;
    bool bLiquidado = false;
};

struct Liquidacion {
    // "Tipo Doc:" (0 "FADE", 1 "BADE"; -1 while nothing is chosen).
    int cboTipoDocumento3 = -1;
    // The code box of the document ("FADE/BADE:"); element 1 is never shown.
    std::array<QString, 2> txtTXL;
    std::array<std::vector<FilaLiquidacion>, 2> lvwTX;
    // The document of lvwTX(0) (its own data: customer, RUC, site, state).
    std::optional<DocumentoLiquidacion> documento;

    QString txtTotalPA = QStringLiteral("0.00");
    QString txtTotalNC = QStringLiteral("0.00");
    QString txtTotalPagos = QStringLiteral("0.00");
    QString txtSaldoFB = QStringLiteral("0.00");
    QString txtSolesLQ = QStringLiteral("0.00");
    QString txtDolaresLQ = QStringLiteral("0.00");

    // The cash frame (not shown): cash received and change, back to "0.00" after
    // every liquidation.
    QString txtEfectivoSolesLQ = QStringLiteral("0.00");
    QString txtEfectivoDolaresLQ = QStringLiteral("0.00");
    QString txtVueltoSolesLQ = QStringLiteral("0.00");
    QString txtVueltoDolaresLQ = QStringLiteral("0.00");

    // The series, number and currency of the document the picker chose.
    QString vSerie;
    QString vNumero;
    QString vMoneda;
};

// The messages of the tab.
extern const QString kMensajeSeleccioneTipoDocumentoLQ;   // "Seleccione tipo documento"
extern const QString kMensajeIngreseTipoDocumento;        // "Ingrese el Tipo Documento"
extern const QString kMensajeIngreseNroDocumento;         // "Ingrese correctamente el nro documento"
extern const QString kMensajeDebeIngresarDocumento;       // "Debe ingresar 1 documento"
extern const QString kMensajeSoloUnDocumento;             // "Debe ingresar solo 1 documento"
extern const QString kPreguntaSaldoAFavor; // "Hay un saldo a favor del cliente...¿Desea liquidar de todas maneras?"
// "Debe registrar un Pago a Cuenta (PADE), porque tiene un saldo a favor de: S/." + balance "0.00"
QString MensajeRegistrarPago(const QString& txtSaldoFB);

// The headings of the two lists (title, width as a share of the list's width,
// alignment): the full screen's, list 1 of "FADE/BADE".
const std::vector<ColumnaListaLiq>& ColumnasListaLiquidacion(int Index);

// The document's kind of the type list's index ("01", "02"; "" for none).
QString TipoDocLiquidacion(int cboTipoDocumento3);

// ---------------------------------------------------------------- loading

enum class CargaLiquidacion {
    Hecha,       // loaded what was found (a code without a document loads nothing)
    FaltaCodigo, // the box is empty: message shown, the focus goes back to it
    Repetida,    // the document is listed already: message shown, nothing changed
    SinServidor  // the back office cannot be reached: its message shown, nothing changed
};

// "+" of the document (the picker calls it after it wrote the code into
// txtTXL(0)): the document whose sale code is the box read as a whole number,
// then its live notes, its payments, the totals and the balance.
CargaLiquidacion CmdAdd_Click(Liquidacion& liquidacion);

// After a payment on account: both lists and the four totals emptied, then the
// document of txtTXL(0) loaded again as above.
CargaLiquidacion RecargarLiquidacion(Liquidacion& liquidacion);

// The totals of the lists and the amount to settle (see the top of this file).
void TotalizaLiquidacion(Liquidacion& liquidacion);

// "-": the document and its operations leave the lists, then the totals. The
// code box, the payments and the balance stay.
void CmdDel_Click(Liquidacion& liquidacion);

// Every box empty, both lists empty; the type, the cash frame and the picker's
// series, number and currency stay.
void LimpiarLiquidacion(Liquidacion& liquidacion);

// ---------------------------------------------------------------- "&Grabar"

// The control a refused check puts the focus on.
enum class FocoLiquidacion { Ninguno, TipoDocumento, Codigo, Lista };

// The checks before recording, in order (OK only, no icon): a type, a code, one
// document in the list, not two.
FocoLiquidacion ValidaLiquidacion(const Liquidacion& liquidacion);

// What "&Grabar" leads to once the checks passed.
enum class DecisionLiquidacion {
    Registrar,       // record the liquidation
    Nada,            // the cashier answered No to the balance in the customer's favour
    RegistrarPago    // the customer still owes part of the document: to the payments tab
};

// An amount to settle of 0 or more: Registrar. Below 0 the question
// kPreguntaSaldoAFavor (Yes/No, title "Confirmar"); No: Nada; Yes with the
// document paid (txtSaldoFB 0 or less): Registrar; Yes while it is owed: the
// warning MensajeRegistrarPago (title "Aviso") and RegistrarPago.
DecisionLiquidacion DecidirGrabacion(const Liquidacion& liquidacion);

} // namespace teskpos
