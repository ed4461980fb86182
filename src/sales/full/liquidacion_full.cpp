/*
 * Fills, trims and totals the two liquidation lists held in VentaFull. A typed code is read as a
 * number, checked against both lists, fetched with a statement built by SqlOperaciones and turned
 * by Fila into a row of display text. Removing a payment finds its notes again through the
 * relation column. Because amounts and relations are read back from those display columns, the
 * order in which Fila adds them has to agree with the headings and with kLiqTotal and
 * kLiqRelacion. Every change to a list ends in TotalizaLiquidacion, which rewrites the amount to
 * pay and resets the cash boxes.
 */
#include "sales/full/liquidacion_full.h"

#include <QDate>
#include <QDateTime>

#include "core/clsDBAdmin.h"
#include "core/clsListAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"
#include "sales/comun/busqueda.h"
#include "sales/comun/numeros_venta.h"

namespace teskpos {

const QString kMensajeFaltaCodigoTransaccion = QStringLiteral("Debe ingresar el código de transacción.");
const QString kMensajeTransaccionRepetida = QStringLiteral("El código de transacciòn ya existe.");

namespace {

// The holder of the operation's card: the local copies of the card and of its
// customer at the same site (a copy without a site matches any); one at most.
const QString kSqlTitular = QStringLiteral(
    " FROM Tarjeta t INNER JOIN Cliente c ON c.cClieCode = t.cClieCode"
    " AND (c.IdLocal IS NULL OR t.IdLocal IS NULL OR c.IdLocal = t.IdLocal)"
    " WHERE t.nTarjNumb = b.nTarjNumb ORDER BY c.cClieCode LIMIT 1");

// The holder lookup is nested twice, for the name and for the card, as scalar subqueries and not
// as a join: an operation whose card has no local copy still comes back, with both values null.
// `condicion` becomes part of the statement's text, so it must be a fixed condition whose value is
// bound through its "?".
QString SqlOperaciones(const QString& condicion)
{
    return QStringLiteral(" SELECT b.cOperCode, b.nTarjNumb, b.nMoneda, b.nMontoDolares, b.dOperFech, b.nMontoSoles,"
                          " b.cOperTipo, b.sGlosa, b.cOperCodeRela, b.cDocSerie, b.cDocCodigo,"
                          " (SELECT c.sClieApel || ' ' || c.sClieName")
           + kSqlTitular + QStringLiteral(") AS sName, (SELECT t.nTarjNumb") + kSqlTitular
           + QStringLiteral(") AS nTarjNumbCliente FROM OperacionParalela b WHERE ") + condicion
           + QStringLiteral(" AND b.cEstado = '1' ORDER BY b.cOperCode");
}

// These are built from kSqlTitular during static initialization, which follows the order of
// definition within a source file, so kSqlTitular has to stay above them.
const QString kSqlOperacion = SqlOperaciones(QStringLiteral("b.cOperCode = ?"));
const QString kSqlRelacionadas = SqlOperaciones(QStringLiteral("b.cOperCodeRela = ?"));

QString Campo(const clsRecordset& rs, int fila, const char* nombre)
{
    return NuloACadena(rs.Valor(fila, QString::fromLatin1(nombre)));
}

double Numero(const clsRecordset& rs, int fila, const char* nombre)
{
    return NumeroCelda(Campo(rs, fila, nombre));
}

// Reads the first ten characters as an ISO date, then as day/month/year, which drops a time of
// day; text that is neither is returned unchanged.
QString Fecha(const QString& texto)
{
    QDate dia = QDate::fromString(texto.left(10), Qt::ISODate);
    if (!dia.isValid())
        dia = QDate::fromString(texto.left(10), QStringLiteral("dd/MM/yyyy"));
    return dia.isValid() ? formato::FormatoFecha(dia, QStringLiteral("dd/mm/yyyy")) : texto;
}

// Columns 1 to 6 (list 1) or 1 to 7 (list 0) of row `i`.
FilaLiquidacion Fila(const clsRecordset& rs, int i, int Index, bool bTarjetaCliente)
{
    // The code is kept apart in cOperCode as column 0, so `columnas` starts at the type.
    FilaLiquidacion f;
    f.cOperCode = TextoEnteroCelda(Campo(rs, i, "cOperCode"));
    const double tipo = Numero(rs, i, "cOperTipo");
    f.columnas << (tipo == 22 ? QStringLiteral("PADE") : (tipo == 23 ? QStringLiteral("PADV") : QStringLiteral("N/C")));
    f.columnas << Campo(rs, i, "cDocSerie") + QLatin1Char('-') + TextoEnteroCelda(Campo(rs, i, "cDocCodigo"));
    // The holder's card is empty of data when no local card and customer match; the operation's
    // own number does not depend on them.
    f.columnas << Campo(rs, i, bTarjetaCliente ? "nTarjNumbCliente" : "nTarjNumb");
    f.nTotal = Numero(rs, i, "nMontoSoles");
    f.columnas << Monto(f.nTotal);
    f.columnas << Fecha(Campo(rs, i, "dOperFech"));
    if (Index == 0) {
        // Only this column shows dollars: nTotal and the total column stay in soles whatever the
        // currency, so the rows can be added up.
        const bool bDolares = Numero(rs, i, "nMoneda") == 2;
        f.columnas << (bDolares ? QStringLiteral("US$ ") + Monto(Numero(rs, i, "nMontoDolares"))
                                : QStringLiteral("S/. ") + Monto(Numero(rs, i, "nMontoSoles")));
        f.columnas << Campo(rs, i, "sName") + QStringLiteral(" - ") + Campo(rs, i, "sGlosa");
    } else {
        // QuitarLiquidacion matches this code to remove the notes of a payment.
        f.columnas << TextoEnteroCelda(Campo(rs, i, "cOperCodeRela"));
    }
    return f;
}

// Codes are compared as numbers, so leading zeros make no difference: "000123" matches 123.
bool Listada(const std::vector<FilaLiquidacion>& lista, double codigo)
{
    for (const FilaLiquidacion& f : lista)
        if (NumeroCelda(f.cOperCode) == codigo)
            return true;
    return false;
}

} // namespace

std::vector<ColumnaListaLiq> ColumnasListaLiq(int Index, const QString& sRelacionado)
{
    std::vector<ColumnaListaLiq> columnas = {
        {QStringLiteral("TX"), 0.0f, kAlineacionIzquierda},
        {QStringLiteral("Tipo"), 0.0f, kAlineacionIzquierda},
        {QStringLiteral("Doc"), 0.15f, kAlineacionCentro},
        {QStringLiteral("Tarjeta"), 0.15f, kAlineacionIzquierda},
        {QStringLiteral("Total(S/.)"), 0.20f, kAlineacionDerecha},
        {QStringLiteral("Fecha"), 0.23f, kAlineacionCentro},
    };
    if (Index == 0) {
        columnas.push_back({QStringLiteral("Monto Orig."), 0.25f, kAlineacionCentro});
        columnas.push_back({QStringLiteral("Cliente - Glosa"), 0.50f, kAlineacionIzquierda});
    } else {
        columnas.push_back({sRelacionado, 0.22f, kAlineacionIzquierda});
    }
    return columnas;
}

const std::vector<ColumnaListaLiq>& ColumnasListaTX(int Index)
{
    // Built once, on the first call, so the returned reference stays valid; an Index other than 0
    // gets list 1.
    static const std::vector<ColumnaListaLiq> listas[2] = {ColumnasListaLiq(0, {}),
                                                           ColumnasListaLiq(1, QStringLiteral("PADE/PADV"))};
    return listas[Index == 0 ? 0 : 1];
}

QString CodigoTransaccion(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? t : RellenarCodigo(t);
}

ResultadoAgregarLiq AgregarLiquidacion(VentaFull& v, int Index)
{
    // Leaves before the arrays are indexed, with no message and no totals; `1 - Index` below also
    // relies on this check.
    if (Index != 0 && Index != 1)
        return ResultadoAgregarLiq::Fallo;
    const QString texto = v.txtTXL[static_cast<size_t>(Index)].trimmed();
    if (texto.isEmpty()) {
        Dialogos().Mensaje(kMensajeFaltaCodigoTransaccion, IconoMensaje::Ninguno);
        return ResultadoAgregarLiq::FaltaCodigo;
    }
    // Text that cannot be read as a number counts as code 0 and goes through the same check and
    // query.
    formato::ReglaNumero regla;
    regla.bMiles = false;
    const double codigo = formato::Redondear(formato::LeerNumero(texto, regla).value_or(0), 0);
    auto& lista = v.lvwTX[static_cast<size_t>(Index)];
    auto& otra = v.lvwTX[static_cast<size_t>(1 - Index)];
    // Both lists are searched because the amount to pay is notes less payments: an operation of
    // 50.00 present in both would cancel itself out.
    if (Listada(lista, codigo) || Listada(otra, codigo)) {
        Dialogos().Mensaje(kMensajeTransaccionRepetida, IconoMensaje::Ninguno);
        return ResultadoAgregarLiq::Repetido;
    }
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlOperacion, {static_cast<qint64>(codigo)}, rs)) {
        TotalizaLiquidacion(v);
        return ResultadoAgregarLiq::Fallo;
    }
    for (int i = 0; i < rs.RecordCount(); ++i)
        lista.push_back(Fila(rs, i, Index, false));
    // Related operations are looked up only when the payment itself was found; otherwise notes
    // would be listed without the payment they belong to.
    if (Index == 0 && !rs.Vacio()) {
        const std::optional<std::vector<FilaLiquidacion>> relacionadas =
            OperacionesRelacionadas(static_cast<qint64>(codigo));
        // The payment added above stays in its list, so the totals are computed again to include
        // it.
        if (!relacionadas) {
            TotalizaLiquidacion(v);
            return ResultadoAgregarLiq::Fallo;
        }
        auto& notas = v.lvwTX[1];
        for (const FilaLiquidacion& f : *relacionadas) {
            const double relacionada = NumeroCelda(f.cOperCode);
            // A note the cashier had already added by hand is skipped here, so it is not counted
            // twice.
            if (!Listada(notas, relacionada) && !Listada(lista, relacionada))
                notas.push_back(f);
        }
    }
    TotalizaLiquidacion(v);
    return ResultadoAgregarLiq::Hecho;
}

