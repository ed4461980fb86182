// The synchronisation run against the test back office: a closed period goes up
// once however often the run is repeated, text with quotes travels like any
// other, a bad row costs only itself, and the run's window and endings.
#include <QElapsedTimer>
#include <algorithm>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include "core/trabajos_pendientes.h"
#include "core/utilidades.h"
#include "support/consultas_prueba.h"
#include "sync/bloqueo_caja.h"
#include "sync/sincro_prueba.h"
#include "sync/subida.h"

using namespace teskpos;

namespace {

class Sincronizacion : public prueba::SincroPg {
protected:
    // A closed period: two lines and a money row of one ticket, one line of
    // another, an O/C with two products, a voided O/C and the row that voided it;
    // an open line of the next period. Its snapshot with two products.
    void PeriodoCerrado()
    {
        Linea({.id = 1, .codigo = 10, .producto = 7, .cantidad = 2, .precio = 15});
        Linea({.id = 2, .codigo = 10, .producto = 120, .cantidad = 1, .precio = 1.5});
        Dinero(3, 10);
        Linea({.id = 4, .codigo = 11, .producto = 13, .documento = 59});
        Linea({.id = 5, .codigo = 12, .abierta = 1, .documento = 60});
        Paralela({.codigo = 1}, {{.producto = 13, .cantidad = 2}, {.producto = 7, .cantidad = 1, .descuento = -10}});
        Paralela({.codigo = 2, .estado = QStringLiteral("0"), .anulacion = 3}, {{.producto = 13}});
        Paralela({.codigo = 3, .estado = QStringLiteral("0"), .documento = 8});
        Periodo(1, 0, 4, 0, 3, {{1, 7, QStringLiteral("ENTRADA"), 2}, {2, 120, QStringLiteral("VASO"), 1}});
    }

    // What the back office holds of the desk, table by table.
    QStringList Servidor()
    {
        return {PgFilas(QStringLiteral("SELECT cOperID, cOperIdLocal, cOperCode, cProdCode, cDocCodigo, cFlagSincronizacion"
                                       " FROM Operacion WHERE cCajaCodi = '001' ORDER BY cOperID"))
                    .join(QLatin1Char(' ')),
                PgFilas(QStringLiteral("SELECT cOperCode, cDocSerie, cDocCodigo FROM OperacionParalela WHERE cCajaCodi = '001'"
                                       " ORDER BY cOperCode"))
                    .join(QLatin1Char(' ')),
                PgFilas(QStringLiteral("SELECT cOperCode, cProdCode, nProdCant FROM OperacionParalelaProducto"
                                       " WHERE cCajaCodi = '001' ORDER BY cProdCode"))
                    .join(QLatin1Char(' ')),
                PgFilas(QStringLiteral("SELECT IdZ, Caja, CodigoRep FROM CabeceraZ ORDER BY IdZ")).join(QLatin1Char(' ')),
                PgFilas(QStringLiteral("SELECT IdZ, nItem, CodProd, DscProd FROM DetalleZ ORDER BY IdZ, nItem")).join(QLatin1Char(' '))};
    }

    QString MarcasLocales()
    {
        return LocalValor(QStringLiteral("SELECT group_concat(cOperID || ':' || cFlagSincronizacion, ' ') FROM "
                                         "(SELECT * FROM Operacion ORDER BY cOperID)"))
               + QStringLiteral(" / ")
               + LocalValor(QStringLiteral("SELECT group_concat(cOperCode || ':' || cFlagSincronizacion, ' ') FROM "
                                           "(SELECT * FROM OperacionParalela ORDER BY cOperCode)"))
               + QStringLiteral(" / ")
               + LocalValor(QStringLiteral("SELECT group_concat(IdZ || ':' || bFlagSincro, ' ') FROM CabeceraZ"))
               + QStringLiteral(" ")
               + LocalValor(QStringLiteral("SELECT sum(bFlagSincro) || '/' || count(*) FROM DetalleZ"));
    }

