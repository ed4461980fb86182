// The customer-database link against the test PostgreSQL: card lookups per site,
// the loyalty rule and its local copy, and the queue of customer data sent once.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "core/utilidades.h"
#include "advance_sales/invoicing/factura_anticipo.h"
#include "sales/comun/busqueda.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/proxy_tcp.h"
#include "support/servidor_prueba.h"

using namespace teskpos;

namespace {

const QString kSinRegla = QStringLiteral("Reglas en relación a los puntos no han sido establecidos");

class PuntosPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_ = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
        Estado().psCnnCliente = prueba::CadenaServidor(base_);
        pg_ = prueba::ConectarPg(base_);
        RegistrarEnvioPuntos(); // as the program registers it
    }
    void TearDown() override
    {
        OlvidarEjecutoresTrabajo();
        DetenerServidores();
        pg_.close();
    }

    void Pg(const QString& sql)
    {
        QSqlQuery q(pg_);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // The shared customer connection is back in autocommit: no transaction of the
    // program was left open on it (inside one, now() is the transaction's start).
    static bool SinTransaccionAbierta()
    {
        QSqlQuery q(Estado().pcnnCliente.Bd());
        return q.exec(QStringLiteral("SELECT now() = statement_timestamp()")) && q.next() && q.value(0).toBool();
    }
    QString PgValor(const QString& sql)
    {
        QSqlQuery q(pg_);
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.next() ? q.value(0).toString() : QString();
    }
    void ClienteServidor(int codigo, int sitio, const QString& apellidos, const QString& nombres, int tipo,
                         int puntos)
    {
        Pg(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo, nPuntCant) "
                          "VALUES (%1, %2, '%3', '%4', %5, %6)")
               .arg(codigo)
               .arg(sitio)
               .arg(apellidos, nombres)
               .arg(tipo)
               .arg(puntos));
    }
    void TarjetaServidor(const QString& numero, int sitio, int cliente)
    {
        Pg(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, dEmisDate) VALUES ('%1', %2, %3, now())")
               .arg(numero)
               .arg(sitio)
               .arg(cliente));
    }
    // A queued accrual of the local database.
    void EncolarAcumulacion(int cliente, int sitio, int codigoLocal, const QString& tarjeta, const QString& importe,
                            int puntos, const QString& fecha, const QString& tipo, const QString& serie,
                            const QString& documento, int flag = 0)
    {
        carpeta_.Ejecutar(
            QStringLiteral("INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, "
                           "sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo, cSincroFlag) "
                           "VALUES (%1, %2, %3, '%4', %5, %6, 'cajero', '%7', '%8', '%9', %10, %11)")
                .arg(cliente)
                .arg(sitio)
                .arg(codigoLocal)
                .arg(tarjeta, importe)
                .arg(puntos)
                .arg(fecha, tipo, serie, documento)
                .arg(flag));
    }
    QString Saldo(int cliente, int sitio)
    {
        return PgValor(QStringLiteral("SELECT nPuntCant FROM Cliente WHERE cClieCode = %1 AND IdLocal = %2")
                           .arg(cliente)
                           .arg(sitio));
    }
    QString AcumulacionesEnServidor()
    {
        return PgValor(QStringLiteral("SELECT count(*) FROM Acumulacion_Punto"));
    }

    // A sale's points queued as its recording queues them (with no customer: the
    // card's holder at the site is looked for when they are sent).
    static void EncolarVenta(const QString& tarjeta, qint64 sitio, double importe, qint64 puntos, qint64 documento,
                             std::optional<qint64> saldo = std::nullopt)
    {
        ASSERT_TRUE(EncolarAcumulacionVenta({tarjeta, sitio, importe, puntos, QStringLiteral("cajero01"),
                                             QStringLiteral("2024-12-05 18:40:00"), QStringLiteral("02"), QStringLiteral("005"),
                                             documento, saldo}));
    }

    prueba::CarpetaPrograma carpeta_;
    QString base_;
    QSqlDatabase pg_;
};

