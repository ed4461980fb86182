#pragma once
// A desk with a day in its history, a closed day and an open period of two turns,
// shared by the cash-report tests.
//
// History day 2024-07-05 (closed): one boleta of 4 x 5.00 (code 1), two X marker
// rows (codes 2, 3) and a Z marker row (code 4); its Z1 snapshot in CabeceraZ; rate
// 3.70.
// 2024-07-07 (closed, below the watermark; its sale line still carries the open
// flag): a boleta of 5 x 20.00 (code 5).
// Open period, 2024-07-08, watermark cOperId = last row of code 5, opening amounts
// 100.00 soles and 20.00 dollars, rate 3.75, current turn "02":
//   10 turn 01  boleta B01-5: 2 x 20.00 of 101 (service 10 %), paid 50.00, change 10.00
//   11 turn 02  factura F01-3: 3 x 5.00 of 102 at -10 %, paid US$ 5.00, change S/ 5.25
//   12 turn 02  boleta B01-6 by card voucher: 1 x 20.00 of 101 (service 10 %)
//   13 turn 02  boleta B01-7 of 2 x 5.00, voided; 14 its mirror row
//   15 turn 01  cash withdrawal of 30.00
//   16 turn 01  X marker row of the turn change
// Product 101 is kept in warehouses 01 and 02, 102 in 01. Last Z of printer 1:
// number 41, the Z of 7 July printed after midnight (2024-07-08 00:40:00),
// accumulated 1,000.00; next correlative 000007.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include "core/estado.h"
#include "support/venta_prueba.h"
#include "support/carpeta_prueba.h"

namespace prueba {

inline void FilaOperacion(const CarpetaPrograma& c, int codigo, const QString& columnas, const QString& valores)
{
    c.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cUserDesc, cCajaCodi, ") + columnas
               + QStringLiteral(") VALUES (") + QString::number(codigo) + QStringLiteral(", 'cajero', '001', ") + valores
               + QStringLiteral(")"));
}

// A sale or money line: product, quantity, price, percentage, service, date,
// kind, turn, document kind, series, number, soles, dollars, issuer, void flag,
// voided code, open flag.
inline void Linea(const CarpetaPrograma& c, int codigo, int producto, double cantidad, double precio, double dscto,
                  double servicio, const QString& fecha, int tipo, const QString& turno, const QString& tipoDoc,
                  const QString& serie, int numero, double soles = 0, double dolares = 0, const QString& emisor = {},
                  int anula = 0, int codigoAnula = 0, int abierto = 1)
{
    FilaOperacion(c, codigo,
                  QStringLiteral("cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, nServicio, dOperFech, cOperTipo, "
                                 "cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, nMontoSoles, nMontoDolares, cEmisor, "
                                 "cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto"),
                  QStringLiteral("'01', %1, %2, %3, %4, %5, '%6', %7, '%8', '%9', '%10', %11, %12, %13, '%14', %15, %16, %17")
                      .arg(producto)
                      .arg(cantidad)
                      .arg(precio)
                      .arg(dscto)
                      .arg(servicio)
                      .arg(fecha)
                      .arg(tipo)
                      .arg(turno, tipoDoc, serie)
                      .arg(numero)
                      .arg(soles)
                      .arg(dolares)
                      .arg(emisor)
                      .arg(anula)
                      .arg(codigoAnula)
                      .arg(abierto));
}

inline void Marca(const CarpetaPrograma& c, int codigo, int tipo, const QString& fecha, const QString& turno, int abierto)
{
    FilaOperacion(c, codigo, QStringLiteral("dOperFech, cOperTipo, cTurnoCodi, cOperFlagAbierto"),
                  QStringLiteral("'%1', %2, '%3', %4").arg(fecha).arg(tipo).arg(turno).arg(abierto));
}

