// The pieces of an upload that need no server: a line compared with what the
// back office holds under its id, and the rows written out for COPY.
#include <gtest/gtest.h>

#include "sync/copia_pg.h"
#include "sync/envio_lineas.h"
#include "sync/filas_locales.h"
#include "sync/valores.h"

using namespace teskpos;
using namespace teskpos::sincro;

namespace {

// A local line as the upload reads it: 2 x 20.50 of product 7 on boleta B01-58,
// code 10, open, not voided.
FilaOperacion Fila()
{
    FilaOperacion f;
    f[ColumnaLocal::cOperID] = qint64(5);
    f[ColumnaLocal::cOperCode] = qint64(10);
    f[ColumnaLocal::cUserDesc] = QStringLiteral("cajero");
    // The product code is a number here and the zero-padded text 000007 in the row from
    // Servidor(). The unchanged case expects Igual, so the comparison has to see 7 and 000007 as
    // the same product.
    f[ColumnaLocal::cProdCode] = qint64(7);
    f[ColumnaLocal::nProdCant] = 2.0;
    f[ColumnaLocal::nProdPrecUnit] = 20.5;
    f[ColumnaLocal::nDscto] = 0.0;
    f[ColumnaLocal::dOperFech] = QStringLiteral("2024-03-05 10:15:00");
    f[ColumnaLocal::cOperTipo] = qint64(1);
    f[ColumnaLocal::cTurnoCodi] = QStringLiteral("01");
    f[ColumnaLocal::cDocTipo] = QStringLiteral("02");
    f[ColumnaLocal::cDocSerie] = QStringLiteral("B01");
    f[ColumnaLocal::cDocCodigo] = qint64(58);
    f[ColumnaLocal::cOperFlagAnula] = qint64(0);
    f[ColumnaLocal::cOperCodeAnula] = qint64(0);
    f[ColumnaLocal::cOperFlagAbierto] = qint64(0);
    return f;
}

// The same line as the back office returns it.
QVariantMap Servidor()
{
    // Only part of the local row has a counterpart here. Columns such as cOperID, cUserDesc,
    // nDscto and cTurnoCodi are absent, and the unchanged row must still compare as Igual.
    return {{"copercode", 10},
            {"cprodcode", QStringLiteral("000007")},
            {"cdoctipo", QStringLiteral("02")},
            {"cdocserie", QStringLiteral("B01")},
            {"cdoccodigo", 58},
            {"nprodcant", 2.0},
            {"nprodprecunit", 20.5},
            {"dOperFech", QDateTime(QDate(2024, 3, 5), QTime(10, 15))},
            {"coperflaganula", 0},
            {"copercodeanula", 0},
            {"coperflagabierto", 0}};
}

struct Caso {
    const char* nombre;
    // Key replaced in the server row, in lower case; null leaves the row as it is and valor
    // unused.
    const char* columna;
    QVariant valor;
    Comparacion esperada;
};

TEST(CompararLinea, LoQueIdentificaLaLineaYLoQuePuedeCambiar)
{
    QVariantMap base = Servidor();
    // QVariantMap keys are case-sensitive. Without this move to lower case, a case that inserts
    // doperfech would add a second moment beside dOperFech instead of replacing it.
    base.insert(QStringLiteral("doperfech"), base.take(QStringLiteral("dOperFech")));
    // Each case alters at most one column, so its result is down to that column alone. Of the two
    // close prices, 20.50004 rounds to 20.5000 at four decimals and stays equal, while 20.51 is a
    // conflict.
    const std::vector<Caso> casos{
        {"the same line", nullptr, {}, Comparacion::Igual},
        {"the price to four decimals", "nprodprecunit", 20.50004, Comparacion::Igual},
        {"the moment written as text", "doperfech", QStringLiteral("2024-03-05 10:15:00"), Comparacion::Igual},
        {"voided at home since", "coperflaganula", 1, Comparacion::Cambiada},
        {"went up open", "coperflagabierto", 1, Comparacion::Cambiada},
        {"another operation", "copercode", 11, Comparacion::Conflicto},
        {"another product", "cprodcode", QStringLiteral("000013"), Comparacion::Conflicto},
        {"another document", "cdoccodigo", 59, Comparacion::Conflicto},
        {"another series", "cdocserie", QStringLiteral("B02"), Comparacion::Conflicto},
        {"another quantity", "nprodcant", 3.0, Comparacion::Conflicto},
        {"another price", "nprodprecunit", 20.51, Comparacion::Conflicto},
        {"another second", "doperfech", QDateTime(QDate(2024, 3, 5), QTime(10, 15, 1)), Comparacion::Conflicto},
    };
    const LineaTicket l = LineaDeFila(Fila(), ClienteTarjeta{});
    for (const Caso& c : casos) {
        // A fresh copy for each case keeps one case's change out of the next.
        QVariantMap s = base;
        if (c.columna)
            s.insert(QString::fromLatin1(c.columna), c.valor);
        EXPECT_EQ(CompararLinea(l, s), c.esperada) << c.nombre;
    }
}

// A void's mirror row carries the voided sale's document; any other line its own.
TEST(LineaDeFila, LaFilaEspejoLlevaElDocumentoAnulado)
{
    FilaOperacion espejo = Fila();
    espejo[ColumnaLocal::cOperFlagAnula] = qint64(1);
    // This code is the key looked up in anulados below: 9 leads to document 01, F01-31. The line's
    // own document columns are emptied, so those values can only come from there.
    espejo[ColumnaLocal::cOperCodeAnula] = qint64(9);
    espejo[ColumnaLocal::cDocTipo] = QVariant();
    espejo[ColumnaLocal::cDocSerie] = QVariant();
    espejo[ColumnaLocal::cDocCodigo] = QVariant();
    const QHash<qint64, DocumentoVenta> anulados{{9, {QStringLiteral("01"), QStringLiteral("F01"), qint64(31)}}};
    const LineaTicket l = LineaDeFila(espejo, ClienteTarjeta{}, anulados);
    EXPECT_EQ(l.Valor("cDocTipo").toString(), QStringLiteral("01"));
    EXPECT_EQ(l.Valor("cDocSerie").toString(), QStringLiteral("F01"));
    EXPECT_EQ(l.Valor("cDocCodigo").toLongLong(), 31);
    // A voided sale's own line (it names no voided code) keeps its document.
    FilaOperacion anulada = Fila();
    // cOperCodeAnula stays 0 from Fila(), so the void flag alone must not swap the document: B01
    // is expected, not F01.
    anulada[ColumnaLocal::cOperFlagAnula] = qint64(1);
    EXPECT_EQ(LineaDeFila(anulada, ClienteTarjeta{}, anulados).Valor("cDocSerie").toString(), QStringLiteral("B01"));
}

TEST(LoteCopia, CadaValorEnElFormatoDeTextoDeCopy)
{
    LoteCopia lote(6);
    // The sum 0.1 + 0.2 needs all 17 digits to read back as the same double, while 2.35 stays
    // short. Tab, newline, backslash and carriage return must come out escaped, since raw ones
    // would break COPY's columns and rows.
    lote.Agregar({qint64(-12), 2.35, 0.1 + 0.2, QStringLiteral("a\tb\nc\\d\re"), QVariant(), QStringLiteral("Muñoz")});
    // A QVariant that has a type but no value is still NULL and is written \N, like the untyped
    // one in the row above.
    lote.Agregar({0, 20.5, 1e-7, QString(QLatin1String("")), QVariant(QMetaType(QMetaType::QString)), QStringLiteral("O'Higgins")});
    // Whole amounts in their shortest form; a row written value by value.
    lote.Agregar({3.0, -0.0, 20000.0, -99999.0, 100000.0, 1e15});
    // Poner adds one value at a time, so six calls fill the six columns declared for the batch
    // before FinFila closes the row.
    lote.Poner(qint64(7));
    lote.Poner(QStringLiteral("B01"));
    lote.Poner(QVariant(-3.75));
    lote.Poner(QStringLiteral("ñ\\"));
    lote.Poner(QVariant());
    // A null QString passed as text gives an empty field, unlike the QVariant() before it, which
    // gives \N.
    lote.Poner(QString());
    lote.FinFila();
    EXPECT_EQ(lote.Filas(), 4);
    // In these literals each doubled backslash stands for one in the output. Shortest form turns
    // 100000 into 1e+05 but leaves 20000 and -99999 plain, and -0.0 keeps its sign.
    EXPECT_EQ(QString::fromUtf8(lote.Texto()),
              QStringLiteral("-12\t2.35\t0.30000000000000004\ta\\tb\\nc\\\\d\\re\t\\N\tMuñoz\n"
                             "0\t20.5\t1e-07\t\t\\N\tO'Higgins\n"
                             "3\t-0\t20000\t-99999\t1e+05\t1e+15\n"
                             "7\tB01\t-3.75\tñ\\\\\t\\N\t\n"));
}

} // namespace
