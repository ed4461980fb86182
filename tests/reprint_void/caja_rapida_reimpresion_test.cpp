// From the quick screen, as the cashier and the supervisor do it: a sale, its
// reprint (key 42, with a supervisor) and its void (Ctrl+S, the supervisor asked by
// the void window itself).
#include <gtest/gtest.h>

#include "core/formato.h"
#include "core/pie_ticket.h"

#include "reprint_void/fixtura_anulacion.h"
#include "reprint_void/frmAnulaTransaccion.h"
#include "reprint_void/frmReimpresion.h"
#include "reprint_void/ventanas_reimpresion.h"
#include "sales/quick/frmCajaRegistradora.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

class CajaRapidaReimpresion : public ::testing::Test {
protected:
    prueba::DeskAnulacion caja;
    std::unique_ptr<frmCajaRegistradora> w;

    void SetUp() override
    {
        RegistrarReimpresionAnulacion(); // as the program does before it starts
        w = std::make_unique<frmCajaRegistradora>();
        w->show();
        QApplication::setActiveWindow(w.get());
        prueba::Dialogos().Limpiar();
    }
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::keyClick(prueba::DestinoTecla(w.get()), tecla, mod);
    }
    QPushButton* Tecla(int indice) { return w->findChild<QPushButton*>(QStringLiteral("cmdTecla_%1").arg(indice)); }
    // Two adult entries and a child entry, paid in cash.
    void Vender()
    {
        Tecla(Qt::Key_F1);
        Tecla(Qt::Key_F1);
        Tecla(Qt::Key_F2);
        Tecla(Qt::Key_A, Qt::ControlModifier); // CASH
        Tecla(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(caja.Trabajos(1).size(), 1);
    }
    static QStringList Lineas(const QString& texto) { return texto.split(QStringLiteral("\r\n")); }
    // The first line that begins with `inicio` (-1: none).
    static qsizetype Buscar(const QStringList& l, const QString& inicio)
    {
        for (qsizetype i = 0; i < l.size(); ++i)
            if (l[i].startsWith(inicio))
                return i;
        return -1;
    }
};

// The reprint is the ticket the sale printed, line for line, but for what only the
// sale knew: its document line reads " TICKET NRO: ", the products go by their
// short description, its totals are those of the stored lines, there is no print
// correlative. It prints exactly what the window shows, on printer 1, and takes no
// correlative.
TEST_F(CajaRapidaReimpresion, ReimprimeElTicketDeLaVenta)
{
    Vender();
    const QString original = prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(1).first());
    const QString correlativo = caja.Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1"));

    QString mostrado;
    prueba::SupervisorPrueba supervisor(true);
    prueba::RespuestaModal<frmReimpresion> reimpresion([&mostrado](frmReimpresion& r) {
        mostrado = r.Texto();
        QTest::mouseClick(r.findChild<QPushButton*>(QStringLiteral("cmdImprimir")), Qt::LeftButton);
        EXPECT_FALSE(r.findChild<QPushButton*>(QStringLiteral("cmdImprimir"))->isEnabled());
        r.reject();
    });
    QTest::mouseClick(Tecla(42), Qt::LeftButton);
    ASSERT_TRUE(reimpresion.Atendida());
    EXPECT_EQ(supervisor.Vistas(), 1);

    ASSERT_EQ(caja.Trabajos(1).size(), 2);
    ASSERT_TRUE(mostrado.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(prueba::DeskAnulacion::TextoDeTrabajo(caja.Trabajos(1).last()), mostrado);
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT idct FROM _Tmp1 WHERE prn = 1")), correlativo);

    const QStringList a = Lineas(original);
    const QStringList b = Lineas(mostrado.chopped(2));
    const QString raya(39, QLatin1Char('-'));
    // Header, document and product table: the same lines, the document's label aside.
    const qsizetype finA = a.lastIndexOf(raya);
    const qsizetype finB = b.lastIndexOf(raya);
    ASSERT_GT(finA, 0);
    ASSERT_EQ(finA, finB);
    QStringList esperadas = a.mid(0, finA + 1);
    const qsizetype documento = Buscar(esperadas, QStringLiteral(" TK NRO: "));
    ASSERT_GT(documento, 0);
    esperadas[documento].replace(QStringLiteral(" TK NRO: "), QStringLiteral(" TICKET NRO: "));
    // The product lines name the product by its short description (the quick
    // screen's ticket prints the long one); quantity, price and amount columns are
    // the same.
    const QStringList cortas{QStringLiteral("ENT ADULTO"), QStringLiteral("ENT ADULTO"), QStringLiteral("ENT NINO")};
    for (qsizetype i = 0; i < cortas.size(); ++i) {
        QString& l = esperadas[finA - cortas.size() + i];
        l = cortas[i].leftJustified(18) + l.mid(18);
    }
    EXPECT_EQ(b.mid(0, finB + 1), esperadas);
    // The item line and the foot, the same; the sale's own totals and correlative, gone.
    const auto linea = [](const QStringList& l, const QString& inicio) {
        const qsizetype i = Buscar(l, inicio);
        return i < 0 ? QString() : l[i];
    };
    EXPECT_EQ(linea(b, QStringLiteral(" ITEM ")), linea(a, QStringLiteral(" ITEM ")));
    EXPECT_EQ(linea(b, QStringLiteral(" ITEM ")), QStringLiteral(" ITEM                             3.00"));
    EXPECT_TRUE(mostrado.chopped(2).endsWith(formato::AjustarLineas(QStringLiteral("   ") + PieTicket(), 39, QStringLiteral("\r\n"))));
    // The sale's ticket ends with the foot as it fits the printer.
    EXPECT_TRUE(original.endsWith(formato::AjustarLineas(QStringLiteral("   ") + PieTicket(), 39, QStringLiteral("\r\n"))));
    EXPECT_EQ(b[finB + 1], QStringLiteral(" VALOR VTA.                      65.00"));
    EXPECT_EQ(linea(b, QStringLiteral("         Correlativo:")), QString());
    EXPECT_EQ(linea(b, QStringLiteral(" EFECTIVO")), QString());
}

