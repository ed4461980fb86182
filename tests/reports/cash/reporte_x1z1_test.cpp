// The X-1 and Z1 reports without the back office: the figures of a scope and a
// turn, the layout pieces, the opening amounts of a day, the Z1 counter and
// snapshot, and the closing's Z1 when the back office cannot be reached.
#include <QFile>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/formato.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/ventanas.h"
#include "reports/cash/alcance_reporte.h"
#include "reports/cash/bloques_reporte.h"
#include "reports/cash/cabecera_z.h"
#include "reports/cash/datos_x1z1_prueba.h"
#include "reports/cash/ejecucion_reporte.h"
#include "reports/cash/registro.h"
#include "reports/cash/reporte_x1z1.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/principal_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

const QString kRegla(39, QLatin1Char('='));

// ---------------------------------------------------------------- figures

class FigurasX1Z1 : public ::testing::Test {
protected:
    void SetUp() override { prueba::CargarDatosX1Z1(carpeta); }
    FigurasReporteX1Z1 Leer(bool bParcial, bool bZ = false) const
    {
        return LeerFigurasReporteX1Z1(AlcancePeriodoAbierto(), bParcial, bZ, AperturaPeriodoAbierto(), nullptr);
    }
    static QString Productos(const QList<ProductoX1Z1>& l)
    {
        QStringList r;
        for (const ProductoX1Z1& p : l)
            r << QStringLiteral("%1:%2").arg(p.nCodigo).arg(p.nCantidad);
        return r.join(QLatin1Char(' '));
    }
    prueba::CarpetaPrograma carpeta;
};

// A turn's report keeps its blocks to the turn (the product list in both its
// sources too); the N/C block, the withdrawals and the drawer cover the period.
TEST_F(FigurasX1Z1, ElTurnoLimitaLosBloquesDelTurno)
{
    struct Caso {
        const char* turno;  // "" for the whole period (Z1)
        double items, monto;
        const char* productos;
        qint64 pade, padv, liqPade, liqPadv;
        double cajaSoles;
    };
    const Caso casos[] = {
        {"02", 7, 78, "101:3 102:4", 2, 1, 1, 0, 34.75},
        {"01", 2, 40, "101:2 102:4", 0, 1, 0, 1, 34.75},
        {"", 9, 118, "101:5 102:8", 2, 2, 1, 1, 34.75},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.turno);
        const bool bParcial = *c.turno != '\0';
        Estado().psTurno = QString::fromLatin1(c.turno);
        const FigurasReporteX1Z1 f = Leer(bParcial);
        EXPECT_EQ(f.nTotalItems, c.items);
        EXPECT_DOUBLE_EQ(f.nTotalMonto, c.monto);
        EXPECT_EQ(Productos(f.productos), QString::fromLatin1(c.productos));
        EXPECT_EQ(f.nItemsNC, 4);
        EXPECT_DOUBLE_EQ(f.nMontoNC, 20);
        EXPECT_EQ(f.pade.nCant, c.pade);
        EXPECT_EQ(f.padv.nCant, c.padv);
        // The liquidations of earlier payments follow the turn of the liquidating
        // operation: PADE 3 by operation 9 (turn 02), PADV 4 by 10 (turn 01).
        EXPECT_EQ(f.padeLiq.nCant, c.liqPade);
        EXPECT_EQ(f.padvLiq.nCant, c.liqPadv);
        EXPECT_EQ(f.nCantRecaudacion, 1);
        EXPECT_DOUBLE_EQ(f.nCajaSoles, c.cajaSoles);
        EXPECT_EQ(f.nCantNulosOC, 1);
    }
}

