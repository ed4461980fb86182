// The catch-up of document numbers at start-up: the numbering of each series of
// the desk rises to the back office's highest number, with a placeholder row
// (of kind 0, closed and sent: never counted nor uploaded).
#include <gtest/gtest.h>

#include "core/numeracion_documentos.h"
#include "core/trabajos_pendientes.h"
#include "support/nombre_caso.h"
#include "sync/numeracion.h"
#include "sync/sincro_prueba.h"

using namespace teskpos;

namespace {

class Numeracion : public prueba::SincroPg {
protected:
    void Servidor(const QString& caja, const QString& serie, qint64 numero, qint64 codigo,
                  const QString& tipo = QStringLiteral("02"))
    {
        Pg(QStringLiteral("INSERT INTO Operacion (cCajaCodi, cOperID, cOperCode, dOperFech, cDocTipo, cDocSerie, cDocCodigo)"
                          " VALUES ('%1', (SELECT COALESCE(MAX(cOperID), 0) + 1 FROM Operacion WHERE cCajaCodi = '%1'), %4, now(),"
                          " '%5', '%2', %3)")
               .arg(caja, serie)
               .arg(numero)
               .arg(codigo)
               .arg(tipo));
    }
    void ServidorParalela(const QString& serie, qint64 numero)
    {
        Pg(QStringLiteral("INSERT INTO OperacionParalela (cCajaCodi, cOperCode, cOperTipo, dOperFech, cDocTipo, cDocSerie,"
                          " cDocCodigo) VALUES ('001', 1, 20, now(), '10', '%1', %2)")
               .arg(serie)
               .arg(numero));
    }
    void Contador(const QString& tipo, const QString& serie, const QVariant& numero)
    {
        Local(QStringLiteral("INSERT INTO Config_Documento (cTipoDoc, cSerieDoc, nDocCodigo, cOperCode) VALUES (?, ?, ?, 0)"),
              {tipo, serie, numero});
    }
    QString Contadores()
    {
        return LocalValor(QStringLiteral("SELECT group_concat(fila, ' ') FROM (SELECT cTipoDoc || ':' || cSerieDoc || ':' ||"
                                         " COALESCE(nDocCodigo, 'nulo') || ':' || cOperCode AS fila FROM Config_Documento ORDER BY 1)"));
    }
    QString Marcadores()
    {
        return LocalValor(QStringLiteral("SELECT group_concat(fila, ' ') FROM (SELECT cOperCode || ':' || cDocTipo || ':' || cDocSerie"
                                         " || ':' || cDocCodigo || ':' || cUserDesc || ':' || cOperFlagAbierto || ':' ||"
                                         " cFlagSincronizacion || ':' || cCajaCodi || ':' || cAlmaCode || ':' || cOperTipo AS fila"
                                         " FROM Operacion ORDER BY cOperID)"));
    }
};

struct CasoSerie {
    const char* nombre;
    qint64 servidor;
    QVariant local; // Null: no number; invalid: no numbering row
    bool alcanza;
};

class SerieDeLaCaja : public Numeracion, public ::testing::WithParamInterface<CasoSerie> {};

TEST_P(SerieDeLaCaja, SubeSoloCuandoElServidorVaDelante)
{
    const CasoSerie& c = GetParam();
    Servidor(QStringLiteral("001"), QStringLiteral("B01"), 7, 3);
    Servidor(QStringLiteral("001"), QStringLiteral("B01"), c.servidor, 40);
    // Another desk's higher numbers in a series this desk does not number do not
    // count (one it shares is followed: below).
    Servidor(QStringLiteral("002"), QStringLiteral("B02"), 5000, 900);
    if (c.local.isValid())
        Contador(QStringLiteral("02"), QStringLiteral("B01"), c.local);
    RecuperarNumeracionOperacion();
    if (c.alcanza) {
        // The numbering row follows; without one, it is made where the series goes
        // on (its first document then follows the back office's as any other).
        EXPECT_EQ(Contadores(), QStringLiteral("02:B01:%1:40").arg(c.servidor)) << c.nombre;
        EXPECT_EQ(Marcadores(), QStringLiteral("40:02:B01:%1:admin:0:1:001:01:0").arg(c.servidor)) << c.nombre;
    } else {
        EXPECT_TRUE(Marcadores().isEmpty()) << c.nombre;
    }
    // A second start-up finds nothing more to do.
    RecuperarNumeracionOperacion();
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion")), c.alcanza ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SerieDeLaCaja,
    ::testing::Values(CasoSerie{"behind", 125, 120, true}, CasoSerie{"equal", 125, 125, false},
                      CasoSerie{"ahead", 125, 130, false}, CasoSerie{"by value, not by text", 1000, 999, true},
                      // A database made anew for a desk the back office knows: its
                      // numbers there are the desk's, not to be issued again.
                      CasoSerie{"local 0", 125, 0, true}, CasoSerie{"local null", 125, QVariant(QMetaType(QMetaType::Int)), true},
                      CasoSerie{"no numbering row", 125, QVariant(), true}),
    prueba::PorNombre);

TEST_F(Numeracion, DosSeriesAtrasadasYUnaEnBlanco)
{
    Servidor(QStringLiteral("001"), QStringLiteral("B01"), 125, 40);
    Servidor(QStringLiteral("001"), QStringLiteral("F01"), 31, 41, QStringLiteral("01"));
    Servidor(QStringLiteral("001"), QStringLiteral("  "), 900, 42);
    Contador(QStringLiteral("01"), QStringLiteral("F01"), 30);
    Contador(QStringLiteral("02"), QStringLiteral("B01"), 120);
    RecuperarNumeracionOperacion();
    EXPECT_EQ(Contadores(), QStringLiteral("01:F01:31:41 02:B01:125:40"));
    EXPECT_EQ(Marcadores(), QStringLiteral("41:01:F01:31:admin:0:1:001:01:0 40:02:B01:125:admin:0:1:001:01:0"));
    // A second start-up finds nothing more to do.
    RecuperarNumeracionOperacion();
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("2"));
}