// Without a supervisor, key 42 opens nothing.
TEST_F(CajaRapidaReimpresion, SinSupervisorNoHayReimpresion)
{
    Vender();
    prueba::SupervisorPrueba supervisor(false);
    prueba::RespuestaModal<frmReimpresion> reimpresion([](frmReimpresion& r) { r.reject(); });
    QTest::mouseClick(Tecla(42), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(supervisor.Vistas(), 1);
    EXPECT_FALSE(reimpresion.Atendida());
    EXPECT_EQ(caja.Trabajos(1).size(), 1);
}

// Ctrl+S opens the void window on the sale; "&Anular" is refused without a
// supervisor and done with one.
TEST_F(CajaRapidaReimpresion, AnulaLaVentaConSupervisor)
{
    Vender();
    const QString kAnuladas = QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperFlagAnula = 1");
    prueba::SupervisorPrueba supervisor(false);
    prueba::RespuestaModal<frmAnulaTransaccion> anulacion([&](frmAnulaTransaccion& a) {
        ASSERT_TRUE(a.Transaccion().has_value());
        QPushButton* anular = a.findChild<QPushButton*>(QStringLiteral("cmdAnular"));
        QTest::mouseClick(anular, Qt::LeftButton);
        EXPECT_EQ(caja.Valor(kAnuladas), QStringLiteral("0"));
        EXPECT_TRUE(anular->isEnabled());
        supervisor.Conceder(true);
        QTest::mouseClick(anular, Qt::LeftButton);
        EXPECT_FALSE(anular->isEnabled());
        a.reject();
    });
    Tecla(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(anulacion.Atendida());
    EXPECT_EQ(supervisor.Vistas(), 2);
    // One mirror row per line; the sale's four rows (its money row too) and the three
    // mirror rows carry the void flag.
    EXPECT_EQ(caja.Valor(QStringLiteral("SELECT group_concat(cProdCode || ':' || nProdCant) FROM Operacion "
                                        "WHERE cOperCodeAnula = 1 AND cDocTipo IS NULL")),
              QStringLiteral("1:-1.0,1:-1.0,2:-1.0"));
    EXPECT_EQ(caja.Valor(kAnuladas), QStringLiteral("7"));
    ASSERT_EQ(caja.Trabajos(1).size(), 2);
    EXPECT_TRUE(caja.Trabajos(1).last().contains(QStringLiteral("TRANSACCION ANULADA")));
}

} // namespace
