#pragma once
// The figures the cash reports take from the rows of Operacion, every one of them
// read in a single pass over the rows of the report's scope (the period above its
// watermark, or the day's range of dOperFech): a report's cost is one reading of
// its rows, however many figures it prints.
//
// The pass is an aggregate function of the local database (cifras_operacion), fed
// with the columns of each row in scope and registered on the connection the first
// time it is needed; its figures come back as one value. Each figure keeps the
// rule its report gives it, a Null counting as SQL counts it (a row whose amount
// is Null adds nothing; a comparison with a Null column is false):
//
//   amount of a line  (nProdCant * nProdPrecUnit) + (nProdCant * nProdPrecUnit) * nDscto / 100
//   "turn"            limited to the turn given (cTurnoCodi, case ignored) when one is
//
//   figure                     rows (not voided: cOperFlagAnula = 0)                        turn
//   sales items and amount     kinds 1, 2, 3, a product (cProdCode <> 0), not voided          yes
//   product quantities         not voided, per product and warehouse (any kind)               yes
//   voucher lines              kind 2, not voided (X-1/Z1: and cOperCodeAnula 0 as well)      yes
//   voucher issuer             kind 1, TRIM(cEmisor) <> '', not voided (X/Z: and a factura
//                              or boleta document)                                            yes
//   voucher liquidations       kind 2, document '14', not voided: nMontoSoles + price          yes
//   tickets                    distinct codes of facturas and boletas, not voided             yes
//   vouchers                   distinct codes with cEmisor <> '' or kind 2, not voided        yes
//   voids                      cOperFlagAnula 1, a product, cOperCodeAnula <> 0: amount and
//                              distinct codes                                                 yes
//   withdrawals                kind 5, not voided, cOperCodeAnula 0: amount and rows          no
//   drawer (X/Z)               kinds 1 and 3 on facturas and boletas, not voided: dollars
//                              less dollar change; soles + price of the money rows (no product) no
//   drawer (X-1/Z1)            kind 1 on documents '01', '02', '10', '14', likewise           no
//   boleta, factura ranges     kinds 1 to 5 of that document: lowest and highest number       yes
//   boleta, factura totals     kinds 1, 2, 3, a product, not voided, that document: rows and
//                              amount                                                         yes
//   first dollar payment       nMontoDolares > 0, not voided: the earliest dOperFech          no
//   first sale                 kinds 1, 2, 3, 5: the earliest dOperFech, and the lowest and
//                              highest cOperID of those rows                                  no
//   IGV and service            per document '01' and '02', a product, not voided: the line
//                              amount over (1 + IGV rate + nServicio / 100) times the service
//                              share and times the IGV rate                                   yes
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "reports/cash/alcance_reporte.h"
#include "reports/cash/igv_servicio.h"

namespace teskpos {

// The quantity of one product sold from one warehouse (Null: only Null quantities).
struct CantidadProducto {
    qint64 nCodigo = 0;
    QString sAlmacen;
    std::optional<double> nCantidad;
};

struct CifrasOperacion {
    double nItemsVentas = 0;
    double nMontoVentas = 0;
    std::vector<CantidadProducto> productos;   // by product code, then warehouse
    double nVoucherLineas = 0;                 // X/Z
    double nVoucherLineasVivas = 0;            // X-1/Z1 (cOperCodeAnula 0)
    double nVoucherEmisor = 0;                 // X/Z (facturas and boletas)
    double nVoucherEmisorTodos = 0;            // X-1/Z1 (any document)
    double nVoucherLiquidacion = 0;
    qint64 nTickets = 0;
    qint64 nVouchers = 0;
    qint64 nNulos = 0;
    double nMontoNulos = 0;
    qint64 nRetiros = 0;
    double nMontoRetiros = 0;
    double nCajaDolares = 0;                   // X/Z
    double nCajaSoles = 0;
    double nCajaDolaresParalela = 0;           // X-1/Z1
    double nCajaSolesParalela = 0;
    QVariant boletaMin, boletaMax, facturaMin, facturaMax;  // as stored; Null when none
    qint64 nBoletas = 0;
    double nMontoBoletas = 0;
    qint64 nFacturas = 0;
    double nMontoFacturas = 0;
    QVariant primerDolar;                      // dOperFech as stored; Null when none
    QVariant primeraVenta;
    QVariant primerId, ultimoId;               // of the sales and withdrawals; Null when none
    SumasIGV igv;                              // A1, S1, A2, S2 (the back office's V1, V2 stay 0)
    std::optional<QString> turno;              // the turn the figures keep to (none: the whole scope)
};

// The figures of `alcance`; `turno` limits the figures marked "turn" to that turn;
// nTasaIGV is the IGV fraction of the IGV and service split. Throws
// ErrorConsultaReporte when the pass fails (the database layer has shown why).
CifrasOperacion LeerCifrasOperacion(const AlcanceReporte& alcance, const std::optional<QString>& turno,
                                    double nTasaIGV);

// The product quantities of `c` as rows of a query: "(SELECT ...) AS <alias>" with the
// columns cProdCode, cAlmaCode and nProdCant, read from the text bound to its one
// "?" (ValoresCantidadesProductos). Products without a code (0) are left out when
// bSinCero.
QString FilasCantidadesProductos(const QString& alias);
QString ValoresCantidadesProductos(const CifrasOperacion& c, bool bSinCero);

} // namespace teskpos