    static QString Log()
    {
        QFile f(RutaLog(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

const QStringList kServidorPeriodo{
    QStringLiteral("1|1|10|000007|58|0 2|2|10|000120|58|0 3|4|11|000013|59|0"),
    QStringLiteral("1|OC1|7"),
    QStringLiteral("1|000007|1 1|000013|2"),
    QStringLiteral("1|001|Código Rep. Z1: 000001"),
    QStringLiteral("1|1|7|ENTRADA 1|2|120|VASO"),
};
const QString kMarcasPeriodo = QStringLiteral("1:1 2:1 3:0 4:1 5:0 / 1:1 2:0 3:0 / 1:1 2/2");

TEST_F(Sincronizacion, UnPeriodoSubidoYRepetidoCincoVecesQuedaUnaVez)
{
    PeriodoCerrado();
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    // Lines numbered per desk in transaction order, each with the desk's own id;
    // products and documents as the back office keeps them; the money row, the
    // open line and the voided operations stay home.
    EXPECT_EQ(Servidor(), kServidorPeriodo);
    EXPECT_EQ(MarcasLocales(), kMarcasPeriodo);
    // One progress line for the block of lines; one per parallel operation.
    for (const QString& linea : {QStringLiteral("Se enviaron al Servidor 3 Operaciones (códigos 1 al 4)"),
                                 QStringLiteral("Se insertó en el Servidor la Operación Paralela de código: 1")})
        EXPECT_TRUE(r.lineas.contains(linea)) << linea.toStdString();
    // The O/C's discounted line is recorded once.
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT serie || '-' || nrodoc || ' ' || codiprod || ' ' || descuento || ' ' || anulado"
                                        " FROM Histdescuentos")),
              QStringLiteral("OC1-000007 000007 -10.0 1"));

    for (int i = 0; i < 5; ++i) {
        const ResultadoSincronizacion otra = Correr();
        EXPECT_TRUE(otra.bTerminada) << otra.sMotivo.toStdString();
    }
    EXPECT_EQ(Servidor(), kServidorPeriodo);
    EXPECT_EQ(MarcasLocales(), kMarcasPeriodo);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Histdescuentos")), QStringLiteral("1"));
    // Every run asks for its Z1 header and records itself.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM TCABECERAZ1 WHERE cCajaCodi = '001' AND nTipo = -2")), 6);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM SincronizacionCaja WHERE cCajaCodi = '001'")), 6);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(QLatin1Char('\n')).toStdString();
}

// The state a stop between the back office's commit and the local marks leaves:
// everything on the server, nothing marked at home. The next run adds nothing.
TEST_F(Sincronizacion, MarcasPerdidasTrasElCommitNoDuplicanNada)
{
    PeriodoCerrado();
    ASSERT_TRUE(Correr().bTerminada);
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '0'"));
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cFlagSincronizacion = '0'"));
    carpeta.Ejecutar(QStringLiteral("UPDATE CabeceraZ SET bFlagSincro = 0"));
    carpeta.Ejecutar(QStringLiteral("UPDATE DetalleZ SET bFlagSincro = 0"));

    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(Servidor(), kServidorPeriodo);
    EXPECT_EQ(MarcasLocales(), kMarcasPeriodo);
    EXPECT_EQ(PgValor(QStringLiteral("SELECT obs FROM CabeceraZ WHERE IdZ = 1 AND Caja = '001'")), QStringLiteral("Ya existe registro"));
    EXPECT_TRUE(r.lineas.contains(QStringLiteral("Se enviaron al Servidor 3 Operaciones (códigos 1 al 4)")));
}

// A run killed while it writes its marks, with the period stored on the back
// office in the run's open transaction: the back office keeps nothing of it and
// nothing is marked at home; the next run sends the period once and marks it.
// (A stop after the back office's commit and before the marks are kept is the
// state of MarcasPerdidasTrasElCommitNoDuplicanNada.)
TEST_F(Sincronizacion, CorteMientrasMarcaNoDejaNadaAMedias)
{
    PeriodoCerrado();
    // Another connection holds the local database's write lock: the run in the
    // other process reads and sends, then waits at its first local write - the
    // marks, while the back office has stored the COPY - where it is killed.
    QSqlDatabase bloqueo = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bloqueo-corte"));
    bloqueo.setDatabaseName(carpeta.RutaBD());
    ASSERT_TRUE(bloqueo.open());
    {
        QSqlQuery q(bloqueo);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    QProcess corrida;
    corrida.start(QStringLiteral(TESKPOS_CORTE_SINCRO), {carpeta.Ruta(), prueba::CadenaServidor(base)});
    ASSERT_TRUE(corrida.waitForStarted());
    QElapsedTimer reloj;
    reloj.start();
    const QString copiaHecha = QStringLiteral(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND state = 'idle in transaction'"
        " AND query ILIKE 'COPY Operacion%'");
    while (PgCuenta(copiaHecha) < 1 && reloj.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_EQ(PgCuenta(copiaHecha), 1);
    corrida.kill();
    ASSERT_TRUE(corrida.waitForFinished(10000));
    EXPECT_EQ(corrida.exitStatus(), QProcess::CrashExit);
    {
        QSqlQuery q(bloqueo);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    bloqueo.close();
    bloqueo = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bloqueo-corte"));

    // Nothing of the period on the back office once its session is gone; nothing
    // marked at home.
    reloj.restart();
    while (PgCuenta(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                   " AND query ILIKE 'COPY Operacion%'")) > 0
           && reloj.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '001'")), 0);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cFlagSincronizacion = '1'")), QStringLiteral("0"));

    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(Servidor(), kServidorPeriodo);
    EXPECT_EQ(MarcasLocales(), kMarcasPeriodo);
}

TEST_F(Sincronizacion, TextosConComillasSubenComoCualquierOtro)
{
    const QString baseCliente = prueba::CrearBaseDatos(prueba::kPlantillaCliente);
    {
        QSqlDatabase cliente = prueba::ConectarPg(baseCliente);
        QSqlQuery q(cliente);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo) "
                                          "VALUES (5, 1, 'O''HIGGINS', 'BERNARDO', 1)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode) VALUES ('00000001', 1, 5)")));
        cliente.close();
    }
    Estado().psCnnCliente = prueba::CadenaServidor(baseCliente);
    Linea({.id = 1, .codigo = 10, .tarjeta = QStringLiteral("00000001"), .sitio = 1, .usuario = QStringLiteral("d'alessandro")});
    Linea({.id = 2, .codigo = 11, .tarjeta = QStringLiteral("00000001"), .sitio = 1});
    Paralela({.codigo = 1, .glosa = QStringLiteral("Pedido de la Sra. D'Onofrio")}, {{.producto = 13}});
    Periodo(1, 0, 2, 0, 1, {{1, 7, QStringLiteral("AGUA 'CIELO' 500ML"), 1}});

    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cUserDesc, cCodiCLie, vDescClie, iTipoCliente, nTarjNumb, IdLocal FROM Operacion"
                                     " ORDER BY cOperID")),
              (QStringList{QStringLiteral("d'alessandro|5|O'HIGGINS BERNARDO|1|00000001|1"),
                           QStringLiteral("cajero|5|O'HIGGINS BERNARDO|1|00000001|1")}));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT sGlosa FROM OperacionParalela")), QStringLiteral("Pedido de la Sra. D'Onofrio"));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT DscProd FROM DetalleZ")), QStringLiteral("AGUA 'CIELO' 500ML"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT bFlagSincro FROM CabeceraZ")), QStringLiteral("1"));
}

TEST_F(Sincronizacion, SinServidorUnMensajeClaroYNadaCambia)
{
    PeriodoCerrado();
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    const QString antes = MarcasLocales();
    const ResultadoSincronizacion r = Correr(true);
    EXPECT_FALSE(r.bTerminada);
    EXPECT_FALSE(r.bVentana);
    EXPECT_FALSE(frmUpdt::Cargada());
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 1) << m.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. \n")));
    EXPECT_EQ(MarcasLocales(), antes);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("1900-01-01"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Producto")), QStringLiteral("0"));
}