TEST_F(PuntosPg, SaldoDeLaTarjetaPorSitio)
{
    ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 150);
    TarjetaServidor(QStringLiteral("00000007"), 1, 7);
    ClienteServidor(8, 1, QStringLiteral("COLEGIO"), QStringLiteral("SAN JOSE"), 2, 90);
    TarjetaServidor(QStringLiteral("00000008"), 1, 8);
    // The same card number on the other site is another customer's card.
    ClienteServidor(3, 2, QStringLiteral("ROJAS"), QStringLiteral("LUIS"), 1, 40);
    TarjetaServidor(QStringLiteral("00000007"), 2, 3);

    // A success clears a link marked down by an earlier failure.
    Estado().pbClienteFueraLinea = true;

    struct Caso {
        const char* tarjeta;
        const char* sitio;
        const char* saldo;
        int mensajes;
    };
    const Caso casos[] = {
        {"00000007", "1", "150", 0},
        {"00000007", "2", "40", 0},
        {"00000008", "2", "-1", 0}, // the card is on site 1 only
        {"00000008", "1", "-1", 0}, // its customer is not of type 1
        {"99999999", "1", "-1", 0},
        {"00000007", "x", "-1", 1}, // the query fails: its message, and no balance (never a made-up 0)
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tarjeta) + " on site " + c.sitio);
        prueba::Dialogos().Limpiar();
        EXPECT_EQ(ObtenerPuntosTarjeta(QString::fromLatin1(c.tarjeta), QString::fromLatin1(c.sitio)),
                  QString::fromLatin1(c.saldo));
        EXPECT_EQ(prueba::Dialogos().Mensajes().size(), c.mensajes) << prueba::Dialogos().Mensajes().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Estado().pbClienteEnLinea);
        EXPECT_FALSE(Estado().pbClienteFueraLinea);
    }
    EXPECT_TRUE(Estado().pcnnCliente.EstaAbierta());
}

