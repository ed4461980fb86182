// The header-line windows: lines by number, a new line after the largest number,
// the text upper-cased as typed and stored with its quotes, a line deleted
// leaving a gap, and the header the tickets print brought up to date at once,
// emptied when the last line goes.
#include <QGroupBox>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/impresion.h"
#include "maintenance/cabecera_impresion.h"
#include "maintenance/frmCabeceraImpresion.h"
#include "maintenance/frmCabeceraImpresionLista.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/mantenimiento_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;
using prueba::Aceptar;
using prueba::BotonLista;
using prueba::Caja;
using prueba::Filas;
using prueba::RespuestaModal;

namespace {

// Drives the header-line list and its dialog with clicks and key presses, on table rows that each
// test seeds through Lineas. A change is followed through the three places it has to reach: the
// rows of the list, the stored table read by Tabla, and the copy held for printing that
// LineasCabecera returns. A dialog is answered by a RespuestaModal built before the click that
// opens it, and Atendida is checked right after that click. The last test calls GrabarLinea
// without a window, to reach the refusals.
class Cabecera : public ::testing::Test {
protected:
    // The argument is the tail of the INSERT, one or more (number, 'text') rows. Raw SQL goes
    // round the program's own saving, so the print header is reloaded here; otherwise
    // LineasCabecera would not know the seeded rows.
    void Lineas(const QString& valores)
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion (cCabeLinea, sCabeDescripcion) VALUES ") + valores);
        CargarCabeceraImpresion();
    }
    // Flattens the table to one string such as 1=PARQUE|3=LIMA, ordered by number in the inner
    // query, so one comparison covers numbers, texts and gaps.
    QString Tabla() const
    {
        return carpeta.Valor(QStringLiteral("SELECT group_concat(cCabeLinea || '=' || sCabeDescripcion, '|') FROM"
                                            " (SELECT * FROM Cabecera_Impresion ORDER BY cCabeLinea)"));
    }
    static QTreeWidget* Lista(const QWidget& w) { return prueba::Control<QTreeWidget>(w, QStringLiteral("lvwCabecera")); }

    prueba::CarpetaPrograma carpeta;
};

