#pragma once
// The desk of the cash-report tests (datos_caja_prueba.h) with parallel operations,
// for the X-1 and Z1 reports. Watermark of the parallel operations: code 5.
//
// Closed periods (below the watermark), liquidated by operations of the open one:
//   3  PADE  S/ 25.00, liquidated by 9 (LIQPAD)           card 00001234, turn 01
//   4  PADV  US$ 10.00 (S/ 37.50), liquidated by 10       card 00005678, turn 01
// Open period, 8 July 2024:
//   6  O/C live, turn 02: 101 2 x 20.00 (service 10 %), 102 1 x 5.00 at -10 %
//   7  O/C voided (S/ 15.00), turn 02: 102 3 x 5.00
//   8  N/C live, turn 01: 102 4 x 5.00
//   9  LIQPAD, turn 02;  10  LIQPAD, turn 01
//   11 PADE S/ 50.00, turn 02, PA1-7, by "cajero"
//   12 PADE US$ 30.00 (S/ 112.50), turn 02, PA1-8, by "cajero": voided on the back office
//   13 PADE liquidated, S/ 40.00, turn 02, a gloss of two lines, a 12-digit card
//   14 PADE voided here (void code 17), S/ 70.00
//   16 PADV S/ 60.00, turn 01, PV1-3, by "admin": voided on the back office
//   17 PADV S/ 12,345.00, turn 02, PV1-4, by "temporal", who has no user row
//   18 PADV liquidated, US$ 20.00 (S/ 75.00), turn 02
// Users: "cajero" JUAN PEREZ; "admin" from the seed rows (SISTEMA ADMINISTRADOR).
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "reports/cash/datos_caja_prueba.h"
#include "support/carpeta_prueba.h"

namespace prueba {

// A parallel operation: code, kind, state, void code, related code, open flag,
// currency, soles, dollars, gloss, card, turn, document kind, series, number, user.
inline void Paralela(const CarpetaPrograma& c, int codigo, int tipo, const QString& estado, int anula, int relacion,
                     int abierto, int moneda, double soles, double dolares, const QString& glosa, const QString& tarjeta,
                     const QString& turno, const QString& tipoDoc, const QString& serie, int numero,
                     const QString& usuario = QStringLiteral("cajero"), const QString& fecha = QStringLiteral("2024-07-08 10:00:00"))
{
    c.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeAnul, cOperCodeRela, "
                              "cOperFlagAbierto, nMoneda, nMontoSoles, nMontoDolares, sGlosa, nTarjNumb, cTurnoCodi, cDocTipo, "
                              "cDocSerie, cDocCodigo, cUserDesc, cCajaCodi, dOperFech) VALUES (%1, %2, '%3', %4, %5, %6, %7, %8, "
                              "%9, '%10', '%11', '%12', '%13', '%14', %15, '%16', '001', '%17')")
                   .arg(codigo)
                   .arg(tipo)
                   .arg(estado)
                   .arg(anula)
                   .arg(relacion)
                   .arg(abierto)
                   .arg(moneda)
                   .arg(soles)
                   .arg(dolares)
                   .arg(glosa, tarjeta, turno, tipoDoc, serie)
                   .arg(numero)
                   .arg(usuario, fecha));
}

inline void LineaParalela(const CarpetaPrograma& c, int codigo, int producto, double cantidad, double precio,
                          double dscto = 0, double servicio = 0, const QString& almacen = QStringLiteral("01"))
{
    c.Ejecutar(QStringLiteral("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
                              "nProdPrecUnit, nDscto, nServicio) VALUES (%1, '%2', %3, %4, %5, %6, %7)")
                   .arg(codigo)
                   .arg(almacen)
                   .arg(producto)
                   .arg(cantidad)
                   .arg(precio)
                   .arg(dscto)
                   .arg(servicio));
}