struct CasoBarra {
    int periodos;
    int barra;
};

class BarraDeLaVentana : public Sincronizacion, public ::testing::WithParamInterface<CasoBarra> {};

// Without masters the bar starts at 70: each period adds 15, the Z upload 15 and
// the end 5, never past 100. The window closes at the end of the run.
TEST_P(BarraDeLaVentana, LineasYBarraDeUnaCorridaSinMaestros)
{
    for (int i = 1; i <= GetParam().periodos; ++i)
        Periodo(i, 0, 0, 0, 0);
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(r.nBarra, GetParam().barra);
    QStringList esperadas{QStringLiteral("Sincronizando Operaciones")};
    for (int i = 0; i < GetParam().periodos; ++i)
        esperadas << QStringLiteral("Sincronizando Operaciones Paralelas");
    esperadas << QStringLiteral("Sincronizando los Z") << QStringLiteral("Registrando procesamiento de movimientos de ventas")
              << QStringLiteral("Depurando transacciones Historicas") << QStringLiteral("Eliminando operaciones Históricas");
    EXPECT_EQ(r.lineas, esperadas);
    EXPECT_EQ(r.sTitulo, QStringLiteral("La Sincronización ha finalizado"));
    EXPECT_EQ(r.sEtiqueta, QStringLiteral("Se Sincronizaron %1 registros.\r\nHubieron 0 errores.").arg(esperadas.size()));
    EXPECT_FALSE(frmUpdt::Cargada());
}

INSTANTIATE_TEST_SUITE_P(Periodos, BarraDeLaVentana,
                         ::testing::Values(CasoBarra{0, 90}, CasoBarra{1, 100}, CasoBarra{2, 100}),
                         [](const auto& info) { return "periodos_" + std::to_string(info.param.periodos); });

// A line written into the window while it was not shown (as the re-sending of a
// day does) stays first and counts among the run's records.
TEST_F(Sincronizacion, UnaLineaPreviaQuedaPrimeraYCuenta)
{
    frmUpdt::Instancia().InsertaLinea(QStringLiteral("Sincronizando Operaciones Paralelas"));
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada);
    ASSERT_FALSE(r.lineas.isEmpty());
    EXPECT_EQ(r.lineas.front(), QStringLiteral("Sincronizando Operaciones Paralelas"));
    EXPECT_EQ(r.sEtiqueta, QStringLiteral("Se Sincronizaron 6 registros.\r\nHubieron 0 errores."));
}

// A closing half done: the run sends nothing of the desk's (the closing's end
// does) and says so in its window, as no error: the rest of the run goes on.
TEST_F(Sincronizacion, ConUnCierreAMedioNoSubeNadaYLoDiceSinErrores)
{
    PeriodoCerrado();
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 3"));
    const QString antes = MarcasLocales();
    const ResultadoSincronizacion r = Correr();
    EXPECT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_TRUE(r.lineas.contains(sincro::kLineaCierrePendiente)) << r.lineas.join(u'\n').toStdString();
    EXPECT_FALSE(frmUpdt::Cargada());
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 0);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM CabeceraZ")), 0);
    EXPECT_EQ(MarcasLocales(), antes);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'\n').toStdString();
    // The closing's end sends it all.
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 6"));
    ASSERT_TRUE(Correr().bTerminada);
    EXPECT_EQ(Servidor(), kServidorPeriodo);
}

// A step that fails inside a back-office transaction (here the snapshot's details
// cannot be read) rolls it back: nothing of the step stays on the back office, the
// shared connection is free, the window is closed and the run says what failed.
// Once the cause is gone the next run converges.
TEST_F(Sincronizacion, UnFalloDentroDeUnaTransaccionNoLaDejaAbierta)
{
    PeriodoCerrado();
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE DetalleZ RENAME TO DetalleZ_Fuera"));
    const ResultadoSincronizacion r = Correr();
    EXPECT_FALSE(r.bTerminada);
    EXPECT_FALSE(frmUpdt::Cargada());
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM CabeceraZ")), 0);
    // The lines of the period went up before, in their own transaction.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 3);
    ASSERT_FALSE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes().back(),
              QStringLiteral("Hubieron errores en la sincronización.\nNo se pudieron leer los detalles de los Z."));
    ASSERT_TRUE(DBAdmin().EjecutarSentencia(Estado().pcnnLogistica,
                                            QStringLiteral("INSERT INTO Almacen (cCodAlmac) VALUES ('99')"), true));
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Almacen WHERE cCodAlmac = '99'")), 1);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("1900-01-01"));

    carpeta.Ejecutar(QStringLiteral("ALTER TABLE DetalleZ_Fuera RENAME TO DetalleZ"));
    prueba::Dialogos().Limpiar();
    ASSERT_TRUE(Correr().bTerminada);
    EXPECT_EQ(Servidor(), kServidorPeriodo);
    EXPECT_EQ(MarcasLocales(), kMarcasPeriodo);
}

// The run at the end of the Z closing (marker 6, no Z1 header) uploads the period
// without the header, the grouping or the check of the last day.
TEST_F(Sincronizacion, AlFinalDelCierreSinCabeceraZ1NiVerificacion)
{
    RelojServidor(QStringLiteral("2024-03-07 09:00:00"));
    PeriodoCerrado();
    // A closed line of the last sales day that no period names.
    Linea({.id = 9, .codigo = 20, .fecha = QStringLiteral("2024-03-06 18:00:00"), .documento = 70});
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET iCierreCaja = 6"));
    const ResultadoSincronizacion r = Correr(false, true);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM TCABECERAZ1")), 0);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM SincronizacionCaja")), 1);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 3);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperIdLocal = 9")), 0);
}

