// A desk whose program was killed as the printer took its factura 005-000017,
// before the ticket's note was written, then put back from the copy taken before
// that sale, the journals beside the file left in place. The start, with the back
// office or without it, sees the factura in the journal of prints: the next
// factura, on either screen, is 005-000018, never 005-000017 again. So it is when
// one start's catch-up fails (its statements on the desk's file refused): the
// cashier reads the program's words, the database's own in the day's log only,
// and the factura's mark stays until a catch-up has moved past it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDriver>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/conciliacion.h"
#include "core/servidores.h"
#include "core/tickets_pendientes.h"
#include "sales/full/registro_full.h"
#include "sales/full/venta_full_prueba.h"
#include "support/log_prueba.h"
#include "support/nombre_caso.h"
#include "sync/caja_prueba.h"
#include "sync/identidad.h"
#include "sync/sincronizacion.h"

using namespace teskpos;

namespace {

struct CasoFacturaEmpezada {
    std::string nombre;
    bool bOficina; // the start and the next sale meet the back office
    bool bFull;    // the next factura is the full screen's
};

class FacturaEmpezadaBase : public prueba::CajaSincro {
protected:
    static constexpr const char* kRuc = "20512345678";

    // A quick factura of the desk, printed; its number.
    qint64 FacturaRapida()
    {
        VentaRapida v;
        TomarDatosCaja(v);
        v.iTipoVenta = kVentaCash;
        v.sRuc = QString::fromLatin1(kRuc);
        v.lineas = {prueba::LineaVendida(7, QStringLiteral("ENTRADA"), 2, 15.9)};
        const ResultadoVentaRapida r = RegistrarVentaRapida(v);
        EXPECT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_EQ(r.sSerie, QStringLiteral("005"));
        return r.nNumero;
    }

    // A factura of the full screen, printed; its number.
    qint64 FacturaFull()
    {
        VentaFull v = prueba::OperacionFull(kTipoEfectivo);
        prueba::LineaFull(v, 7, QStringLiteral("ENT ADULTO"), 2, 20);
        prueba::LineaFull(v, 13, QStringLiteral("GASEOSA"), 1, 3.5);
        v.txtRUC = QString::fromLatin1(kRuc);
        CalculaTotales(v);
        const ResultadoRegistroFull r = RegistrarOperacionFull(v, nullptr);
        EXPECT_TRUE(r.bGrabada) << prueba::Dialogos().Textos().join(u'|').toStdString();
        EXPECT_EQ(r.sTipoDoc, QStringLiteral("01"));
        EXPECT_EQ(r.sSerie, QStringLiteral("005"));
        return r.nNumero;
    }

    // The next factura recorded by a process of its own (the quick screen's), which
    // the printer's program kills once the ticket is on paper.
    void FacturaCortadaAlImprimirse()
    {
        QDir(carpeta.Ruta()).mkpath(QStringLiteral("papel"));
        QFile lp(carpeta.Archivo(QStringLiteral("lp")));
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
        lp.write("#!/bin/sh\nfor a; do f=$a; done\ncp \"$f\" '" + carpeta.Archivo(QStringLiteral("papel")).toUtf8()
                 + "/'$$.prn\nkill -9 $PPID\nsleep 5\n");
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess venta;
        venta.start(QStringLiteral(TESKPOS_CORTE_VENTA),
                    {carpeta.Ruta(), QStringLiteral("cups:corte"), QStringLiteral("factura")});
        ASSERT_TRUE(venta.waitForFinished(30000));
        ASSERT_EQ(venta.exitStatus(), QProcess::CrashExit) << venta.readAllStandardError().toStdString();
        ASSERT_EQ(QDir(carpeta.Archivo(QStringLiteral("papel"))).entryList(QDir::Files).size(), 1);
    }

    // Sixteen facturas printed, a copy taken, then the seventeenth on paper as the
    // program was killed, and the copy put back.
    void FacturaEnPapelYCopiaRepuesta()
    {
        for (qint64 n = 1; n <= 16; ++n)
            ASSERT_EQ(FacturaRapida(), n);
        const QString copia = CopiarBase(QStringLiteral("copia.db"));
        ASSERT_NO_FATAL_FAILURE(FacturaCortadaAlImprimirse());
        ASSERT_EQ(Valor(QStringLiteral("SELECT max(cDocCodigo) FROM Operacion WHERE cDocTipo = '01'")), QStringLiteral("17"));
        RestaurarBase(copia);
        ASSERT_EQ(Valor(QStringLiteral("SELECT max(cDocCodigo) FROM Operacion WHERE cDocTipo = '01'")), QStringLiteral("16"));
    }
};

class FacturaEmpezada : public FacturaEmpezadaBase, public ::testing::WithParamInterface<CasoFacturaEmpezada> {};

TEST_P(FacturaEmpezada, LaSiguienteFacturaNoRepiteSuNumero)
{
    const CasoFacturaEmpezada& caso = GetParam();
    ASSERT_NO_FATAL_FAILURE(FacturaEnPapelYCopiaRepuesta());

    // Started.
    DetenerServidores();
    if (!caso.bOficina)
        Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    RecuperarNumeracionAlIniciar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());

