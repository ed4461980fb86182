// Sending one day again: the back office's day of the desk replaced once, from
// the live and the history tables; the typed day, the confirmation and the
// supervisor before it; a failed clean-up leaves the back office as it was.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/frmAutorizarOperacion.h"
#include "core/utilidades.h"
#include "sync/reenvio.h"
#include "sync/sincro_prueba.h"
#include "support/nombre_caso.h"
#include "support/ventanas_prueba.h"

using namespace teskpos;

namespace {

// Builds one day of sales for desk 001, spread over live and history tables, beside a back office
// that holds outdated rows for that day, and checks that sending the day again replaces exactly
// those rows. ReenviarDia is called directly for the replacement and for its failure;
// SincronizarFecha is driven through its prompts, in the order connection, date, confirmation,
// supervisor. Dia and Paralelas turn the back office tables into one string, so a single
// comparison catches a lost, doubled or misplaced row. The refused cases compare that string
// before and after, and also look at the log.
class Reenvio : public prueba::SincroPg {
protected:
    void SetUp() override
    {
        SincroPg::SetUp();
        // The day: two lines and a money row of a ticket, a line of a ticket moved
        // to history, a line of the period still open; a line of the next day.
        Linea({.id = 1, .codigo = 10, .producto = 7, .cantidad = 2, .descuento = -10});
        Linea({.id = 2, .codigo = 10, .producto = 8});
        Dinero(3, 10);
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion_Historico (cOperID, cOperCode, cUserDesc, cAlmaCode, cProdCode,"
                                        " nProdCant, nProdPrecUnit, nDscto, nServicio, dOperFech, cOperTipo, cTurnoCodi, cDocTipo,"
                                        " cDocSerie, cDocCodigo, cOperFlagAnula, cOperCodeAnula, cOperFlagAbierto, nMontoDolares,"
                                        " cFlagSincronizacion) VALUES (4, 11, 'cajero', '01', 13, 1, 3, 0, 0, '2024-03-05 09:00:00',"
                                        " 1, '01', '02', 'B01', 57, 0, 0, 0, 0, '1')"));
        Linea({.id = 6, .codigo = 12, .abierta = 1, .documento = 60});
        // The back office already has this line, stored without a mark. If the next day were
        // resent by mistake, its mark would turn from 0 to 1.
        Linea({.id = 5, .codigo = 13, .fecha = QStringLiteral("2024-03-06 10:00:00"), .documento = 61});
        // Parallel operations: one live with products, one in history with its
        // products, a voided one and the row that voided it.
        Paralela({.codigo = 1}, {{.producto = 13, .cantidad = 2}, {.producto = 7}});
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela_Historico (cOperCode, cOperTipo, dOperFech, nMoneda, nMontoSoles,"
                                        " nMontoDolares, nEfectivoSoles, nVueltoSoles, cEstado, cTurnoCodi, cUserDesc, cOperCodeRela,"
                                        " cOperCodeAnul, cDocTipo, cDocSerie, cDocCodigo, cOperFlagAbierto, cFlagSincronizacion)"
                                        " VALUES (2, 21, '2024-03-05 08:00:00', 1, 5, 0, 5, 0, '1', '01', 'cajero', 0, 0, '11',"
                                        " 'NC1', 3, 0, '1')"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalelaProductoHist (cOperCode, cAlmaCode, cProdCode, nProdCant,"
                                        " nProdPrecUnit, nDscto, nServicio, nItem) VALUES (2, '01', 13, 1, 5, 0, 0, 1)"));
        // Neither operation 3, voided by 4, nor operation 4 itself may reach the back office: the
        // expected string has operations 1 and 2 alone for this desk.
        Paralela({.codigo = 3, .estado = QStringLiteral("0"), .anulacion = 4, .documento = 9}, {{.producto = 13}});
        Paralela({.codigo = 4, .estado = QStringLiteral("0"), .documento = 10});
        // The back office: a stale row of the desk's day, another desk's day, the
        // desk's next day.
        Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, cProdCode, dOperFech, cDocCodigo) VALUES"
                          " ('001', 1, 99, 99, '000099', '2024-03-05 07:00', 1), ('002', 1, 1, 10, '000007', '2024-03-05 10:00', 58),"
                          " ('001', 2, 5, 13, '000007', '2024-03-06 10:00', 61)"));
        // Operation 1 is already there for both desks under the same code, so a clean-up that did
        // not filter by desk would also take the row of 002.
        Pg(QStringLiteral("INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech) VALUES"
                          " ('001', 1, 20, '2024-03-05 11:00'), ('002', 1, 20, '2024-03-05 11:00')"));
        // An outdated product of operation 1. It must give way to 7 and 13, which shows that the
        // detail is cleared along with its operation.
        Pg(QStringLiteral("INSERT INTO OperacionParalelaProducto (cCajaCodi, cOperCode, cProdCode) VALUES ('001', 1, '000055')"));
    }

    QString Dia()
    {
        return PgFilas(QStringLiteral("SELECT cCajaCodi, cOperIdLocal, cOperCode, cProdCode, cFlagSincronizacion FROM Operacion"
                                      " ORDER BY cCajaCodi, dOperFech, cOperIdLocal"))
            .join(QLatin1Char(' '));
    }
    // Two lists split by a slash: the operations of both desks, then the products of desk 001.
    QString Paralelas()
    {
        return PgFilas(QStringLiteral("SELECT cCajaCodi, cOperCode, cFlagSincronizacion FROM OperacionParalela ORDER BY 1, 2"))
                   .join(QLatin1Char(' '))
               + QStringLiteral(" / ")
               + PgFilas(QStringLiteral("SELECT cOperCode, cProdCode FROM OperacionParalelaProducto WHERE cCajaCodi = '001'"
                                        " ORDER BY 1, 2"))
                     .join(QLatin1Char(' '));
    }
    // The log is named after the real current date, not the day being resent. A file that cannot
    // be opened reads as empty text.
    static QString Log()
    {
        QFile f(RutaLog(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

const QString kDiaReenviado = QStringLiteral(
    "001|4|11|000013|1 001|1|10|000007|1 001|2|10|000008|1 001|6|12|000007|1 001|5|13|000007|0 002|1|10|000007|0");
const QString kParalelasReenviadas = QStringLiteral("001|1|1 001|2|1 002|1|0 / 1|000007 1|000013 2|000013");

TEST_F(Reenvio, ElDiaSeReemplazaUnaSolaVez)
{
    // Kept to compare afterwards: sending a day again must not alter which local rows count as
    // synchronized.
    const QString marcas = LocalValor(QStringLiteral("SELECT group_concat(cFlagSincronizacion, '') FROM Operacion"));
    // The second argument is the day as the user typed it; it goes into the closing message
    // unchanged, while the date selects the rows.
    ASSERT_TRUE(ReenviarDia(QDate(2024, 3, 5), QStringLiteral("05/03/2024")));
    EXPECT_EQ(Dia(), kDiaReenviado);
    EXPECT_EQ(Paralelas(), kParalelasReenviadas);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Proceso Terminado. Caja:001;Fecha:05/03/2024;")});
    // Three live lines and one from history. The money row is not among them.
    EXPECT_EQ(Log().count(QStringLiteral("Operacion INSERTADA. sOperid:")), 4);
    EXPECT_TRUE(Log().contains(QStringLiteral("Sincronizando Operacion...")));
    EXPECT_TRUE(Log().contains(QStringLiteral("Se insertaron OPP con cOperCOde:2;")));
    // The day's sales movements are rebuilt: four ticket lines (5 units), the O/C
    // (3) and the N/C (1).
    EXPECT_EQ(PgValor(QStringLiteral("SELECT sum(nCantidad) FROM MovimientoVenta WHERE cCajaCodi = '001' AND dFecha = '2024-03-05'")),
              QStringLiteral("9"));
    // No local mark changed; the discounted line is recorded.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cFlagSincronizacion, '') FROM Operacion")), marcas);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Histdescuentos")), QStringLiteral("1"));
    // The window got its line without being shown.
    ASSERT_TRUE(frmUpdt::Cargada());
    EXPECT_FALSE(frmUpdt::Instancia().isVisible());
    EXPECT_EQ(frmUpdt::Instancia().Lineas(), QStringList{QStringLiteral("Sincronizando Operaciones Paralelas")});

    prueba::Dialogos().Limpiar();
    // The same day again, typed without zeros. Equal strings prove that the second run replaced
    // the rows of the first instead of adding to them.
    ASSERT_TRUE(ReenviarDia(QDate(2024, 3, 5), QStringLiteral("5/3/2024")));
    EXPECT_EQ(Dia(), kDiaReenviado);
    EXPECT_EQ(Paralelas(), kParalelasReenviadas);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Proceso Terminado. Caja:001;Fecha:5/3/2024;")});
}

TEST_F(Reenvio, SiLaLimpiezaFallaElServidorQuedaComoEstaba)
{
    // Swaps the clean-up function of the back office for one that raises an error, to make the
    // resend fail inside the server.
    Pg(QStringLiteral("CREATE OR REPLACE FUNCTION spr_limpiar_caja_dia(p_caja text, p_dia text) RETURNS void LANGUAGE plpgsql AS"
                      " $$ BEGIN RAISE EXCEPTION 'limpieza rechazada'; END; $$"));
    const QString dia = Dia();
    const QString paralelas = Paralelas();
    EXPECT_FALSE(ReenviarDia(QDate(2024, 3, 5), QStringLiteral("05/03/2024")));
    EXPECT_EQ(Dia(), dia);
    EXPECT_EQ(Paralelas(), paralelas);
    // Two messages are due: the server's own error, then one telling the user that the day was not
    // sent and nothing changed.
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 2) << m.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m[0].contains(QStringLiteral("limpieza rechazada")));
    EXPECT_EQ(m[1], QStringLiteral("El día 05/03/2024 no se envió de nuevo: el servidor quedó como estaba."));
}

// Answering the day as typed, the confirmation and the supervisor.
TEST_F(Reenvio, DesdeLaBarraConFechaConfirmacionYSupervisor)
{
    // Answers are queued beforehand because SincronizarFecha does not return until its prompts are
    // done. The spaces and missing zeros are deliberate: the text must still be read as 5 March.
    prueba::Dialogos().ResponderEntrada(QStringLiteral(" 5/3/2024 "));
    prueba::Dialogos().ResponderSiNo(true);
    // Fills in and accepts the supervisor window when it opens during the call below.
    prueba::RespuestaModal<frmAutorizarOperacion> supervisor([](frmAutorizarOperacion& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
        d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    });
    SincronizarFecha();
    EXPECT_TRUE(supervisor.Atendida());
    EXPECT_EQ(Dia(), kDiaReenviado);
    const auto& registro = prueba::Dialogos().Registro();
    // The date box, the question and the closing message; the supervisor window is checked apart,
    // through Atendida.
    ASSERT_EQ(registro.size(), 3u);
    EXPECT_EQ(registro[0].texto, QStringLiteral("Ingrese una fecha"));
    EXPECT_EQ(registro[0].titulo, QStringLiteral("Fecha de Sincronizacion"));
    // No is the default, so pressing Enter without reading does not replace the day.
    EXPECT_EQ(registro[1].defecto, RespuestaDefecto::No);
    // The question shows the date in full form, 05/03/2024, so the user can see how 5/3/2024 was
    // understood; the closing message repeats it as typed, without the outer spaces.
    EXPECT_TRUE(registro[1].texto.contains(QStringLiteral("05/03/2024")));
    EXPECT_EQ(registro[2].texto, QStringLiteral("Proceso Terminado. Caja:001;Fecha:5/3/2024;"));
}

struct CasoRechazo {
    const char* nombre;
    // Empty when the box is cancelled, which is not the same as a text that is no date.
    std::optional<QString> fecha;
    bool pregunta;   // the date is a day: the question comes
    bool confirmar;  // its answer
};

class ReenvioRechazado : public Reenvio, public ::testing::WithParamInterface<CasoRechazo> {};

// A cancelled box, an answer that is not a day, a No to the question, a refused
// supervisor: the back office is not touched.
TEST_P(ReenvioRechazado, NadaLlegaAlServidor)
{
    const CasoRechazo& c = GetParam();
    prueba::Dialogos().ResponderEntrada(c.fecha);
    if (c.pregunta)
        prueba::Dialogos().ResponderSiNo(c.confirmar);
    // Created just for the cases that answer Yes, since the others must stop before the supervisor
    // window opens. Being optional, it lives until the end of the test and can be asked whether it
    // was used.
    std::optional<prueba::RespuestaModal<frmAutorizarOperacion>> supervisor;
    if (c.confirmar)
        supervisor.emplace([](frmAutorizarOperacion& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
        });
    const QString dia = Dia();
    SincronizarFecha();
    EXPECT_EQ(Dia(), dia);
    // Cancelling gets the same format message as a wrong text. After a valid date, a No or a
    // refused supervisor ends without any message.
    if (!c.pregunta)
        EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("La fecha debe tener el formato dd/mm/yyyy")});
    else
        EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    if (supervisor)
        EXPECT_TRUE(supervisor->Atendida());
    // The start line is missing from the log, so the process was stopped before it began, not
    // undone halfway.
    EXPECT_FALSE(Log().contains(QStringLiteral("Sincronizando Operacion...")));
}

