// An operation of the full sales screen whose process is killed while it is
// recorded: killed inside its transaction it leaves nothing (no number used, no
// ticket owed); killed while its ticket prints it stays whole and the next start
// says which ticket is owed. Never a printed number without its rows.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "sales/full/registro_full.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "sales/full/venta_full_prueba.h"

using namespace teskpos;

namespace {

class CorteFull : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;

    void SetUp() override
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (1, 'PARQUE DE DIVERSIONES')"));
        prueba::ProductosFull(carpeta);
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeRela, nMoneda, nMontoSoles,"
            " nMontoDolares, cDocSerie, cDocCodigo, cDocTipo, dOperFech) VALUES"
            " (101, 22, '1', 0, 1, 40, 13.33, 'PA1', 1, '12', '2026-12-05 10:00:00'),"
            " (103, 21, '1', 101, 0, 49, 16.33, 'NC1', 1, '11', '2026-12-06 11:00:00')"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit)"
            " VALUES (103, '01', 7, 2, 20), (103, '01', 13, 3, 3)"));
        QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool"));
        QDir(carpeta.Ruta()).mkpath(QStringLiteral("spool2"));
    }

    // The printer queue's program: kills the recording process while it prints.
    void ColaQueMata()
    {
        QFile lp(carpeta.Archivo(QStringLiteral("lp")));
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
        lp.write("#!/bin/sh\nkill -9 $PPID\nsleep 5\n");
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Records one operation in a process of its own; true when it was killed.
    bool RegistrarEnOtroProceso(const QString& puerto, const QString& punto)
    {
        QProcess proceso;
        proceso.start(QStringLiteral(TESKPOS_CORTE_FULL), {carpeta.Ruta(), puerto, punto});
        EXPECT_TRUE(proceso.waitForFinished(30000));
        if (proceso.exitStatus() != QProcess::CrashExit)
            EXPECT_EQ(proceso.exitCode(), 0) << proceso.readAllStandardError().toStdString();
        return proceso.exitStatus() == QProcess::CrashExit;
    }
    QString Valor(const QString& sql) const { return carpeta.Valor(sql); }
    QString Spool() const { return carpeta.Archivo(QStringLiteral("spool/")); }
    int Tickets() const
    {
        return static_cast<int>(QDir(carpeta.Archivo(QStringLiteral("spool"))).entryList(QDir::Files).size()
                                + QDir(carpeta.Archivo(QStringLiteral("spool2"))).entryList(QDir::Files).size());
    }
};

TEST_F(CorteFull, UnCorteDentroDeLaGrabacionNoDejaNada)
{
    for (const char* punto : {"numero", "fila", "dinero", "marca", "correlativo", "pendiente"}) {
        SCOPED_TRACE(punto);
        ASSERT_TRUE(RegistrarEnOtroProceso(Spool(), QString::fromLatin1(punto)));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("0"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM OperacionParalela")), QStringLiteral("2"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(cEstado || '/' || cOperCodeRela, ' ') FROM "
                                       "OperacionParalela")),
                  QStringLiteral("1/0 1/101"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Config_Documento")), QStringLiteral("0"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(idct) FROM _Tmp1")), QStringLiteral("0,0"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
        EXPECT_EQ(Tickets(), 0);
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    }
    // Nothing was used up: the next operation of each kind takes number 1.
    ASSERT_FALSE(RegistrarEnOtroProceso(Spool(), QString()));
    EXPECT_EQ(Valor(QStringLiteral("SELECT group_concat(DISTINCT cDocCodigo) FROM Operacion")), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("3"));
    EXPECT_EQ(Tickets(), 1);
}

TEST_F(CorteFull, UnaOperacionSinTicketPorUnCorteSeAnunciaAlArrancar)
{
    ColaQueMata();
    ASSERT_TRUE(RegistrarEnOtroProceso(QStringLiteral("cups:corte"), QString()));

    // Stored whole: two lines, the money row, the number.
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cDocCodigo = 1 AND cDocTipo = '02'")),
              QStringLiteral("3"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = '02'")),
              QStringLiteral("1"));
    const QStringList avisos = AnunciarTicketsPendientes();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("005-000001"))) << avisos[0].toStdString();
    EXPECT_EQ(prueba::Dialogos().Mensajes(), avisos);
}

TEST_F(CorteFull, UnTicketImpresoNoSeAnuncia)
{
    ASSERT_FALSE(RegistrarEnOtroProceso(Spool(), QString()));
    ASSERT_FALSE(RegistrarEnOtroProceso(Spool(), QString()));
    EXPECT_EQ(Tickets(), 2);
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
}

// A LIQPAD whose process stops before the sales document that completes it is
// issued: the next start tells the supervisor which liquidation still owes its
// boleta; once the boleta is recorded nothing is owed.
TEST_F(CorteFull, UnaLiquidacionSinSuBoletaSeAnunciaAlArrancar)
{
    ASSERT_TRUE(RegistrarEnOtroProceso(Spool(), QStringLiteral("liquidacion")));
    const QString liquidacion = Valor(QStringLiteral("SELECT cOperCode FROM OperacionParalela WHERE cOperTipo = 24"));
    ASSERT_FALSE(liquidacion.isEmpty());

    // The next start: what is owed is tried, and told.
    RegistrarDocumentoLiquidacionPendiente();
    CompletarTrabajosPendientes();
    AvisarTrabajosPendientes();
    const QStringList m = prueba::Dialogos().Mensajes();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith(kMensajeTrabajosPendientes)) << m[0].toStdString();
    EXPECT_TRUE(m[0].contains(QStringLiteral("boleta de venta de una liquidación (LIQPAD) sin emitir (05-") + liquidacion
                              + QStringLiteral(")")))
        << m[0].toStdString();

    // The boleta that completes it, as the screen issues it.
    prueba::CajaDeVenta(QStringLiteral("01"));
    Estado().pnFlagCortaPapel = 1;
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    Estado().psCnnCliente = Estado().psCnnLogistica;
    VentaFull v = prueba::OperacionFull(kTipoEfectivo);
    prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
    prueba::LineaFull(v, 13, QStringLiteral("GASEOSA"), 3, 3);
    CalculaTotales(v);
    v.bLiquidaNC = true;
    v.txtLiq = liquidacion;
    ASSERT_TRUE(RegistrarOperacionFull(v, nullptr).bGrabada);
    EXPECT_TRUE(TrabajosPendientes().isEmpty());
    prueba::Dialogos().Limpiar();
    AvisarTrabajosPendientes();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
    OlvidarEjecutoresTrabajo();
}

} // namespace
