// The two liquidation lists: an advance payment brings its live consumption
// notes, an operation is listed once, removing an advance payment removes its
// notes, and the totals give the amount still to pay.
#include <gtest/gtest.h>

#include "core/estado.h"
#include "sales/full/liquidacion_full.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

class ListasLiquidacion : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        e.pnTipoCambio = 3;
        v.iTipoVenta = kTipoLIQPAD;
        // PADE 101 of card 1 (ROSA QUISPE at site 1) with its notes 102 and 103 (104
        // voided); PADV 105 in dollars with its note 106; PADE 107 already liquidated;
        // PADE 110 of card 9, whose holder is not of the card's site.
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeRela, nMoneda, nMontoSoles,"
            " nMontoDolares, nTarjNumb, cDocSerie, cDocCodigo, sGlosa, dOperFech) VALUES"
            " (101, 22, '1', 0, 1, 100, 33.33, '00000001', 'B01', 5, 'FIESTA', '2024-03-05 10:00:00'),"
            " (102, 21, '1', 101, 0, 30, 10, '00000001', 'NC1', 1, 'NOTA A', '2024-03-06 11:00:00'),"
            " (103, 21, '1', 101, 0, 80, 26.67, '00000001', 'NC1', 2, 'NOTA B', '2024-03-07 12:00:00'),"
            " (104, 21, '0', 101, 0, 999, 333, '00000001', 'NC1', 3, 'ANULADA', '2024-03-07 12:00:00'),"
            " (105, 23, '1', 0, 2, 37.5, 10, '', 'B01', 6, 'DOLARES', '2024-03-08 09:00:00'),"
            " (106, 21, '1', 105, 0, 20, 6.67, '', 'NC1', 4, '', '2024-03-08 10:00:00'),"
            " (107, 22, '2', 0, 1, 50, 16.67, '', 'B01', 7, '', '2024-03-01 09:00:00'),"
            " (110, 22, '1', 0, 1, 40, 13.33, '00000009', 'B01', 8, 'OTRO SITIO', '2024-03-09 09:00:00')"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi, IdLocal) VALUES ('00000009', 1, 1, 2)"));
    }

    ResultadoAgregarLiq Agregar(int lista, const QString& codigo)
    {
        prueba::Dialogos().Limpiar();
        v.txtTXL[static_cast<size_t>(lista)] = CodigoTransaccion(codigo);
        return AgregarLiquidacion(v, lista);
    }
    QStringList Codigos(int lista) const
    {
        QStringList r;
        for (const FilaLiquidacion& f : v.lvwTX[static_cast<size_t>(lista)])
            r << f.cOperCode;
        return r;
    }

    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    VentaFull v;
};

