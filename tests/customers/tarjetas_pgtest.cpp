// The loyalty cards of a customer, its statistics and its celebrations, against the
// test PostgreSQL.
#include <gtest/gtest.h>

#include "customers/clientes_prueba.h"
#include "customers/estadistica.h"
#include "customers/tarjetas.h"

using namespace teskpos;

namespace {

// Fixture whose two helpers shorten the tests below: one reads the Tarjeta table back as text, the
// other runs the fill under test for customer 5 at site 1. The date passed is always that of
// ahora_, 15/03/2024, so due dates and month counts do not depend on the day the tests run.
class TarjetasPg : public prueba::BaseClientes {
protected:
    // Each row comes back as number|site|active, so "00000005|1|0" is card 00000005 of site 1,
    // inactive. The ORDER BY fixes the sequence, which the whole-list comparisons rely on.
    QStringList Estados()
    {
        return PgFilas(QStringLiteral("SELECT nTarjNumb, IdLocal, cTarjActi FROM Tarjeta ORDER BY IdLocal, nTarjNumb"));
    }
    // The caption is both input and output: a test passes the same string to successive calls, and
    // the text one call leaves there is what the next one starts from.
    LlenadoTarjetas Llenar(bool bRenovando, QString& caption)
    {
        return LlenarTarjetas(QStringLiteral("5"), 1, bRenovando, caption, ahora_.date());
    }
};

// Today 15/03/2024: a card expiring yesterday or inactive is due, one expiring
// today is not.
TEST_F(TarjetasPg, VencidasEInactivas)
{
    // A card lasts one year less a day from its emission: 15/03/2023 gives 14/03/2024, the day
    // before ahora_.
    ClienteConTarjeta(5, 1, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2023-03-15")); // expired 14/03
    // One day later than the card above, so it expires on 15/03/2024 itself: the boundary, where a
    // card is still valid.
    Tarjeta(QStringLiteral("00000050"), 1, 5, QStringLiteral("2023-03-16")); // expires today
    Tarjeta(QStringLiteral("00000051"), 1, 5, QStringLiteral("2024-03-01"), 0); // inactive, valid date
    const std::optional<std::vector<TarjetaCliente>> t = LeerTarjetasCliente(QStringLiteral("5"), 1, ahora_.date());
    ASSERT_TRUE(t.has_value());
    // Stops the test here if a card is missing, because the checks below index the vector
    // directly.
    ASSERT_EQ(t->size(), 3u);
    EXPECT_EQ((*t)[0].nTarjNumb, QStringLiteral("00000005"));
    EXPECT_TRUE((*t)[0].bVencida);
    // The emission is shown with its time, the expiry as a date alone.
    EXPECT_EQ((*t)[0].dEmisDate, QStringLiteral("15/03/2023 00:00"));
    EXPECT_EQ((*t)[0].dCaduDate, QStringLiteral("14/03/2024"));
    EXPECT_FALSE((*t)[1].bVencida);
    // By date this card would last until 28/02/2025; it is due solely because it is inactive.
    EXPECT_TRUE((*t)[2].bVencida);
    EXPECT_FALSE((*t)[2].bActiva);
}

// The renewal question (Yes by default): Yes renews that card only; No
// deactivates that card only. The list is read again and the caption follows.
TEST_F(TarjetasPg, RenovarODesactivarUnaTarjeta)
{
    // Both answers run over the same starting rows, rebuilt at each pass, so the second pass does
    // not see what the first one wrote.
    for (const bool renovar : {true, false}) {
        Pg(QStringLiteral("DELETE FROM Tarjeta; DELETE FROM Cliente"));
        ClienteConTarjeta(5, 1, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2023-03-15"));
        Tarjeta(QStringLiteral("00000050"), 1, 5, QStringLiteral("2024-01-01"));
        // The same customer code at site 2, with a card just as expired. An UPDATE that filtered
        // by customer or card number without the site would change it too, and the check at the
        // end of the loop would fail.
        ClienteConTarjeta(5, 2, QStringLiteral("OTRO"), QStringLiteral("SITIO"), QStringLiteral("2023-03-15"));
        // Clears the dialogs of the previous pass; otherwise the count of one below would also
        // include them.
        prueba::Dialogos().Limpiar();
        prueba::Dialogos().ResponderSiNo(renovar);
        QString caption = QStringLiteral("&Renovar");
        const LlenadoTarjetas r = Llenar(false, caption);
        // One question for two cards: 00000050, issued 01/01/2024, is active and in date, so
        // nothing is asked about it.
        ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
        const prueba::DialogoRegistrado& q = prueba::Dialogos().Registro()[0];
        EXPECT_EQ(q.texto, QStringLiteral("La tarjeta del cliente ha caducado \rDesea Renovarla?"));
        EXPECT_EQ(q.titulo, QStringLiteral("Advertencia"));
        EXPECT_EQ(q.defecto, RespuestaDefecto::Si);
        EXPECT_EQ(q.icono, IconoMensaje::Pregunta);
        ASSERT_EQ(r.lista, LlenadoTarjetas::Lista::Reemplazar);
        ASSERT_EQ(r.filas.size(), 2u);
        // The position depends on the answer, as the newest emission is listed last: renewing
        // moves 00000005 from 15/03/2023 to 15/03/2024, past the 01/01/2024 of the other card. It
        // is therefore looked up by number, and the next line confirms that it was found.
        const TarjetaCliente& vencida = r.filas[0].nTarjNumb == QLatin1String("00000005") ? r.filas[0] : r.filas[1];
        ASSERT_EQ(vencida.nTarjNumb, QStringLiteral("00000005"));
        if (renovar) {
            // Renewal restarts the card at the current moment, 15/03/2024 10:30, and expires it a
            // year less a day later at the same time. It also activates the card, records the user
            // and the time of the operation, and leaves nUltOper at 1 and bFlagSincro at 0.
            EXPECT_EQ(PgFilas(QStringLiteral(
                          "SELECT cTarjActi, to_char(dEmisDate, 'YYYY-MM-DD HH24:MI'), to_char(dCaduDate, 'YYYY-MM-DD "
                          "HH24:MI'), nUltOper, sUserDesc, to_char(dUltOper, 'YYYY-MM-DD HH24:MI'), bFlagSincro "
                          "FROM Tarjeta WHERE nTarjNumb = '00000005' AND IdLocal = 1")),
                      QStringList{QStringLiteral("1|2024-03-15 10:30|2025-03-14 10:30|1|cajero01|2024-03-15 10:30|0")});
            EXPECT_TRUE(vencida.bActiva);
            EXPECT_EQ(vencida.dEmisDate, QStringLiteral("15/03/2024 10:30"));
            EXPECT_EQ(vencida.dCaduDate, QStringLiteral("14/03/2025"));
        } else {
            // After No, nUltOper is 0, against 1 after a renewal.
            EXPECT_EQ(PgFilas(QStringLiteral("SELECT cTarjActi, nUltOper FROM Tarjeta WHERE nTarjNumb = '00000005' "
                                             "AND IdLocal = 1")),
                      QStringList{QStringLiteral("0|0")});
            EXPECT_FALSE(vencida.bActiva);
        }
        // The customer's other card and the other site's customer are untouched.
        EXPECT_EQ(PgFilas(QStringLiteral("SELECT cTarjActi, to_char(dEmisDate, 'YYYY-MM-DD') FROM Tarjeta "
                                         "WHERE nTarjNumb = '00000050' OR IdLocal = 2 ORDER BY IdLocal")),
                  (QStringList{QStringLiteral("1|2024-01-01"), QStringLiteral("1|2023-03-15")}));
        // The caption follows the last card listed (the newest emission, active).
        EXPECT_EQ(caption, QStringLiteral("Desactivar"));
    }
}

// The renew button: a valid active card asks nothing at the first press; the next
// asks to deactivate it (Yes by default); the one after finds it due.
TEST_F(TarjetasPg, ElBotonRenovarAlterna)
{
    // Issued on 01/03/2024, so in date until 28/02/2025: whatever the later presses ask comes from
    // the caption or the active flag, not from the date.
    ClienteConTarjeta(5, 1, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2024-03-01"));
    QString caption = QStringLiteral("&Renovar");
    // This press only turns the caption to "Desactivar", which makes the next press ask about
    // deactivation.
    Llenar(true, caption);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(caption, QStringLiteral("Desactivar"));

    // Enter takes the default button, so the deactivation checked below also proves that the
    // default is Yes.
    prueba::Dialogos().ResponderEnter();
    LlenadoTarjetas r = Llenar(true, caption);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_EQ(prueba::Dialogos().Registro()[0].texto, QStringLiteral("Desea Desactivar la tarjeta de Cliente?"));
    EXPECT_EQ(prueba::Dialogos().Registro()[0].defecto, RespuestaDefecto::Si);
    EXPECT_EQ(Estados(), QStringList{QStringLiteral("00000005|1|0")});
    // The caption comes back without the ampersand of the initial "&Renovar"; the comparison is
    // exact.
    EXPECT_EQ(caption, QStringLiteral("Renovar"));

    prueba::Dialogos().Limpiar();
    prueba::Dialogos().ResponderSiNo(true);
    // The card is now inactive and counts as due although its date is valid, so the expiry
    // question appears, and Yes makes it active again.
    r = Llenar(true, caption);
    ASSERT_EQ(prueba::Dialogos().Registro().size(), 1u);
    EXPECT_TRUE(prueba::Dialogos().Registro()[0].texto.startsWith(QStringLiteral("La tarjeta del cliente ha caducado")));
    EXPECT_EQ(Estados(), QStringList{QStringLiteral("00000005|1|1")});
    EXPECT_EQ(caption, QStringLiteral("Desactivar"));
}

// A statement that fails is reported and the list is not changed.
TEST_F(TarjetasPg, UnaSentenciaFallidaNoCambiaLaLista)
{
    ClienteConTarjeta(5, 1, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2023-01-01"));
    // Renewal writes the user into sUserDesc, so the server rejects the UPDATE after the question
    // has been answered Yes.
    Estado().psUsuario = QString(40, QLatin1Char('U')); // too long for sUserDesc
    prueba::Dialogos().ResponderSiNo(true);
    QString caption = QStringLiteral("&Renovar");
    const LlenadoTarjetas r = Llenar(false, caption);
    EXPECT_EQ(r.lista, LlenadoTarjetas::Lista::SinCambio);
    // The ampersand is still there: the caption was not rewritten, not even with the equivalent
    // "Renovar".
    EXPECT_EQ(caption, QStringLiteral("&Renovar"));
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    // The message carries the text of the statement that failed.
    EXPECT_TRUE(prueba::Dialogos().Mensajes()[0].contains(QStringLiteral("UPDATE Tarjeta")));
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cTarjActi, to_char(dEmisDate, 'YYYY-MM-DD') FROM Tarjeta")),
              QStringList{QStringLiteral("1|2023-01-01")});
}

// Activating a card deactivates the customer's others; deactivating touches that
// card alone; a failure changes nothing.
TEST_F(TarjetasPg, ActivarUnaDesactivaLasOtras)
{
    ClienteConTarjeta(5, 1, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2024-01-01"));
    Tarjeta(QStringLiteral("00000050"), 1, 5, QStringLiteral("2024-01-01"), 1);
    Tarjeta(QStringLiteral("00000051"), 1, 5, QStringLiteral("2024-01-01"), 0);
    // Another customer at the same site, whose active card must stay at 1 through every change
    // below.
    ClienteConTarjeta(6, 1, QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("2024-01-01"));

    ASSERT_TRUE(CambiarEstadoTarjeta(QStringLiteral("5"), 1, QStringLiteral("00000051"), true));
    EXPECT_EQ(Estados(), (QStringList{QStringLiteral("00000005|1|0"), QStringLiteral("00000006|1|1"),
                                      QStringLiteral("00000050|1|0"), QStringLiteral("00000051|1|1")}));
    // Deactivating does not bring back the cards that the activation had switched off: 00000005
    // and 00000050 stay at 0.
    ASSERT_TRUE(CambiarEstadoTarjeta(QStringLiteral("5"), 1, QStringLiteral("00000051"), false));
    EXPECT_EQ(Estados(), (QStringList{QStringLiteral("00000005|1|0"), QStringLiteral("00000006|1|1"),
                                      QStringLiteral("00000050|1|0"), QStringLiteral("00000051|1|0")}));

    // The second statement fails: the first is rolled back with it.
    Pg(QStringLiteral("ALTER TABLE Tarjeta ADD CONSTRAINT sin_activar_50 CHECK (nTarjNumb <> '00000050' OR cTarjActi = 0)"));
    // Makes 00000005 active again so that the first statement, which deactivates the other cards,
    // has something to change. The constraint then refuses the activation of 00000050.
    Pg(QStringLiteral("UPDATE Tarjeta SET cTarjActi = 1 WHERE nTarjNumb = '00000005'"));
    EXPECT_FALSE(CambiarEstadoTarjeta(QStringLiteral("5"), 1, QStringLiteral("00000050"), true));
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    // Without a shared transaction this would read 0, and the customer would be left with no
    // active card.
    EXPECT_EQ(PgValor(QStringLiteral("SELECT cTarjActi FROM Tarjeta WHERE nTarjNumb = '00000005'")), QStringLiteral("1"));
}

// The statistics: one row per month from this month back to the first card's,
// at most twelve.
TEST_F(TarjetasPg, MesesDeLaEstadistica)
{
    // Calendar months are counted, not elapsed ones: from 20/10/2023 to 15/03/2024 fewer than five
    // full months pass, yet October to March gives six rows. The 2021 card meets the limit of
    // twelve, which ends at 04/2023.
    const struct {
        const char* emision;
        int filas;
        const char* ultimo;
    } casos[] = {{"2024-03-02", 1, "03/2024"}, {"2023-10-20", 6, "10/2023"}, {"2021-01-01", 12, "04/2023"}};
    for (const auto& c : casos) {
        Pg(QStringLiteral("DELETE FROM Tarjeta; DELETE FROM Cliente"));
        ClienteConTarjeta(5, 1, QStringLiteral("A"), QStringLiteral("B"), QString::fromLatin1(c.emision));
        const Estadistica e = EstadisticaCliente(QStringLiteral("5"), 1, ahora_.date());
        EXPECT_TRUE(e.bCompleta);
        // Must be an ASSERT, because front() and back() below are undefined on an empty vector.
        ASSERT_EQ(static_cast<int>(e.filas.size()), c.filas) << c.emision;
        EXPECT_EQ(e.filas.front().mesAnio, QStringLiteral("03/2024"));
        EXPECT_EQ(e.filas.back().mesAnio, QString::fromLatin1(c.ultimo));
        if (c.filas >= 4)
            EXPECT_EQ(e.filas[3].mesAnio, QStringLiteral("12/2023")); // January, then December before it
    }
}

// A customer with purchases: the month's sums by column; reversed rows and rows
// of other customers count nowhere, an empty adjustment flag neither.
TEST_F(TarjetasPg, SumasDeUnClienteConCompras)
{
    ClienteConTarjeta(5, 1, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("2024-01-05"));
    // The column must accept NULL before the row with the empty adjustment flag can be inserted.
    Pg(QStringLiteral("ALTER TABLE Acumulacion_Punto ALTER COLUMN cAjusFlag DROP NOT NULL"));
    // In March only 1500 (flag 0) and 200 (flag 1) count, in separate columns. The 999 has a
    // reversal date, the 77 a NULL flag, the 5000 belongs to site 2 and the 4000 to customer 6.
    // The 30, at 23:59 on 31 January, tests the end of a month.
    Pg(QStringLiteral(
        "INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nPuntCant, dAcumDate, dExtoDate, cAjusFlag) VALUES "
        "(5, 1, 1, 1500, '2024-03-02 12:00', NULL, 0), (5, 1, 2, 200, '2024-03-03', NULL, 1), "
        "(5, 1, 3, 999, '2024-03-04', '2024-03-05', 0), (5, 1, 4, 77, '2024-03-06', NULL, NULL), "
        "(5, 1, 5, 30, '2024-01-31 23:59', NULL, 0), (5, 2, 1, 5000, '2024-03-02', NULL, 0), "
        "(6, 1, 1, 4000, '2024-03-02', NULL, 0)"));
    Pg(QStringLiteral("INSERT INTO Acumulacion_Ticket (cClieCode, IdLocal, cAcumCode, nTickCant, dAcumDate, cAjusFlag) "
                      "VALUES (5, 1, 1, 3, '2024-03-10', 0), (5, 1, 2, 2, '2024-03-11', 1)"));
    Pg(QStringLiteral("INSERT INTO Canje_Punto (cClieCode, IdLocal, cCanjCode, nPuntCant, dCanjDate, dExtoDate) "
                      "VALUES (5, 1, 1, 1200, '2024-02-10', NULL), (5, 1, 2, 50, '2024-02-11', '2024-02-12')"));
    // Midnight on 1 March is the first instant of the month and must fall in March, not February.
    Pg(QStringLiteral("INSERT INTO Canje_Ticket (cClieCode, IdLocal, cCanjCode, nTickCant, dCanjDate) "
                      "VALUES (5, 1, 1, 4, '2024-03-01 00:00')"));
    const Estadistica e = EstadisticaCliente(QStringLiteral("5"), 1, ahora_.date());
    ASSERT_TRUE(e.bCompleta);
    ASSERT_EQ(e.filas.size(), 3u);
    const auto fila = [](const FilaEstadistica& f) { return f.mesAnio + QLatin1Char('|') + f.sumas.join(u'|'); };
    // The sums run: points, tickets, adjusted points, adjusted tickets, points exchanged, tickets
    // exchanged. Thousands take a comma and a column without rows shows 0.
    EXPECT_EQ(fila(e.filas[0]), QStringLiteral("03/2024|1,500|3|200|2|0|4"));
    // Of the two February exchanges only the 1200 counts; the 50 is reversed.
    EXPECT_EQ(fila(e.filas[1]), QStringLiteral("02/2024|0|0|0|0|1,200|0"));
    EXPECT_EQ(fila(e.filas[2]), QStringLiteral("01/2024|30|0|0|0|0|0"));

    // A customer without cards has no rows.
    Pg(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName) VALUES (9, 1, 'SIN', 'TARJETAS')"));
    EXPECT_TRUE(EstadisticaCliente(QStringLiteral("9"), 1, ahora_.date()).filas.empty());
    // Having no cards is an ordinary empty result, with no message to the user.
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// The celebrations of the customer at its site, with their currency.
TEST_F(TarjetasPg, Cumpleanos)
{
    ClienteConTarjeta(5, 1, QStringLiteral("A"), QStringLiteral("B"));
    ClienteConTarjeta(5, 2, QStringLiteral("C"), QStringLiteral("D"));
    // Inserted with number 2 before number 1, so the listing order checked below does not come
    // from the insertion order.
    Pg(QStringLiteral("INSERT INTO Cumpleaños (cClieCode, IdLocal, nIdcump, dCelebCump, cDescCump, nImportCump, nMoneda) "
                      "VALUES (5, 1, 2, '2024-04-20 15:30', 'PAQUETE 20 NINOS', 2500, 1), "
                      "(5, 1, 1, '2024-03-01 11:00', ' TORTA ', 0, 2), (5, 2, 1, '2024-03-01', 'OTRO SITIO', 1, 1)"));
    const Cumpleanos c = CumpleanosCliente(QStringLiteral("5"), 1);
    ASSERT_TRUE(c.bLeida);
    ASSERT_EQ(c.filas.size(), 2u);
    // The description loses its surrounding spaces, a zero amount is shown as 0.00, and nMoneda 2
    // gives $ where 1 gives S/.
    EXPECT_EQ(c.filas[0].columnas.join(u'|'), QStringLiteral("1|01/03/2024 11:00|TORTA|0.00|$"));
    EXPECT_EQ(c.filas[1].columnas.join(u'|'), QStringLiteral("2|20/04/2024 15:30|PAQUETE 20 NINOS|2,500.00|S/."));
    EXPECT_TRUE(CumpleanosCliente(QStringLiteral("7"), 1).filas.empty());
}

} // namespace