TEST_F(PuntosPg, ClienteDeLaTarjetaSegunSuSitio)
{
    // Card 00000001 is customer 1's on site 1 and customer 2's on site 2; each
    // code also names another person on the other site.
    ClienteServidor(1, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 0);
    ClienteServidor(2, 1, QStringLiteral("GOMEZ"), QStringLiteral("LUIS"), 3, 0);
    ClienteServidor(1, 2, QStringLiteral("DIAZ"), QStringLiteral("JOSE"), 1, 0);
    ClienteServidor(2, 2, QStringLiteral("DE LA CRUZ VILLANUEVA"), QStringLiteral("MARIA DEL PILAR ALEJANDRA CONSTANZA"),
                    2, 0);
    TarjetaServidor(QStringLiteral("00000001"), 1, 1);
    TarjetaServidor(QStringLiteral("00000001"), 2, 2);

    struct Caso {
        QString tarjeta;
        QString sitio;
        QString codigo;
        QString nombre;
        int iTipo;
    };
    const QString publico = QStringLiteral("Público en General");
    const Caso casos[] = {
        {QStringLiteral("00000001"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("PEREZ ANA"), 1},
        // Surnames, a blank and names cut to 50 characters.
        {QStringLiteral("00000001"), QStringLiteral("2"), QStringLiteral("2"),
         QStringLiteral("DE LA CRUZ VILLANUEVA MARIA DEL PILAR ALEJANDRA CO"), 2},
        {QStringLiteral("00000002"), QStringLiteral("1"), QStringLiteral("0"), publico, 0},
        // An operation without a card: no site, no customer, no message.
        {QString(), QString(), QStringLiteral("0"), publico, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.tarjeta + QStringLiteral(" on site ") + c.sitio).toStdString());
        const ClienteTarjeta cliente = ObtenerClienteTarjeta(c.tarjeta, c.sitio);
        EXPECT_EQ(cliente.codigo, c.codigo);
        EXPECT_EQ(cliente.nombre, c.nombre);
        EXPECT_EQ(cliente.iTipo, c.iTipo);
    }
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(PuntosPg, LaReglaDelServidorRenuevaLaCopiaLocal)
{
    Pg(QStringLiteral("INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (1000, 20, 3)"));
    ASSERT_TRUE(CargarReglaPunto(true));
    EXPECT_EQ(Estado().pnImpoMaxi, 1000);
    EXPECT_EQ(Estado().pnPuntImpo, 20);
    EXPECT_EQ(Estado().pnPuntCant, 3);
    EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT nImpoMaxi || '/' || nPuntImpo || '/' || nPuntCant FROM Regla_Punto")),
              QStringLiteral("1000/20/3"));
    // The shared connection stays open for the card checks that follow.
    EXPECT_TRUE(Estado().pbClienteEnLinea);
    EXPECT_FALSE(Estado().pbClienteFueraLinea);
    EXPECT_TRUE(Estado().pcnnCliente.EstaAbierta());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

TEST_F(PuntosPg, SinReglaEnElServidorNoSeCargaNiSeLeeLaCopiaLocal)
{
    // The local copy holds 99999/10/1 (seed row); the values loaded before are 7/8/9.
    struct Caso {
        const char* nombre;
        QString preparar;
        QString mensaje;
    };
    const Caso casos[] = {
        {"no rule row", QString(), kSinRegla},
        {"failed query", QStringLiteral("DROP TABLE Regla_Punto"), QStringLiteral("regla_punto")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        if (!c.preparar.isEmpty())
            Pg(c.preparar);
        Estado().pnImpoMaxi = 7;
        Estado().pnPuntImpo = 8;
        Estado().pnPuntCant = 9;
        EXPECT_FALSE(CargarReglaPunto(true));
        ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
        EXPECT_TRUE(prueba::Dialogos().Mensajes().front().contains(c.mensaje))
            << prueba::Dialogos().Mensajes().front().toStdString();
        EXPECT_EQ(Estado().pnImpoMaxi, 7);
        EXPECT_EQ(Estado().pnPuntImpo, 8);
        EXPECT_EQ(Estado().pnPuntCant, 9);
        EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT nPuntImpo FROM Regla_Punto")), QStringLiteral("10"));
    }
}

TEST_F(PuntosPg, LaColaSeEnviaYSeMarcaUnaSolaVez)
{
    ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 100);
    ClienteServidor(9, 2, QStringLiteral("ROJAS"), QStringLiteral("LUIS"), 1, 0);
    // Customer 7 already has one accrual on the server.
    Pg(QStringLiteral("INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nTarjNumb, nAcumImpo, nPuntCant, "
                      "sUserDesc, dAcumDate, cDocTipo, cDocSerie, cDocCodigo) "
                      "VALUES (7, 1, 1, '00000007', 50, 5, 'cajero', '2024-01-10', '02', 'B01', 90)"));
    EncolarAcumulacion(7, 1, 31, QStringLiteral("00000007"), QStringLiteral("125.5"), 12,
                       QStringLiteral("2024-12-05 18:40:00"), QStringLiteral("02"), QStringLiteral("B01"),
                       QStringLiteral("101"));
    EncolarAcumulacion(9, 2, 32, QStringLiteral("00000009"), QStringLiteral("30"), 3,
                       QStringLiteral("2024-03-25 10:00:00"), QStringLiteral("01"), QStringLiteral("F01"),
                       QStringLiteral("7"));
    // Sent long ago: stays as it is.
    EncolarAcumulacion(9, 2, 30, QStringLiteral("00000009"), QStringLiteral("500"), 50,
                       QStringLiteral("2023-01-01 10:00:00"), QStringLiteral("01"), QStringLiteral("F01"),
                       QStringLiteral("3"), 1);
    // The customer's last transaction, queued too.
    carpeta_.Ejecutar(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, dUltTDate, cTranCode, cSincroFlag) "
                                     "VALUES (7, 1, '2024-12-05 18:40:00', 2, 0)"));

    // A server that reads day-first dates: a date sent as month-first text would
    // land on the wrong day or be refused.
    Pg(QStringLiteral("ALTER DATABASE %1 SET DateStyle = 'ISO, DMY'").arg(base_));

    for (int pasada = 1; pasada <= 2; ++pasada) {
        SCOPED_TRACE(pasada == 1 ? "first start-up" : "second start-up");
        ProcesarPendientesCliente();
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(QLatin1Char('|')).toStdString();

        EXPECT_EQ(AcumulacionesEnServidor(), QStringLiteral("3"));
        EXPECT_EQ(Saldo(7, 1), QStringLiteral("112"));
        EXPECT_EQ(Saldo(9, 2), QStringLiteral("3"));
        // The next code of the customer on the server, whatever the local code was;
        // the day as it was, not month and day swapped.
        EXPECT_EQ(PgValor(QStringLiteral(
                      "SELECT cAcumCode || '|' || nTarjNumb || '|' || nAcumImpo || '|' || nPuntCant || '|' || sUserDesc "
                      "|| '|' || to_char(dAcumDate, 'YYYY-MM-DD HH24:MI') || '|' || cDocTipo || '|' || cDocSerie "
                      "FROM Acumulacion_Punto WHERE cClieCode = 7 AND IdLocal = 1 AND cDocCodigo = 101")),
                  QStringLiteral("2|00000007|125.50|12|cajero|2024-12-05 00:00|02|B01"));
        EXPECT_EQ(PgValor(QStringLiteral("SELECT cAcumCode || '|' || to_char(dAcumDate, 'YYYY-MM-DD') "
                                         "FROM Acumulacion_Punto WHERE cClieCode = 9 AND IdLocal = 2")),
                  QStringLiteral("1|2024-03-25"));
        EXPECT_EQ(PgValor(QStringLiteral("SELECT to_char(dUltTDate, 'YYYY-MM-DD') || '|' || cTranCode "
                                         "FROM Cliente WHERE cClieCode = 7 AND IdLocal = 1")),
                  QStringLiteral("2024-12-05|2"));

        EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT count(*) FROM Acumulacion_Punto WHERE cSincroFlag = 0")),
                  QStringLiteral("0"));
        EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Cliente WHERE cClieCode = 7")),
                  QStringLiteral("1"));
        // Start-up leaves the shared customer connection open, with no transaction
        // left behind, and the pointer normal.
        EXPECT_TRUE(Estado().pbClienteEnLinea);
        EXPECT_TRUE(Estado().pcnnCliente.EstaAbierta());
        EXPECT_TRUE(SinTransaccionAbierta());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(PuntosPg, UnCorteEntreElServidorYLaMarcaLocalNoDuplicaPuntos)
{
    ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 100);
    EncolarAcumulacion(7, 1, 31, QStringLiteral("00000007"), QStringLiteral("125.5"), 12,
                       QStringLiteral("2024-12-05 18:40:00"), QStringLiteral("02"), QStringLiteral("B01"),
                       QStringLiteral("101"));
    // The local flag cannot be written: the run stops after the server's commit.
    carpeta_.Ejecutar(QStringLiteral("CREATE TRIGGER tg_corte BEFORE UPDATE OF cSincroFlag ON Acumulacion_Punto "
                                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    ProcesarPendientesCliente();
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().front().contains(QStringLiteral("disco lleno")));
    EXPECT_EQ(AcumulacionesEnServidor(), QStringLiteral("1"));
    EXPECT_EQ(Saldo(7, 1), QStringLiteral("112"));
    EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("0"));

    // The next start-up finds the document on the server: nothing added, row flagged.
    carpeta_.Ejecutar(QStringLiteral("DROP TRIGGER tg_corte"));
    prueba::Dialogos().Limpiar();
    ProcesarPendientesCliente();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(AcumulacionesEnServidor(), QStringLiteral("1"));
    EXPECT_EQ(Saldo(7, 1), QStringLiteral("112"));
    EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("1"));
}