inline void CargarDatosCaja(const CarpetaPrograma& c)
{
    // History day.
    Linea(c, 1, 102, 4, 5, 0, 0, QStringLiteral("2024-07-05 11:00:00"), 1, QStringLiteral("01"), QStringLiteral("02"),
          QStringLiteral("B01"), 3, 0, 0, {}, 0, 0, 0);
    Linea(c, 1, 0, 1, 0, 0, 0, QStringLiteral("2024-07-05 11:00:00"), 1, QStringLiteral("01"), QStringLiteral("02"),
          QStringLiteral("B01"), 3, 20, 0, {}, 0, 0, 0);
    Marca(c, 2, 10, QStringLiteral("2024-07-05 15:00:00"), QStringLiteral("01"), 0);
    Marca(c, 3, 10, QStringLiteral("2024-07-05 19:00:00"), QStringLiteral("02"), 0);
    Marca(c, 4, 11, QStringLiteral("2024-07-05 20:00:00"), QStringLiteral("02"), 0);
    c.Ejecutar(QStringLiteral("INSERT INTO CabeceraZ (IdZ, Caja, Fecha, CodigoRep) VALUES (1, '001', '2024-07-05', "
                              "'Código Rep. Z1: 000004')"));
    // Closed day; its sale line was left with the open flag.
    Linea(c, 5, 101, 5, 20, 0, 10, QStringLiteral("2024-07-07 10:00:00"), 1, QStringLiteral("01"), QStringLiteral("02"),
          QStringLiteral("B01"), 4, 0, 0, {}, 0, 0, 1);
    Linea(c, 5, 0, 1, 0, 0, 0, QStringLiteral("2024-07-07 10:00:00"), 1, QStringLiteral("01"), QStringLiteral("02"),
          QStringLiteral("B01"), 4, 100, 0, {}, 0, 0, 0);
    c.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = (SELECT MAX(cOperID) FROM Operacion), cOperIdP = 0, "
                              "nImporApertSol = 100, nImporApertDol = 20, cCodiTurno = '02'"));

    // Open period.
    const QString dia = QStringLiteral("2024-07-08 ");
    const QString t1 = QStringLiteral("01");
    const QString t2 = QStringLiteral("02");
    const QString bol = QStringLiteral("02");
    const QString fac = QStringLiteral("01");
    const QString b01 = QStringLiteral("B01");
    Linea(c, 10, 101, 2, 20, 0, 10, dia + QStringLiteral("09:00:00"), 1, t1, bol, b01, 5);
    Linea(c, 10, 0, 1, -10, 0, 0, dia + QStringLiteral("09:00:00"), 1, t1, bol, b01, 5, 50);
    Linea(c, 11, 102, 3, 5, -10, 0, dia + QStringLiteral("14:00:00"), 1, t2, fac, QStringLiteral("F01"), 3);
    Linea(c, 11, 0, 1, -5.25, 0, 0, dia + QStringLiteral("14:00:00"), 1, t2, fac, QStringLiteral("F01"), 3, 0, 5);
    Linea(c, 12, 101, 1, 20, 0, 10, dia + QStringLiteral("15:00:00"), 2, t2, bol, b01, 6);
    Linea(c, 12, 0, 1, 0, 0, 0, dia + QStringLiteral("15:00:00"), 2, t2, bol, b01, 6, 20, 0, QStringLiteral("001"));
    Linea(c, 13, 102, 2, 5, 0, 0, dia + QStringLiteral("16:00:00"), 1, t2, bol, b01, 7, 0, 0, {}, 1);
    Linea(c, 13, 0, 1, 0, 0, 0, dia + QStringLiteral("16:00:00"), 1, t2, bol, b01, 7, 10, 0, {}, 1);
    Linea(c, 14, 102, -2, 5, 0, 0, dia + QStringLiteral("16:05:00"), 1, t2, bol, b01, 7, 0, 0, {}, 1, 13);
    Linea(c, 15, 0, 1, 30, 0, 0, dia + QStringLiteral("12:00:00"), 5, t1, {}, {}, 0);
    Marca(c, 16, 10, dia + QStringLiteral("13:00:00"), t1, 1);

    c.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, cCodCatalogo) VALUES "
                              "('01', 101, 'ENTRADA GENERAL ADULTO', 'ENTRADA GENERAL ADULTO', 'CAT-101'), "
                              "('02', 101, 'ENTRADA GENERAL ADULTO', 'ENTRADA GENERAL ADULTO', 'CAT-101'), "
                              "('01', 102, 'FICHA JUEGOS', 'FICHA JUEGOS', 'CAT-102')"));
    c.Ejecutar(QStringLiteral("INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2024-07-05', 3.7), "
                              "('2024-07-08', 3.75)"));
    c.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES "
                              "(1, 'PARQUE RECREACIONAL LOS ALAMOS'), (2, 'RUC 20123456789'), (3, '   '), "
                              "(4, 'AV. LAS PALMERAS 1234 URB. EL BOSQUE LIMA.')"));
    c.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET idz = 41, Imac = 1000, idct = 6, nsmr = 'NS-0001' WHERE prn = 1"));
    c.Ejecutar(QStringLiteral("INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (41, 250, '2024-07-08 00:40:00', 1)"));

    teskpos::EstadoPrograma& e = teskpos::Estado();
    e.psCaja = QStringLiteral("001");
    e.psAlmacen = QStringLiteral("01");
    prueba::TurnoAbierto(QStringLiteral("02"));
    e.psUsuario = QStringLiteral("cajero");
    e.pnIGV = 0.18;
    e.psPorcServ = QStringLiteral("10");
    e.psSerieImpresora1 = QStringLiteral("NS-0001");
    e.pnFlagCortaPapel = 1;
}

// The moment the tests print at: Monday 8 July 2024, 18:30.
inline QDateTime MomentoPrueba()
{
    return QDateTime(QDate(2024, 7, 8), QTime(18, 30, 0));
}

} // namespace prueba