// The check of the last sales day sends its closed lines that the back office
// lacks; a line of another desk with the same document does not stand in for it,
// a line of an open period is not sent, a line already there is not doubled but
// marked as sent.
TEST_F(Sincronizacion, VerificacionDelUltimoDiaCerrado)
{
    RelojServidor(QStringLiteral("2024-03-07 09:00:00"));
    Linea({.id = 1, .codigo = 10, .fecha = QStringLiteral("2024-03-06 10:00:00")});
    Linea({.id = 2, .codigo = 11, .fecha = QStringLiteral("2024-03-06 11:00:00"), .documento = 59});
    Linea({.id = 3, .codigo = 12, .fecha = QStringLiteral("2024-03-06 12:00:00"), .abierta = 1, .documento = 60});
    Linea({.id = 4, .codigo = 9, .fecha = QStringLiteral("2024-03-05 12:00:00"), .documento = 57});
    Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, cProdCode, nProdCant, nProdPrecUnit,"
                      " dOperFech, cDocTipo, cDocSerie, cDocCodigo) VALUES"
                      " ('002', 1, 1, 10, '000007', 1, 10, '2024-03-06 10:00', '02', 'B01', 58),"
                      " ('001', 1, 2, 11, '000007', 1, 10, '2024-03-06 11:00', '02', 'B01', 59)"));
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cOperID, cOperIdLocal FROM Operacion WHERE cCajaCodi = '001' ORDER BY cOperID")),
              (QStringList{QStringLiteral("1|2"), QStringLiteral("2|1")}));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cOperID || ':' || cFlagSincronizacion, ' ') FROM "
                                        "(SELECT * FROM Operacion ORDER BY cOperID)")),
              QStringLiteral("1:1 2:1 3:0 4:0"));
    EXPECT_TRUE(r.lineas.contains(QStringLiteral("Se enviaron al Servidor 2 Operaciones (códigos 1 al 2)")));
}

// When the last sales day is the back office's today, nothing is looked at.
TEST_F(Sincronizacion, VerificacionNoMiraElDiaDeHoyDelServidor)
{
    RelojServidor(QStringLiteral("2024-03-06 20:00:00"));
    Linea({.id = 1, .codigo = 10, .fecha = QStringLiteral("2024-03-06 10:00:00")});
    ASSERT_TRUE(Correr().bTerminada);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 0);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cFlagSincronizacion FROM Operacion")), QStringLiteral("0"));
}

// A line that fails costs only itself, is said on screen at the end of the run,
// keeps its period's snapshot home, and goes up with the snapshot in the first
// run after its fault is mended.
TEST_F(Sincronizacion, UnaFilaMalaNoFrenaALasDemasYSubeCuandoSeCorrige)
{
    Linea({.id = 1, .codigo = 10});
    Linea({.id = 2, .codigo = 11, .usuario = QString(40, QLatin1Char('x'))});
    Linea({.id = 3, .codigo = 12});
    Periodo(1, 0, 3, 0, 0, {{1, 7, QStringLiteral("ENTRADA"), 1}});
    Periodo(2, 3, 3, 0, 0, {{1, 7, QString(150, QLatin1Char('A')), 1}});
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    // The good lines went up with consecutive numbers; the bad one is said and stays.
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cOperID, cOperIdLocal FROM Operacion ORDER BY cOperID")),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("2|3")}));
    const QString fallida = QStringLiteral("No se pudo insertar en el Servidor la Operación de código: 2");
    // The check of the last day tries it once more; the snapshot whose product
    // name does not fit fails too.
    EXPECT_EQ(r.lineas.count(fallida), 2);
    EXPECT_TRUE(r.lineas.contains(QStringLiteral("No se pudo enviar al Servidor el Z 2")));
    EXPECT_TRUE(r.sEtiqueta.endsWith(QStringLiteral("Hubieron 3 errores."))) << r.sEtiqueta.toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("No se pudo insertar la operacion de Codigo: 2")));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cFlagSincronizacion FROM Operacion WHERE cOperID = 2")), QStringLiteral("0"));
    // The run says so on screen: how many errors, and which.
    const QStringList mensajes = prueba::Dialogos().Mensajes();
    ASSERT_FALSE(mensajes.isEmpty());
    EXPECT_TRUE(mensajes.last().startsWith(QStringLiteral("La sincronización terminó con 3 errores:\n") + fallida))
        << mensajes.last().toStdString();
    // The snapshot of the line's period waits for it; neither snapshot went up.
    EXPECT_TRUE(r.lineas.contains(QStringLiteral("Queda pendiente el Z 1: se enviará cuando todas las operaciones de su periodo "
                                                 "estén en el Servidor")));
    EXPECT_TRUE(PgFilas(QStringLiteral("SELECT IdZ FROM CabeceraZ")).isEmpty());
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(IdZ || ':' || bFlagSincro, ' ') FROM CabeceraZ")),
              QStringLiteral("1:0 2:0"));

    // Later runs try both again; once the data fits, they go up, each once.
    ASSERT_TRUE(Correr().bTerminada);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 2);
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cUserDesc = 'cajero' WHERE cOperID = 2"));
    carpeta.Ejecutar(QStringLiteral("UPDATE DetalleZ SET DscProd = 'ENTRADA' WHERE IdZ = 2"));
    prueba::Dialogos().Limpiar();
    const ResultadoSincronizacion corregida = Correr();
    ASSERT_TRUE(corregida.bTerminada);
    EXPECT_TRUE(corregida.sEtiqueta.endsWith(QStringLiteral("Hubieron 0 errores."))) << corregida.sEtiqueta.toStdString();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cOperID, cOperIdLocal FROM Operacion ORDER BY cOperID")),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("2|3"), QStringLiteral("3|2")}));
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT IdZ, CodigoRep FROM CabeceraZ ORDER BY IdZ")),
              (QStringList{QStringLiteral("1|Código Rep. Z1: 000001"), QStringLiteral("2|Código Rep. Z1: 000002")}));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(IdZ || ':' || bFlagSincro, ' ') FROM CabeceraZ")),
              QStringLiteral("1:1 2:1"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cFlagSincronizacion = '1'")), QStringLiteral("3"));
}