TEST_F(ListasLiquidacion, UnPagoAdelantadoTraeSusNotas)
{
    EXPECT_EQ(CodigoTransaccion(QStringLiteral(" 12 ")), QStringLiteral("000012"));
    EXPECT_EQ(CodigoTransaccion(QStringLiteral("  ")), QString());
    ASSERT_EQ(Agregar(0, QStringLiteral("101")), ResultadoAgregarLiq::Hecho);
    EXPECT_EQ(v.txtTXL[0], QStringLiteral("000101"));
    EXPECT_EQ(Codigos(0), QStringList{QStringLiteral("101")});
    EXPECT_EQ(Codigos(1), (QStringList{QStringLiteral("102"), QStringLiteral("103")}));
    const FilaLiquidacion& pade = v.lvwTX[0][0];
    EXPECT_EQ(pade.columnas,
              (QStringList{"PADE", "B01-5", "00000001", "100.00", "05/03/2024", "S/. 100.00", "QUISPE MAMANI ROSA - FIESTA"}));
    const FilaLiquidacion& nota = v.lvwTX[1][1];
    EXPECT_EQ(nota.columnas, (QStringList{"N/C", "NC1-2", "00000001", "80.00", "07/03/2024", "101"}));
    // Notes 110.00 against 100.00 paid in advance: 10.00 to pay.
    EXPECT_EQ(v.txtTotalPA, QStringLiteral("100.00"));
    EXPECT_EQ(v.txtTotalNC, QStringLiteral("110.00"));
    EXPECT_EQ(v.txtSoles, QStringLiteral("10.00"));
    EXPECT_EQ(v.txtDolares, QStringLiteral("3.33"));
    EXPECT_EQ(v.txtEfectivoSoles, QStringLiteral("10.00"));
    EXPECT_EQ(v.txtVueltoSoles, QStringLiteral("0.00"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(ListasLiquidacion, CadaOperacionUnaVez)
{
    Agregar(0, QStringLiteral("101"));
    const QString totalAntes = v.txtSoles;
    for (const auto& [lista, codigo] : std::vector<std::pair<int, const char*>>{{0, "101"}, {1, "102"}, {0, "103"}}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(Agregar(lista, QString::fromLatin1(codigo)), ResultadoAgregarLiq::Repetido);
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeTransaccionRepetida});
    }
    EXPECT_EQ(Codigos(0), QStringList{QStringLiteral("101")});
    EXPECT_EQ(Codigos(1), (QStringList{QStringLiteral("102"), QStringLiteral("103")}));
    EXPECT_EQ(v.txtSoles, totalAntes);
    // A note listed before its advance payment is not listed twice.
    Agregar(1, QStringLiteral("106"));
    Agregar(0, QStringLiteral("105"));
    EXPECT_EQ(Codigos(1), (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("106")}));
    EXPECT_EQ(v.txtTotalNC, QStringLiteral("130.00"));
}

TEST_F(ListasLiquidacion, QuitarUnPagoQuitaSusNotas)
{
    Agregar(0, QStringLiteral("101"));
    Agregar(0, QStringLiteral("105"));
    ASSERT_EQ(Codigos(1), (QStringList{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("106")}));
    // A note removed leaves the advance payments as they are.
    QuitarLiquidacion(v, 1, 1);
    EXPECT_EQ(Codigos(0), (QStringList{QStringLiteral("101"), QStringLiteral("105")}));
    EXPECT_EQ(Codigos(1), (QStringList{QStringLiteral("102"), QStringLiteral("106")}));
    EXPECT_EQ(v.txtTotalNC, QStringLiteral("50.00"));
    EXPECT_EQ(v.txtSoles, QStringLiteral("-87.50"));
    // The advance payment removed takes its notes with it.
    QuitarLiquidacion(v, 0, 0);
    EXPECT_EQ(Codigos(0), QStringList{QStringLiteral("105")});
    EXPECT_EQ(Codigos(1), QStringList{QStringLiteral("106")});
    EXPECT_EQ(v.txtTotalPA, QStringLiteral("37.50"));
    // No row chosen, or an empty list: nothing.
    QuitarLiquidacion(v, 0, -1);
    EXPECT_EQ(Codigos(0), QStringList{QStringLiteral("105")});
    QuitarLiquidacion(v, 0, 0);
    QuitarLiquidacion(v, 0, 0);
    EXPECT_TRUE(v.lvwTX[0].empty());
    EXPECT_TRUE(v.lvwTX[1].empty());
}

TEST_F(ListasLiquidacion, MontoAPagarYEfectivoBloqueado)
{
    Agregar(0, QStringLiteral("101"));
    // Notes of exactly the advance payment: nothing to pay, the cash box locked.
    QuitarLiquidacion(v, 1, 1);
    v.txtTXL[1].clear();
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET nMontoSoles = 70 WHERE cOperCode = 106"));
    Agregar(1, QStringLiteral("106"));
    EXPECT_EQ(v.txtTotalNC, QStringLiteral("100.00"));
    EXPECT_EQ(v.txtSoles, QStringLiteral("0.00"));
    EXPECT_TRUE(TotalizaLiquidacion(v));
    EXPECT_EQ(v.txtEfectivoSoles, QStringLiteral("0.00"));
    // Notes below the advance payment: a negative amount, the cash box open.
    QuitarLiquidacion(v, 1, 1);
    EXPECT_EQ(v.txtSoles, QStringLiteral("-70.00"));
    EXPECT_FALSE(TotalizaLiquidacion(v));
    EXPECT_EQ(v.txtEfectivoSoles, QStringLiteral("0.00"));
    EXPECT_EQ(v.txtVueltoSoles, QStringLiteral("70.00"));
}

