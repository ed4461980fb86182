#pragma once
// The full sales screen open on a demo program folder, for the tests that key in
// what a cashier keys: desk "001" of warehouse "01", turn "01", service 10 %, IGV
// 18 %, rate 3.00 (a test sets its own in AntesDeAbrir), both servers down (the
// customer database offline), both printers writing to spool folders of their
// own, no drawer. The keys go to the control that has the focus, as a cashier's.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "core/estado.h"
#include "core/puntos.h"
#include "sales/full/frmCajaRegistradoraFull.h"
#include "sales/full/registro_full.h"
#include "support/venta_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

namespace prueba {

// The full screen's keys as the cashier presses them, for a fixture that holds the
// screen: each goes to the control that has the focus.
class TecladoFull {
protected:
    virtual ~TecladoFull() = default;
    virtual teskpos::frmCajaRegistradoraFull* Pantalla() const = 0;

    // A caption's access key clicks its button a moment later: waited for.
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget* w = Pantalla();
        if (QApplication::activeWindow() != w)
            QApplication::setActiveWindow(w); // back from a dialog
        QTest::keyClick(DestinoTecla(w), tecla, mod);
        if (mod & Qt::AltModifier)
            EXPECT_TRUE(EsperarBotonSoltado(w));
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void Escribir(const QString& texto)
    {
        for (const QChar c : texto)
            QTest::keyClick(DestinoTecla(Pantalla()), c.toLatin1());
        QApplication::processEvents();
    }
    // Types into a cell of the grid and confirms it with Enter.
    void Celda(int fila, int columna, const QString& texto)
    {
        QTableView* grilla = Pantalla()->findChild<QTableView*>(QStringLiteral("TDBGrid1"));
        grilla->setFocus();
        grilla->setCurrentIndex(grilla->model()->index(fila, columna));
        Escribir(texto);
        Tecla(Qt::Key_Return);
    }
    // The kind list's entry chosen with the keyboard: Tip&o, then Home and Down.
    void Tipo(int entrada)
    {
        Tecla(Qt::Key_O, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), Pantalla()->findChild<QComboBox*>(QStringLiteral("cboTipoVenta")));
        Tecla(Qt::Key_Home);
        for (int i = 0; i < entrada; ++i)
            Tecla(Qt::Key_Down);
    }
};

// The cashier of the full screen's tests: desk 001, turn 01, IGV 18 %, service
// 10 %, rate 3.00, both servers down (the customer database known to be).
inline void CajeroFullSinServidores()
{
    teskpos::EstadoPrograma& e = teskpos::Estado();
    e.psAlmacen = QStringLiteral("01");
    e.psCaja = QStringLiteral("001");
    TurnoAbierto(QStringLiteral("01"));
    e.psUsuario = QStringLiteral("cajero");
    e.psPorcServ = QStringLiteral("10");
    e.psDFlag = QStringLiteral("s");
    e.pnIGV = 0.18;
    e.pnTipoCambio = 3;
    e.psCnnLogistica = CadenaServidorCaido();
    e.psCnnCliente = CadenaServidorCaido();
    e.pbClienteFueraLinea = true;
}

class PantallaFull : public ::testing::Test, protected TecladoFull {
protected:
    CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    SalidaImpresion salida;
    std::unique_ptr<teskpos::frmCajaRegistradoraFull> w;

    teskpos::frmCajaRegistradoraFull* Pantalla() const override { return w.get(); }

    // What a test adds to the desk and its database before the screen opens.
    virtual void AntesDeAbrir() {}

    void SetUp() override
    {
        CajeroFullSinServidores();
        teskpos::EstadoPrograma& e = teskpos::Estado();
        e.pnFlagCortaPapel = 1;
        e.pnFlagCortaPapelALT = 1;
        QDir(salida.Ruta({})).mkpath(QStringLiteral("spool1"));
        QDir(salida.Ruta({})).mkpath(QStringLiteral("spool2"));
        salida.Impresora1(QStringLiteral("spool1/"));
        salida.Impresora2(QStringLiteral("spool2/"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N'"));
        AntesDeAbrir();
        teskpos::EstablecerRegistroFull(teskpos::RegistrarOperacionFull);
        w = std::make_unique<teskpos::frmCajaRegistradoraFull>();
        w->Inicio();
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        Dialogos().Limpiar();
    }
    void TearDown() override
    {
        teskpos::EstablecerRegistroFull(nullptr);
        w.reset();
    }

    QLineEdit* Caja(const char* nombre) const { return w->findChild<QLineEdit*>(QString::fromLatin1(nombre)); }
    QPushButton* Boton(const char* nombre) const { return w->findChild<QPushButton*>(QString::fromLatin1(nombre)); }
    QString Valor(const QString& sql) const { return carpeta.Valor(sql); }
    // What was shown, less the notices of the servers being down.
    QStringList Mensajes() const
    {
        QStringList m;
        for (const QString& texto : Dialogos().Mensajes())
            if (!texto.startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica"))
                && texto != teskpos::kMensajeSinBDCliente)
                m << texto;
        return m;
    }
};

} // namespace prueba