TEST_F(FigurasX1Z1, SinServidorNingunPagoCuentaComoAnulado)
{
    const FigurasReporteX1Z1 f = Leer(false);
    EXPECT_EQ(f.padeAnul.nCant, 0);
    EXPECT_EQ(f.padvAnul.nCant, 0);
    EXPECT_DOUBLE_EQ(f.pade.nSoles, 50);
    EXPECT_DOUBLE_EQ(f.pade.nDolares, 30);
    EXPECT_DOUBLE_EQ(f.pade.nMonto, 162.5);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// Each line's product row is the one of its warehouse: a product kept in two
// warehouses counts its units once; a line whose warehouse has no row for its
// product is left out of the list (its units still count in the totals head).
TEST_F(FigurasX1Z1, LaListaDeProductosEsPorProductoYAlmacen)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, cCodCatalogo) VALUES "
                                    "('02', 102, 'FICHA JUEGOS', 'FICHA JUEGOS', 'CAT-102')"));
    prueba::Linea(carpeta, 19, 101, 6, 1, 0, 0, QStringLiteral("2024-07-08 17:00:00"), 1, QStringLiteral("02"),
                  QStringLiteral("02"), QStringLiteral("B01"), 8);
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cAlmaCode = '03' WHERE cOperCode = 19"));
    const FigurasReporteX1Z1 f = Leer(false, true);
    EXPECT_EQ(Productos(f.productos), QStringLiteral("101:5 102:8"));
    EXPECT_EQ(f.nTotalItems, 15);
    EXPECT_EQ(Productos(f.consumos), QStringLiteral("0:4"));
}

TEST_F(FigurasX1Z1, SinMarcaDeAguaCuentaLaBanderaAbierta)
{
    // The closed payments 3 and 4 carry the open flag 0; the others 1.
    EXPECT_EQ(Leer(false).pade.nCant, 2);
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cOperFlagAbierto = 0 WHERE cOperCode = 11"));
    EXPECT_EQ(Leer(false).pade.nCant, 2);  // the watermark decides
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperIdP = NULL"));
    EXPECT_EQ(Leer(false).pade.nCant, 1);
}

TEST_F(FigurasX1Z1, UnaConsultaFallidaEsUnFalloDelIntento)
{
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE OperacionParalelaProducto RENAME TO Otra"));
    EXPECT_THROW(Leer(true), ErrorReporte);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);  // the database layer's message
}

// ---------------------------------------------------------------- layout pieces