// A sale's points go to the customer of the points program (iTipo 1) who holds
// the card at the sale's site, once; a card nobody of the program holds there,
// and a document whose points were already taken back by its void, credit
// nothing and are never sent again.
TEST_F(PuntosPg, LaVentaAcreditaAlTitularDeLaTarjetaEnSuLocal)
{
    ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 150);
    TarjetaServidor(QStringLiteral("00000007"), 1, 7);
    ClienteServidor(3, 2, QStringLiteral("ROJAS"), QStringLiteral("LUIS"), 1, 40);
    TarjetaServidor(QStringLiteral("00000007"), 2, 3);
    ClienteServidor(8, 1, QStringLiteral("COLEGIO"), QStringLiteral("SAN JOSE"), 2, 90);
    TarjetaServidor(QStringLiteral("00000008"), 1, 8);
    // Boleta 005-44 of customer 7 was voided and its (then unsent) points taken back.
    Pg(QStringLiteral("INSERT INTO Extorno_Punto (cClieCode, IdLocal, cDocTipo, cDocSerie, cDocCodigo, nPuntCant)"
                      " VALUES (7, 1, '02', '005', 44, 0)"));

    EncolarVenta(QStringLiteral("00000007"), 1, 125.50, 12, 41);
    EncolarVenta(QStringLiteral("00000007"), 2, 37.42, 3, 42);
    EncolarVenta(QStringLiteral("00000008"), 1, 60.00, 6, 43); // its customer is not of the points program
    EncolarVenta(QStringLiteral("00000007"), 1, 88.90, 8, 44); // voided on the customer database already
    EncolarVenta(QStringLiteral("99999999"), 1, 15.00, 1, 45); // no such card
    EXPECT_EQ(TrabajosPendientes(kTrabajoEnvioPuntos).size(), 1);

    for (int arranque = 1; arranque <= 2; ++arranque) {
        SCOPED_TRACE(arranque);
        ProcesarPendientesCliente();
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_EQ(Saldo(7, 1), QStringLiteral("162"));
        EXPECT_EQ(Saldo(3, 2), QStringLiteral("43"));
        EXPECT_EQ(Saldo(8, 1), QStringLiteral("90"));
        EXPECT_EQ(PgValor(QStringLiteral("SELECT string_agg(cClieCode || ':' || IdLocal || ':' || cDocCodigo || ':' || nPuntCant"
                                         " || ':' || nAcumImpo || ':' || nTarjNumb || ':' || sUserDesc, ' ' ORDER BY cDocCodigo)"
                                         " FROM Acumulacion_Punto")),
                  QStringLiteral("7:1:41:12:125.50:00000007:cajero01 3:2:42:3:37.42:00000007:cajero01"));
        EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT group_concat(cDocCodigo || ':' || cSincroFlag, ' ')"
                                                " FROM (SELECT * FROM Acumulacion_Punto ORDER BY cDocCodigo)")),
                  QStringLiteral("41:1 42:1 43:2 44:2 45:2"));
    }
    // The work owed for the queue is done with it.
    CompletarTrabajosPendientes();
    EXPECT_TRUE(TrabajosPendientes().isEmpty()) << DescribirTrabajosPendientes().join(u'|').toStdString();
}

