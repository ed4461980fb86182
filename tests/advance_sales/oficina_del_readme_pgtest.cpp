// "Venta Futura" on a park set up as the README says, and nothing else: the back
// office and the customer database made by their schema files, the rows the
// README's step 2 gives (read from README.md itself, as a technician copies
// them), the articles brought down by the master download into a desk's file
// made from db/local. The first customer and card registered through "Nuevo
// Cliente", then a FADE issued on its card and paid on account, in cash and by
// card, each through the window as a cashier does it.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "advance_sales/invoicing/anticipo_prueba.h"
#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "advance_sales/invoicing/ventana_venta_futura_prueba.h"
#include "advance_sales/payments/PestanaPagosCuenta.h"
#include "advance_sales/payments/frmDocumentosPendientes.h"
#include "advance_sales/payments/pagos_cuenta.h"
#include "advance_sales/payments/registro.h"
#include "advance_sales/payments/registro_pago.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "customers/clientes.h"
#include "customers/frmCliente.h"
#include "mainwin/ventanas.h"
#include "sales/comun/lineas_venta.h"
#include "support/readme_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/maestros.h"

using namespace teskpos;

namespace {

QStringList Textos(const QComboBox* lista)
{
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i)
        textos << lista->itemText(i);
    return textos;
}

class OficinaDelReadme : public ::testing::Test, protected prueba::ManejoVentanaVentaFutura {
protected:
    prueba::CarpetaPrograma carpeta; // db/local's schema and seed rows only
    prueba::SalidaImpresion salida;
    prueba::ServidorDePrueba logistica;
    prueba::ServidorDePrueba cliente;

    void SetUp() override
    {
        logistica.Abrir(prueba::CrearBaseDatos(prueba::kPlantillaLogistica));
        logistica.Ejecutar(prueba::FilasDelReadme(QStringLiteral("teskpos_logistica")));
        cliente.Abrir(prueba::CrearBaseDatos(prueba::kPlantillaCliente));
        cliente.Ejecutar(prueba::FilasDelReadme(QStringLiteral("teskpos_cliente")));
        prueba::CajaAnticipo();
        EstadoPrograma& e = Estado();
        e.psCnnLogistica = prueba::CadenaServidor(logistica.nombre);
        e.psCnnCliente = prueba::CadenaServidor(cliente.nombre);
        e.pbClienteFueraLinea = false;
        e.psSerieImpresora2 = QStringLiteral("FFCF654321");
        e.pnFlagCortaPapelALT = 1;
        salida.Impresora1(QStringLiteral("spool/"));
        salida.Impresora2(QStringLiteral("spool2/"));
        // The articles come down as the master download brings them.
        const std::shared_ptr<const sincro::ListaArticulos> articulos = sincro::LeerArticulosEnVenta();
        ASSERT_NE(articulos, nullptr);
        ASSERT_TRUE(CnnLocal().BeginTrans());
        ASSERT_TRUE(sincro::GrabarProductos(*articulos, e.psAlmacen, false));
        ASSERT_TRUE(CnnLocal().CommitTrans());
        RegistrarClientes();
        RegistrarVentaFutura();
        RegistrarPagosCuenta();
    }
    void TearDown() override
    {
        w.reset();
        EstablecerPestanaVentaFutura(PestanaVentaFutura::PagosACuenta, nullptr);
        EstablecerAnulacionDocumentoVentaFutura(nullptr);
        Ventanas().ConsultasCtaCte = nullptr;
        EstablecerRelojTicketFull(nullptr);
        OlvidarEjecutoresTrabajo();
        DetenerServidores();
    }

    // The item of a list whose text is `texto`.
    void ElegirTexto(QComboBox* lista, const QString& texto)
    {
        const int i = lista->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString() << " in " << Textos(lista).join(u'|').toStdString();
        Elegir(lista, i);
    }

    // "Nuevo Cliente", as the first customer of a new customer database is
    // registered: "Grabar" first without a place, then with "OTRO" chosen. The
    // card the window gave; the messages it showed.
    QString NuevoCliente(QStringList& mensajes)
    {
        QString tarjeta;
        prueba::RespuestaModal<frmCliente> nuevo([&](frmCliente& v) {
            tarjeta = v.findChild<QLineEdit*>(QStringLiteral("txtTarjeta"))->text();
            QTest::keyClicks(v.findChild<QLineEdit*>(QStringLiteral("txtApellidos")), QStringLiteral("quispe mamani"));
            QTest::keyClicks(v.findChild<QLineEdit*>(QStringLiteral("txtNombres")), QStringLiteral("rosa"));
            auto* grabar = v.findChild<QPushButton*>(QStringLiteral("cmdEstandar_0"));
            grabar->click();
            auto* departamento = v.findChild<QComboBox*>(QStringLiteral("dcbDepartamento"));
            EXPECT_EQ(Textos(departamento), QStringList{QStringLiteral("OTRO")});
            departamento->setCurrentIndex(departamento->findText(QStringLiteral("OTRO")));
            for (const char* caja : {"txtDepartamento", "txtProvincia", "txtDistrito"})
                QTest::keyClicks(v.findChild<QLineEdit*>(QString::fromLatin1(caja)), QStringLiteral("LIMA"));
            grabar->click();
            EXPECT_TRUE(v.Grabado());
            mensajes = prueba::Dialogos().Mensajes();
        });
        Clic("cmdNuevoCliente");
        EXPECT_TRUE(nuevo.Atendida());
        Volver();
        return tarjeta;
    }