TEST(DisenoX1Z1, LineaDeDocumento)
{
    struct Caso {
        DocumentoParalelo d;
        const char* linea;
    };
    const Caso casos[] = {
        {{QStringLiteral("JUAN PEREZ"), QStringLiteral("00002222"), false, 50}, "JUAN PEREZ         00002222 S/.   50.00"},
        {{QStringLiteral("PAGO\r\nFAMILIA RIOS DEL VALLE"), QStringLiteral("123456789012"), true, 30},
         "PAGOFAMILIA RIOS D 12345678 US$   30.00"},
        // An amount wider than its column is printed whole.
        {{QStringLiteral("GRUPO"), QString(), false, 12345}, "GRUPO                       S/.12,345.00"},
        {{QString(), QStringLiteral("1"), false, -5.5}, "                   1        S/.   -5.50"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LineaDocumentoParalelo(c.d), QString::fromUtf8(c.linea));
}

// The lines of the period with nothing in it: every family block with its totals
// head and no list; no N/C block; block 10 with its title and dash rule only;
// block 11 with the opening lines; the X-1 form ends after block 11.
TEST(DisenoX1Z1, UnPeriodoVacio)
{
    DatosReporteX1Z1 d;
    d.sLetra = QStringLiteral("X");
    d.sFechaHora = QStringLiteral("08/07/2024 18:30 (lun)");
    d.f.apertura = {100, 0};
    const QStringList l = LineasReporteX1Z1(d);
    ASSERT_EQ(l.size(), 2 + 5 + 8 * 5 + 4 + 7);
    EXPECT_EQ(l[0], QStringLiteral("\r\n08/07/2024 18:30 (lun) NS:"));
    EXPECT_EQ(l[1], kRegla);
    EXPECT_EQ(l[2], QStringLiteral("X1 CHECK                             01"));
    EXPECT_EQ(l[4], QStringLiteral("TOTAL") + QString(29, QLatin1Char(' ')) + QStringLiteral("*0.00"));
    EXPECT_EQ(l[7], QStringLiteral("X1 CHECK PADE                        02"));
    EXPECT_EQ(l[9], QStringLiteral("TOTAL") + QString(25, QLatin1Char(' ')) + QStringLiteral("S/. *0.00"));
    EXPECT_EQ(l[10], QString(30, QLatin1Char(' ')) + QStringLiteral("S/. *0.00"));
    EXPECT_EQ(l[22], QStringLiteral("X1 CHECK PADE ANULADOS               05"));
    EXPECT_EQ(l[24], QStringLiteral("TOTAL") + QString(25, QLatin1Char(' ')) + QStringLiteral("S/. *0.00"));
    // Block 09 counts its voided PADV without a currency; only its amount is in soles.
    EXPECT_EQ(l[42], QStringLiteral("X1 CHECK PADV ANULADOS               09"));
    EXPECT_EQ(l[44], QStringLiteral("TOTAL") + QString(29, QLatin1Char(' ')) + QStringLiteral("*0.00"));
    EXPECT_EQ(l[45], QString(30, QLatin1Char(' ')) + QStringLiteral("S/. *0.00"));
    EXPECT_EQ(l.mid(47), (QStringList{kRegla, QStringLiteral("X1 CHECK  TOTAL TRANSACCIONES       10"), kRegla,
                                      QString(39, QLatin1Char('-')), kRegla,
                                      QStringLiteral("X1 CHECK  TOTALES                    11"), kRegla,
                                      QStringLiteral("APERT.  S/  ") + QString(20, QLatin1Char(' ')) + QStringLiteral("*100.00"),
                                      QString(39, QLatin1Char('-')),
                                      QStringLiteral("CASH-DRW S/.") + QString(20, QLatin1Char(' ')) + QStringLiteral("*100.00"),
                                      QString()}));
    // The Z1 form adds the tickets section (with its empty ranges).
    d.sLetra = QStringLiteral("Z");
    d.sFechaTickets = QStringLiteral("08/07/2024 (lun)");
    const QStringList z = LineasReporteX1Z1(d);
    EXPECT_EQ(z.size(), l.size() + 25);
    EXPECT_TRUE(z.contains(QStringLiteral("RANGO BOLETA [   ---   ]")));
    EXPECT_TRUE(z.contains(QStringLiteral("TICKET      ") + QString(17, QLatin1Char(' ')) + QStringLiteral("0000000   ")));
    EXPECT_EQ(z.last(), QStringLiteral("      08/07/2024 (lun)"));  // no consumption notes: no list
}

// Lines the buffer takes as one entry although they print as two: the O/C amount
// with its empty line and the list of annulled payments.
TEST(DisenoX1Z1, EntradasConSaltosPropios)
{
    DatosReporteX1Z1 d;
    d.sLetra = QStringLiteral("Z");
    d.f.nItemsOC = 3;
    d.f.nMontoOC = 44.5;
    d.f.padvAnul.Listar({QStringLiteral("A"), QStringLiteral("1"), false, 60});
    d.f.padvAnul.Listar({QStringLiteral("B"), QStringLiteral("2"), true, 10});
    d.f.padvAnul.nCant = 2;
    d.f.padvAnul.nMonto = 97.5;
    d.f.nMontoRecaudacion = 30;
    d.f.nCantRecaudacion = 12;
    d.f.nCantNulosOC = 1;
    d.f.nMontoNulosOC = 15;
    d.f.nTipoCambio = 3.7565;
    d.f.nCajaDolares = 10;
    const QStringList l = LineasReporteX1Z1(d);
    EXPECT_TRUE(l.contains(QString(33, QLatin1Char(' ')) + QStringLiteral("*44.50\r\n")));
    const qsizetype lista = l.indexOf(QStringLiteral("A                  1        S/.   60.00\r\nB                  2        US$   10.00\r\n"));
    ASSERT_GT(lista, 0);
    EXPECT_EQ(l[lista - 1], QString(39, QLatin1Char('-')));
    EXPECT_EQ(l[lista + 1], kRegla);
    EXPECT_EQ(l.mid(lista - 7, 4), (QStringList{QStringLiteral("Z1 CHECK PADV ANULADOS               09"), kRegla,
                                                QStringLiteral("TOTAL") + QString(29, QLatin1Char(' ')) + QStringLiteral("*2.00"),
                                                QString(29, QLatin1Char(' ')) + QStringLiteral("S/. *97.50")}));
    // 44 and 42 columns; the count follows six zeros; the rate is printed whole.
    EXPECT_TRUE(l.contains(QStringLiteral("RECAUDACION ") + QString(18, QLatin1Char(' ')) + QStringLiteral("00000012      ")));
    EXPECT_TRUE(l.contains(QString(10, QLatin1Char(' ')) + QString(22, QLatin1Char(' ')) + QStringLiteral("(30.00)")));
    EXPECT_TRUE(l.contains(QStringLiteral("NULOS  OC   ") + QString(17, QLatin1Char(' ')) + QStringLiteral("0000001      ")));
    EXPECT_TRUE(l.contains(QString(12, QLatin1Char(' ')) + QString(20, QLatin1Char(' ')) + QStringLiteral("*-15.00")));
    EXPECT_TRUE(l.contains(QStringLiteral("CASH-DRW$(TC S/.3.7565)") + QString(11, QLatin1Char(' ')) + QStringLiteral("*10.00")));
}

TEST(DisenoX1Z1, PieDelReporteEnVivoYPorFecha)
{
    DatosReporteX1Z1 d;
    d.sLetra = QStringLiteral("Z");
    d.sUsuario = QStringLiteral("supervisora1");
    d.sHora = QStringLiteral("18:30");
    d.lineasCodigoZ = {QStringLiteral("Código Rep. Z1: 000008"), QStringLiteral("Total acumulado: *618.00")};
    d.sCaja = QStringLiteral("001");
    d.sTurno = QStringLiteral("02");
    d.sVersion = QStringLiteral("2.1.0");
    d.sCorrelativo = QStringLiteral("000021");
    EXPECT_EQ(LineasPieReporteX1Z1(d),
              (QStringList{QString(), QStringLiteral(" supervisor 18:30 "), QStringLiteral("Código Rep. Z1: 000008"),
                           QStringLiteral("Total acumulado: *618.00"), QStringLiteral("CAJA: 001   TURNO: 02"),
                           QStringLiteral("Versión 2.1.0"), QStringLiteral("Correlativo: 000021")}));
    d.bPorFecha = true;
    d.sLetra = QStringLiteral("X");
    EXPECT_EQ(LineasPieReporteX1Z1(d), (QStringList{QString(), QStringLiteral("supervisor 18:30 "),
                                                    QStringLiteral("CAJA: 001   TURNO: 02"), QStringLiteral("Versión 2.1.0")}));
}

// ---------------------------------------------------------------- opening amounts of a day

// A day's opening amounts are those of the periods its sales belong to: their Z1
// snapshots, and the open period's (Configuracion) until its Z1 has written its
// own snapshot.
TEST_F(FigurasX1Z1, LaAperturaDeUnDia)
{
    const auto apertura = [](int anio, int mes, int dia) {
        const AperturaCaja a = AperturaDelDia(QDate(anio, mes, dia));
        return QStringLiteral("%1/%2").arg(a.nSoles).arg(a.nDolares);
    };
    // The history day's snapshot names no period yet: nothing to show.
    EXPECT_EQ(apertura(2024, 7, 5), QStringLiteral("0/0"));
    carpeta.Ejecutar(QStringLiteral("UPDATE CabeceraZ SET cOperIdIni = 0, cOperIdFin = (SELECT MAX(cOperID) FROM Operacion "
                                    "WHERE cOperCode = 4), nImporApertSol = 80, nImporApertDol = 5 WHERE IdZ = 1"));
    EXPECT_EQ(apertura(2024, 7, 5), QStringLiteral("80/5"));
    EXPECT_EQ(apertura(2024, 7, 6), QStringLiteral("0/0"));   // no sale that day
    EXPECT_EQ(apertura(2024, 7, 8), QStringLiteral("100/20"));  // the open period
    // The open period's Z1 has written its snapshot: its amounts, once.
    InstantaneaZ1 i;
    i.sCaja = QStringLiteral("001");
    i.apertura = {100, 20};
    i.dFecha = QDate(2024, 7, 8);
    ASSERT_TRUE(GrabarInstantaneaZ1(i));
    EXPECT_EQ(apertura(2024, 7, 8), QStringLiteral("100/20"));
    // The next opening: the closed period keeps its amounts.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = (SELECT MAX(cOperID) FROM Operacion), "
                                    "nImporApertSol = 300, nImporApertDol = 0"));
    EXPECT_EQ(apertura(2024, 7, 8), QStringLiteral("100/20"));
    prueba::Linea(carpeta, 30, 101, 1, 20, 0, 0, QStringLiteral("2024-07-08 22:00:00"), 1, QStringLiteral("01"),
                  QStringLiteral("02"), QStringLiteral("B01"), 9);
    EXPECT_EQ(apertura(2024, 7, 8), QStringLiteral("400/20"));  // two periods that day
}

