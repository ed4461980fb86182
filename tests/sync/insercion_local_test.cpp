// Rows written straight into the local database (the master downloads): each
// value stored as the data-access layer stores it, and a row the database refuses
// costing only itself.
#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "sync/filas_locales.h"
#include "support/carpeta_prueba.h"

using namespace teskpos;

namespace {

class InsercionLocalPrueba : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;

    void SetUp() override
    {
        carpeta.Ejecutar(QStringLiteral("CREATE TABLE Prueba (k INTEGER PRIMARY KEY, texto TEXT, numero NUMERIC, libre)"));
    }
    // Each stored value with its SQLite type, in key order.
    QString Guardado()
    {
        return carpeta.Valor(QStringLiteral("SELECT group_concat(fila, ' | ') FROM (SELECT k || ':' || typeof(texto) || '=' ||"
                                            " COALESCE(texto, 'NULL') || ',' || typeof(numero) || '=' || COALESCE(numero, 'NULL')"
                                            " || ',' || typeof(libre) || '=' || COALESCE(libre, 'NULL') AS fila FROM Prueba ORDER BY k)"));
    }
};

// Every kind of value the downloads bind: the same row stored through the
// data-access layer and through the direct insertion reads back the same.
TEST_F(InsercionLocalPrueba, CadaValorSeGuardaComoLoGuardaLaCapaDeDatos)
{
    const std::vector<QVariantList> filas{
        {1, QStringLiteral("0012"), QStringLiteral("3.742"), QStringLiteral("Pingüino Ñandú")},
        {2, QStringLiteral("ARTICULO"), 20.5, qint64(9007199254740993LL)},
        {3, QVariant(), QVariant(QMetaType::fromType<double>()), true},
        {6, QString(), QDate(), QDateTime()},
        {4, QString(), 3.742, QDate(2024, 3, 5)},
        {5, QStringLiteral(""), qint64(-7), QDateTime(QDate(2024, 3, 5), QTime(10, 15, 30))},
    };
    for (const QVariantList& fila : filas)
        ASSERT_TRUE(DBAdmin().EjecutarSentencia(CnnLocal(), QStringLiteral("INSERT INTO Prueba VALUES (?, ?, ?, ?)"), fila, false));
    const QString porLaCapa = Guardado();
    carpeta.Ejecutar(QStringLiteral("DELETE FROM Prueba"));

    const std::optional<std::vector<bool>> hechas = sincro::InsertarFilasLocales(
        CnnLocal(), QStringLiteral("INSERT INTO Prueba VALUES (?, ?, ?, ?)"), filas.size(),
        [&](size_t f, QVariantList& valores) { valores = filas[f]; });
    ASSERT_TRUE(hechas.has_value());
    EXPECT_EQ(*hechas, std::vector<bool>(filas.size(), true));
    EXPECT_EQ(Guardado(), porLaCapa);
    EXPECT_TRUE(porLaCapa.contains(QStringLiteral("1:text=0012,real=3.742,text=Pingüino Ñandú"))) << porLaCapa.toStdString();
}

// A row the database refuses (a key taken) is not written and the others are.
TEST_F(InsercionLocalPrueba, UnaFilaRechazadaCuestaSoloEllaMisma)
{
    carpeta.Ejecutar(QStringLiteral("INSERT INTO Prueba VALUES (2, 'YA ESTABA', 1, NULL)"));
    const std::optional<std::vector<bool>> hechas = sincro::InsertarFilasLocales(
        CnnLocal(), QStringLiteral("INSERT INTO Prueba VALUES (?, ?, ?, ?)"), 3,
        [](size_t f, QVariantList& valores) { valores = {qint64(f + 1), QStringLiteral("NUEVA %1").arg(f + 1), 3.75 * (f + 1), QVariant()}; });
    ASSERT_TRUE(hechas.has_value());
    EXPECT_EQ(*hechas, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT group_concat(k || '=' || texto, ' ') FROM (SELECT * FROM Prueba ORDER BY k)")),
              QStringLiteral("1=NUEVA 1 2=YA ESTABA 3=NUEVA 3"));
}

// A statement that cannot be prepared writes nothing and says so.
TEST_F(InsercionLocalPrueba, UnaSentenciaQueNoSePreparaNoEscribeNada)
{
    int pedidas = 0;
    const std::optional<std::vector<bool>> hechas = sincro::InsertarFilasLocales(
        CnnLocal(), QStringLiteral("INSERT INTO NoExiste VALUES (?)"), 2, [&](size_t, QVariantList& valores) {
            ++pedidas;
            valores = {1};
        });
    EXPECT_FALSE(hechas.has_value());
    EXPECT_EQ(pedidas, 0);
}

} // namespace