// A document the back office already keeps in its current accounts is not sent:
// every row of its ticket is marked as sent and the log says so.
TEST_F(Sincronizacion, DocumentoEnCuentaCorrienteSeMarcaSinSubir)
{
    Pg(QStringLiteral("INSERT INTO Cuentacte (cCodCaja, cSerieDoc, cNroDoc) VALUES ('001', 'B01', '000058'), ('002', 'B01', '000059')"));
    Linea({.id = 1, .codigo = 10});
    Linea({.id = 2, .codigo = 10, .producto = 8});
    Dinero(3, 10);
    Linea({.id = 4, .codigo = 11, .documento = 59});
    Periodo(1, 0, 4, 0, 0);
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cOperIdLocal FROM Operacion")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cOperID || ':' || cFlagSincronizacion, ' ') FROM "
                                        "(SELECT * FROM Operacion ORDER BY cOperID)")),
              QStringLiteral("1:1 2:1 3:1 4:1"));
    EXPECT_EQ(Log().count(QStringLiteral("El documento B01-000058 ya existe en la base de datos.")), 2);
}

// A series first seen far into a long period is asked about too: a document of
// it in the current accounts is not sent, and its ticket is marked whole.
TEST_F(Sincronizacion, UnaSerieQueApareceTardeEnElPeriodoTambienSeMiraEnCuentaCorriente)
{
    constexpr int kLineas = 2600;
    Pg(QStringLiteral("INSERT INTO Cuentacte (cCodCaja, cSerieDoc, cNroDoc) VALUES ('001', 'B02', '000007')"));
    Linea({.id = 1, .codigo = 1});
    carpeta.Ejecutar(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
        " INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
        " nDscto, nServicio, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cOperFlagAbierto,"
        " cFlagSincronizacion, cOperFlagAnula)"
        " SELECT i, i, 'cajero', nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, nServicio, dOperFech,"
        " cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, 57 + i, 0, '0', 0 FROM n, Operacion WHERE cOperID = 1")
                         .arg(kLineas));
    // The last tickets: one of series B02 in the current accounts (two lines and
    // its money row), one of B02 that is not.
    Linea({.id = kLineas + 1, .codigo = kLineas + 1, .precio = 20.5, .serie = QStringLiteral("B02"), .documento = 7});
    Linea({.id = kLineas + 2, .codigo = kLineas + 1, .producto = 8, .precio = 3.75, .serie = QStringLiteral("B02"), .documento = 7});
    Local(QStringLiteral("INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, cProdCode, nProdCant, nProdPrecUnit, dOperFech,"
                         " cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cOperFlagAbierto)"
                         " VALUES (?, ?, 'cajero', 0, 0, -24.25, '2024-03-05 10:00:00', 1, '001', '01', '02', 'B02', 7, 0)"),
          {kLineas + 3, kLineas + 1});
    Linea({.id = kLineas + 4, .codigo = kLineas + 2, .precio = 12.5, .serie = QStringLiteral("B02"), .documento = 8});
    Periodo(1, 0, kLineas + 4, 0, 0);

    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '001'")), kLineas + 1);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '001' AND cDocSerie = 'B02'")), 1);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cOperIdLocal FROM Operacion WHERE cDocSerie = 'B02'")),
              QStringList{QString::number(kLineas + 4)});
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cOperID || ':' || cFlagSincronizacion, ' ') FROM "
                                        "(SELECT * FROM Operacion WHERE cOperID > %1 ORDER BY cOperID)")
                             .arg(kLineas)),
              QStringLiteral("%1:1 %2:1 %3:1 %4:1").arg(kLineas + 1).arg(kLineas + 2).arg(kLineas + 3).arg(kLineas + 4));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cFlagSincronizacion = '1'")), QString::number(kLineas + 4));
    EXPECT_EQ(Log().count(QStringLiteral("El documento B02-000007 ya existe en la base de datos.")), 2);
}

// The marks of an upload are written without waiting for the disk; the desk's
// connection waits for it again afterwards, whether the upload went in one COPY
// or its COPY failed and it went again a line at a time: every later sale is
// durable.
TEST_F(Sincronizacion, TrasSubirLaBaseLocalVuelveAEsperarAlDisco)
{
    const auto nivel = [] {
        QSqlQuery q(Estado().pcnnLocal.Bd());
        return q.exec(QStringLiteral("PRAGMA synchronous")) && q.next() ? q.value(0).toInt() : -1;
    };
    ASSERT_EQ(nivel(), 2);
    struct Caso {
        const char* nombre;
        QString usuario; // a user the back office refuses makes the run go a line at a time
        int enServidor;  // the desk's lines on the back office after the run
    };
    qint64 id = 0;
    for (const Caso& caso : {Caso{"en un COPY", QStringLiteral("cajero"), 2}, Caso{"linea a linea", QString(40, QLatin1Char('x')), 3}}) {
        SCOPED_TRACE(caso.nombre);
        carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '1'"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM CabeceraZ"));
        Linea({.id = ++id, .codigo = id, .precio = 20.5});
        Linea({.id = ++id, .codigo = id - 1, .producto = 8, .precio = 3.75, .usuario = caso.usuario});
        Periodo(1, id - 2, id, 0, 0);
        const ResultadoSincronizacion r = Correr();
        ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
        EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '001'")), caso.enServidor);
        EXPECT_EQ(nivel(), 2);
        prueba::Dialogos().Limpiar();
    }
}

