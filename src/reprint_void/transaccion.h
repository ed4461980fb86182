#pragma once
// A recorded transaction as the reprint and void windows load it from the local
// database: a sale (the Operacion rows of one operation code) or a parallel
// operation (one OperacionParalela row with its product lines).
//
// Sales and parallel operations number their codes in two sequences, and the
// money rows of a parallel document (document kinds '10' and '14') are Operacion
// rows that carry the parallel operation's code. So every read here says which
// table and kind it means: a sale is read from the Operacion rows of its code
// that are not money rows of a parallel document, a parallel operation from
// OperacionParalela alone.
//
// Product lines are joined with Producto on the product code and the warehouse
// (the table's key), so that a product kept in two warehouses gives its line
// once. A line whose product is no longer in Producto is still a line of the
// sale (its description is empty): a reprint or a void must not lose it.
#include "core/transaccion_local.h"
#include "sales/comun/datos_venta.h"
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>


namespace teskpos {

// Operation kinds (cOperTipo).
inline constexpr int kOperVentaEfectivo = 1;
inline constexpr int kOperVentaVoucher = 2;
inline constexpr int kOperVentaLiquidacion = 3;
inline constexpr int kOperOC = 20;
inline constexpr int kOperNC = 21;
inline constexpr int kOperPADE = 22;
inline constexpr int kOperPADV = 23;
inline constexpr int kOperLIQPAD = 24;

// The document of a transaction, as stored with its rows.
struct DocumentoTransaccion {
    QString cDocTipo;   // '01' factura, '02' boleta; '10' to '14' parallel documents
    QString cDocSerie;
    qint64 cDocCodigo = 0;
};

struct TransaccionCargada {
    bool bParalela = false;
    qint64 cOperCode = 0;
    int iTipoOperacion = 0;          // cOperTipo of the first row
    QString dFechaOperacion;         // dOperFech of the first row, as stored
    std::vector<LineaVenta> aLineas; // the product lines, in the order they were recorded
    DocumentoTransaccion documento;
    QString nTarjNumb;               // loyalty card of the first row ("" without)
    QString IdLocal;                 // site of the card (sales only; "" when none is stored)
    QString cRuc;                    // sales: the customer's RUC ("" for a boleta)
    QString cUserDesc;
    QString cCajaCodi;
    QString cTurnoCodi;
    double nMontoDolares = 0;        // sale: the dollars received (the largest of its rows)
    bool bAbierta = true;            // every row belongs to the open period
    bool bAnulada = false;           // sale: a row carries the void flag (voided, or a void's mirror)
    qint64 cOperCodeAnula = 0;       // sale: cOperCodeAnula of the first row (the liquidation of kind 3)

    // Parallel operations.
    QString cEstado;                 // '0' voided, '1' live, '2' liquidated
    int nMoneda = 0;                 // 1 soles, 2 dollars
    double nMontoSoles = 0;
    double nEfectivoSoles = 0;
    double nVueltoSoles = 0;
    qint64 cOperCodeRela = 0;
};

// The date and time of a stored date text ("YYYY-MM-DD HH:MM:SS", "YYYY-MM-DD", or
// the day-first "DD/MM/YYYY hh:mm" of rows written while the back office was down).
QDateTime FechaDeTexto(const QString& texto);

// Reads the sale of operation code `cOperCode` (every period, voided or not).
// std::nullopt when it has no row, or when the query failed (`bFallo` set; its
// message has been shown). A sale without product rows has no lines.
std::optional<TransaccionCargada> LeerVenta(qint64 cOperCode, bool* bFallo = nullptr);

// Reads the parallel operation `cOperCode` (any state, any period). An operation
// without product lines (PADE, PADV, LIQPAD) gets one empty line record, as the
// windows always showed it.
std::optional<TransaccionCargada> LeerParalela(qint64 cOperCode, bool* bFallo = nullptr);

// The exchange rate of the transaction's day from Tipo_Cambio. Without exactly one
// rate for that day: "Para registrar ventas en dólares debe registrar el tipo de
// cambio" (when bMensaje) and std::nullopt (the caller keeps its previous rate);
// also std::nullopt (after the data layer's message) when the query failed.
std::optional<double> TipoCambioDelDia(const QString& dFechaOperacion, bool bMensaje = true);
inline const QString kMensajeSinTipoCambio =
    QStringLiteral("Para registrar ventas en dólares debe registrar el tipo de cambio");

// What the windows show when a code has no transaction to load.
inline const QString kMensajeNoExisteOCerrada = QStringLiteral("El número de transacción no existe o ya ha sido cerrada.");
inline const QString kMensajeNoExiste = QStringLiteral("El número de transacción no existe.");
inline const QString kMensajeLiquidacion = QStringLiteral("Esta es una transacción de liquidación. No puede ser anulada");
inline const QString kMensajeAnulacion = QStringLiteral("Esta es una transacción de anulación. No puede ser anulada");
inline const QString kMensajeNoVenta = QStringLiteral("No es una transacción de venta.");
inline const QString kMensajeSinCoincidencias = QStringLiteral("No existen coincidencias para el documento");


// True for the sale kinds a sales document may have (1, 2 and 3).
inline bool EsTipoVenta(int iTipo)
{
    return iTipo == kOperVentaEfectivo || iTipo == kOperVentaVoucher || iTipo == kOperVentaLiquidacion;
}

} // namespace teskpos