// ---------------------------------------------------------------- Z1 counter and snapshot

TEST(ContadorZ1, SiguienteNumero)
{
    prueba::CarpetaPrograma carpeta;
    struct Caso {
        const char* fila;  // the printer 2 row, or "" for none
        qint32 codigo;
        double acumulado;
    };
    const Caso casos[] = {
        {"idz = 7, maxid = 999999, Imac = 500", 8, 500},
        {"idz = 999998, maxid = 999999, Imac = 1", 999999, 1},
        {"idz = 999999, maxid = 999999, Imac = 1", 1, 1},
        {"idz = 0, maxid = 999999, Imac = 0", 1, 0},
        {"", 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fila);
        if (*c.fila)
            carpeta.Ejecutar(QStringLiteral("UPDATE _Tmp1 SET %1 WHERE prn = 2").arg(QString::fromLatin1(c.fila)));
        else
            carpeta.Ejecutar(QStringLiteral("DELETE FROM _Tmp1 WHERE prn = 2"));
        const NumeroZ1 n = LeerNumeroZ1();
        EXPECT_EQ(n.nCodigo, c.codigo);
        EXPECT_DOUBLE_EQ(n.nAcumulado, c.acumulado);
    }
    EXPECT_EQ(LineaCodigoZ1(1), QStringLiteral("Código Rep. Z1: 000001"));
    EXPECT_EQ(LineaCodigoZ1(1234567), QStringLiteral("Código Rep. Z1: 234567"));
}