// The moment stored is the back office's, read before the download, written the
// way the desk writes its moments; a run that stops keeps the previous one.
TEST_F(Sincronizacion, ElMomentoDeSincronizacionEsElDelServidorEscritoComoLaCaja)
{
    RelojServidor(QStringLiteral("2031-05-06 07:08:09"));
    ASSERT_TRUE(Correr().bTerminada);
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("2031-05-06 07:08:09"));
    RelojServidor(QStringLiteral("2031-05-07 10:00:00"));
    // A run stopped by the back office (it gives no Z1 header).
    Pg(QStringLiteral("ALTER TABLE TCABECERAZ1 RENAME TO TCABECERAZ1_Fuera"));
    EXPECT_FALSE(Correr().bTerminada);
    Pg(QStringLiteral("ALTER TABLE TCABECERAZ1_Fuera RENAME TO TCABECERAZ1"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT dFechSincro FROM Sincronizacion")), QStringLiteral("2031-05-06 07:08:09"));
}

} // namespace

namespace {

// A second run of the same desk, from another program or PC, while one runs: it
// is refused with a message and sends nothing, with no failure of its own; once
// the first one ends, the next run goes.
TEST_F(Sincronizacion, DosCorridasDeUnaCajaALaVezUnaSeRechaza)
{
    PeriodoCerrado();
    // The other run: another session holding the desk's lock.
    QSqlDatabase otra = prueba::ConectarPg(base);
    {
        QSqlQuery q(otra);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('SincronizacionCaja'), hashtext('001'))")));
    }
    const ResultadoSincronizacion r = Correr();
    EXPECT_FALSE(r.bTerminada);
    EXPECT_FALSE(r.bVentana);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{sincro::MensajeCajaOcupada(QStringLiteral("001"))});
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion")), 0);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM SincronizacionCaja")), 0);
    EXPECT_FALSE(Log().contains(QStringLiteral("No se pudo")));

    // The lock is the desk's own: another desk's run held elsewhere does not stop it.
    {
        QSqlQuery q(otra);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('SincronizacionCaja'), hashtext('001'))")));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('SincronizacionCaja'), hashtext('002'))")));
    }
    const QString nombre = otra.connectionName();
    otra.close();
    otra = QSqlDatabase();
    QSqlDatabase::removeDatabase(nombre);
    prueba::Dialogos().Limpiar();
    ASSERT_TRUE(Correr().bTerminada);
    EXPECT_EQ(Servidor(), kServidorPeriodo);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(QLatin1Char('\n')).toStdString();
}

// The back office holds another snapshot of the desk under the snapshot's number
// (a desk database made anew): before anything goes up, the desk takes in the
// back office's snapshots it lacks, and its own takes the next free number, the
// Z1 number after the back office's, and goes up whole; the back office's own are
// left as they were.
TEST_F(Sincronizacion, UnZConElNumeroDeOtroSubeConElSiguienteLibre)
{
    Pg(QStringLiteral("INSERT INTO CabeceraZ (IdZ, Caja, Fecha, CodigoRep, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin)"
                      " VALUES (1, '001', '2024-02-01', 'Código Rep. Z1: 000007', 100, 180, 10, 12),"
                      " (3, '001', '2024-02-02', 'Código Rep. Z1: 000008', 180, 200, 12, 12)"));
    PeriodoCerrado();
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT IdZ || ':' || CodigoRep || ':' || COALESCE(obs, '') FROM CabeceraZ ORDER BY IdZ")),
              (QStringList{QStringLiteral("1:Código Rep. Z1: 000007:"), QStringLiteral("3:Código Rep. Z1: 000008:"),
                           QStringLiteral("4:Código Rep. Z1: 000009:")}));
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT IdZ || ':' || nItem || ':' || DscProd FROM DetalleZ ORDER BY IdZ, nItem")),
              (QStringList{QStringLiteral("4:1:ENTRADA"), QStringLiteral("4:2:VASO")}));
    // (1 and 3 are the back office's, taken in by the run's start.)
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(IdZ || ':' || bFlagSincro, ' ') FROM (SELECT * FROM CabeceraZ ORDER BY IdZ)")),
              QStringLiteral("1:1 3:1 4:1"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT sum(bFlagSincro) || '/' || count(*) FROM DetalleZ WHERE IdZ = 4")),
              QStringLiteral("2/2"));
    // Sent again after a stop before the local flag: found the same, only noted.
    carpeta.Ejecutar(QStringLiteral("UPDATE CabeceraZ SET bFlagSincro = 0"));
    ASSERT_TRUE(Correr().bTerminada);
    EXPECT_EQ(PgValor(QStringLiteral("SELECT obs FROM CabeceraZ WHERE IdZ = 4")), QStringLiteral("Ya existe registro"));
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM CabeceraZ")), 3);
}

