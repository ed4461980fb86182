// The history purge of a synchronisation run: what moves into the history
// tables, what stays, and a failure that leaves both as they were.
#include <gtest/gtest.h>

#include "core/estado.h"
#include "sync/contexto.h"
#include "sync/depuracion.h"
#include "sync/fallo.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

// Checks the purge against a real local database: each test inserts rows of chosen age and state,
// runs the purge for a fixed day, then compares the ids left in the live and history tables. Two
// ages are at play: live rows older than a limit worked out from the table's own days move to
// history, and history rows older than three months are deleted. The fixture's helpers write rows
// that qualify for the move by default, so a test changes one argument to make a row that must
// stay. Inserts and purge meet in the same database, and the back office connection is never
// opened here.
class DepuracionHistoricos : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    clsConexion sinServidor;
    // Built from sinServidor, so it has to be declared after it: members are initialised in the
    // order of declaration. The desk code 001 is the one the CabeceraZ row of the first test
    // carries.
    sincro::Contexto ctx{sinServidor, CnnLocal(), QStringLiteral("001"), QStringLiteral("01"), {}, {}, nullptr, {}, {}};
    // Fixed so that the ages don't depend on the clock. Three months back is 2024-01-20, so the
    // March rows that reach the history are too recent to be deleted by the same purge.
    const QDate hoy{2024, 4, 20};

    // A ticket line: id, day, document kind, sent mark, open flag.
    void Linea(int id, const QString& dia, const QString& doc = QStringLiteral("02"), const QString& enviada = QStringLiteral("1"),
               int abierta = 0)
    {
        // Each arg call fills the lowest markers left: the id takes both %1, so line id and
        // operation code are equal, then the three texts take %2 to %4 and the open flag %5.
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperID, cOperCode, cProdCode, dOperFech, cDocTipo, cFlagSincronizacion,"
                                        " cOperFlagAbierto) VALUES (%1, %1, 7, '%2 10:00:00', '%3', '%4', %5)")
                             .arg(id)
                             .arg(dia, doc, enviada)
                             .arg(abierta));
    }
    // Writes the operation and one product row under the same code, so a test can see that both
    // move, or stay, together.
    void Paralela(int codigo, const QString& dia, const QString& estado, const QString& doc = QStringLiteral("10"),
                  const QString& enviada = QStringLiteral("1"))
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado, cDocTipo,"
                                        " cFlagSincronizacion, cOperFlagAbierto) VALUES (%1, 20, '%2 11:00:00', '%3', '%4', '%5', 0)")
                             .arg(codigo)
                             .arg(dia, estado, doc, enviada));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalelaProducto (cOperCode, cProdCode, nProdCant) VALUES (%1, 13, 1)")
                             .arg(codigo));
    }
    // Joins the ids into one text such as "1 2". The query passed in has to name its column x, and
    // its own ORDER BY sets the order compared.
    QString Ids(const QString& sql) { return carpeta.Valor(QStringLiteral("SELECT group_concat(x, ' ') FROM (") + sql + QStringLiteral(")")); }
    // Two digits, so that 3 gives 2024-03-03 and the day stays a well-formed ISO date that also
    // sorts correctly as text.
    static QString Dia(int d) { return QStringLiteral("2024-03-%1").arg(d, 2, 10, QLatin1Char('0')); }
};

TEST_F(DepuracionHistoricos, MuevenSoloLasFilasCerradasEnviadasYViejas)
{
    for (int d = 1; d <= 10; ++d)
        Linea(d, Dia(d));
    Linea(11, Dia(1), QStringLiteral("01"));                     // factura
    Linea(12, Dia(1), QStringLiteral("02"), QStringLiteral("0")); // not sent
    Linea(13, Dia(1), QStringLiteral("02"), QStringLiteral("1"), 1); // open period
    Linea(14, Dia(2));                                            // its period's snapshot is not uploaded
    // Operation ids 13 to 14 belong to a period whose bFlagSincro is 0. Row 14 is closed, sent and
    // older than the limit, so this range is what holds it back; rows 1 and 2 lie outside it.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO CabeceraZ (IdZ, Caja, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin, bFlagSincro)"
                                    " VALUES (1, '001', 13, 14, 0, 0, 0)"));
    for (int d = 1; d <= 9; ++d)
        Paralela(d, Dia(d), QStringLiteral("0"));
    Paralela(20, Dia(1), QStringLiteral("1"));                        // live
    Paralela(21, Dia(1), QStringLiteral("0"), QStringLiteral("12"));  // payment on account
    Paralela(22, Dia(1), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("0")); // not sent

    // Of the days 1 to 10, the eight from the 3rd to the 10th stay. The limit day itself is kept,
    // so only days 1 and 2 are old enough to move.
    EXPECT_EQ(sincro::LimiteDepuracion(ctx, QStringLiteral("Operacion")), QDate(2024, 3, 3));
    // Each table has its own limit: here the days run from 1 to 9, so eight days back from the 9th
    // is the 2nd, and only day 1 is old enough.
    EXPECT_EQ(sincro::LimiteDepuracion(ctx, QStringLiteral("OperacionParalela")), QDate(2024, 3, 2));
    sincro::DepurarHistoricos(ctx, hoy);

    EXPECT_EQ(Ids(QStringLiteral("SELECT cOperID AS x FROM OPERACION_HISTORICO ORDER BY 1")), QStringLiteral("1 2"));
    EXPECT_EQ(Ids(QStringLiteral("SELECT cOperID AS x FROM Operacion ORDER BY 1")), QStringLiteral("3 4 5 6 7 8 9 10 11 12 13 14"));
    EXPECT_EQ(Ids(QStringLiteral("SELECT cOperCode AS x FROM OPERACIONPARALELA_HISTORICO ORDER BY 1")), QStringLiteral("1"));
    EXPECT_EQ(Ids(QStringLiteral("SELECT cOperCode AS x FROM OPERACIONPARALELAPRODUCTOHIST ORDER BY 1")), QStringLiteral("1"));
    EXPECT_EQ(Ids(QStringLiteral("SELECT cOperCode AS x FROM OperacionParalela ORDER BY 1")),
              QStringLiteral("2 3 4 5 6 7 8 9 20 21 22"));
    EXPECT_EQ(Ids(QStringLiteral("SELECT cOperCode AS x FROM OperacionParalelaProducto ORDER BY 1")),
              QStringLiteral("2 3 4 5 6 7 8 9 20 21 22"));
}

