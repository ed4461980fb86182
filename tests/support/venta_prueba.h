#pragma once
// Quick-sale pieces shared by the sales tests: a sale line and the desk that sells.
#include <QString>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "sales/comun/datos_venta.h"
#include "support/carpeta_prueba.h"
#include "support/servidor_prueba.h"

namespace prueba {

// A sale line of warehouse 01 paid in money (no points exchange).
inline teskpos::LineaVenta LineaVendida(qint64 codigo, const QString& descripcion, qint64 cantidad, double precio,
                                        bool servicio = false)
{
    teskpos::LineaVenta l;
    l.sAlmaCode = QStringLiteral("01");
    l.nProdCode = codigo;
    l.sDescripcion = descripcion;
    l.nCantidad = cantidad;
    l.nPrecioUnit = precio;
    l.sCanje = QStringLiteral("NO");
    l.sServicio = servicio ? QStringLiteral("SI") : QStringLiteral("NO");
    return l;
}

// The desk open in turn `turno` (empty: closed), as the program and its file hold
// it: a recording checks the file's turn inside its transaction.
inline void TurnoAbierto(const QString& turno)
{
    teskpos::Estado().psTurno = turno;
    if (teskpos::CnnLocal().EstaAbierta())
        teskpos::DBAdmin().EjecutarSentencia(teskpos::CnnLocal(), QStringLiteral("UPDATE Configuracion SET cCodiTurno = ?"),
                                             {turno}, false);
}

// The desk of the quick-sale tests: cashier "cajero01" at desk "05" of warehouse
// "01" in turn `turno`; service 10 %, IGV 18 %, rate 3.00, one point per 10.00.
inline void CajaDeVenta(const QString& turno)
{
    teskpos::EstadoPrograma& e = teskpos::Estado();
    e.psUsuario = QStringLiteral("cajero01");
    e.psCaja = QStringLiteral("05");
    TurnoAbierto(turno);
    e.psAlmacen = QStringLiteral("01");
    e.psPorcServ = QStringLiteral("10");
    e.pnIGV = 0.18;
    e.pnTipoCambio = 3;
    e.pnPuntImpo = 10;
    e.pnPuntCant = 1;
}

// That desk with both servers down, its main printer (serial FFCF123456, cutting
// the paper) writing raw jobs to `puerto` (a folder ending in "/"), and no drawer.
inline void CajaDeVentaSinServidores(CarpetaPrograma& carpeta, const QString& turno, const QString& puerto)
{
    CajaDeVenta(turno);
    teskpos::EstadoPrograma& e = teskpos::Estado();
    e.psSerieImpresora1 = QStringLiteral("FFCF123456");
    e.pnFlagCortaPapel = 1;
    e.psCnnLogistica = CadenaServidorCaido();
    e.psCnnCliente = CadenaServidorCaido();
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N', PRINTER='EPSON', PuertoPrinter='") + puerto
                     + QStringLiteral("'"));
}

} // namespace prueba