// The balance a desk reads counts the points it still has queued for that card at
// that site: a second sale of the morning prints the first one's points.
TEST_F(PuntosPg, ElSaldoCuentaLoQueLaCajaTieneEnCola)
{
    ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 150);
    TarjetaServidor(QStringLiteral("00000007"), 1, 7);
    ClienteServidor(3, 2, QStringLiteral("ROJAS"), QStringLiteral("LUIS"), 1, 40);
    TarjetaServidor(QStringLiteral("00000007"), 2, 3);
    EncolarVenta(QStringLiteral("00000007"), 1, 125.50, 12, 41);
    EncolarVenta(QStringLiteral("00000007"), 1, 37.42, 3, 42);

    EXPECT_EQ(ObtenerPuntosTarjeta(QStringLiteral("00000007"), QStringLiteral("1")), QStringLiteral("165"));
    EXPECT_EQ(ObtenerPuntosTarjeta(QStringLiteral("00000007"), QStringLiteral("2")), QStringLiteral("40"));
    ProcesarPendientesCliente();
    EXPECT_EQ(Saldo(7, 1), QStringLiteral("165"));
    EXPECT_EQ(ObtenerPuntosTarjeta(QStringLiteral("00000007"), QStringLiteral("1")), QStringLiteral("165"));
}

