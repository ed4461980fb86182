#pragma once
// The three pickers of pending advance documents (FADE "01", BADE "02"): one for
// the payments tab (documents with a balance or a pending detraction), one for
// the consumption-note tab (documents not yet consumed) and one for the
// liquidation tab (live documents not yet liquidated). Each lists the documents
// of one kind, narrows them by the customer's name and hands the chosen one to
// its tab through a function the window gives it; closing the picker otherwise
// hands nothing.
//
// The lists come from the back office (the two listing procedures, and venta01
// for the liquidation) with the kind as a bound value; the name filter works on
// the list already read (letter case ignored, the text taken literally: an
// apostrophe or an asterisk is just a character). The note and liquidation lists
// leave out the documents this desk liquidated whose mark the back office has not
// received yet (liquidados_caja.h).
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "advance_sales/payments/pagos_cuenta.h"

namespace teskpos {

enum class Pendientes { Pago, NotaConsumo, Liquidacion };

// The document a consumption note is drawn on (the window's NC_ values), every
// value trimmed.
struct DocumentoNC {
    QString NC_cCodVta;
    QString NC_NroDoc;
    QString NC_DscCliente;
    QString NC_cClienteCode;
    QString NC_DscLocal;
    QString NC_IdLocal;
    QString NC_NroRuc;
    QString NC_DscTipoCredito;
    QString NC_FecEmision;   // "dd/MM/yyyy"
    double NC_TotVta = 0;
    double NC_TotVtaUSD = 0;
};

// The document chosen for a liquidation: its sale code (for txtTXL(0)) and the
// window's vSerie, vNumero and vMoneda ("SOLES" or "DOLARES").
struct DocumentoLQ {
    QString cCodVta;
    QString vSerie;
    QString vNumero;
    QString vMoneda;
};

// One column of a picker's grid: the field it shows, its caption, its width in
// twips (0: hidden, still read) and whether it is an amount ("0.00", right).
struct ColumnaPendientes {
    QString campo;
    QString titulo;
    int ancho = 0;
    bool bMonto = false;
};
const std::vector<ColumnaPendientes>& ColumnasPendientes(Pendientes tipo);

// A picker's list: its rows, one value per column of ColumnasPendientes.
struct ListaPendientes {
    Pendientes tipo = Pendientes::Pago;
    std::vector<QVariantList> filas;
};

// Reads a picker's list for a document kind. std::nullopt when the back office
// could not be asked (its message shown): the picker opens empty.
std::optional<ListaPendientes> LeerPendientes(Pendientes tipo, const QString& sTipoDoc);

// The rows whose customer's name contains `texto` ("" all of them).
std::vector<int> FiltrarPendientes(const ListaPendientes& lista, const QString& texto);

// A cell as the grid shows it.
QString TextoPendiente(const ListaPendientes& lista, int fila, int columna);

// The chosen row, handed to its tab.
DocumentoPago DocumentoPagoDeFila(const ListaPendientes& lista, int fila);
DocumentoNC DocumentoNCDeFila(const ListaPendientes& lista, int fila);
DocumentoLQ DocumentoLQDeFila(const ListaPendientes& lista, int fila);

} // namespace teskpos