TEST_F(Cabecera, LaListaEnOrdenDeNumero_NuevaLineaDespuesDeLaMayor_EnMayusculasYConComillas)
{
    // Stored out of order and with a gap after 2. The list must sort by number, and the next
    // number must be 5 + 1 = 6, neither the free 3 nor the row count plus one, 4.
    Lineas(QStringLiteral("(5, 'RUC 20123456789'), (1, 'PARQUE'), (2, 'AV. LOS PINOS')"));
    frmCabeceraImpresionLista lista;
    prueba::Mostrar(lista);
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("Relación de Cabecera de Impresión"));
    EXPECT_EQ(prueba::Control<QGroupBox>(lista, QStringLiteral("Frame1"))->title(),
              QStringLiteral(" Cabecera de Impresión "));
    QTreeWidget* lvw = Lista(lista);
    EXPECT_EQ(lvw->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(lvw->headerItem()->text(0), QStringLiteral("Linea"));
    EXPECT_EQ(lvw->headerItem()->text(1), QStringLiteral("Descripcion"));
    EXPECT_EQ(Filas(lvw), (QStringList{"1 | PARQUE", "2 | AV. LOS PINOS", "5 | RUC 20123456789"}));

    RespuestaModal<frmCabeceraImpresion> nueva([&](frmCabeceraImpresion& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nueva Línea"));
        EXPECT_EQ(Caja(d, QStringLiteral("txtLinea"))->text(), QStringLiteral("6"));
        EXPECT_TRUE(Caja(d, QStringLiteral("txtLinea"))->isReadOnly());
        EXPECT_EQ(QApplication::focusWidget(), Caja(d, QStringLiteral("txtDescripcion")));
        // Lower case, an ñ and an apostrophe in one text: the upper-casing has to reach beyond
        // ASCII, and the quote must survive the SQL that stores it.
        prueba::Teclear(Caja(d, QStringLiteral("txtDescripcion")), QStringLiteral("gracias por su visita, niño d'ana"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    });
    // Button 0 of the list adds a line; button 2, used further down, deletes the selected one.
    QTest::mouseClick(BotonLista(lista, 0), Qt::LeftButton);
    ASSERT_TRUE(nueva.Atendida());

    EXPECT_EQ(Filas(lvw).last(), QStringLiteral("6 | GRACIAS POR SU VISITA, NIÑO D'ANA"));
    // The list is refilled after the save and the new row is the one left selected.
    EXPECT_EQ(prueba::Seleccionada(lvw), QStringLiteral("6"));
    EXPECT_EQ(Tabla(), QStringLiteral("1=PARQUE|2=AV. LOS PINOS|5=RUC 20123456789|6=GRACIAS POR SU VISITA, NIÑO D'ANA"));
    // The next ticket prints it, without a restart.
    EXPECT_EQ(LineasCabecera(), (QStringList{"PARQUE", "AV. LOS PINOS", "RUC 20123456789",
                                             "GRACIAS POR SU VISITA, NIÑO D'ANA"}));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(Cabecera, EditarCambiaSoloElTexto_BorrarDejaElHueco_BorrarTodasVaciaLaCabeceraImpresa)
{
    Lineas(QStringLiteral("(1, 'PARQUE'), (2, 'AV. LOS PINOS'), (3, 'LIMA')"));
    frmCabeceraImpresionLista lista;
    prueba::Mostrar(lista);
    QTreeWidget* lvw = Lista(lista);

    prueba::ClicFila(lvw, 2);
    RespuestaModal<frmCabeceraImpresion> editar([&](frmCabeceraImpresion& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Editar Línea"));
        // When editing, the number box is disabled; for a new line it is only read-only.
        EXPECT_FALSE(Caja(d, QStringLiteral("txtLinea"))->isEnabled());
        EXPECT_EQ(Caja(d, QStringLiteral("txtDescripcion"))->text(), QStringLiteral("LIMA"));
        prueba::Escribir(Caja(d, QStringLiteral("txtDescripcion")), QStringLiteral("lima - perú"));
        QTest::mouseClick(Aceptar(d), Qt::LeftButton);
    });
    // With true as its last argument, the click on the row opens the edit dialog, with no button
    // involved.
    prueba::ClicFila(lvw, 2, true);
    ASSERT_TRUE(editar.Atendida());
    EXPECT_EQ(Filas(lvw), (QStringList{"1 | PARQUE", "2 | AV. LOS PINOS", "3 | LIMA - PERÚ"}));
    EXPECT_EQ(LineasCabecera(), (QStringList{"PARQUE", "AV. LOS PINOS", "LIMA - PERÚ"}));

    // Takes the row position in the list, not the line number. The ASSERT inside leaves only this
    // lambda, so the test goes on to its later checks even if a dialog was not served.
    const auto borrar = [&](int fila) {
        prueba::ClicFila(lvw, fila);
        RespuestaModal<frmCabeceraImpresion> b([&](frmCabeceraImpresion& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Borrar Línea"));
            EXPECT_FALSE(Caja(d, QStringLiteral("txtDescripcion"))->isEnabled());
            QTest::mouseClick(Aceptar(d), Qt::LeftButton);
        });
        QTest::mouseClick(BotonLista(lista, 2), Qt::LeftButton);
        ASSERT_TRUE(b.Atendida());
    };
    borrar(1);
    EXPECT_EQ(Filas(lvw), (QStringList{"1 | PARQUE", "3 | LIMA - PERÚ"}));
    EXPECT_EQ(Tabla(), QStringLiteral("1=PARQUE|3=LIMA - PERÚ"));
    EXPECT_EQ(LineasCabecera(), (QStringList{"PARQUE", "LIMA - PERÚ"}));

    borrar(0);
    borrar(0);
    EXPECT_EQ(lvw->topLevelItemCount(), 0);
    // With no rows left, buttons 1 to 3 have nothing to act on. Button 0 is left out because it
    // must still open the dialog for a new line, as the end of the test does.
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(BotonLista(lista, i)->isEnabled()) << i;
    EXPECT_TRUE(LineasCabecera().isEmpty());
    // What every print does first leaves it empty.
    CargarCabeceraImpresion();
    EXPECT_TRUE(LineasCabecera().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());

    // The first line of an empty table is 1.
    RespuestaModal<frmCabeceraImpresion> primera([&](frmCabeceraImpresion& d) {
        EXPECT_EQ(Caja(d, QStringLiteral("txtLinea"))->text(), QStringLiteral("1"));
        QTest::mouseClick(prueba::Cancelar(d), Qt::LeftButton);
    });
    QTest::mouseClick(BotonLista(lista, 0), Qt::LeftButton);
    ASSERT_TRUE(primera.Atendida());
}

TEST_F(Cabecera, UnNumeroYaGuardado_LoDiceYNoCambiaNada)
{
    Lineas(QStringLiteral("(1, 'PARQUE')"));
    // Called directly because the number box is read-only, so a repeated number cannot be typed in
    // the window.
    EXPECT_FALSE(GrabarLinea(kModoNuevo, QStringLiteral("1"), QStringLiteral("OTRA")));
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgLineaExiste + QStringLiteral("1.")});
    EXPECT_EQ(Tabla(), QStringLiteral("1=PARQUE"));
    // A number that could not be proposed is refused before the insert.
    prueba::Dialogos().Limpiar();
    EXPECT_FALSE(GrabarLinea(kModoNuevo, QString(), QStringLiteral("OTRA")));
    // The record was emptied just before, so this list holds the second refusal alone.
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgLineaNoValida});
    EXPECT_EQ(Tabla(), QStringLiteral("1=PARQUE"));
}

} // namespace