// An empty vector means that nothing is related, which callers must tell apart from std::nullopt.
std::optional<std::vector<FilaLiquidacion>> OperacionesRelacionadas(qint64 cOperCodeRela)
{
    clsRecordset rel;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlRelacionadas, {cOperCodeRela}, rel))
        return std::nullopt;
    std::vector<FilaLiquidacion> filas;
    for (int i = 0; i < rel.RecordCount(); ++i)
        if (!Listada(filas, Numero(rel, i, "cOperCode")))
            filas.push_back(Fila(rel, i, 1, true));
    return filas;
}

void QuitarLiquidacion(VentaFull& v, int Index, int fila)
{
    if (Index != 0 && Index != 1)
        return;
    auto& lista = v.lvwTX[static_cast<size_t>(Index)];
    if (lista.empty() || fila < 0 || fila >= static_cast<int>(lista.size()))
        return;
    // Read before the erase, since the row that holds the code is gone afterwards.
    const double codigo = NumeroCelda(lista[static_cast<size_t>(fila)].cOperCode);
    lista.erase(lista.begin() + fila);
    if (Index == 0) {
        auto& notas = v.lvwTX[1];
        // Goes from the end backwards so that an erase does not shift the rows still to be
        // visited. Notes added by hand go too when their relation column names this payment.
        for (int i = static_cast<int>(notas.size()) - 1; i >= 0; --i)
            if (NumeroCelda(notas[static_cast<size_t>(i)].Columna(kLiqRelacion)) == codigo)
                notas.erase(notas.begin() + i);
    }
    TotalizaLiquidacion(v);
}