// 31/02/2024 has the right shape but no such day exists, and the ISO form is a real day in the
// wrong shape; both must be refused before the question. The last two cases pass the date and stop
// one step later each.
INSTANTIATE_TEST_SUITE_P(Casos, ReenvioRechazado,
                         ::testing::Values(CasoRechazo{"cancelada", std::nullopt, false, false},
                                           CasoRechazo{"no es fecha", QStringLiteral("abc"), false, false},
                                           CasoRechazo{"dia inexistente", QStringLiteral("31/02/2024"), false, false},
                                           CasoRechazo{"fecha ISO", QStringLiteral("2024-03-05"), false, false},
                                           CasoRechazo{"responde No", QStringLiteral("05/03/2024"), true, false},
                                           CasoRechazo{"supervisor rechaza", QStringLiteral("05/03/2024"), true, true}),
                         prueba::PorNombre);

// No answer is queued for the date box: the connection is tried first, and its error is the single
// entry recorded.
TEST_F(Reenvio, SinServidorNiSiquieraPideLaFecha)
{
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    SincronizarFecha();
    const auto& registro = prueba::Dialogos().Registro();
    ASSERT_EQ(registro.size(), 1u);
    // Compared by its beginning, because the text after the line break is not fixed by this test.
    EXPECT_TRUE(registro[0].texto.startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
}

} // namespace