class InstantaneaZ1Local : public ::testing::Test {
protected:
    void SetUp() override
    {
        prueba::CargarDatosX1Z1(carpeta);
        z.nCodigo = 8;
        z.nMontoTotal = 118;
        z.sFecha = QStringLiteral("2024-07-08 18:30:00");
        InstantaneaZ1& i = z.instantanea;
        i.sCaja = QStringLiteral("001");
        i.nCantidadTotal = 9;
        i.nMontoTotal = 118;
        i.dFecha = QDate(2024, 7, 8);
        i.sRangoBoleta = QStringLiteral("RANGO BOLETA [ 5  ---  7 ]");
        i.sRangoFactura = QStringLiteral("RANGO FACTURA [ 3  ---  3 ]");
        i.sCodigoRep = LineaCodigoZ1(8);
        i.apertura = {100, 20};
        i.detalle = {{101, QStringLiteral("CAT-101"), QStringLiteral("ENTRADA \"NIÑOS\" D'ORO"), 2.5},
                     {40000, QStringLiteral("CAT-X"), QStringLiteral("TICKET"), 1}};
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 2"));
    }
    QString Estado() const
    {
        return carpeta.Valor(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM CabeceraZ) || '/' || (SELECT COUNT(*) FROM DetalleZ) || '/' || idz || '/' || Imac "
            "|| '/' || (SELECT COUNT(*) FROM _Tmp WHERE prn = 2) || '/' || iCierreCaja FROM _Tmp1, Configuracion WHERE prn = 2"));
    }
    prueba::CarpetaPrograma carpeta;
    Z1Impreso z;
};