// With the customer database down the queue waits (owed, said to the supervisor);
// once it answers again the running program sends it, once.
TEST_F(PuntosPg, SinBaseDeClientesLaColaEsperaYSeEnviaUnaVezAlVolver)
{
    ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 150);
    TarjetaServidor(QStringLiteral("00000007"), 1, 7);
    prueba::ProxyTcp proxy(prueba::PuertoServidor());
    Estado().psCnnCliente = proxy.Cadena(base_);
    proxy.Cortar();
    EncolarVenta(QStringLiteral("00000007"), 1, 125.50, 12, 41);

    CompletarTrabajosPendientes();
    EXPECT_EQ(Saldo(7, 1), QStringLiteral("150"));
    EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("0"));
    const QStringList debidos = DescribirTrabajosPendientes();
    ASSERT_EQ(debidos.size(), 1);
    EXPECT_TRUE(debidos[0].startsWith(QStringLiteral("envío de puntos a la Base de Datos Cliente (cola), desde ")))
        << debidos[0].toStdString();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();

    proxy.Reenviar();
    QElapsedTimer reloj;
    reloj.start();
    while (AlcanceServidor(Servidor::Cliente) != Alcance::Disponible && reloj.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_EQ(AlcanceSinEsperar(Servidor::Cliente), Alcance::Disponible) << MotivoServidor(Servidor::Cliente).toStdString();
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        CompletarTrabajosPendientes();
        EXPECT_EQ(Saldo(7, 1), QStringLiteral("162"));
        EXPECT_EQ(AcumulacionesEnServidor(), QStringLiteral("1"));
        EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("1"));
        EXPECT_TRUE(TrabajosPendientes().isEmpty());
    }
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
}

// The server credited a sale's points and the desk stopped before its mark; then
// the card passed to another customer. The next run finds the document credited
// and credits nobody else.
TEST_F(PuntosPg, ElTitularQueCambiaTrasElEnvioNoRecibeLosPuntosOtraVez)
{
    ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 150);
    ClienteServidor(9, 1, QStringLiteral("SALAS"), QStringLiteral("RUTH"), 1, 20);
    TarjetaServidor(QStringLiteral("00000007"), 1, 7);
    EncolarVenta(QStringLiteral("00000007"), 1, 125.50, 12, 41);
    carpeta_.Ejecutar(QStringLiteral("CREATE TRIGGER tg_corte BEFORE UPDATE OF cSincroFlag ON Acumulacion_Punto "
                                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    ProcesarPendientesCliente();
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
    ASSERT_EQ(Saldo(7, 1), QStringLiteral("162"));
    ASSERT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("0"));

    Pg(QStringLiteral("UPDATE Tarjeta SET cClieCode = 9 WHERE nTarjNumb = '00000007' AND IdLocal = 1"));
    carpeta_.Ejecutar(QStringLiteral("DROP TRIGGER tg_corte"));
    prueba::Dialogos().Limpiar();
    for (int arranque = 1; arranque <= 2; ++arranque) {
        SCOPED_TRACE(arranque);
        ProcesarPendientesCliente();
        EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_EQ(Saldo(7, 1), QStringLiteral("162"));
        EXPECT_EQ(Saldo(9, 1), QStringLiteral("20"));
        EXPECT_EQ(PgValor(QStringLiteral("SELECT string_agg(cClieCode || ':' || cDocCodigo || ':' || nPuntCant, ' ')"
                                         " FROM Acumulacion_Punto")),
                  QStringLiteral("7:41:12"));
        EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("1"));
    }
}

