#pragma once
// What the tests of the maintenance windows share: finding a window's controls by
// the names the program gives them, typing into a box as the user would, and
// reading a list as the user sees it.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "maintenance/mantenimiento.h"

namespace prueba {

template <class T = QWidget>
T* Control(const QWidget& ventana, const QString& nombre)
{
    T* control = ventana.findChild<T*>(nombre);
    EXPECT_NE(control, nullptr) << nombre.toStdString();
    return control;
}

inline QPushButton* Boton(const QWidget& w, const QString& nombre) { return Control<QPushButton>(w, nombre); }
inline QLineEdit* Caja(const QWidget& w, const QString& nombre) { return Control<QLineEdit>(w, nombre); }
// "&Nuevo", "&Editar", "&Borrar", "&Ver" of a list window; "&Aceptar", "&Cancelar" of a detail window.
inline QPushButton* BotonLista(const QWidget& w, int i) { return Boton(w, QStringLiteral("cmdEditar_%1").arg(i)); }
inline QPushButton* Aceptar(const QWidget& w) { return Boton(w, QStringLiteral("cmdEstandar_0")); }
inline QPushButton* Cancelar(const QWidget& w) { return Boton(w, QStringLiteral("cmdEstandar_1")); }

// Types a text key by key, accented letters included.
inline void Teclear(QWidget* campo, const QString& texto)
{
    for (QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(campo, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, campo, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// Replaces a box's text by typing, as the user would (select all, type).
inline void Escribir(QLineEdit* campo, const QString& texto)
{
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(campo, Qt::Key_Delete);
    Teclear(campo, texto);
}

// Every row of a list: its columns joined by " | ", then " | activo" or
// " | inactivo" when the list's records have a state.
inline QStringList Filas(const QTreeWidget* lista, bool conEstado = false)
{
    QStringList filas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lista->topLevelItem(i);
        QStringList columnas;
        for (int c = 0; c < lista->columnCount(); ++c)
            columnas << item->text(c);
        if (conEstado)
            columnas << (teskpos::frmListaMantenimiento::FilaActiva(item) ? QStringLiteral("activo")
                                                                         : QStringLiteral("inactivo"));
        filas << columnas.join(QStringLiteral(" | "));
    }
    return filas;
}

// The selected row's text ("" when none).
inline QString Seleccionada(const QTreeWidget* lista)
{
    const QTreeWidgetItem* fila = lista->currentItem();
    return fila && fila->isSelected() ? fila->text(0) : QString();
}

inline void ClicFila(QTreeWidget* lista, int fila, bool doble = false)
{
    const QPoint punto = lista->visualItemRect(lista->topLevelItem(fila)).center();
    if (doble)
        QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, punto);
    else
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
}

// Shows a window and waits until it is active.
inline void Mostrar(QWidget& ventana)
{
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
}

} // namespace prueba
