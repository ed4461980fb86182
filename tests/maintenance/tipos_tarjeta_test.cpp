// The card-type windows: the proposed code, the local duplicate check (so a card
// type can be added with the back office down), an empty description, texts with
// quotes, modify and consult, and the type-ahead search of the grid.
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "maintenance/FrmTablas.h"
#include "maintenance/FrmTablas_sub.h"
#include "maintenance/tipos_tarjeta.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/mantenimiento_prueba.h"
#include "support/servidor_prueba.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;
using prueba::Boton;
using prueba::Caja;
using prueba::RespuestaModal;

namespace {

// Checks the card-type functions and windows against a tipo_tarjeta table in a program folder that
// gtest builds anew with the fixture for each test. Rows go in through Tipos before a window is
// shown, and Tabla and Filas then tell what the table and the grid hold. A modal window is driven
// by a RespuestaModal created before the click that opens it; its callback types and clicks, and
// Atendida confirms afterwards that it ran. Messages collect in prueba::Dialogos(), so a test that
// counts them twice calls Limpiar in between.
class TiposTarjeta : public ::testing::Test {
protected:
    // Runs after carpeta is constructed, so this connection string replaces whatever the folder
    // may have left in Estado().
    void SetUp() override { Estado().psCnnLogistica = prueba::CadenaServidorCaido(); }
    // The text is pasted as it stands after VALUES, so callers pass whole tuples and must double a
    // quote inside a value.
    void Tipos(const QString& valores)
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ") + valores);
    }
    // Gives the whole table as one string, such as "001=VISA|002=MASTERCARD", so one comparison
    // catches a missing, extra or changed row. The inner SELECT sets the order, by code as text,
    // which puts "100" before "AX".
    QString Tabla() const
    {
        return carpeta.Valor(QStringLiteral("SELECT group_concat(cod_tar || '=' || descrip, '|') FROM"
                                            " (SELECT * FROM tipo_tarjeta ORDER BY cod_tar)"));
    }
    static QTableWidget* Grilla(const FrmTablas& w) { return w.grddatos(); }
    // Both cells of a row must hold an item, because item() returns null for a cell that was never
    // set.
    static QStringList Filas(const QTableWidget* g)
    {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i)
            r << g->item(i, 0)->text() + QStringLiteral(" | ") + g->item(i, 1)->text();
        return r;
    }

    prueba::CarpetaPrograma carpeta;
};

TEST_F(TiposTarjeta, CodigoPropuesto)
{
    // maximo is stored beside '001', and null leaves the table empty. The next number is padded to
    // three digits: "009" gives "010", and "12" gives "013" although it was stored with two. After
    // "999" the proposal wraps to "000" instead of growing to four digits.
    const struct {
        const char* maximo;
        const char* propuesto;
    } casos[] = {{nullptr, "001"}, {"009", "010"}, {"099", "100"}, {"999", "000"}, {"12", "013"}};
    for (const auto& c : casos) {
        // Without this the 999 of the fourth case would still be the highest code when the fifth
        // expects "013".
        carpeta.Ejecutar(QStringLiteral("DELETE FROM tipo_tarjeta"));
        if (c.maximo)
            Tipos(QStringLiteral("('001', 'A'), ('%1', 'B')").arg(QString::fromLatin1(c.maximo)));
        EXPECT_EQ(SiguienteCodigoTarjeta(), QString::fromLatin1(c.propuesto)) << (c.maximo ? c.maximo : "empty");
    }
}