// A queued row that cannot be sent (no document, as a file from before the queue
// kept one; a number the customer database cannot hold) is set aside with a line
// in the log naming it; the rows after it are sent, and the queue's work is done.
TEST_F(PuntosPg, UnaFilaQueNoSePuedeEnviarSeApartaYLaColaSigue)
{
    struct Caso {
        const char* nombre;
        QString documento;
        QString motivo;
    };
    const Caso casos[] = {
        {"no document", QStringLiteral("NULL"), QStringLiteral("la fila no tiene documento")},
        {"number too large", QStringLiteral("99999999999"), QStringLiteral("Desbordamiento")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        Pg(QStringLiteral("DELETE FROM Acumulacion_Punto"));
        Pg(QStringLiteral("DELETE FROM Tarjeta"));
        Pg(QStringLiteral("DELETE FROM Cliente"));
        carpeta_.Ejecutar(QStringLiteral("DELETE FROM Acumulacion_Punto"));
        ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 100);
        TarjetaServidor(QStringLiteral("00000007"), 1, 7);
        // The row that cannot be sent comes first in the queue.
        EncolarAcumulacion(7, 1, 31, QStringLiteral("00000007"), QStringLiteral("88.9"), 8,
                           QStringLiteral("2024-12-04 11:15:00"), QStringLiteral("02"), QStringLiteral("B01"), c.documento);
        EncolarAcumulacion(7, 1, 32, QStringLiteral("00000007"), QStringLiteral("125.5"), 12,
                           QStringLiteral("2024-12-05 18:40:00"), QStringLiteral("02"), QStringLiteral("B01"),
                           QStringLiteral("101"));
        EncolarVenta(QStringLiteral("00000007"), 1, 37.42, 3, 42);
        const QString fila = carpeta_.Valor(QStringLiteral("SELECT min(rowid) FROM Acumulacion_Punto"));

        for (int arranque = 1; arranque <= 2; ++arranque) {
            SCOPED_TRACE(arranque);
            ProcesarPendientesCliente();
            EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
            EXPECT_EQ(Saldo(7, 1), QStringLiteral("115"));
            EXPECT_EQ(PgValor(QStringLiteral("SELECT string_agg(cDocSerie || '-' || cDocCodigo || ':' || nPuntCant, ' '"
                                             " ORDER BY cAcumCode) FROM Acumulacion_Punto")),
                      QStringLiteral("B01-101:12 005-42:3"));
            EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT group_concat(cSincroFlag, ' ') FROM"
                                                    " (SELECT cSincroFlag FROM Acumulacion_Punto ORDER BY rowid)")),
                      QStringLiteral("3 1 1"));
        }
        QFile log(RutaLog(AhoraLog().date()));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString lineas = QString::fromLatin1(log.readAll());
        const QString linea = QStringLiteral("Puntos apartados de la cola, sin enviar (") + c.motivo;
        const QString fin = QStringLiteral("): fila ") + fila
                            + QStringLiteral(", tarjeta 00000007, local 1, 8 puntos del 2024-12-04 11:15:00, documento 02 B01-")
                            + (c.documento == QStringLiteral("NULL") ? QString() : c.documento);
        EXPECT_EQ(lineas.count(fin), 1) << lineas.toStdString();
        EXPECT_TRUE(lineas.contains(linea)) << lineas.toStdString();
    }
    CompletarTrabajosPendientes();
    EXPECT_TRUE(TrabajosPendientes().isEmpty()) << DescribirTrabajosPendientes().join(u'|').toStdString();
}

