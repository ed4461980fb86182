// A desk's database file made before the loyalty points kept the balance their
// ticket printed, and before the state changes of uploaded parallel operations
// were owed to the back office: start-up brings it up to date (and doing it again
// changes nothing).
#include <gtest/gtest.h>

#include "core/arranque.h"
#include "core/puntos.h"
#include "support/carpeta_prueba.h"

using namespace teskpos;

namespace {

TEST(EsquemaLocalAnterior, ElArranqueLoPoneAlDia)
{
    prueba::CarpetaPrograma carpeta;
    for (const char* sql : {"DROP TRIGGER tgEstadoParalelaPendiente", "DROP TABLE EstadoParalelaPendiente",
                            "DROP INDEX ixAcumulacion_Punto_Documento", "ALTER TABLE Acumulacion_Punto DROP COLUMN nSaldoTicket"})
        carpeta.Ejecutar(QString::fromLatin1(sql));
    ASSERT_TRUE(ActualizarEsquemaLocal());
    ASSERT_TRUE(ActualizarEsquemaLocal());

    // The points a ticket printed are kept with the sale's queued points.
    ASSERT_TRUE(EncolarAcumulacionVenta({QStringLiteral("00012345"), 1, 69.90, 6, QStringLiteral("cajero01"),
                                         QStringLiteral("2024-12-05 18:40:00"), QStringLiteral("02"), QStringLiteral("005"),
                                         58, 106}));
    const std::optional<PuntosImpresos> p =
        PuntosImpresosDocumento(QStringLiteral("00012345"), QStringLiteral("02"), QStringLiteral("005"), 58);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->nPuntos, 6);
    EXPECT_EQ(p->nSaldo, 106);
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'ixAcumulacion_Punto_Documento'")),
              QStringLiteral("1"));

    // A change of state of an uploaded operation is owed; one of an operation not
    // uploaded yet is not (it goes up as it stands).
    carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cFlagSincronizacion)"
                                    " VALUES (1, 21, '1', '1'), (2, 21, '1', '0')"));
    carpeta.Ejecutar(QStringLiteral("UPDATE OperacionParalela SET cEstado = '2', cOperCodeRela = 40"));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(cOperCode || ':' || cEstado || ':' || cOperCodeRela, ' ')"
                                           " FROM EstadoParalelaPendiente")),
              QStringLiteral("1:2:40"));
}

} // namespace
