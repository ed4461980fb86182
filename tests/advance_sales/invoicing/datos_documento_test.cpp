// The document an advance recording owes the back office, as its work owed keeps
// it: every field comes back the same, whatever the customer's name holds.
#include <gtest/gtest.h>

#include "advance_sales/invoicing/registro_anticipo.h"

using namespace teskpos;

namespace {

// Fills a document, turns it into its stored JSON form with DatosDocumento and rebuilds it with
// DocumentoDeDatos. The fields are compared in groups, strings with strings and doubles with
// doubles, so one failed check prints its whole group. A new field of DocumentoAnticipo needs a
// value here and a place in a group, or its loss goes unnoticed.
TEST(DatosDocumentoAnticipo, VuelvenIguales)
{
    DocumentoAnticipo d;
    d.TipoDoc = QStringLiteral("01");
    d.cSerieDoc = QStringLiteral("F01");
    d.NroDoc = QStringLiteral("000318");
    d.cCodCaja = QStringLiteral("05");
    d.cClienteCode = QStringLiteral("00000123");
    d.IdLocal = QStringLiteral("2");
    // The name holds double quotes, an apostrophe, a backslash, a tab and letters outside ASCII.
    // JSON must escape some of these, so a text put together by hand would break on them.
    d.DscCliente = QStringLiteral("PEÑA \"EL CHATO\" D'ÁVILA \\ HNOS\tS.A.C.");
    d.NroRuc = QStringLiteral("20601234567");
    d.ValorVta = 826.27;
    d.Igv = 148.73;
    d.Serv = 5.86;
    d.TotVta = 980.86;
    d.nPorcIGV = 0.18;
    d.TotVtaUSD = 262.12;
    d.cCodMoneda = QStringLiteral("N");
    d.nTipoCambio = 3.742;
    d.cCodTipoCredito = QStringLiteral("02");
    d.fechaemision = QDate(2031, 5, 1);
    d.bTieneDetraccion = true;
    d.MontoDetracc = 117.7;
    d.PorcDetracc = 0.12;
    // One line carries a negative value with a 0 after it and the other a 0 with a value after it,
    // so two neighbouring fields read in the wrong order would show.
    d.lineas = {{QStringLiteral("1"), QStringLiteral("ENT \"ADULTO\""), 25, 2, -10, 0},
                {QStringLiteral("17"), QStringLiteral("HOT DOG"), 7.5, 10, 0, 10}};
    d.cOperIdPeriodo = 4096;
    d.cTurnoCodi = QStringLiteral("02");
    d.dOperFech = QStringLiteral("2031-05-01 23:59:58");

    // The doubles are compared exactly, with no tolerance: 826.27 has to come back as the same
    // double, not as a rounded text.
    const DocumentoAnticipo r = DocumentoDeDatos(DatosDocumento(d));
    EXPECT_EQ(QStringList({r.TipoDoc, r.cSerieDoc, r.NroDoc, r.cCodCaja, r.cClienteCode, r.IdLocal, r.DscCliente,
                           r.NroRuc, r.cCodMoneda, r.cCodTipoCredito}),
              QStringList({d.TipoDoc, d.cSerieDoc, d.NroDoc, d.cCodCaja, d.cClienteCode, d.IdLocal, d.DscCliente,
                           d.NroRuc, d.cCodMoneda, d.cCodTipoCredito}));
    EXPECT_EQ((std::vector<double>{r.ValorVta, r.Igv, r.Serv, r.TotVta, r.nPorcIGV, r.TotVtaUSD, r.nTipoCambio,
                                   r.MontoDetracc, r.PorcDetracc}),
              (std::vector<double>{d.ValorVta, d.Igv, d.Serv, d.TotVta, d.nPorcIGV, d.TotVtaUSD, d.nTipoCambio,
                                   d.MontoDetracc, d.PorcDetracc}));
    EXPECT_EQ(r.fechaemision, d.fechaemision);
    EXPECT_EQ(r.cOperIdPeriodo, d.cOperIdPeriodo);
    EXPECT_EQ(QStringList({r.cTurnoCodi, r.dOperFech}), QStringList({d.cTurnoCodi, d.dOperFech}));
    EXPECT_TRUE(r.bTieneDetraccion);
    // Stops the test when the count differs, because the loop below indexes both vectors up to 2.
    ASSERT_EQ(r.lineas.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const LineaDocumentoAnticipo& a = r.lineas[i];
        const LineaDocumentoAnticipo& b = d.lineas[i];
        EXPECT_EQ(QStringList({a.cCodartic, a.sProdDscCrta}), QStringList({b.cCodartic, b.sProdDscCrta}));
        EXPECT_EQ((std::vector<double>{a.nPrecioOrig, a.nDescuento, a.nServicio}),
                  (std::vector<double>{b.nPrecioOrig, b.nDescuento, b.nServicio}));
        EXPECT_EQ(a.nQtdVendida, b.nQtdVendida);
    }
    // What the recording writes is what the work owed reads.
    EXPECT_EQ(TextoDatosDocumento(r), TextoDatosDocumento(d));
}

// A work the previous version left keeps no period, turn or moment: none comes
// back (its rows are written without them).
TEST(DatosDocumentoAnticipo, SinPeriodoDeLaVersionAnterior)
{
    DocumentoAnticipo d;
    d.TipoDoc = QStringLiteral("02");
    d.NroDoc = QStringLiteral("000009");
    // With no period set the key is left out altogether, rather than written as null or 0.
    QJsonObject datos = DatosDocumento(d);
    EXPECT_FALSE(datos.contains(QStringLiteral("cOperIdPeriodo")));
    // A period of 0 is a value like any other: it is written and comes back as 0, so "no period"
    // must be told by has_value() and not by comparing with 0.
    d.cOperIdPeriodo = 0;
    datos = DatosDocumento(d);
    EXPECT_EQ(DocumentoDeDatos(datos).cOperIdPeriodo, std::optional<qint64>(0));
    // Taking the key out of a full object gives the shape of an older work; reading it must leave
    // the period empty and still return the other fields, such as NroDoc.
    datos.remove(QStringLiteral("cOperIdPeriodo"));
    const DocumentoAnticipo r = DocumentoDeDatos(datos);
    EXPECT_FALSE(r.cOperIdPeriodo.has_value());
    EXPECT_EQ(r.NroDoc, d.NroDoc);
}

} // namespace