// Lines under an id the back office holds for another line of the desk (a file
// put back from a copy and started without the note of where its rows stood):
// before anything of them goes up the run numbers them, with every line after
// them, after everything the back office holds, sends them and tells the
// supervisor; nothing is reported as failed and the back office's line is left
// alone. When a line after them is on the back office
// already they cannot move: the line is reported by its number and its
// operation's, and never marked as sent.
TEST_F(Sincronizacion, LasLineasBajoIdsDeOtrasSeRenumeranOSeReportan)
{
    Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, dOperFech, cProdCode, nProdCant,"
                      " nProdPrecUnit, cDocTipo, cDocSerie, cDocCodigo) VALUES ('001', 1, 2, 40, '2024-03-04 09:00:00',"
                      " '000009', 5, 7.25, '02', 'B01', 40)"));
    Linea({.id = 1, .codigo = 1, .precio = 20.5});
    Linea({.id = 2, .codigo = 2, .producto = 8, .precio = 3.75});
    Linea({.id = 3, .codigo = 2, .producto = 7, .cantidad = 2, .precio = 20.5});
    Periodo(1, 0, 3, 0, 0);
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty()) << prueba::Dialogos().Mensajes().join(u'\n').toStdString();
    EXPECT_EQ(AvisosTrabajos(),
              QStringList{QStringLiteral("La caja se puso al día con el servidor: 2 filas aún no enviadas, bajo números que el"
                                         " servidor tiene para otras líneas, se renumeraron desde el 2 al 3.")});
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cOperIdLocal || ':' || cProdCode || ':' || nProdCant::float8 FROM Operacion"
                                     " WHERE cCajaCodi = '001' ORDER BY cOperIdLocal")),
              (QStringList{QStringLiteral("1:000007:1"), QStringLiteral("2:000009:5"), QStringLiteral("3:000008:1"),
                           QStringLiteral("4:000007:2")}));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cOperID || ':' || cFlagSincronizacion, ' ') FROM"
                                        " (SELECT * FROM Operacion ORDER BY cOperID)")),
              QStringLiteral("1:1 3:1 4:1"));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT cOperIdIni || ':' || cOperIdFin FROM CabeceraZ WHERE Caja = '001'")),
              QStringLiteral("0:4"));

    // Another line under an id the back office holds for another, with lines after
    // it on the back office already.
    Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperIdLocal, cOperCode, dOperFech, cProdCode, nProdCant,"
                      " nProdPrecUnit, cDocTipo, cDocSerie, cDocCodigo) VALUES ('001', 9, 5, 41, '2024-03-04 09:00:00',"
                      " '000009', 1, 7.25, '02', 'B01', 41)"));
    Linea({.id = 5, .codigo = 3, .precio = 20.5});
    Linea({.id = 6, .codigo = 4, .precio = 20.5, .enviada = QStringLiteral("1")});
    Periodo(2, 4, 6, 0, 0);
    prueba::Dialogos().Limpiar();
    const ResultadoSincronizacion otra = Correr();
    const QString conflicto = QStringLiteral("No se pudo enviar al Servidor la línea 5 de la operación 3: el Servidor ya tiene"
                                             " otra línea de la caja con ese número (");
    EXPECT_TRUE(std::any_of(otra.lineas.begin(), otra.lineas.end(), [&](const QString& l) { return l.startsWith(conflicto); }))
        << otra.lineas.join(u'\n').toStdString();
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cFlagSincronizacion FROM Operacion WHERE cOperID = 5")), QStringLiteral("0"));
    EXPECT_EQ(PgValor(QStringLiteral("SELECT cProdCode FROM Operacion WHERE cCajaCodi = '001' AND cOperIdLocal = 5")),
              QStringLiteral("000009"));
}

// A bookkeeping procedure that fails is said, and the run ends saying it had
// errors; the next run's record counts what this one's could not.
TEST_F(Sincronizacion, UnRegistroQueFallaSeDiceYLaSiguienteLoCuenta)
{
    PeriodoCerrado();
    Pg(QStringLiteral("ALTER TABLE SincronizacionCaja RENAME TO SincronizacionCaja_Fuera"));
    const ResultadoSincronizacion r = Correr();
    EXPECT_TRUE(r.bTerminada);
    EXPECT_TRUE(r.lineas.contains(QStringLiteral("No se pudo registrar la sincronización en el Servidor")));
    ASSERT_FALSE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Mensajes().last().startsWith(
        QStringLiteral("La sincronización terminó con 1 error:\nNo se pudo registrar la sincronización en el Servidor")))
        << prueba::Dialogos().Mensajes().last().toStdString();

    Pg(QStringLiteral("ALTER TABLE SincronizacionCaja_Fuera RENAME TO SincronizacionCaja"));
    prueba::Dialogos().Limpiar();
    ASSERT_TRUE(Correr().bTerminada);
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT nOperaciones || ':' || nOperacionesParalelas FROM SincronizacionCaja")),
              QStringList{QStringLiteral("3:1")});
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM MovimientoVenta WHERE cCajaCodi = '001'")), 3);
}

// A period of several pieces: they go up in transaction order, numbered one after
// another, with one progress line and every line marked. When the back office
// refuses a line of the last piece, the marks already written for the first
// pieces are undone with the back office's transaction, and everything goes again
// a line at a time: all but the bad line go up and are marked.
TEST_F(Sincronizacion, UnPeriodoDeVariosTrozosSubeEnOrdenYSeMarcaConElServidor)
{
    constexpr int kLineas = 5001;
    constexpr int kMala = 4500;
    for (const bool conMala : {false, true}) {
        SCOPED_TRACE(conMala ? "con una linea mala" : "sin falla");
        carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
        carpeta.Ejecutar(QStringLiteral("DELETE FROM CabeceraZ"));
        Pg(QStringLiteral("DELETE FROM Operacion"));
        Linea({.id = 1, .codigo = 1});
        carpeta.Ejecutar(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
            " nDscto, nServicio, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cOperFlagAbierto,"
            " cFlagSincronizacion, cOperFlagAnula)"
            " SELECT i, i, 'cajero', nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, nServicio, dOperFech,"
            " cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, 57 + i, 0, '0', 0 FROM n, Operacion WHERE cOperID = 1")
                             .arg(kLineas));
        if (conMala)
            carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cUserDesc = '%1' WHERE cOperID = %2").arg(QString(40, QLatin1Char('x'))).arg(kMala));
        Periodo(1, 0, kLineas, 0, 0);
        const ResultadoSincronizacion r = Correr();
        ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
        const int enviadas = conMala ? kLineas - 1 : kLineas;
        EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '001'")), enviadas);
        // Numbered in the order of the desk's lines, the bad one left out.
        EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '001'"
                                          " AND cOperID <> cOperIdLocal - (cOperIdLocal > %1)::int")
                               .arg(conMala ? kMala : kLineas)),
                  0);
        EXPECT_TRUE(r.lineas.contains(QStringLiteral("Se enviaron al Servidor %1 Operaciones (códigos 1 al %2)").arg(enviadas).arg(kLineas)))
            << r.lineas.join(QLatin1Char('\n')).left(2000).toStdString();
        EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cFlagSincronizacion = '1'")), QString::number(enviadas));
        EXPECT_EQ(LocalValor(QStringLiteral("SELECT cFlagSincronizacion FROM Operacion WHERE cOperID = %1").arg(kMala)),
                  conMala ? QStringLiteral("0") : QStringLiteral("1"));
        prueba::Dialogos().Limpiar();
    }
}

