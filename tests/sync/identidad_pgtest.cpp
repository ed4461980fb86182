// Nothing the desk records is lost on the way to the back office: a desk database
// put back from a copy or made anew for a desk the back office knows goes on
// selling and every new line reaches the back office once, with numbers of its
// own; a line under an id the back office holds for another line is reported and
// never marked; a void's mirror rows go up with the voided document; a day sent
// again while open and then voided is brought up to date by the closing.
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/servidores.h"
#include "core/conciliacion.h"
#include "core/marcas_caja.h"
#include "core/trabajos_pendientes.h"
#include "support/cierre_dia_prueba.h"
#include "support/log_prueba.h"
#include "support/principal_prueba.h"
#include "sync/caja_prueba.h"
#include "sync/identidad.h"
#include "sync/reenvio.h"
#include "sync/subida.h"

using namespace teskpos;

namespace {

using prueba::LineaVendida;

class Identidad : public prueba::CajaSincro {
protected:
    // The messages the synchronisation would show (a run with errors, a busy
    // desk); the recordings' own messages are not its business.
    QStringList MensajesSincronizacion() const
    {
        QStringList m;
        for (const QString& texto : prueba::Dialogos().Mensajes())
            if (texto.contains(QStringLiteral("sincroniz"), Qt::CaseInsensitive) || texto.startsWith(QStringLiteral("No se pudo")))
                m << texto;
        return m;
    }
    // The documents the desk's lines carry on the back office, each once.
    int DocumentosServidor()
    {
        return PgCuenta(QStringLiteral("SELECT count(DISTINCT (cDocSerie, cDocCodigo)) FROM Operacion WHERE cCajaCodi = '05'"));
    }
};

struct CasoCopia {
    const char* nombre;
    bool bBaseNueva; // the copy is the database as the desk was installed
};

class BaseRepuesta : public Identidad, public ::testing::WithParamInterface<CasoCopia> {};

// A desk database put back from a copy (or made anew) while the back office
// holds what the desk sold since: start-up catches the desk up, and what it sells
// then goes up whole, under ids and numbers the back office has not seen.
TEST_P(BaseRepuesta, LoNuevoSubeEnteroConIdentidadesYNumerosPropios)
{
    const CasoCopia& c = GetParam();
    QString copia;
    if (c.bBaseNueva)
        copia = CopiarBase(QStringLiteral("instalada.db"));
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    if (!c.bBaseNueva)
        copia = CopiarBase(QStringLiteral("copia.db"));
    Vender({LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 50.5), LineaVendida(13, QStringLiteral("GASEOSA"), 3, 3.75)});
    Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 1, 3.75)});
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    const QStringList antes = LineasServidor();
    ASSERT_EQ(antes.size(), 4);
    ASSERT_EQ(DocumentosServidor(), 3);

    RestaurarBase(copia);
    // What start-up does while the back office answers.
    RecuperarNumeracionAlIniciar();
    AbrirSiCerrada();
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 1, 20.5), LineaVendida(9, QStringLiteral("ALMUERZO"), 2, 50.5)});
    Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 4, 3.742)});
    prueba::Dialogos().Limpiar();
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    EXPECT_TRUE(MensajesSincronizacion().isEmpty()) << MensajesSincronizacion().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ultima.sEtiqueta.endsWith(QStringLiteral("Hubieron 0 errores."))) << ultima.sEtiqueta.toStdString();

    // What the back office had stands; the three new lines came on top, each once,
    // as the desk holds them; no line is marked without its line there.
    const QStringList despues = LineasServidor();
    ASSERT_EQ(despues.size(), 7);
    EXPECT_EQ(despues.mid(0, 4), antes);
    for (const QString& linea : LineasLocales())
        EXPECT_TRUE(despues.contains(linea)) << linea.toStdString();
    EXPECT_EQ(SinEnviar(), QStringLiteral("0"));
    // Five tickets, five documents: no number issued twice.
    EXPECT_EQ(DocumentosServidor(), 5);
    // Every closing's snapshot under a number of its own, each flagged at home.
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(DISTINCT IdZ) FROM CabeceraZ WHERE Caja = '05'")), 3);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE bFlagSincro = 0")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Casos, BaseRepuesta,
                         ::testing::Values(CasoCopia{"copia restaurada", false}, CasoCopia{"base nueva", true}),
                         [](const auto& info) { return info.param.bBaseNueva ? std::string("BaseNueva") : std::string("Copia"); });