TEST_F(Numeracion, SerieDeOperacionesParalelas)
{
    ServidorParalela(QStringLiteral("OC1"), 15);
    Contador(QStringLiteral("10"), QStringLiteral("OC1"), 12);
    // With no parallel operation at home the placeholder is the first one.
    RecuperarNumeracionParalela();
    EXPECT_EQ(Contadores(), QStringLiteral("10:OC1:15:1"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cOperCode || ':' || cOperTipo || ':' || cEstado || ':' || cTurnoCodi || ':' ||"
                                        " cUserDesc || ':' || cDocTipo || ':' || cDocSerie || ':' || cDocCodigo FROM OperacionParalela")),
              QStringLiteral("1:0:0:01:ADMIN:10:OC1:15"));
    carpeta.Ejecutar(QStringLiteral("UPDATE Config_Documento SET nDocCodigo = 12"));
    RecuperarNumeracionParalela();
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(cOperCode, ' ') FROM OperacionParalela")), QStringLiteral("1 2"));
}

// Another desk that printed facturas or boletas in a series this desk numbers its
// own in (the two share it) and sent them: the desk's counter goes above them, once,
// and the supervisor is told; its series the desk does not number are no concern.
TEST_F(Numeracion, LaSerieQueOtraCajaTambienUsa)
{
    Contador(QStringLiteral("02"), QStringLiteral("B01"), 120);
    Servidor(QStringLiteral("002"), QStringLiteral("B01"), 130, 77);
    Servidor(QStringLiteral("002"), QStringLiteral("F02"), 40, 78, QStringLiteral("01"));
    Servidor(QStringLiteral("001"), QStringLiteral("B01"), 118, 12);
    ASSERT_TRUE(RecuperarNumeracionOperacion());
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT cTipoDoc || ':' || cSerieDoc || ':' || nDocCodigo FROM Config_Documento")),
              QStringLiteral("02:B01:130"));
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion WHERE cOperTipo = 0 AND cDocCodigo = 130")),
              QStringLiteral("1"));
    const QString aviso = MensajeSerieDeOtraCaja(QStringLiteral("02"), QStringLiteral("B01"), QStringLiteral("002"), 130);
    EXPECT_EQ(aviso, QStringLiteral("La caja 002 emitió boletas en la serie B01 de esta caja, hasta el 000130: la numeración"
                                    " de esta caja siguió desde ahí. Cada caja debe tener sus propias series."));
    EXPECT_EQ(AvisosTrabajos(), QStringList{aviso});
    // Once.
    ASSERT_TRUE(RecuperarNumeracionOperacion());
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("1"));
    EXPECT_EQ(AvisosTrabajos(), QStringList{aviso});
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// Two other desks in the series: the one that printed the highest number is named;
// a kind whose numbers the desk is already above is not mentioned.
TEST_F(Numeracion, SeNombraLaCajaDelNumeroMasAlto)
{
    Contador(QStringLiteral("01"), QStringLiteral("B01"), 115);
    Contador(QStringLiteral("02"), QStringLiteral("B01"), 120);
    Servidor(QStringLiteral("002"), QStringLiteral("B01"), 130, 77);
    Servidor(QStringLiteral("003"), QStringLiteral("B01"), 140, 90);
    Servidor(QStringLiteral("004"), QStringLiteral("B01"), 135, 91);
    Servidor(QStringLiteral("002"), QStringLiteral("B01"), 110, 78, QStringLiteral("01"));
    ASSERT_TRUE(RecuperarNumeracionOperacion());
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(f, ' ') FROM (SELECT cTipoDoc || ':' || cSerieDoc || ':' ||"
                                        " nDocCodigo AS f FROM Config_Documento ORDER BY 1)")),
              QStringLiteral("01:B01:115 02:B01:140"));
    EXPECT_EQ(AvisosTrabajos(),
              QStringList{MensajeSerieDeOtraCaja(QStringLiteral("02"), QStringLiteral("B01"), QStringLiteral("003"), 140)});
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// Another desk's facturas in the series of the desk's quick counter, the desk with
// no factura counter yet: the quick counter is above them, but the full screen's
// first factura would start at 1. Its factura counter is made above them, once, and
// the supervisor told.
TEST_F(Numeracion, FacturasDeOtraCajaSinContadorDeFacturas)
{
    Contador(QStringLiteral("02"), QStringLiteral("B01"), 120);
    Servidor(QStringLiteral("002"), QStringLiteral("B01"), 110, 78, QStringLiteral("01"));
    ASSERT_TRUE(RecuperarNumeracionOperacion());
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(f, ' ') FROM (SELECT cTipoDoc || ':' || cSerieDoc || ':' ||"
                                        " nDocCodigo AS f FROM Config_Documento ORDER BY 1)")),
              QStringLiteral("01:B01:110 02:B01:120"));
    const QStringList avisos{MensajeSerieDeOtraCaja(QStringLiteral("01"), QStringLiteral("B01"), QStringLiteral("002"), 110)};
    EXPECT_EQ(AvisosTrabajos(), avisos);
    ASSERT_TRUE(RecuperarNumeracionOperacion());
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion")), QStringLiteral("1"));
    EXPECT_EQ(AvisosTrabajos(), avisos);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// The desk's advance documents (FADE, BADE) are on the back office as they are