TEST_F(InstantaneaZ1Local, SeGuardaConElContador)
{
    ASSERT_TRUE(GrabarZ1Impreso(z));
    EXPECT_EQ(Estado(), QStringLiteral("2/2/8/618.0/1/2"));
    // Descriptions are stored as they are; a product code is any whole number.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT GROUP_CONCAT(nItem || '/' || CodProd || '/' || DscProd || '/' || Cantidad, '|') "
                                           "FROM (SELECT * FROM DetalleZ WHERE IdZ = 2 ORDER BY nItem)")),
              QStringLiteral("1/101/ENTRADA \"NIÑOS\" D'ORO/2.5|2/40000/TICKET/1.0"));
    // The parallel period starts at the watermark and ends at the largest code now.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cOperIdPIni || '/' || cOperIdPFin FROM CabeceraZ WHERE IdZ = 2")),
              QStringLiteral("5/18"));
    // Without the printer's row it is made.
    carpeta.Ejecutar(QStringLiteral("DELETE FROM _Tmp1 WHERE prn = 2"));
    z.nCodigo = 1;
    ASSERT_TRUE(GrabarZ1Impreso(z));
    EXPECT_EQ(Estado(), QStringLiteral("3/4/1/118.0/2/2"));
}

// Any step that fails leaves nothing of the Z1: no counter, no history row, no
// snapshot.
TEST_F(InstantaneaZ1Local, UnPasoFallidoNoDejaNada)
{
    const QString antes = Estado();
    for (const char* disparador : {"BEFORE INSERT ON DetalleZ WHEN NEW.nItem = 2", "BEFORE INSERT ON _Tmp"}) {
        SCOPED_TRACE(disparador);
        carpeta.Ejecutar(QStringLiteral("CREATE TRIGGER corte %1 BEGIN SELECT RAISE(ABORT, 'corte'); END")
                             .arg(QString::fromLatin1(disparador)));
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(GrabarZ1Impreso(z));
        EXPECT_EQ(Estado(), antes);
        EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
        carpeta.Ejecutar(QStringLiteral("DROP TRIGGER corte"));
    }
}

TEST_F(InstantaneaZ1Local, SinMarcasDeAguaElPeriodoEmpiezaTrasLoCerrado)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET cOperId = NULL, cOperIdP = NULL"));
    ASSERT_TRUE(GrabarZ1Impreso(z));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cOperIdIni || '/' || cOperIdPIni FROM CabeceraZ WHERE IdZ = 2")),
              carpeta.Valor(QStringLiteral("SELECT MAX(cOperID) FROM Operacion WHERE cOperFlagAbierto = 0")) + QStringLiteral("/4"));
}

// ---------------------------------------------------------------- back office unreachable

class X1Z1SinServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        prueba::CargarDatosX1Z1(carpeta);
        Estado().psCnnLogistica = prueba::CadenaServidorCaido();
        Estado().pnFlagCortaPapelALT = 1;
        salida.Impresora2(QStringLiteral("cola2/"));
        RegistrarReportesCaja();
    }
    prueba::CarpetaPrograma carpeta;
    prueba::SinImpresoras impresoras;
    prueba::SalidaImpresion salida{impresoras};
    prueba::ServiciosLimpios servicios;
    prueba::PrincipalPrueba principal;
};

