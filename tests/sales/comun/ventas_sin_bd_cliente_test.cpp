// Card sales while the customer database cannot be reached, through the quick and
// the full recordings: the cashier hears it once for the outage, not at each sale.
#include <functional>
#include <gtest/gtest.h>

#include "core/puntos.h"
#include "sales/full/registro_full_prueba.h"
#include "sales/quick/registro_venta.h"
#include "support/venta_prueba.h"

using namespace teskpos;

namespace {

class VentasSinBDCliente : public prueba::RegistroFullPrueba {
protected:
    void SetUp() override
    {
        prueba::RegistroFullPrueba::SetUp();
        // One point per 10.00 (the desk's copy of the rule).
        Estado().pnPuntImpo = 10;
        Estado().pnPuntCant = 1;
    }

    // A quick CASH sale of card 2 at site 1: 2 x 25.00.
    static bool VentaRapidaConTarjeta(int)
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.iTipoVenta = kVentaCash;
        v.lineas = {prueba::LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 25)};
        v.sTarjeta = QStringLiteral("2");
        v.sLocal = QStringLiteral("1");
        v.sNombreTitular = QStringLiteral("TORRES VEGA CARLOS");
        return RegistrarVentaRapida(v).bGrabada;
    }

    // A full cash sale of card 2 at site 1: 2 x 3.00 paid with 10.00.
    static bool VentaFullConTarjeta(int)
    {
        VentaFull v = prueba::OperacionFull(kTipoEfectivo);
        prueba::LineaFull(v, 13, QStringLiteral("GASEOSA"), 2, 3);
        CalculaTotales(v);
        v.txtTarjeta = QStringLiteral("2");
        v.txtLocal = QStringLiteral("1");
        v.txtNombres = QStringLiteral("TORRES VEGA CARLOS");
        prueba::EfectivoTecleado(v, 10);
        return RegistrarOperacionFull(v, nullptr).bGrabada;
    }
};

// Fifty card sales on a desk started with the customer database out of reach (the
// link not marked down yet): one message for the outage, whichever recording the
// sales go through, and every sale stored.
TEST_F(VentasSinBDCliente, CincuentaVentasConTarjetaAvisanUnaVez)
{
    struct Caso {
        const char* nombre;
        std::function<bool(int)> vender;
    };
    const std::vector<Caso> casos{
        {"quick", VentaRapidaConTarjeta},
        {"full", VentaFullConTarjeta},
        {"quick and full in turn", [](int i) { return i % 2 == 0 ? VentaRapidaConTarjeta(i) : VentaFullConTarjeta(i); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Estado().pbClienteEnLinea = false;
        Estado().pbClienteFueraLinea = false;
        const int antes = Valor(QStringLiteral("SELECT count(DISTINCT cOperCode) FROM Operacion")).toInt();
        prueba::Dialogos().Limpiar();
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(c.vender(i)) << i << ": " << prueba::Dialogos().Mensajes().join(u'|').toStdString();
        const QStringList mensajes = prueba::Dialogos().Mensajes();
        EXPECT_EQ(mensajes.count(kMensajeSinBDCliente), 1) << mensajes.join(u'|').toStdString();
        EXPECT_TRUE(Estado().pbClienteFueraLinea);
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(DISTINCT cOperCode) FROM Operacion")).toInt(), antes + 50);
    }
    // The quick sales' points wait in the queue: 5 for each of the 75.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) || '|' || CAST(sum(nPuntCant) AS INTEGER) FROM Acumulacion_Punto"
                                   " WHERE cSincroFlag = 0 AND nTarjNumb = '00000002'")),
              QStringLiteral("75|375"));
}

} // namespace
