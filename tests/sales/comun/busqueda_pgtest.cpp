// The lookup dialog's card list on the customer database (test PostgreSQL): valid
// cards per site, the surname matched without regard to case, quotes in the
// search text, and the fall-back to the local copies when the query fails there.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/puntos.h"
#include "core/utilidades.h"
#include "sales/comun/busqueda.h"
#include "sales/comun/frmBusquedaArticulos.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

// The fixture works on two databases at once: pg_ reaches the customer server, carpeta_ the local
// copies. Both hold a valid PEREZ card under different numbers, so one search text shows which
// source answered.
class BusquedaTarjetasPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The address goes into Estado() before a test opens a dialog or calls ConectarBDCliente,
        // and the offline flag is cleared so that the server is tried. pg_ is the fixture's own
        // session on the same database.
        base_ = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
        Estado().psCnnCliente = prueba::CadenaServidor(base_);
        Estado().pbClienteFueraLinea = false;
        pg_ = prueba::ConectarPg(base_);
        // Customer code 1 exists at both sites, so cards must be joined to customers by code and
        // site together; by code alone the two cards 00001234 would give four rows instead of two.
        Pg(QStringLiteral(
            "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, dNacmDate, nPuntCant, nTickCant, dUltTDate) VALUES "
            "(1, 1, 'Perez Rojas', 'Juan', '1980-03-07', 120, 3, '2024-01-15 10:20:00'),"
            "(1, 2, 'PEREZ ROJAS', 'JUAN CARLOS', NULL, 5, 0, NULL),"
            "(2, 1, 'O''Brien', 'Ana', NULL, 0, 0, NULL),"
            "(3, 1, 'PEREZ VENCIDO', 'LUIS', NULL, 0, 0, NULL),"
            "(4, 1, 'PEREZ INACTIVO', 'EVA', NULL, 0, 0, NULL)"));
        // Expiry dates count from the server's CURRENT_DATE, so the cases stay at the edge of
        // validity on whatever day the test runs. The expired and the inactive card belong to
        // PEREZ customers, so a search for that surname would show them if a filter were lost.
        Pg(QStringLiteral(
            "INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, cTarjActi, dEmisDate, dCaduDate) VALUES "
            "('00001234', 1, 1, 1, CURRENT_DATE - 30, CURRENT_DATE),"       // expires today: valid
            "('00001234', 2, 1, 1, CURRENT_DATE - 30, CURRENT_DATE + 300),"  // the same number at the other site
            "('00005555', 1, 2, 1, CURRENT_DATE, CURRENT_DATE + 300),"
            "('00007777', 1, 3, 1, CURRENT_DATE - 400, CURRENT_DATE - 1),"   // expired yesterday
            "('00008888', 1, 4, 0, CURRENT_DATE, CURRENT_DATE + 300)"));    // inactive
        // The local copies hold another card: rows from them are told apart.
        carpeta_.Ejecutar(QStringLiteral(
            "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName) VALUES (9, 1, 'PEREZ LOCAL', 'SOLO')"));
        carpeta_.Ejecutar(QStringLiteral(
            "INSERT INTO Tarjeta (nTarjNumb, cClieCode, cTarjActi, IdLocal, dCaduDate) VALUES ('00009999', 9, 1, 1, NULL)"));
    }
    void TearDown() override { pg_.close(); }

    // ASSERT_TRUE leaves just this helper, so the caller goes on after a failed statement; when
    // SetUp was the caller, googletest then skips the test body.
    void Pg(const QString& sql)
    {
        QSqlQuery q(pg_);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    static QStringList Columna(const QTreeWidget* lista, int c)
    {
        QStringList r;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            r << lista->topLevelItem(i)->text(c);
        return r;
    }

    prueba::CarpetaPrograma carpeta_;
    QString base_;
    QSqlDatabase pg_;
};