inline void CargarParalelas(const CarpetaPrograma& c)
{
    const QString t1 = QStringLiteral("01");
    const QString t2 = QStringLiteral("02");
    Paralela(c, 3, 22, QStringLiteral("2"), 0, 9, 0, 1, 25, 0, QStringLiteral("ANTICIPO CUMPLEANOS"),
             QStringLiteral("00001234"), t1, QStringLiteral("12"), QStringLiteral("PA1"), 1, QStringLiteral("cajero"),
             QStringLiteral("2024-07-06 10:00:00"));
    Paralela(c, 4, 23, QStringLiteral("2"), 0, 10, 0, 2, 37.5, 10, QStringLiteral("GRUPO COLEGIO"), QStringLiteral("00005678"),
             t1, QStringLiteral("13"), QStringLiteral("PV1"), 1, QStringLiteral("cajero"), QStringLiteral("2024-07-06 11:00:00"));
    c.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperIdP = 5"));

    Paralela(c, 6, 20, QStringLiteral("1"), 0, 0, 1, 1, 44.5, 0, QStringLiteral("O/C"), QStringLiteral("00001111"), t2,
             QStringLiteral("10"), QStringLiteral("OC1"), 1);
    LineaParalela(c, 6, 101, 2, 20, 0, 10);
    LineaParalela(c, 6, 102, 1, 5, -10);
    Paralela(c, 7, 20, QStringLiteral("0"), 16, 0, 1, 1, 15, 0, QStringLiteral("O/C"), QString(), t2, QStringLiteral("10"),
             QStringLiteral("OC1"), 2);
    LineaParalela(c, 7, 102, 3, 5);
    Paralela(c, 8, 21, QStringLiteral("1"), 0, 0, 1, 1, 20, 0, QStringLiteral("N/C"), QString(), t1, QStringLiteral("11"),
             QStringLiteral("NC1"), 1);
    LineaParalela(c, 8, 102, 4, 5);
    Paralela(c, 9, 24, QStringLiteral("1"), 0, 3, 1, 1, 25, 0, QStringLiteral("LIQ"), QString(), t2, QStringLiteral("14"),
             QStringLiteral("LQ1"), 1);
    Paralela(c, 10, 24, QStringLiteral("1"), 0, 4, 1, 1, 37.5, 0, QStringLiteral("LIQ"), QString(), t1, QStringLiteral("14"),
             QStringLiteral("LQ1"), 2);
    Paralela(c, 11, 22, QStringLiteral("1"), 0, 0, 1, 1, 50, 0, QStringLiteral("PAGO"), QStringLiteral("00002222"), t2,
             QStringLiteral("12"), QStringLiteral("PA1"), 7);
    Paralela(c, 12, 22, QStringLiteral("1"), 0, 0, 1, 2, 112.5, 30, QStringLiteral("PAGO"), QStringLiteral("00002223"), t2,
             QStringLiteral("12"), QStringLiteral("PA1"), 8);
    Paralela(c, 13, 22, QStringLiteral("2"), 0, 0, 1, 1, 40, 0, QStringLiteral("PAGO ADELANTADO\r\nFAMILIA RIOS"),
             QStringLiteral("123456789012"), t2, QStringLiteral("12"), QStringLiteral("PA1"), 9);
    Paralela(c, 14, 22, QStringLiteral("0"), 17, 0, 1, 1, 70, 0, QStringLiteral("PAGO"), QStringLiteral("00002224"), t2,
             QStringLiteral("12"), QStringLiteral("PA1"), 10);
    Paralela(c, 16, 23, QStringLiteral("1"), 0, 0, 1, 1, 60, 0, QStringLiteral("PAGO"), QStringLiteral("00003333"), t1,
             QStringLiteral("13"), QStringLiteral("PV1"), 3, QStringLiteral("admin"));
    Paralela(c, 17, 23, QStringLiteral("1"), 0, 0, 1, 1, 12345, 0, QStringLiteral("PAGO"), QStringLiteral("00003334"), t2,
             QStringLiteral("13"), QStringLiteral("PV1"), 4, QStringLiteral("temporal"));
    Paralela(c, 18, 23, QStringLiteral("2"), 0, 0, 1, 2, 75, 20, QStringLiteral("CONVENIO EMPRESA"), QStringLiteral("00003335"),
             t2, QStringLiteral("13"), QStringLiteral("PV1"), 5);
    c.Ejecutar(QStringLiteral("INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName) VALUES "
                              "('cajero', 'cajero', 2, 'PEREZ', 'JUAN')"));
    c.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET idz = 7, Imac = 500, idct = 20 WHERE prn = 2"));
}

inline void CargarDatosX1Z1(const CarpetaPrograma& c)
{
    CargarDatosCaja(c);
    CargarParalelas(c);
}

// The back office's payments of the advance documents above: PA1-8 and PV1-3
// voided, PA1-7 live.
inline void PagosServidor(const QSqlDatabase& bd)
{
    QSqlQuery q(bd);
    q.exec(QStringLiteral(
        "INSERT INTO pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, FormaPago, Monto, FechaAnulacion) VALUES "
        "('PA1', '000007', '01', 'F01', '000100', 'EF', 50, NULL), "
        "('PA1', '000008', '01', 'F01', '000101', 'EF', 30, '2024-07-08 12:00:00'), "
        "('PV1', '000003', '02', 'B01', '000200', 'TJ', 60, '2024-07-08 13:00:00')"));
}

} // namespace prueba