// The closing does not wait for the back office to count its Z1: the report prints
// (no payment looked up), its snapshot and counter are stored and the closing goes
// on to the Z report (and past it: a step moves on once it returns).
TEST_F(X1Z1SinServidor, ElZ1DelCierreImprimeYGuardaSuInstantanea)
{
    int reportesZ = 0;
    Cierre().ReporteZ = [&](IVentanaPrincipal&) {
        ++reportesZ;
        return false;
    };
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 2"));
    EXPECT_EQ(EjecutarCierre(principal), 4);  // the balancing is not there in this test
    EXPECT_EQ(reportesZ, 1);
    EXPECT_FALSE(salida.Trabajos(QStringLiteral("cola2")).isEmpty());
    EXPECT_TRUE(principal.bCerrar);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) || '/' || MAX(CodigoRep) FROM CabeceraZ WHERE IdZ = 2")),
              QStringLiteral("1/Código Rep. Z1: 000008"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT idz FROM _Tmp1 WHERE prn = 2")), QStringLiteral("8"));
    // The back office's connection message (the report's, once: the IGV block
    // prints from the desk's own figures).
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_FALSE(mensajes.isEmpty());
    EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")))
        << mensajes[0].toStdString();
    EXPECT_EQ(mensajes.count(mensajes[0]), 1) << mensajes.join(u'|').toStdString();
    QByteArray impreso;
    for (const QString& t : salida.Trabajos(QStringLiteral("cola2")))
        impreso += salida.Leer(QStringLiteral("cola2/") + t);
    EXPECT_TRUE(impreso.contains("        IGV FACTURA        ")) << impreso.toStdString();
}

// Printer 2 broken during the closing: the Z1 is counted with its snapshot (the
// period still reaches the back office), tried three times without a box between
// the attempts (the printing module says why each time), gives up, and the
// closing goes on to the Z report; nothing is kept for printing.
TEST_F(X1Z1SinServidor, ConLaImpresora2RotaElCierreSigueSinCajasVacias)
{
    QFile archivo(salida.Ruta(QStringLiteral("archivo")));
    archivo.open(QIODevice::WriteOnly);
    salida.Impresora2(QStringLiteral("archivo/impresora.prn"));
    int reportesZ = 0;
    Cierre().ReporteZ = [&](IVentanaPrincipal&) {
        ++reportesZ;
        return true;
    };
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 2"));
    EXPECT_EQ(EjecutarCierre(principal), 4);
    EXPECT_EQ(reportesZ, 1);
    const QStringList m = prueba::Dialogos().Mensajes();
    EXPECT_FALSE(m.contains(QString())) << m.join(u'|').toStdString();
    EXPECT_EQ(m.filter(QStringLiteral("archivo/impresora.prn")).size(), 3) << m.join(u'|').toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("No fue posible imprimir reporteZ")));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) || '/' || MAX(CodigoRep) FROM CabeceraZ WHERE IdZ = 2")),
              QStringLiteral("1/Código Rep. Z1: 000008"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT idz || '/' || idct FROM _Tmp1 WHERE prn = 2")), QStringLiteral("8/21"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM Operacion WHERE cOperTipo = 11 AND cOperFlagAbierto = 1")),
              QStringLiteral("1"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM ReporteEnImpresion")), QStringLiteral("0"));
}

TEST_F(X1Z1SinServidor, ElX1NoImprimeNiSeReintenta)
{
    ASSERT_TRUE(Ventanas().ReporteX1);
    EXPECT_FALSE(Ventanas().ReporteX1(principal));
    EXPECT_TRUE(salida.Trabajos(QStringLiteral("cola2")).isEmpty());
    EXPECT_EQ(principal.iIntentoReporte, 0);
    EXPECT_FALSE(principal.bCerrar);
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    // Its marker row stays; nothing else is written.
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT cOperTipo || '/' || cTurnoCodi FROM Operacion WHERE cOperCode = 17")),
              QStringLiteral("10/02"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT idz || '/' || idct FROM _Tmp1 WHERE prn = 2")), QStringLiteral("7/20"));
}

} // namespace