TEST_F(DepuracionHistoricos, ConPocosDiasNadaSeMueveYSinFilasNoHayLimite)
{
    // An empty table gives a date earlier than any row, so nothing counts as older than the limit.
    EXPECT_EQ(sincro::LimiteDepuracion(ctx, QStringLiteral("Operacion")), QDate(1800, 1, 1));
    for (int d = 1; d <= 5; ++d)
        Linea(d, Dia(d));
    // With fewer than eight days the limit is the oldest day present, and as rows of the limit day
    // stay, all five lines do.
    EXPECT_EQ(sincro::LimiteDepuracion(ctx, QStringLiteral("Operacion")), QDate(2024, 3, 1));
    sincro::DepurarHistoricos(ctx, hoy);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("5"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM OPERACION_HISTORICO")), QStringLiteral("0"));
}

// History lives three months from the day of the run: a row of the day three
// months back stays, an older one goes, products of old parallel operations first;
// so do the points of old sales that are out of the queue (what is still queued
// stays until it is sent).
TEST_F(DepuracionHistoricos, HistoriaDeMasDeTresMesesSeBorra)
{
    // One second apart across midnight: the cut falls at the start of 2024-01-20, so row 1 goes
    // and row 2 stays.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO OPERACION_HISTORICO (cOperID, dOperFech) VALUES (1, '2024-01-19 23:59:59'),"
                                    " (2, '2024-01-20 00:00:00')"));
    carpeta.Ejecutar(QStringLiteral("INSERT INTO OPERACIONPARALELA_HISTORICO (cOperCode, dOperFech) VALUES (1, '2024-01-19 10:00:00'),"
                                    " (2, '2024-01-20 10:00:00')"));
    // These rows are given no day of their own; their age is that of the operation with the same
    // code. Deleting the operations first would leave nothing to tell which products are old.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO OPERACIONPARALELAPRODUCTOHIST (cOperCode, cProdCode) VALUES (1, 13), (2, 13)"));
    // The points of sales of those days: sent, never to be sent, still queued.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Acumulacion_Punto (nTarjNumb, IdLocal, nPuntCant, dAcumDate, cDocTipo, cDocSerie,"
                                    " cDocCodigo, cSincroFlag) VALUES ('00012345', 1, 6, '2024-01-19 18:40:00', '02', '005', 1, 1),"
                                    " ('00012345', 1, 4, '2024-01-19 18:41:00', '02', '005', 2, 2),"
                                    " ('00012345', 1, 3, '2024-01-19 18:42:00', '02', '005', 3, 0),"
                                    " ('00012345', 1, 5, '2024-01-20 09:00:00', '02', '005', 4, 1)"));
    sincro::DepurarHistoricos(ctx, hoy);
    EXPECT_EQ(Ids(QStringLiteral("SELECT cOperID AS x FROM OPERACION_HISTORICO")), QStringLiteral("2"));
    EXPECT_EQ(Ids(QStringLiteral("SELECT cOperCode AS x FROM OPERACIONPARALELA_HISTORICO")), QStringLiteral("2"));
    EXPECT_EQ(Ids(QStringLiteral("SELECT cOperCode AS x FROM OPERACIONPARALELAPRODUCTOHIST")), QStringLiteral("2"));
    // Document 3 is as old as 1 and 2 but stays because its mark is 0, still queued; document 4
    // was sent but falls on the first day kept.
    EXPECT_EQ(Ids(QStringLiteral("SELECT cDocCodigo AS x FROM Acumulacion_Punto")), QStringLiteral("3 4"));
}

// A statement that fails undoes the whole purge: nothing is in both tables or in
// neither, and the run stops.
TEST_F(DepuracionHistoricos, UnFalloDejaTodoComoEstaba)
{
    for (int d = 1; d <= 10; ++d) {
        Linea(d, Dia(d));
        Paralela(d, Dia(d), QStringLiteral("0"));
    }
    // Makes the move of the ticket lines fail, while days 1 and 2 of the parallel operations would
    // otherwise have moved. The counts below show that these are whole again, products included.
    carpeta.Ejecutar(QStringLiteral("DROP TABLE OPERACION_HISTORICO"));
    EXPECT_THROW(sincro::DepurarHistoricos(ctx, hoy), sincro::Fallo);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("10"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM OperacionParalelaProducto")), QStringLiteral("10"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM OPERACIONPARALELA_HISTORICO")), QStringLiteral("0"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM OPERACIONPARALELAPRODUCTOHIST")), QStringLiteral("0"));
    // The failure is shown to the user once, besides being thrown to the caller.
    EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
}

} // namespace
