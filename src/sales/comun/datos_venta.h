#pragma once
// What every way of selling records alike (the quick and full sales screens, the
// advance-sale window's documents, the voids and reprints that read them back):
// a line of a sale, and a loyalty card's number as the sales keep it.
#include <QString>
#include <QtGlobal>

namespace teskpos {

// One line of the sale.
struct LineaVenta {
    QString sAlmaCode;
    qint64 nProdCode = 0;
    QString sDescripcion;
    double nPrecioUnit = 0;
    qint64 nCantidad = 0;
    double nPorcentaje = 0;
    QString sCanje;      // "NO", "VNTA" or "PTOS"
    qint64 nPuntosLinea = 0;
    QString sServicio;   // "SI" or "NO"
};

// A card number as 8 digits padded with zeros ("" for an empty box).
QString NormalizarTarjeta(const QString& texto);

} // namespace teskpos