// On a desk database the planner never measured, the period's lines are still
// read and marked by their range of ids: a long history of closed lines does not
// make each piece read the whole history through the open-period flag and sort it.
TEST_F(Sincronizacion, UnaBaseSinEstadisticasLeeElPeriodoPorSuRango)
{
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Operacion"));
    Linea({.id = 1, .codigo = 1});
    // Three thousand lines of earlier days, closed and sent, then a period of twenty.
    carpeta.Ejecutar(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 3021)"
        " INSERT INTO Operacion (cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
        " nDscto, nServicio, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cOperFlagAbierto,"
        " cFlagSincronizacion, cOperFlagAnula)"
        " SELECT i, i, 'cajero', nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, nServicio, dOperFech,"
        " cOperTipo, cCajaCodi, cTurnoCodi, cDocTipo, cDocSerie, 57 + i, 0, CASE WHEN i <= 3001 THEN '1' ELSE '0' END, 0"
        " FROM n, Operacion WHERE cOperID = 1"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperID = 1"));
    carpeta.Ejecutar(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    Periodo(1, 3001, 3021, 0, 0);

    prueba::RegistroConsultas registro;
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '001'")), 20);
    int revisadas = 0;
    for (const QString& sql : registro.Sentencias()) {
        if (!sql.contains(QStringLiteral("cOperFlagAbierto")) || !sql.contains(QStringLiteral("cOperID >")))
            continue;
        ++revisadas;
        const QString plan = prueba::PlanConsulta(sql);
        EXPECT_TRUE(plan.contains(QStringLiteral("USING INTEGER PRIMARY KEY"))) << sql.toStdString() << "\n  " << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE FOR ORDER BY"))) << sql.toStdString() << "\n  " << plan.toStdString();
    }
    // The period's series, its pending count, its lines and its marks at least.
    EXPECT_GE(revisadas, 4);
}

// The lines go up under their run's own Z1 header. A run whose grouping fails
// leaves them under its header, and the next run's grouping counts them, once;
// the run after that counts nothing again. The lines of the closing's last run
// (no header of its own) go up without one and are counted by the next run.
TEST_F(Sincronizacion, LasLineasSubenConLaCabeceraDeSuCorridaYSeCuentanUnaVez)
{
    PeriodoCerrado();
    const auto cabeceras = [&] {
        return PgFilas(QStringLiteral("SELECT nidZ1 FROM TCABECERAZ1 WHERE cCajaCodi = '001' ORDER BY nidZ1"));
    };
    const auto resumen = [&](const QString& id) {
        return PgValor(QStringLiteral("SELECT count(*) || ':' || coalesce(sum(nProdCant), 0)::float8 FROM TDETALLEZ1 WHERE nidZ1 = %1")
                           .arg(id));
    };
    Pg(QStringLiteral("CREATE FUNCTION rechazar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'sin resumen'; END $$;"
                      " CREATE TRIGGER rechazo BEFORE INSERT ON TDETALLEZ1 FOR EACH ROW EXECUTE FUNCTION rechazar()"));
    const ResultadoSincronizacion fallida = Correr();
    ASSERT_TRUE(fallida.bTerminada) << fallida.sMotivo.toStdString();
    ASSERT_EQ(cabeceras().size(), 1);
    const QString primera = cabeceras().front();
    EXPECT_TRUE(fallida.lineas.contains(QStringLiteral("No se pudo agrupar en el Servidor la cabecera Z1 ") + primera));
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT DISTINCT coalesce(nidZ1::text, 'null') FROM Operacion WHERE cCajaCodi = '001'")),
              QStringList{primera});
    EXPECT_EQ(resumen(primera), QStringLiteral("0:0"));

    Pg(QStringLiteral("DROP TRIGGER rechazo ON TDETALLEZ1"));
    ASSERT_TRUE(Correr().bTerminada);
    ASSERT_EQ(cabeceras().size(), 2);
    const QString segunda = cabeceras().back();
    // The three ticket lines (2 + 1 + 1) and the live O/C's two lines (2 + 1).
    EXPECT_EQ(resumen(segunda), QStringLiteral("5:7"));
    EXPECT_EQ(resumen(primera), QStringLiteral("0:0"));
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT DISTINCT nidZ1 FROM Operacion WHERE cCajaCodi = '001'")), QStringList{segunda});

    // A line of the closing's last run goes up without a header; the next run
    // counts it alone.
    Linea({.id = 6, .codigo = 13, .producto = 7, .cantidad = 4, .precio = 3.75, .documento = 61});
    Periodo(2, 5, 6, 3, 3, {});
    ASSERT_TRUE(Correr(false, true).bTerminada);
    EXPECT_EQ(PgValor(QStringLiteral("SELECT coalesce(nidZ1::text, 'null') FROM Operacion WHERE cCajaCodi = '001' AND cOperIdLocal = 6")),
              QStringLiteral("null"));
    ASSERT_TRUE(Correr().bTerminada);
    EXPECT_EQ(resumen(cabeceras().back()), QStringLiteral("1:4"));
    EXPECT_EQ(resumen(segunda), QStringLiteral("5:7"));
}

} // namespace

namespace {

// Texts with tabs, line breaks, backslashes and accents reach the back office as
// the desk wrote them.
TEST_F(Sincronizacion, TextosConTabulacionesYBarrasSubenComoSon)
{
    const QString usuario = QStringLiteral("Muñoz\tC:\\caja\n2");
    Linea({.id = 1, .codigo = 10, .usuario = usuario});
    Linea({.id = 2, .codigo = 11, .usuario = QStringLiteral("\\N")});
    Periodo(1, 0, 2, 0, 0);
    const ResultadoSincronizacion r = Correr();
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    QSqlQuery q(pg);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT cUserDesc FROM Operacion ORDER BY cOperIdLocal")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), usuario);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("\\N"));
}

} // namespace
