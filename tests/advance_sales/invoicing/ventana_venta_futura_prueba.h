#pragma once
// The advance-sale window driven as a cashier drives it: its controls by name,
// keys and text typed where its focus is, clicks, choices in its lists and cells
// of its grids typed into, back from each dialog to the window.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "advance_sales/invoicing/frmCajaFacturacionPagos.h"
#include "support/dialogos_prueba.h"
#include "support/ventanas_prueba.h"

namespace prueba {

class ManejoVentanaVentaFutura {
protected:
    std::unique_ptr<teskpos::frmCajaFacturacionPagos> w;

    void Abrir()
    {
        w = std::make_unique<teskpos::frmCajaFacturacionPagos>();
        w->show();
        Volver();
        Dialogos().Limpiar();
    }
    // Back from a dialog: the window is active again.
    void Volver()
    {
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    template <class T = QLineEdit>
    T* Control(const char* nombre) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    QString Texto(const char* caja) const { return Control(caja)->text(); }
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        Volver();
        QTest::keyClick(DestinoTecla(w.get()), tecla, mod);
        QApplication::processEvents();
    }
    void Escribir(const QString& texto)
    {
        for (const QChar c : texto)
            QTest::keyClick(DestinoTecla(w.get()), c.toLatin1());
        QApplication::processEvents();
    }
    void Clic(const char* boton)
    {
        Volver();
        QTest::mouseClick(Control<QPushButton>(boton), Qt::LeftButton);
        QApplication::processEvents();
    }
    void Pestana(int i)
    {
        Control<QTabWidget>("SSTab1")->setCurrentIndex(i);
        QApplication::processEvents();
    }
    void Pestana(teskpos::PestanaVentaFutura p) { Pestana(static_cast<int>(p)); }
    void Elegir(QComboBox* lista, int indice)
    {
        lista->setFocus();
        lista->setCurrentIndex(indice);
        emit lista->activated(indice);
        QApplication::processEvents();
    }
    void Elegir(const char* lista, int indice) { Elegir(Control<QComboBox>(lista), indice); }
    // A cell of a grid typed into and confirmed with Enter.
    void Celda(const char* grilla, int fila, int columna, const QString& texto)
    {
        Volver();
        auto* g = Control<QTableView>(grilla);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(fila, columna));
        Escribir(texto);
        Tecla(Qt::Key_Return);
    }
    // The card (and the site, when given) typed into the invoice tab, and Enter in
    // the card box.
    void Tarjeta(const QString& tarjeta, const QString& sitio = {})
    {
        Control("txtLocal")->setFocus();
        Control("txtLocal")->selectAll();
        if (sitio.isEmpty())
            Tecla(Qt::Key_Delete);
        else
            Escribir(sitio);
        Control("txtTarjeta")->setFocus();
        Control("txtTarjeta")->selectAll();
        Tecla(Qt::Key_Delete);
        Escribir(tarjeta);
        Tecla(Qt::Key_Return);
    }
};

} // namespace prueba