TEST_F(BusquedaTarjetasPg, EnLinea_LaTarjetaDeDosSitiosDaDosFilasYSeEligeUna)
{
    // The quick screen's card check found the card at both sites: preset and search.
    frmBusquedaArticulos dlg(kPadreCajaRegistradora, OpcionBusqueda::Cliente);
    // Inicio makes the connection, which is why the online flag can be checked right after it.
    dlg.Inicio();
    EXPECT_TRUE(Estado().pbClienteEnLinea);
    dlg.EstablecerTextoBuscar(QStringLiteral("00001234"));
    dlg.cmdBuscar_Click();
    dlg.show();
    auto* lista = dlg.findChild<QTreeWidget*>(QStringLiteral("lvwListado"));
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    QStringList fila0;
    for (int c = 0; c < 7; ++c)
        fila0 << lista->topLevelItem(0)->text(c);
    EXPECT_EQ(fila0, QStringList({"00001234", "1", "Perez Rojas Juan", "07/03/1980", "120.00", "3.00", "15/01/2024"}));
    EXPECT_EQ(Columna(lista, 1), QStringList({"1", "2"}));

    // The first row is selected at the start, so one Down moves to site 2. The card number is
    // equal in both rows; IdLocal and the name prove which one was handed back.
    lista->setFocus();
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("cmdSeleccionar")), Qt::LeftButton);
    const ResultadoBusqueda& r = dlg.Resultado();
    ASSERT_TRUE(r.bElegido);
    EXPECT_EQ(r.tarjeta->nTarjNumb, QStringLiteral("00001234"));
    EXPECT_EQ(r.tarjeta->IdLocal, QStringLiteral("2"));
    EXPECT_EQ(r.tarjeta->sNombre, QStringLiteral("PEREZ ROJAS JUAN CARLOS"));
    EXPECT_TRUE(prueba::Dialogos().Textos().isEmpty());
}

TEST_F(BusquedaTarjetasPg, EnLinea_VigentesActivasApellidoSinMayusculasYComillas)
{
    ConectarBDCliente(false);
    ASSERT_TRUE(Estado().pbClienteEnLinea);
    struct Caso {
        QString texto;
        QStringList tarjetas;
    };
    // Lists are compared in order and duplicates count: the empty text gives 00001234 twice, once
    // per site. Digits match inside the card number, so 555 finds 00005555.
    const Caso casos[] = {
        {"", {"00001234", "00001234", "00005555"}},
        {"perez", {"00001234", "00001234"}}, // stored "Perez Rojas" and "PEREZ ROJAS"; expired and inactive left out
        {"o'bri", {"00005555"}},
        {"555", {"00005555"}},
        {"' OR ''='", {}},
        {"%", {}}, // a percent sign stands for itself
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        const auto l = ListarBusqueda(OpcionBusqueda::Cliente, caso.texto, ModoCoincidencia::Contiene, 1);
        ASSERT_TRUE(l);
        // Without this check a silent switch to the local copies would go unnoticed in the two
        // cases that expect no rows.
        EXPECT_FALSE(l->bCopiaLocal);
        QStringList tarjetas;
        for (const QStringList& f : l->filas)
            tarjetas << f[0];
        EXPECT_EQ(tarjetas, caso.tarjetas);
    }
    EXPECT_TRUE(prueba::Dialogos().Textos().isEmpty());
}

TEST_F(BusquedaTarjetasPg, ConsultaFallidaEnElServidor_BuscaEnLasCopiasLocales)
{
    frmBusquedaArticulos dlg(kPadreCajaRegistradoraFull, OpcionBusqueda::Cliente);
    dlg.Inicio();
    ASSERT_TRUE(Estado().pbClienteEnLinea);
    // The table is dropped after Inicio has connected, so the connection still works and just the
    // query fails. PostgreSQL reports a missing table as 42P01, the code in the message below.
    Pg(QStringLiteral("DROP TABLE Tarjeta CASCADE"));
    dlg.show();
    auto* txtBuscar = dlg.findChild<QLineEdit*>(QStringLiteral("txtBuscar"));
    QTest::keyClicks(txtBuscar, QStringLiteral("perez"));
    QTest::keyClick(txtBuscar, Qt::Key_Return);
    auto* lista = dlg.findChild<QTreeWidget*>(QStringLiteral("lvwListado"));
    // The local card has a NULL expiry, which counts as valid.
    EXPECT_EQ(Columna(lista, 0), QStringList({"00009999"}));
    EXPECT_EQ(Columna(lista, 2), QStringList({"PEREZ LOCAL SOLO"}));
    // Only the failed server query's message, in the program's words; its
    // statement goes to the day's log.
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{QStringLiteral("La base de datos no pudo completar la operación (código 42P01).")});
    QFile log(RutaLog(AhoraLog().date()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("FROM Cliente a, Tarjeta c"));
}

} // namespace
