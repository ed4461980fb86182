// The payments tab as the advance-sale window opens it, with both servers down:
// no currency chosen and both amount boxes open; an amount typed before a
// currency is chosen asks for one; choosing a currency locks the other box.
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/registro.h"
#include "core/estado.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

class PestanaPagos : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstadoPrograma& e = Estado();
        e.psCaja = QStringLiteral("05");
        e.pnTipoCambio = 3.742;
        e.psCnnLogistica = prueba::CadenaServidorCaido();
        e.psCnnCliente = prueba::CadenaServidorCaido();
        RegistrarPagosCuenta();
        w = std::make_unique<frmCajaFacturacionPagos>();
        w->show();
        QApplication::setActiveWindow(w.get());
        w->Pestanas()->setCurrentIndex(static_cast<int>(PestanaVentaFutura::PagosACuenta));
        QApplication::processEvents();
        prueba::Dialogos().Limpiar();
    }
    void TearDown() override
    {
        w.reset();
        EstablecerPestanaVentaFutura(PestanaVentaFutura::PagosACuenta, nullptr);
    }
    template <class T = QLineEdit>
    T* Control(const char* nombre) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }

    prueba::CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    std::unique_ptr<frmCajaFacturacionPagos> w;
};

TEST_F(PestanaPagos, AbreConLosDosMontosHabilitados)
{
    auto* moneda = Control<QComboBox>("cboMoneda1");
    ASSERT_EQ(moneda->count(), 2);
    EXPECT_EQ(moneda->currentIndex(), -1);
    QLineEdit* soles = Control("txtMontoSoles");
    QLineEdit* dolares = Control("txtMontoDolares");
    EXPECT_TRUE(soles->isEnabled());
    EXPECT_TRUE(dolares->isEnabled());

    // Either box asks for the currency first.
    QTest::keyClick(dolares, Qt::Key_5);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeSeleccioneMoneda});
    EXPECT_TRUE(dolares->text().isEmpty());

    // A currency chosen opens its box and locks the other.
    moneda->setCurrentIndex(moneda->findText(kMonedaDolares));
    EXPECT_TRUE(dolares->isEnabled());
    EXPECT_FALSE(soles->isEnabled());
    moneda->setCurrentIndex(moneda->findText(kMonedaSoles));
    EXPECT_TRUE(soles->isEnabled());
    EXPECT_FALSE(dolares->isEnabled());
}

// "Pendiente de envío" shows whole in its "Estado" column, on one line, in the
// grid's own font: as the window opens, and with a larger font.
TEST_F(PestanaPagos, ElEstadoPendienteCabeEnSuColumna)
{
    auto* grilla = Control<QTableWidget>("dgdPagos");
    ASSERT_EQ(grilla->horizontalHeaderItem(kColumnaEstadoPago)->text(), QStringLiteral("Estado"));
    EXPECT_FALSE(grilla->isColumnHidden(kColumnaEstadoPago));
    grilla->setRowCount(1);
    grilla->setItem(0, kColumnaEstadoPago, new QTableWidgetItem(kEstadoPagoPendiente));
    for (const int puntos : {0, 16}) {
        SCOPED_TRACE(puntos);
        if (puntos > 0) {
            QFont f = w->font();
            f.setPointSize(puntos);
            w->setFont(f);
            ASSERT_EQ(grilla->font().pointSize(), puntos);
        }
        const int ancho = grilla->columnWidth(kColumnaEstadoPago);
        EXPECT_GT(ancho, QFontMetricsF(grilla->font()).horizontalAdvance(kEstadoPagoPendiente));
        // What the view itself needs to show the cell whole: the text in the
        // grid's font, its margins and the grid line.
        EXPECT_GE(ancho, static_cast<const QAbstractItemView*>(grilla)->sizeHintForColumn(kColumnaEstadoPago));
    }
}

} // namespace