TEST_F(PuntosPg, UnaFallaDetieneLaColaSinDejarNadaAMedias)
{
    struct Caso {
        const char* nombre;
        int saldoInicial;
        QString documento;
        QString clienteEnCola; // a queued local customer, when not empty
        QString mensaje;
    };
    const Caso casos[] = {
        // The points no longer fit the balance: the accrual inserted before is
        // rolled back with it.
        {"balance overflow", 2147483640, QStringLiteral("101"), QString(), QStringLiteral("integer")},
        // A customer's last transaction that the server refuses stops the run
        // before the accruals.
        {"customer refused", 100, QStringLiteral("101"),
         QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, dUltTDate, cTranCode, cSincroFlag) "
                        "VALUES (7, 1, '2024-12-05', NULL, 0)"),
         QStringLiteral("ctrancode")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::Dialogos().Limpiar();
        Pg(QStringLiteral("DELETE FROM Cliente"));
        carpeta_.Ejecutar(QStringLiteral("DELETE FROM Acumulacion_Punto"));
        carpeta_.Ejecutar(QStringLiteral("DELETE FROM Cliente"));
        ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, c.saldoInicial);
        EncolarAcumulacion(7, 1, 31, QStringLiteral("00000007"), QStringLiteral("125.5"), 12,
                           QStringLiteral("2024-12-05 18:40:00"), QStringLiteral("02"), QStringLiteral("B01"),
                           c.documento);
        if (!c.clienteEnCola.isEmpty())
            carpeta_.Ejecutar(c.clienteEnCola);

        ProcesarPendientesCliente();

        ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1);
        EXPECT_TRUE(prueba::Dialogos().Mensajes().front().contains(c.mensaje, Qt::CaseInsensitive))
            << prueba::Dialogos().Mensajes().front().toStdString();
        EXPECT_EQ(AcumulacionesEnServidor(), QStringLiteral("0"));
        EXPECT_EQ(Saldo(7, 1), QString::number(c.saldoInicial));
        EXPECT_EQ(carpeta_.Valor(QStringLiteral("SELECT cSincroFlag FROM Acumulacion_Punto")), QStringLiteral("0"));
        // The failed transaction was rolled back: the shared connection goes on.
        EXPECT_TRUE(Estado().pcnnCliente.EstaAbierta());
        EXPECT_TRUE(SinTransaccionAbierta());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

} // namespace

// The customer database restarted while the desk ran: its link was found dead and
// marked down, and the server answers again. Every reader of customer data reopens it and reads the server again,
// without a message: the card's balance, the advance sale's card and the
// customer search (which would otherwise fall back to the desk's copy).
TEST_F(PuntosPg, CadaLectorReabreLaBaseDeClientesCaida)
{
    ClienteServidor(7, 1, QStringLiteral("PEREZ"), QStringLiteral("ANA"), 1, 150);
    Pg(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, dEmisDate, cTarjActi, dCaduDate) "
                      "VALUES ('00000007', 1, 7, now(), 1, now() + interval '1 year')"));

    const std::vector<std::pair<const char*, std::function<bool()>>> lectores = {
        {"card balance", [] { return ObtenerPuntosTarjeta(QStringLiteral("00000007"), QStringLiteral("1")) == QStringLiteral("150"); }},
        {"advance-sale card",
         [] {
             const auto c = BuscarClientesTarjeta(QStringLiteral("00000007"), 1);
             return c && c->size() == 1 && c->front().sClieApel == QStringLiteral("PEREZ");
         }},
        {"customer search",
         [] {
             const auto l = ListarBusqueda(OpcionBusqueda::Cliente, QStringLiteral("PEREZ"), ModoCoincidencia::Contiene, 1);
             return l && !l->bCopiaLocal && l->filas.size() == 1;
         }},
    };
    for (const auto& [nombre, lee] : lectores) {
        SCOPED_TRACE(nombre);
        ASSERT_NE(ConexionServidor(Servidor::Cliente, true), nullptr);
        Pg(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                          "WHERE datname = '%1' AND pid <> pg_backend_pid()")
               .arg(base_));
        ServidorPerdido(Servidor::Cliente, QStringLiteral("server closed the connection"));
        ASSERT_FALSE(Estado().pbClienteEnLinea);
        // Its watcher finds the server answering again.
        QElapsedTimer reloj;
        reloj.start();
        while (AlcanceSinEsperar(Servidor::Cliente) != Alcance::Disponible && reloj.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_EQ(AlcanceSinEsperar(Servidor::Cliente), Alcance::Disponible) << MotivoServidor(Servidor::Cliente).toStdString();
        prueba::Dialogos().Limpiar();
        EXPECT_TRUE(lee());
        EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'|').toStdString();
        EXPECT_TRUE(Estado().pbClienteEnLinea);
    }
}