// recorded, in the series of its facturas and boletas, before any closing sends a
// sale: a file put back that lost them follows them, by value, without a notice
// (they are the desk's own); below the counter, or in a series the desk does not
// number, they move nothing.
struct CasoVenta01 {
    const char* nombre;
    std::vector<const char*> locales; // the desk's counters, kind:series:number
    const char* tipo;
    const char* serie;
    std::vector<const char*> numeros; // the desk's documents of the kind there, as venta01 keeps them
    const char* contadores;           // after the catch-up
};

class AnticiposDeLaCaja : public Numeracion, public ::testing::WithParamInterface<CasoVenta01> {};

TEST_P(AnticiposDeLaCaja, LaNumeracionLosSigue)
{
    const CasoVenta01& c = GetParam();
    for (const char* contador : c.locales) {
        const QStringList f = QString::fromLatin1(contador).split(QLatin1Char(':'));
        Contador(f[0], f[1], f[2].toLongLong());
    }
    int id = 500;
    for (const char* numero : c.numeros)
        Pg(QStringLiteral("INSERT INTO venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja) VALUES (%1, '%2', '%3', '%4', '001')")
               .arg(++id)
               .arg(QString::fromLatin1(c.tipo), QString::fromLatin1(c.serie), QString::fromLatin1(numero)));
    ASSERT_TRUE(RecuperarNumeracionOperacion()) << c.nombre;
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT group_concat(f, ' ') FROM (SELECT cTipoDoc || ':' || cSerieDoc || ':' ||"
                                        " nDocCodigo AS f FROM Config_Documento ORDER BY 1)")),
              QString::fromLatin1(c.contadores))
        << c.nombre;
    const QString marcadores = LocalValor(QStringLiteral("SELECT count(*) FROM Operacion"));
    ASSERT_TRUE(RecuperarNumeracionOperacion()) << c.nombre;
    EXPECT_EQ(LocalValor(QStringLiteral("SELECT count(*) FROM Operacion")), marcadores) << c.nombre << ": once";
    EXPECT_TRUE(AvisosTrabajos().isEmpty()) << c.nombre;
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << c.nombre;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AnticiposDeLaCaja,
    ::testing::Values(CasoVenta01{"above the counter", {"02:B01:120"}, "02", "B01", {"99", "0000125", "124"}, "02:B01:125"},
                      CasoVenta01{"below the counter", {"02:B01:120"}, "02", "B01", {"118", "120"}, "02:B01:120"},
                      CasoVenta01{"a series the desk does not number", {"02:B01:120"}, "02", "B07", {"400"}, "02:B01:120"},
                      // The quick counter numbers the series' quick facturas too; the
                      // full screen's and the FADE's come from a factura counter that
                      // would otherwise start at 1.
                      CasoVenta01{"a FADE in the quick counter's series", {"02:B01:120"}, "01", "B01", {"0000125"},
                                  "01:B01:125 02:B01:125"},
                      CasoVenta01{"a FADE below the quick counter", {"02:B01:120"}, "01", "B01", {"7"}, "01:B01:7 02:B01:120"},
                      CasoVenta01{"a FADE beside a factura counter", {"01:B01:30", "02:B01:120"}, "01", "B01", {"31"},
                                  "01:B01:31 02:B01:120"},
                      // A file that has recorded no sale yet (a copy of before its first)
                      // numbers where its first documents would go: the desk's own series.
                      CasoVenta01{"a FADE on a file with no sale yet", {}, "01", "001", {"000002"}, "01:001:2"},
                      CasoVenta01{"a BADE on a file with no sale yet", {}, "02", "001", {"3"}, "02:001:3"},
                      CasoVenta01{"a BADE of another series on a file with no sale yet", {}, "02", "B07", {"3"}, ""}),
    prueba::PorNombre);

TEST_F(Numeracion, SinServidorNadaNiMensaje)
{
    Contador(QStringLiteral("02"), QStringLiteral("B01"), 120);
    Estado().psCnnLogistica = prueba::CadenaServidorCaido();
    RecuperarNumeracionOperacion();
    RecuperarNumeracionParalela();
    EXPECT_EQ(Contadores(), QStringLiteral("02:B01:120:0"));
    EXPECT_TRUE(Marcadores().isEmpty());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

} // namespace