TEST_F(TiposTarjeta, ListaVacia_ModificaYConsultaLoDicen_NuevoGuardaSinElServidor)
{
    FrmTablas w;
    prueba::Mostrar(w);
    EXPECT_EQ(w.pnTipoTabla(), kTablaTipoTarjeta);
    EXPECT_EQ(prueba::Control<QLabel>(w, QStringLiteral("lblTit2"))->text(), QStringLiteral("TIPOS DE TARJETA"));
    EXPECT_EQ(Grilla(w)->horizontalHeaderItem(0)->text(), QStringLiteral("Codigo"));
    EXPECT_EQ(Grilla(w)->horizontalHeaderItem(1)->text(), QStringLiteral("Descripción"));
    EXPECT_EQ(Grilla(w)->rowCount(), 0);

    // With no row to work on, both buttons must answer with a message alone; no RespuestaModal is
    // waiting for a window here.
    QTest::mouseClick(Boton(w, QStringLiteral("cmdModificar")), Qt::LeftButton);
    QTest::mouseClick(Boton(w, QStringLiteral("cmdver")), Qt::LeftButton);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 2u);
    for (const auto& d : prueba::Dialogos().Registro()) {
        EXPECT_EQ(d.texto, kMsgSinRegistros);
        EXPECT_EQ(d.titulo, QStringLiteral("Mensaje"));
        EXPECT_EQ(d.icono, IconoMensaje::Informacion);
    }

    prueba::Dialogos().Limpiar();
    // Taken before the save and compared after it, so the test proves that adding a card type did
    // not even try to reach the server.
    const int intentos = IntentosConexionServidor();
    // The callback has to be registered before the click on cmdAdicionar, because it acts while
    // the modal window is open.
    RespuestaModal<FrmTablas_sub> nuevo([&](FrmTablas_sub& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Crear Nuevo"));
        EXPECT_EQ(Caja(d, QStringLiteral("txtcod"))->text(), QStringLiteral("001"));
        EXPECT_TRUE(Caja(d, QStringLiteral("txtcod"))->isEnabled());
        EXPECT_EQ(Boton(d, QStringLiteral("cmdGrabar"))->toolTip(), QStringLiteral("Adicionar datos"));
        // The apostrophe must reach the table as a single character, so a statement built by plain
        // pasting would fail here.
        prueba::Escribir(Caja(d, QStringLiteral("txtDes")), QStringLiteral("Diner's Club"));
        QTest::mouseClick(Boton(d, QStringLiteral("cmdGrabar")), Qt::LeftButton);
    });
    QTest::mouseClick(Boton(w, QStringLiteral("cmdAdicionar")), Qt::LeftButton);
    ASSERT_TRUE(nuevo.Atendida());
    EXPECT_EQ(Tabla(), QStringLiteral("001=Diner's Club"));
    // The grid of the window that is already open shows the new row without being reopened.
    EXPECT_EQ(Filas(Grilla(w)), QStringList{"001 | Diner's Club"});
    EXPECT_EQ(IntentosConexionServidor(), intentos);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(TiposTarjeta, CodigoRepetidoYDescripcionVaciaDejanLaVentanaAbierta)
{
    Tipos(QStringLiteral("('001', 'VISA'), ('002', 'MASTERCARD')"));
    FrmTablas w;
    prueba::Mostrar(w);
    // The window proposes "003", and the test types the taken "002" over it to force the
    // duplicate.
    RespuestaModal<FrmTablas_sub> nuevo([&](FrmTablas_sub& d) {
        EXPECT_EQ(Caja(d, QStringLiteral("txtcod"))->text(), QStringLiteral("003"));
        prueba::Escribir(Caja(d, QStringLiteral("txtcod")), QStringLiteral("002"));
        prueba::Escribir(Caja(d, QStringLiteral("txtDes")), QStringLiteral("AMEX"));
        QTest::mouseClick(Boton(d, QStringLiteral("cmdGrabar")), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // A refused save returns the cursor to the field at fault: the code here, the description
        // in the second attempt.
        EXPECT_EQ(QApplication::focusWidget(), Caja(d, QStringLiteral("txtcod")));

        // "004" is free, so the code check passes and the description check gets its turn. Three
        // blanks count as an empty description.
        prueba::Escribir(Caja(d, QStringLiteral("txtcod")), QStringLiteral("004"));
        prueba::Escribir(Caja(d, QStringLiteral("txtDes")), QStringLiteral("   "));
        QTest::mouseClick(Boton(d, QStringLiteral("cmdGrabar")), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Caja(d, QStringLiteral("txtDes")));
        // Leaves without saving; a window still open would keep the click on cmdAdicionar from
        // finishing.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QTest::mouseClick(Boton(w, QStringLiteral("cmdAdicionar")), Qt::LeftButton);
    ASSERT_TRUE(nuevo.Atendida());
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 2u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, kMsgRegistradoAnteriormente);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].titulo, QStringLiteral("Si Found"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].icono, IconoMensaje::Critico);
    EXPECT_EQ(prueba::Dialogos().Registro()[1].texto, kMsgIngresarDescripcionTabla);
    EXPECT_EQ(prueba::Dialogos().Registro()[1].titulo, QStringLiteral("Atención"));
    // Neither refused attempt left a row behind.
    EXPECT_EQ(Tabla(), QStringLiteral("001=VISA|002=MASTERCARD"));
}