    prueba::Dialogos().Limpiar();
    EXPECT_EQ(caso.bFull ? FacturaFull() : FacturaRapida(), 18);
}

INSTANTIATE_TEST_SUITE_P(Casos, FacturaEmpezada,
                         ::testing::Values(CasoFacturaEmpezada{"con_oficina_pantalla_rapida", true, false},
                                           CasoFacturaEmpezada{"con_oficina_pantalla_full", true, true},
                                           CasoFacturaEmpezada{"sin_oficina_pantalla_rapida", false, false},
                                           CasoFacturaEmpezada{"sin_oficina_pantalla_full", false, true}),
                         prueba::PorNombre);

// ---- A start whose catch-up fails.

// Refuses every insert into the desk's Operacion (the catch-up's placeholders)
// while it is set, as the database refuses a statement it does not authorise.
struct InsercionNegada {
    int nNegadas = 0;

    static int Autorizar(void* datos, int accion, const char* tabla, const char*, const char*, const char*)
    {
        if (accion != SQLITE_INSERT || !tabla || qstricmp(tabla, "Operacion") != 0)
            return SQLITE_OK;
        ++static_cast<InsercionNegada*>(datos)->nNegadas;
        return SQLITE_DENY;
    }
};

sqlite3* ManejadorLocal()
{
    const QVariant manejador = CnnLocal().Bd().driver()->handle();
    return *static_cast<sqlite3* const*>(manejador.data());
}

struct CasoPuestaAlDiaFallida {
    std::string nombre;
    bool bOficina;   // the starts meet the back office
    bool bReinicio;  // the next factura is sold after another start (else in the same run)
};

class PuestaAlDiaFallida : public FacturaEmpezadaBase, public ::testing::WithParamInterface<CasoPuestaAlDiaFallida> {
protected:
    // A start as the program makes it: the catch-up, then the tickets owed.
    void Iniciar()
    {
        RecuperarNumeracionAlIniciar();
        EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    }
};

TEST_P(PuestaAlDiaFallida, LaFacturaEnPapelNoSeImprimeOtraVez)
{
    const CasoPuestaAlDiaFallida& caso = GetParam();
    ASSERT_NO_FATAL_FAILURE(FacturaEnPapelYCopiaRepuesta());
    DetenerServidores();
    if (!caso.bOficina)
        Estado().psCnnLogistica = prueba::CadenaServidorCaido();

    // The first start: its catch-up's placeholders refused.
    InsercionNegada negada;
    sqlite3_set_authorizer(ManejadorLocal(), &InsercionNegada::Autorizar, &negada);
    prueba::Dialogos().Limpiar();
    Iniciar();
    sqlite3_set_authorizer(ManejadorLocal(), nullptr, nullptr);
    ASSERT_GT(negada.nNegadas, 0) << "the catch-up wrote nothing";
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeNumeracionImpresaPendiente});
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("not authorized"))) << "the database's words in the day's log";
    EXPECT_TRUE(NumeracionImpresaPendiente());

    if (caso.bReinicio)
        Iniciar();
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(FacturaRapida(), 18);
    EXPECT_FALSE(NumeracionImpresaPendiente());
    // And at a later start (the mark of 005-000017 gone once a catch-up moved
    // past it), the factura after it, on the other screen too.
    Iniciar();
    EXPECT_EQ(FacturaFull(), 19);
}

INSTANTIATE_TEST_SUITE_P(Casos, PuestaAlDiaFallida,
                         ::testing::Values(CasoPuestaAlDiaFallida{"sin_oficina_al_reiniciar", false, true},
                                           CasoPuestaAlDiaFallida{"con_oficina_al_reiniciar", true, true},
                                           CasoPuestaAlDiaFallida{"sin_oficina_en_la_misma_corrida", false, false}),
                         prueba::PorNombre);

} // namespace