// A desk put back from a copy that sells before it meets the back office hands
// out an id the back office holds for another line. When it reaches the back
// office (here at its closing's synchronisation) the line is numbered again after
// everything the back office holds, and goes up once with its closing, under a Z
// of its own; the back office's line is left alone and nothing is reported as
// failed.
TEST_F(Identidad, UnaLineaBajoElIdDeOtraSeRenumeraYSubeUnaVez)
{
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    CerrarCaja();
    const QString copia = CopiarBase(QStringLiteral("copia.db"));
    Vender({LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 50.5)});
    CerrarCaja();
    const QStringList antes = LineasServidor();
    ASSERT_EQ(antes.size(), 2);

    RestaurarBase(copia);
    Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 3, 3.75)});
    const QString id = carpeta.Valor(QStringLiteral("SELECT MAX(cOperID) FROM Operacion WHERE cProdCode = 13"));
    ASSERT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '05' AND cOperIdLocal = ") + id), 1);
    prueba::Dialogos().Limpiar();
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    EXPECT_TRUE(MensajesSincronizacion().isEmpty()) << MensajesSincronizacion().join(QLatin1Char('\n')).toStdString();

    const QString nuevo = carpeta.Valor(QStringLiteral("SELECT cOperID FROM Operacion WHERE cProdCode = 13"));
    EXPECT_GT(nuevo.toLongLong(), PgValor(QStringLiteral("SELECT MAX(cOperIdLocal) FROM Operacion WHERE cOperIdLocal <> ") + nuevo)
                                      .toLongLong());
    const QStringList despues = LineasServidor();
    ASSERT_EQ(despues.size(), 3) << despues.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(despues.mid(0, 2), antes);
    EXPECT_TRUE(despues[2].startsWith(nuevo + QLatin1Char(':'))) << despues[2].toStdString();
    EXPECT_EQ(SinEnviar(), QStringLiteral("0"));
    // Three closings, three snapshots on the back office, one after another.
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT IdZ || ':' || (cOperIdIni >= lag(cOperIdFin, 1, 0) OVER (ORDER BY IdZ))"
                                     " FROM CabeceraZ WHERE Caja = '05' ORDER BY IdZ")),
              (QStringList{QStringLiteral("1:true"), QStringLiteral("2:true"), QStringLiteral("3:true")}));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE bFlagSincro = 0")), QStringLiteral("0"));
}

// A voided sale goes up with its mirror rows, which carry the voided document.
TEST_F(Identidad, LasFilasEspejoDeUnaAnulacionSubenConElDocumentoAnulado)
{
    const qint64 venta =
        Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5), LineaVendida(13, QStringLiteral("GASEOSA"), 1, 3.75)});
    Vender({LineaVendida(9, QStringLiteral("ALMUERZO"), 1, 50.5)});
    ASSERT_EQ(Anular(venta).resultado, ResultadoAnulacion::Anulada);
    prueba::Dialogos().Limpiar();
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    EXPECT_TRUE(MensajesSincronizacion().isEmpty()) << MensajesSincronizacion().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SinEnviar(), QStringLiteral("0"));
    EXPECT_EQ(LineasServidor(), LineasLocales());
    // The two mirror rows: minus the quantities, the voided sale's document.
    const QString documento = carpeta.Valor(
        QStringLiteral("SELECT cDocTipo || ':' || cDocSerie || ':' || cDocCodigo FROM Operacion WHERE cOperCode = %1 LIMIT 1")
            .arg(venta));
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cDocTipo || ':' || cDocSerie || ':' || cDocCodigo || ' ' || nProdCant::float8 || ' '"
                                     " || cOperCodeAnula FROM Operacion WHERE cCajaCodi = '05' AND cOperCodeAnula <> 0"
                                     " ORDER BY cOperIdLocal")),
              (QStringList{documento + QStringLiteral(" -2 %1").arg(venta), documento + QStringLiteral(" -1 %1").arg(venta)}));
    // The day's movements count only the sale that stands.
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cCodArtic || ':' || nCantidad::float8 FROM MovimientoVenta WHERE cCajaCodi = '05'")),
              QStringList{QStringLiteral("000009:1")});
}