// A code is one code whatever its leading zeros, blanks or case: "1" beside "001"
// is refused by the check and by the write alike.
TEST_F(TiposTarjeta, UnCodigoEsElMismoConOSinCerosALaIzquierda)
{
    Tipos(QStringLiteral("('001', 'VISA'), ('AX', 'AMEX'), ('010', 'DINERS')"));
    struct Caso {
        QString codigo;
        bool bRepetido;
    };
    // "1", "01", " 001 " and "00001" all reduce to the stored 001, "10" to 010 and "ax" to AX.
    // Only leading zeros are dropped, so "100" differs from both 001 and 010; "0" matches nothing,
    // and "AX1" is not AX.
    const Caso casos[] = {
        {QStringLiteral("1"), true},    {QStringLiteral("01"), true},  {QStringLiteral(" 001 "), true},
        {QStringLiteral("00001"), true}, {QStringLiteral("10"), true}, {QStringLiteral("ax"), true},
        {QStringLiteral("100"), false},  {QStringLiteral("0"), false}, {QStringLiteral("AX1"), false},
    };
    for (const Caso& c : casos) {
        prueba::Dialogos().Limpiar();
        // Starts at Ninguno so that an accepted code can be seen to leave it untouched.
        CampoTarjeta foco = CampoTarjeta::Ninguno;
        EXPECT_EQ(ValidarTipoTarjeta(kModoTablaAdicionar, c.codigo, QStringLiteral("OTRA"), &foco), !c.bRepetido)
            << c.codigo.toStdString();
        const QStringList esperados = c.bRepetido ? QStringList{kMsgRegistradoAnteriormente} : QStringList{};
        EXPECT_EQ(prueba::Dialogos().Mensajes(), esperados) << c.codigo.toStdString();
        EXPECT_EQ(foco, c.bRepetido ? CampoTarjeta::Codigo : CampoTarjeta::Ninguno) << c.codigo.toStdString();
        // Free codes are validated but not written, so the later cases still meet the same three
        // rows.
        if (!c.bRepetido)
            continue;
        // The write itself refuses it too.
        prueba::Dialogos().Limpiar();
        EXPECT_FALSE(GrabarTipoTarjeta(kModoTablaAdicionar, c.codigo, QStringLiteral("OTRA"))) << c.codigo.toStdString();
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMsgRegistradoAnteriormente});
    }
    EXPECT_EQ(Tabla(), QStringLiteral("001=VISA|010=DINERS|AX=AMEX"));
    prueba::Dialogos().Limpiar();
    // One free code is written after the loop to show that the write accepts what the check
    // accepts; "100" then stands beside 010 as a separate row.
    EXPECT_TRUE(GrabarTipoTarjeta(kModoTablaAdicionar, QStringLiteral("100"), QStringLiteral("CMR")));
    EXPECT_EQ(Tabla(), QStringLiteral("001=VISA|010=DINERS|100=CMR|AX=AMEX"));
}

