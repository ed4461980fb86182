// The counted-cash boxes of the cash balancing window: what is not an amount is
// refused, whatever way the cashier leaves the box or closes the window.
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "mainwin/frmCuadre.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/principal_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// A period without operations and an opening of 100 soles and 20 dollars: the
// drawer should hold 100.00 and 20.00.
class ContadoCuadre : public ::testing::Test {
protected:
    void SetUp() override
    {
        salida.Instalar();
        salida.Impresora1(QStringLiteral("principal.prn"));
        salida.Impresora2(QStringLiteral("alterna.prn"));
        EstadoPrograma& e = Estado();
        e.psCaja = QStringLiteral("C01");
        e.pnFlagCortaPapel = 1;
        e.pnFlagCortaPapelALT = 1;
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET nImporApertSol = 100, nImporApertDol = 20"));
        principal.bCerrar = true;
        w = std::make_unique<frmCuadre>(principal);
        w->Inicio(1);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    QLineEdit* Caja(const char* nombre) const { return w->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QString Texto(const char* nombre) const { return Caja(nombre)->text(); }
    void Teclear(const char* nombre, const QString& texto) const
    {
        QLineEdit* caja = Caja(nombre);
        caja->setFocus();
        QApplication::processEvents();
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caja, texto);
    }
    QString Filas() const { return carpeta.Valor(QStringLiteral("SELECT COUNT(*) FROM CUADRE_CAJA")); }

    prueba::CarpetaPrograma carpeta;
    prueba::SalidaImpresion salida;
    prueba::PrincipalPrueba principal;
    std::unique_ptr<frmCuadre> w;
};

// Texts the key filter lets through that are no amount: leaving the box shows the
// message and the last amount again, FALT/SOB stays as it was.
TEST_F(ContadoCuadre, AlSalirUnMontoQueNoEsUnNumeroSeRechaza)
{
    Teclear("txtCaja", QStringLiteral("95"));
    QTest::keyClick(Caja("txtCaja"), Qt::Key_Tab);
    ASSERT_EQ(Texto("txtCaja"), QStringLiteral("95.00"));
    ASSERT_EQ(Texto("txtFALTSOB"), QStringLiteral("5.00"));
    for (const char* caja : {"txtCaja", "txtCajaDolares"}) {
        for (const QString& texto : {QStringLiteral("1..2"), QStringLiteral("."), QString(400, QLatin1Char('9'))}) {
            SCOPED_TRACE(std::string(caja) + " " + texto.left(8).toStdString());
            const QString antes = Texto(caja);
            prueba::Dialogos().Limpiar();
            Teclear(caja, texto);
            QTest::keyClick(Caja(caja), Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontoCuadreNoValido});
            EXPECT_EQ(Texto(caja), antes);
            EXPECT_TRUE(Caja(caja)->hasFocus());
            EXPECT_EQ(Texto("txtFALTSOB"), QStringLiteral("5.00"));
            EXPECT_EQ(Texto("txtFALTSOBDolares"), QStringLiteral("20.00"));
        }
    }
}

// Closing with an amount that is no amount in a box, by a click or by the access
// key: the message, and the window stays open with nothing printed or stored.
TEST_F(ContadoCuadre, CerrarConUnMontoQueNoEsUnNumeroNoCierra)
{
    auto* cerrar = w->findChild<QPushButton*>(QStringLiteral("Command1"));
    for (const bool bClic : {true, false}) {
        SCOPED_TRACE(bClic ? "click" : "access key");
        prueba::Dialogos().Limpiar();
        Teclear("txtCajaDolares", QString(400, QLatin1Char('9')));
        if (bClic)
            QTest::mouseClick(cerrar, Qt::LeftButton);
        else
            QTest::keyClick(Caja("txtCajaDolares"), Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(prueba::EsperarBotonSoltado(cerrar)); // an access key shows the button pressed before it clicks
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeMontoCuadreNoValido});
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->UltimaImpresion().has_value());
        EXPECT_EQ(Filas(), QStringLiteral("0"));
        EXPECT_EQ(Texto("txtCajaDolares"), QStringLiteral("0.00"));
    }
    // A counted amount then closes it and prints.
    prueba::Dialogos().Limpiar();
    Teclear("txtCajaDolares", QStringLiteral("19"));
    QTest::mouseClick(cerrar, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->UltimaImpresion().has_value());
    EXPECT_EQ(Texto("txtCajaDolares"), QStringLiteral("19.00"));
    EXPECT_EQ(Texto("txtFALTSOBDolares"), QStringLiteral("1.00"));
}

} // namespace