// A day sent again while still open and then changed (a sale voided) is not left
// different on the back office: the closing's upload brings the lines that went
// up open to their state at home, and the day's movements follow.
TEST_F(Identidad, UnDiaReenviadoAbiertoYLuegoAnuladoQuedaAlDiaTrasElCierre)
{
    const qint64 anulada = Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 3, 3.75)});
    ASSERT_TRUE(ReenviarDia(QDate::currentDate(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    ASSERT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '05' AND cOperFlagAbierto = 1")), 2);
    ASSERT_EQ(Anular(anulada).resultado, ResultadoAnulacion::Anulada);
    prueba::Dialogos().Limpiar();
    CerrarCaja();
    ASSERT_TRUE(ultima.bTerminada) << ultima.sMotivo.toStdString();
    EXPECT_TRUE(MensajesSincronizacion().isEmpty()) << MensajesSincronizacion().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LineasServidor(), LineasLocales());
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '05' AND cOperFlagAbierto = 1")), 0);
    EXPECT_EQ(PgFilas(QStringLiteral("SELECT cCodArtic || ':' || nCantidad::float8 FROM MovimientoVenta WHERE cCajaCodi = '05'")),
              QStringList{QStringLiteral("000013:3")});
}

// ---- The reconciliation is the program's own housekeeping.

class PuestaAlDia : public Identidad {
protected:
    // A back office the reconciliation cannot catch the desk's series up with (it
    // answers, and the statement fails): the rest of the desk's work goes on.
    void RomperSeries() { Pg(QStringLiteral("ALTER TABLE OperacionParalela RENAME COLUMN cDocSerie TO cDocSerieRota")); }
    void RepararSeries() { Pg(QStringLiteral("ALTER TABLE OperacionParalela RENAME COLUMN cDocSerieRota TO cDocSerie")); }
    // A new run of the program, which has not reconciled in it yet.
    static void SinConciliar()
    {
        MarcarIdentidadConciliada(false);
        AnotarFalloConciliacion({});
    }
    // The notices for the supervisor that say `parte` (the reconciliation's own,
    // and those kept with the work owed).
    int Avisos(const QString& parte) const
    {
        return static_cast<int>(AvisosCaja().filter(parte).size())
               + carpeta.Valor(QStringLiteral("SELECT count(*) FROM AvisoTrabajo WHERE sTexto LIKE '%%1%'").arg(parte)).toInt();
    }
    static void SinSentencias()
    {
        for (const QString& m : prueba::Dialogos().Textos())
            EXPECT_FALSE(m.contains(QStringLiteral("SELECT"), Qt::CaseInsensitive)) << m.toStdString();
    }
};

// A reconciliation that fails inside a sale shows nothing: the sale is recorded
// as any other, the failure goes to the day's log and to one notice for the
// supervisor, and the desk stays unreconciled until it is done.
TEST_F(PuestaAlDia, UnFalloNoSeMuestraYSeIntentaDeNuevo)
{
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    SinConciliar();
    RomperSeries();
    prueba::Dialogos().Limpiar();
    Vender({LineaVendida(13, QStringLiteral("GASEOSA"), 3, 3.742)});
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    EXPECT_FALSE(IdentidadConciliada()) << "a failed catch-up of the series leaves the desk unreconciled";
    EXPECT_TRUE(UltimoFalloConciliacion().startsWith(QStringLiteral("no se pudo poner al día la numeración de las series")))
        << UltimoFalloConciliacion().toStdString();
    EXPECT_TRUE(prueba::LogDelDia().contains(QStringLiteral("No se pudo poner al día la numeración de la caja con el servidor (")
                                             + UltimoFalloConciliacion() + QStringLiteral("): se intentará de nuevo en cuanto responda.")));
    EXPECT_EQ(Avisos(QStringLiteral("No se pudo poner al día la numeración")), 1);

    // Tried again (past its pause after a failure): the notice is not repeated.
    Estado().pnFalloConciliacionMs = 0;
    EXPECT_FALSE(Conciliar(teskpos::Entrada::Paso));
    EXPECT_EQ(Avisos(QStringLiteral("No se pudo poner al día la numeración")), 1);
    RepararSeries();
    Estado().pnFalloConciliacionMs = 0;
    EXPECT_TRUE(Conciliar(teskpos::Entrada::Paso));
    EXPECT_TRUE(IdentidadConciliada());
    EXPECT_TRUE(UltimoFalloConciliacion().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
    // Done before the supervisor saw the failure: nothing is left to tell.
    EXPECT_EQ(Avisos(QStringLiteral("No se pudo poner al día la numeración")), 0);
}

// The failure reaches the supervisor as what it is (something of the desk's own
// that will be tried again), not among the works owed that were completed, beside
// the notices of those.
TEST_F(PuestaAlDia, ElFalloSeAvisaComoAvisoDeLaCaja)
{
    SinConciliar();
    RomperSeries();
    ASSERT_TRUE(RegistrarAvisoTrabajo(QStringLiteral("El pago PA1-000012 quedó registrado en la oficina central como el PA1-000013.")));
    EsperarServidores(); // the back office is known to answer
    EXPECT_FALSE(Conciliar(teskpos::Entrada::Paso));
    ASSERT_FALSE(UltimoFalloConciliacion().isEmpty()) << prueba::LogDelDia().toStdString();
    const QString fallo = QStringLiteral("No se pudo poner al día la numeración de la caja con el servidor (") + UltimoFalloConciliacion()
                          + QStringLiteral("): se intentará de nuevo en cuanto responda.");
    prueba::Dialogos().Limpiar();
    MostrarAvisosTrabajos();
    EXPECT_EQ(prueba::Dialogos().Mensajes(),
              QStringList{kMensajeAvisosTrabajos
                          + QStringLiteral("\n- El pago PA1-000012 quedó registrado en la oficina central como el PA1-000013.\n\n")
                          + kMensajeAvisosCaja + QStringLiteral("\n- ") + fallo});
    // Shown once.
    prueba::Dialogos().Limpiar();
    MostrarAvisosTrabajos();
    EXPECT_TRUE(prueba::Dialogos().Mensajes().isEmpty());
}

// A synchronisation whose reconciliation failed sends nothing of the desk's (it
// would go up under numbers the back office may hold for other rows): it says so
// in its window and ends as a run that did not finish, its reason the desk's
// numbering (no statement); the closing then shows that after its own end. The
// next run sends it.
TEST_F(PuestaAlDia, SinConciliarLaSincronizacionNoSubeNada)
{
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    SinConciliar();
    RomperSeries();
    prueba::Dialogos().Limpiar();
    CerrarCaja();
    ASSERT_FALSE(ultima.bTerminada);
    EXPECT_EQ(ultima.sMotivo, sincro::kLineaSinConciliar);
    EXPECT_EQ(ultima.sEtiqueta, QStringLiteral("Hubieron errores en la sincronización"));
    EXPECT_TRUE(ultima.lineas.contains(sincro::kLineaSinConciliar)) << ultima.lineas.join(u'|').toStdString();
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM Operacion WHERE cCajaCodi = '05'")), 0);
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE Caja = '05'")), 0);
    SinSentencias();
    EXPECT_EQ(MensajesSincronizacion(),
              QStringList{QStringLiteral("Hubieron errores en la sincronización.\n") + sincro::kLineaSinConciliar});
    EXPECT_EQ(prueba::Dialogos().Mensajes().filter(QStringLiteral("Se han cerrado todas las operaciones.")).size(), 1);

    RepararSeries();
    Estado().pnFalloConciliacionMs = 0;
    const ResultadoSincronizacion r = Sincronizar(0);
    ASSERT_TRUE(r.bTerminada) << r.sMotivo.toStdString();
    EXPECT_FALSE(r.lineas.contains(sincro::kLineaSinConciliar));
    EXPECT_EQ(LineasServidor(), LineasLocales());
    EXPECT_EQ(PgCuenta(QStringLiteral("SELECT count(*) FROM CabeceraZ WHERE Caja = '05'")), 1);
}

// A closing that waits for the back office says the true reason, whatever keeps
// it waiting (the journal of closings names a closing the file lacks, is damaged,
// or holds another desk's closings only beside a copy put back): the back office
// answered, and the desk could not be caught up with it.
enum class Diario { ConCierreQueFalta, Danado, DeOtraCaja };

struct CasoEspera {
    const char* nombre;
    Diario diario;
};

class CierreQueEspera : public PuestaAlDia, public ::testing::WithParamInterface<CasoEspera> {
protected:
    static void EscribirDiario(const QByteArray& contenido)
    {
        QFile f(RutaDiarioCierres());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }
};

TEST_P(CierreQueEspera, DiceElMotivoVerdadero)
{
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    SinConciliar();
    // The back office answers, and the reconciliation cannot read what it holds.
    Pg(QStringLiteral("ALTER TABLE CabeceraZ RENAME COLUMN cOperIdPFin TO cOperIdPFinRota"));
    switch (GetParam().diario) {
    case Diario::ConCierreQueFalta: AnotarZ1Impreso(4, 4, 350.00, 40, 55, 4, 4); break;
    case Diario::Danado: EscribirDiario(QByteArray(64, '\0')); break;
    case Diario::DeOtraCaja:
        EscribirDiario("Z1\t1\t1\t150.00\t0\t30\t0\t2\t07\n");
        ASSERT_TRUE(NotarCopiaRepuesta(CnnLocal()));
        break;
    }
    Cierre().PuedeCerrar = {};
    RegistrarConciliacionIdentidad();
    EsperarServidores(); // the back office is known to answer
    prueba::PrincipalPrueba principal;
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(EjecutarCierre(principal), 0);
    const QString fallo = UltimoFalloConciliacion();
    ASSERT_FALSE(fallo.isEmpty()) << prueba::LogDelDia().toStdString();
    ASSERT_EQ(prueba::Dialogos().Mensajes().size(), 1) << prueba::Dialogos().Textos().join(u'|').toStdString();
    const QString mensaje = prueba::Dialogos().Mensajes()[0];
    EXPECT_TRUE(mensaje.endsWith(
        QStringLiteral(" Para no contar de nuevo un día ya cerrado, el cierre de caja continuará cuando la caja se ponga al día con"
                       " el servidor central, que respondió pero no la pudo poner al día (")
        + fallo + QStringLiteral(").")))
        << mensaje.toStdString();
    switch (GetParam().diario) {
    case Diario::ConCierreQueFalta: {
        QString detalle;
        ASSERT_TRUE(ArchivoAnteriorACierres(&detalle));
        EXPECT_EQ(mensaje, MensajeCierreEnEspera(detalle, fallo));
        break;
    }
    case Diario::Danado:
        EXPECT_EQ(mensaje, MensajeDiarioCierresIlegible(QStringLiteral("dañado: bytes nulos en la línea 1"), fallo));
        break;
    case Diario::DeOtraCaja: EXPECT_EQ(mensaje, MensajeDiarioCierresDeOtraCaja(QStringLiteral("07"), fallo)); break;
    }
    SinSentencias();
}

INSTANTIATE_TEST_SUITE_P(Registros, CierreQueEspera,
                         ::testing::Values(CasoEspera{"ConCierreQueFalta", Diario::ConCierreQueFalta},
                                           CasoEspera{"Danado", Diario::Danado},
                                           CasoEspera{"DeOtraCaja", Diario::DeOtraCaja}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// What keeps the reconciliation from finishing reaches the supervisor in the
// program's words, never the database's; the database's error goes to the day's
// log, once: tried again every few seconds, the same failure is only counted, and
// the success that follows says how many tries failed.
struct CasoFallo {
    const char* nombre;
    bool bLocal;           // the desk's file breaks (else the back office)
    const char* romper;
    const char* reparar;
    const char* motivo;    // in the program's words
    const char* detalle;   // the database's own, in the day's log
};

class FalloDePuestaAlDia : public PuestaAlDia, public ::testing::WithParamInterface<CasoFallo> {
protected:
    void Sentencia(const char* sql)
    {
        if (GetParam().bLocal)
            carpeta.Ejecutar(QString::fromUtf8(sql));
        else
            Pg(QString::fromUtf8(sql));
    }
    // A try of the reconciliation as the program makes it (past its pause after a
    // failure).
    static bool Intento()
    {
        Estado().pnFalloConciliacionMs = 0;
        return Conciliar(teskpos::Entrada::Paso);
    }
};

TEST_P(FalloDePuestaAlDia, ElAvisoDiceLasPalabrasDelProgramaYElRegistroElDetalleUnaVez)
{
    const CasoFallo& c = GetParam();
    const QString motivo = QString::fromUtf8(c.motivo);
    const QString detalle = QString::fromUtf8(c.detalle);
    const QString aviso = QStringLiteral("No se pudo poner al día la numeración de la caja con el servidor (") + motivo
                          + QStringLiteral("): se intentará de nuevo en cuanto responda.");
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    SinConciliar();
    Sentencia(c.romper);
    // The back office is known to answer; the tries below are the test's own (the
    // pause after a failure keeps the watcher's out).
    Estado().pnFalloConciliacionMs = QDateTime::currentMSecsSinceEpoch();
    EsperarServidores();
    prueba::Dialogos().Limpiar();
    ASSERT_FALSE(Intento());
    EXPECT_EQ(UltimoFalloConciliacion(), motivo);
    EXPECT_EQ(AvisosCaja().filter(QStringLiteral("No se pudo poner al día")), QStringList{aviso});
    const QString log = prueba::LogDelDia();
    EXPECT_EQ(log.count(aviso), 1) << log.toStdString();
    EXPECT_GE(log.count(detalle), 1) << log.toStdString();

    // Tried again: nothing more is written, nothing is shown.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Intento());
    EXPECT_EQ(prueba::LogDelDia().count(aviso), 1);
    EXPECT_EQ(prueba::LogDelDia().count(detalle), log.count(detalle)) << prueba::LogDelDia().toStdString();
    EXPECT_EQ(AvisosCaja().filter(QStringLiteral("No se pudo poner al día")), QStringList{aviso});
    for (const QString& a : AvisosCaja())
        EXPECT_FALSE(a.contains(detalle) || a.contains(QStringLiteral("ERROR")) || a.contains(QStringLiteral("SELECT")))
            << a.toStdString();
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();

    // Repaired: the success counts the tries that failed.
    Sentencia(c.reparar);
    EXPECT_TRUE(Intento()) << UltimoFalloConciliacion().toStdString();
    EXPECT_EQ(prueba::LogDelDia().count(QStringLiteral("La numeración de la caja se puso al día con el servidor tras 6 intentos"
                                                       " fallidos desde las ")),
              1)
        << prueba::LogDelDia().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fallos, FalloDePuestaAlDia,
    ::testing::Values(
        CasoFallo{"SeriesDelServidor", false, "ALTER TABLE OperacionParalela RENAME COLUMN cDocSerie TO cDocSerieRota",
                  "ALTER TABLE OperacionParalela RENAME COLUMN cDocSerieRota TO cDocSerie",
                  "no se pudo poner al día la numeración de las series de documentos", "does not exist"},
        CasoFallo{"LecturaDelServidor", false, "ALTER TABLE CabeceraZ RENAME COLUMN cOperIdPFin TO cOperIdPFinRota",
                  "ALTER TABLE CabeceraZ RENAME COLUMN cOperIdPFinRota TO cOperIdPFin",
                  "el servidor central no pudo completar una consulta de la puesta al día", "does not exist"},
        CasoFallo{"BaseDeLaCaja", true, "ALTER TABLE Configuracion RENAME COLUMN bAperturaSinConciliar TO bAperturaRota",
                  "ALTER TABLE Configuracion RENAME COLUMN bAperturaRota TO bAperturaSinConciliar",
                  "la base de datos de la caja no pudo completar la puesta al día", "no such column"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A program that ends with the reconciliation still failing says in the day's log
// how many tries failed, and why the last did.
TEST_F(PuestaAlDia, AlTerminarSeCuentanLosIntentosFallidos)
{
    SinConciliar();
    RomperSeries();
    Estado().pnFalloConciliacionMs = QDateTime::currentMSecsSinceEpoch();
    EsperarServidores();
    for (int i = 0; i < 3; ++i) {
        Estado().pnFalloConciliacionMs = 0;
        EXPECT_FALSE(Conciliar(teskpos::Entrada::Paso));
    }
    CerrarRegistroFallosConciliacion();
    EXPECT_EQ(prueba::LogDelDia().count(QStringLiteral("La numeración de la caja terminó sin ponerse al día con el servidor:"
                                                       " 3 intentos fallidos desde las ")),
              1)
        << prueba::LogDelDia().toStdString();
    EXPECT_TRUE(prueba::LogDelDia().contains(
        QStringLiteral(" (el último: no se pudo poner al día la numeración de las series de documentos).")));
}

// Where a reconciliation can start in the background (the back office's watcher
// seeing it answer again; the periodic check of work owed) and where it must not:
// under a closing or a synchronisation at work (they hold the desk's ranges in
// memory and reconcile at their own steps), nor inside a transaction.
enum class Contexto { Libre, EnCierre, EnSincronizacion, EnTransaccion };
enum class Via { RespuestaDelVigia, RevisionPeriodica };

struct CasoEntrada {
    const char* nombre;
    Via entrada;
    Contexto contexto;
    bool bConcilia;
};

class EntradaConciliacion : public PuestaAlDia, public ::testing::WithParamInterface<CasoEntrada> {
protected:
    // The entry, with the desk unreconciled; whether it reconciled.
    static bool Entrar(Via entrada)
    {
        SinConciliar();
        if (entrada == Via::RespuestaDelVigia) {
            DetenerServidores();
            EsperarServidores();
            QCoreApplication::processEvents();
        } else {
            Conciliar(teskpos::Entrada::SegundoPlano);
        }
        const bool conciliada = IdentidadConciliada();
        MarcarIdentidadConciliada(true);
        return conciliada;
    }
};

TEST_P(EntradaConciliacion, SoloFueraDeLoQueTieneLaCajaEnMemoria)
{
    const CasoEntrada& c = GetParam();
    Vender({LineaVendida(7, QStringLiteral("ENT ADULTO"), 2, 20.5)});
    std::optional<bool> concilio;
    switch (c.contexto) {
    case Contexto::Libre:
        concilio = Entrar(c.entrada);
        break;
    case Contexto::EnTransaccion:
        ASSERT_TRUE(CnnLocal().BeginTrans());
        concilio = Entrar(c.entrada);
        CnnLocal().RollbackTrans();
        break;
    case Contexto::EnCierre:
        Cierre().EnviarZ1 = [&](IVentanaPrincipal&) {
            concilio = Entrar(c.entrada);
            return true;
        };
        prueba::IntentarCierre();
        break;
    case Contexto::EnSincronizacion:
        RegistrarEjecutorTrabajo(QStringLiteral("prueba"), Servidor::Logistica, QStringLiteral("prueba"), [&](const TrabajoPendiente&) {
            concilio = Entrar(c.entrada);
            return EjecucionTrabajo{ResultadoTrabajo::Hecho, {}};
        });
        ASSERT_TRUE(RegistrarTrabajoPendiente(QStringLiteral("prueba"), QStringLiteral("1")));
        Sincronizar(0);
        OlvidarEjecutoresTrabajo();
        break;
    }
    ASSERT_TRUE(concilio.has_value()) << "the entry ran";
    EXPECT_EQ(*concilio, c.bConcilia);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EntradaConciliacion,
    ::testing::Values(CasoEntrada{"VigiaLibre", Via::RespuestaDelVigia, Contexto::Libre, true},
                      CasoEntrada{"RevisionLibre", Via::RevisionPeriodica, Contexto::Libre, true},
                      CasoEntrada{"VigiaEnCierre", Via::RespuestaDelVigia, Contexto::EnCierre, false},
                      CasoEntrada{"RevisionEnCierre", Via::RevisionPeriodica, Contexto::EnCierre, false},
                      CasoEntrada{"VigiaEnSincronizacion", Via::RespuestaDelVigia, Contexto::EnSincronizacion, false},
                      CasoEntrada{"RevisionEnSincronizacion", Via::RevisionPeriodica, Contexto::EnSincronizacion, false},
                      CasoEntrada{"VigiaEnTransaccion", Via::RespuestaDelVigia, Contexto::EnTransaccion, false},
                      CasoEntrada{"RevisionEnTransaccion", Via::RevisionPeriodica, Contexto::EnTransaccion, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