// With payments of 100.00 and notes of 130.00 the amount to pay is 30.00, or 8.00 dollars at a
// rate of 3.75. Larger payments make the difference negative, which does not lock the cash box.
bool TotalizaLiquidacion(VentaFull& v)
{
    const auto suma = [](const std::vector<FilaLiquidacion>& lista) {
        double s = 0;
        for (const FilaLiquidacion& f : lista)
            s += NumeroCelda(f.Columna(kLiqTotal));
        return s;
    };
    const double s0 = suma(v.lvwTX[0]);
    const double s1 = suma(v.lvwTX[1]);
    v.txtTotalPA = Monto(s0);
    v.txtTotalNC = Monto(s1);
    EstablecerSoles(v, Monto(s1 - s0));
    const double R = Estado().pnTipoCambio;
    // With a rate of 0 the division is skipped and the dollar box keeps its earlier text.
    if (R != 0)
        v.txtDolares = Monto((s1 - s0) / R);
    for (QString* caja : {&v.txtEfectivoSoles, &v.txtEfectivoDolares, &v.txtVueltoSoles, &v.txtVueltoDolares})
        *caja = QStringLiteral("0.00");
    // Compares the text of the box and not the sums, so tiny remainders of adding doubles do not
    // decide the lock.
    const bool bBloqueado = v.txtSoles == QLatin1String("0.00");
    CalculaVuelto(v);
    return bBloqueado;
}

} // namespace teskpos