    // A payment of the FADE on the payments tab: its document picked with "...",
    // the form, a card type when given, soles, the amount, "&Grabar".
    ResultadoPagoCuenta Pago(PestanaPagosCuenta& tab, const QString& forma, const QString& tarjeta, const QString& monto)
    {
        auto* tipo = tab.findChild<QComboBox*>(QStringLiteral("cboTipoDocumento1"));
        Elegir(tipo, tipo->findText(kFADE));
        prueba::RespuestaModal<frmDocumentosPendientesPago> picker([](frmDocumentosPendientesPago& d) {
            QTest::keyClick(d.findChild<QTableView*>(QStringLiteral("DgdPendientes")), Qt::Key_Return);
        });
        QTest::mouseClick(tab.findChild<QPushButton*>(QStringLiteral("cmdBuscarDocumento")), Qt::LeftButton);
        EXPECT_TRUE(picker.Atendida());
        Volver();
        ElegirTexto(tab.findChild<QComboBox*>(QStringLiteral("dcbFormaPago")), forma);
        if (!tarjeta.isEmpty())
            ElegirTexto(tab.findChild<QComboBox*>(QStringLiteral("dcbTarjeta")), tarjeta);
        ElegirTexto(tab.findChild<QComboBox*>(QStringLiteral("cboMoneda1")), kMonedaSoles);
        auto* soles = tab.findChild<QLineEdit*>(QStringLiteral("txtMontoSoles"));
        soles->setFocus();
        QTest::keyClicks(soles, monto);
        prueba::Dialogos().Limpiar();
        QTest::mouseClick(tab.findChild<QPushButton*>(QStringLiteral("cmdBoton3")), Qt::LeftButton);
        QApplication::processEvents();
        return tab.UltimoPago();
    }
};

TEST_F(OficinaDelReadme, SeRegistraUnaFadeYSusPagosACuenta)
{
    Abrir();

    // The first customer and card: the place is required, "OTRO" serves.
    QStringList mensajes;
    const QString tarjeta = NuevoCliente(mensajes);
    EXPECT_EQ(mensajes, QStringList{kMsgSeleccionarDepartamento});
    ASSERT_EQ(tarjeta, QStringLiteral("00000001"));

    // The FADE: "Credito a:" lists the park's credit types.
    auto* credito = Control<QComboBox>("dcbTipoCredito");
    EXPECT_EQ(Textos(credito), (QStringList{QStringLiteral("CONTADO"), QStringLiteral("CREDITO 15 DIAS")}));
    Tarjeta(QStringLiteral("1"));
    EXPECT_EQ(Control("txtNombres")->text(), QStringLiteral("QUISPE MAMANI ROSA"));
    Elegir("cboTipoDocumento", kIndiceFADE);
    Elegir("cboMoneda", kIndiceSoles);
    Elegir(credito, credito->findText(QStringLiteral("CREDITO 15 DIAS")));
    Control("txtRUC")->setFocus();
    Escribir(QStringLiteral("10456789012"));
    Celda("TDGFacturacion", 0, kColCatalogo, QStringLiteral("100001"));
    Celda("TDGFacturacion", 0, kColCantidad, QStringLiteral("4"));
    prueba::Dialogos().Limpiar();
    Clic("cmdGrabarFactura");
    ASSERT_EQ(w->UltimoResultado().estado, ResultadoFactura::Estado::Grabada)
        << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(logistica.Filas(QStringLiteral("SELECT TipoDoc, NroDoc, cClienteCode, DscCliente, cCodTipoCredito, TotVta"
                                             " FROM venta01")),
              QStringList{QStringLiteral("01|000001|00000001|QUISPE MAMANI ROSA|02|100")});

    // The payments tab: the forms of payment the schema made, the README's banks
    // and card types.
    Pestana(PestanaVentaFutura::PagosACuenta);
    PestanaPagosCuenta* pestana = PestanaPagosDe(*w);
    ASSERT_NE(pestana, nullptr);
    EXPECT_EQ(Textos(pestana->findChild<QComboBox*>(QStringLiteral("dcbFormaPago"))),
              (QStringList{QStringLiteral("CERTIFICADO DE RETENCION"), QStringLiteral("DEPOSITO BANCARIO"),
                           QStringLiteral("EFECTIVO"), QStringLiteral("TARJETA")}));
    EXPECT_EQ(Textos(pestana->findChild<QComboBox*>(QStringLiteral("dcbBanco"))),
              (QStringList{QStringLiteral("BANCO DE CREDITO"), QStringLiteral("BANCO DE LA NACION")}));
    EXPECT_EQ(Textos(pestana->findChild<QComboBox*>(QStringLiteral("dcbTarjeta"))),
              (QStringList{QStringLiteral("MASTERCARD"), QStringLiteral("VISA")}));

    const ResultadoPagoCuenta efectivo = Pago(*pestana, QStringLiteral("EFECTIVO"), {}, QStringLiteral("30.00"));
    ASSERT_TRUE(efectivo.bGrabado) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const ResultadoPagoCuenta tarjetaVisa = Pago(*pestana, QStringLiteral("TARJETA"), QStringLiteral("VISA"),
                                                 QStringLiteral("20.00"));
    ASSERT_TRUE(tarjetaVisa.bGrabado) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_EQ(logistica.Filas(QStringLiteral("SELECT left(cSerieDocPago, 2), NroDoc, FormaPago, coalesce(IdTarjeta, ''),"
                                             " Monto FROM pagos ORDER BY IDPAGO")),
              (QStringList{QStringLiteral("PA|000001|01||30"), QStringLiteral("PV|000001|02|001|20")}));
}

} // namespace