TEST_F(ListasLiquidacion, DolaresNoEncontradosYSinCodigo)
{
    ASSERT_EQ(Agregar(0, QStringLiteral("105")), ResultadoAgregarLiq::Hecho);
    EXPECT_EQ(v.lvwTX[0][0].Columna(kLiqMonto), QStringLiteral("US$ 10.00"));
    EXPECT_EQ(v.lvwTX[0][0].Columna(kLiqTotal), QStringLiteral("37.50"));
    EXPECT_EQ(v.lvwTX[0][0].Columna(kLiqCliente), QStringLiteral(" - DOLARES"));
    // Not found, voided or liquidated: nothing is added and nothing is said.
    for (const char* codigo : {"999", "104", "107"}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(Agregar(1, QString::fromLatin1(codigo)), ResultadoAgregarLiq::Hecho);
        EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    }
    EXPECT_EQ(Codigos(1), QStringList{QStringLiteral("106")});
    v.txtTXL[0] = QStringLiteral("   ");
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(AgregarLiquidacion(v, 0), ResultadoAgregarLiq::FaltaCodigo);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeFaltaCodigoTransaccion});
}

// The holder's name is that of the card's customer at the card's site: card 9 is
// of site 2, its customer code 1 is a customer of site 1 only.
TEST_F(ListasLiquidacion, NombreDelTitularDelSitioDeLaTarjeta)
{
    Agregar(0, QStringLiteral("110"));
    ASSERT_EQ(v.lvwTX[0].size(), 1u);
    EXPECT_EQ(v.lvwTX[0][0].Columna(kLiqTarjeta), QStringLiteral("00000009"));
    EXPECT_EQ(v.lvwTX[0][0].Columna(kLiqCliente), QStringLiteral(" - OTRO SITIO"));
    // A customer of the card's site is its holder.
    carpeta.Ejecutar(QStringLiteral("UPDATE Cliente SET IdLocal = 2 WHERE cClieCode = 1"));
    QuitarLiquidacion(v, 0, 0);
    Agregar(0, QStringLiteral("110"));
    EXPECT_EQ(v.lvwTX[0][0].Columna(kLiqCliente), QStringLiteral("QUISPE MAMANI ROSA - OTRO SITIO"));
}

} // namespace

// The headings of the two lists: title, width as a share of the list's width and
// alignment (0 left, 1 right, 2 centre); the hidden columns have no width.
TEST(ColumnasListaTX, EncabezadosAnchosYAlineaciones)
{
    const auto texto = [](const std::vector<ColumnaListaLiq>& columnas) {
        QStringList r;
        for (const ColumnaListaLiq& c : columnas)
            r << QStringLiteral("%1 %2 %3").arg(c.titulo).arg(c.ancho).arg(c.alineacion);
        return r.join(QStringLiteral(" | "));
    };
    const QString comunes =
        QStringLiteral("TX 0 0 | Tipo 0 0 | Doc 0.15 2 | Tarjeta 0.15 0 | Total(S/.) 0.2 1 | Fecha 0.23 2 | ");
    EXPECT_EQ(texto(ColumnasListaTX(0)), comunes + QStringLiteral("Monto Orig. 0.25 2 | Cliente - Glosa 0.5 0"));
    EXPECT_EQ(texto(ColumnasListaTX(1)), comunes + QStringLiteral("PADE/PADV 0.22 0"));
    // Another screen names list 1's related document its own way.
    EXPECT_EQ(texto(ColumnasListaLiq(1, QStringLiteral("FADE/BADE"))), comunes + QStringLiteral("FADE/BADE 0.22 0"));
    EXPECT_EQ(texto(ColumnasListaLiq(0, QStringLiteral("FADE/BADE"))), texto(ColumnasListaTX(0)));
}