TEST_F(TiposTarjeta, ModificaCambiaLaDescripcion_ConsultaNoPuedeGrabar)
{
    Tipos(QStringLiteral("('001', 'VISA'), ('002', 'MASTERCARD')"));
    FrmTablas w;
    prueba::Mostrar(w);
    // Row 1 is 002; the modify button works on the current row of the grid.
    Grilla(w)->setCurrentCell(1, 0);
    RespuestaModal<FrmTablas_sub> modificar([&](FrmTablas_sub& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Modificar"));
        EXPECT_EQ(Caja(d, QStringLiteral("txtcod"))->text(), QStringLiteral("002"));
        // The code identifies the row, so it is locked while modifying and only the description
        // can change.
        EXPECT_FALSE(Caja(d, QStringLiteral("txtcod"))->isEnabled());
        EXPECT_EQ(Caja(d, QStringLiteral("txtDes"))->text(), QStringLiteral("MASTERCARD"));
        prueba::Escribir(Caja(d, QStringLiteral("txtDes")), QStringLiteral("MASTER'S"));
        QTest::mouseClick(Boton(d, QStringLiteral("cmdGrabar")), Qt::LeftButton);
    });
    QTest::mouseClick(Boton(w, QStringLiteral("cmdModificar")), Qt::LeftButton);
    ASSERT_TRUE(modificar.Atendida());
    EXPECT_EQ(Tabla(), QStringLiteral("001=VISA|002=MASTER'S"));
    EXPECT_EQ(Filas(Grilla(w)), (QStringList{"001 | VISA", "002 | MASTER'S"}));
    // The refreshed grid stays on the modified row instead of jumping back to the first.
    EXPECT_EQ(Grilla(w)->currentRow(), 1);

    // A double click consults the row.
    RespuestaModal<FrmTablas_sub> consulta([&](FrmTablas_sub& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Consulta"));
        EXPECT_FALSE(Boton(d, QStringLiteral("cmdGrabar"))->isEnabled());
        EXPECT_EQ(Caja(d, QStringLiteral("txtcod"))->text(), QStringLiteral("001"));
        d.reject();
    });
    QTableWidget* g = Grilla(w);
    // visualItemRect answers in viewport coordinates, so the clicks go to the viewport and not to
    // the table itself.
    const QPoint punto = g->visualItemRect(g->item(0, 1)).center();
    // Row 1 is still current after the edit; this click moves to row 0 before the double click,
    // and the window must then show "001".
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
    ASSERT_TRUE(consulta.Atendida());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(TiposTarjeta, BusquedaAlTeclear_LaPrimeraQueEmpiezaConElTexto_SinResultadoSeQuedaDondeEstaba)
{
    // The mixed case and the order matter: "Visa Electron" comes before "VISA", and one
    // description starts with a digit.
    Tipos(QStringLiteral("('001', 'MASTERCARD'), ('002', 'Visa Electron'), ('003', 'VISA'), ('004', '7 ESTRELLAS')"));
    FrmTablas w;
    prueba::Mostrar(w);
    QTableWidget* g = Grilla(w);
    QLineEdit* buscar = Caja(w, QStringLiteral("txtBuscar"));
    EXPECT_FALSE(buscar->isVisible());
    g->setFocus();

    // The key is sent to the grid while the box is hidden; the box must appear, take the focus and
    // keep that first letter.
    QTest::keyClick(g, Qt::Key_V);
    EXPECT_TRUE(buscar->isVisible());
    EXPECT_EQ(buscar->text(), QStringLiteral("V"));
    EXPECT_EQ(QApplication::focusWidget(), buscar);
    // The text becomes "VISA ". With or without its trailing blank, and ignoring case, the first
    // description that begins so is "Visa Electron" in row 1, not the exact "VISA" in row 2.
    QTest::keyClicks(buscar, QStringLiteral("ISA "));
    QTest::keyClick(buscar, Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_FALSE(buscar->isVisible());
    EXPECT_TRUE(buscar->text().isEmpty());

    // No description starts with Z, so the current row stays at 1 and one message is recorded.
    QTest::keyClick(g, Qt::Key_Z);
    QTest::keyClick(buscar, Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 1);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, kMsgDatoNoEncontrado);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].titulo, QStringLiteral("Búsqueda finalizada"));

    // A digit of the numeric keypad opens the box with that digit.
    QTest::keyClick(g, Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(buscar->text(), QStringLiteral("7"));
    QTest::keyClick(buscar, Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 3);

    // A quote searched is a character like any other.
    EXPECT_EQ(BuscarTipoTarjeta(*ListarTiposTarjeta(), QStringLiteral("X' OR '1")), -1);
}

} // namespace
