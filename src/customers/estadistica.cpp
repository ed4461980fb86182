/*
 * Reads a customer's monthly loyalty sums and birthday celebrations from the customer database and
 * turns them into display text for two lists. For the statistics, the earliest card date fixes how
 * far back the months may go; each month then runs the six queries of kSqlSumas and becomes one
 * row. Nothing is kept between calls: the result structs carry the rows and a flag that tells an
 * empty list from a failed query.
 */
#include "customers/estadistica.h"

#include <QDateTime>
#include <QVariant>
#include <array>

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"

namespace teskpos {

namespace {

constexpr int kMesesEstadistica = 12;

// An aggregate without GROUP BY returns one row even when nothing matches, so a customer without
// cards shows up as a NULL dFecha, not as an empty recordset.
const QString kSqlPrimeraTarjeta = QStringLiteral(
    "SELECT MIN(dEmisDate) AS dFecha FROM Tarjeta WHERE cClieCode = ? AND IdLocal = ?");

// The six sums of a month, in the list's column order. Their "?" are the
// customer, the site and the month's first day and the next month's first day;
// the first four also the adjustment flag 1.
const std::array<QString, 6> kSqlSumas{
    QStringLiteral("SELECT SUM(nPuntCant) AS Suma FROM Acumulacion_Punto "
                   "WHERE cClieCode = ? AND IdLocal = ? AND dAcumDate >= ? AND dAcumDate < ? "
                   "AND dExtoDate IS NULL AND cAjusFlag <> ?"),
    QStringLiteral("SELECT SUM(nTickCant) AS Suma FROM Acumulacion_Ticket "
                   "WHERE cClieCode = ? AND IdLocal = ? AND dAcumDate >= ? AND dAcumDate < ? "
                   "AND dExtoDate IS NULL AND cAjusFlag <> ?"),
    QStringLiteral("SELECT SUM(nPuntCant) AS Suma FROM Acumulacion_Punto "
                   "WHERE cClieCode = ? AND IdLocal = ? AND dAcumDate >= ? AND dAcumDate < ? "
                   "AND dExtoDate IS NULL AND cAjusFlag = ?"),
    QStringLiteral("SELECT SUM(nTickCant) AS Suma FROM Acumulacion_Ticket "
                   "WHERE cClieCode = ? AND IdLocal = ? AND dAcumDate >= ? AND dAcumDate < ? "
                   "AND dExtoDate IS NULL AND cAjusFlag = ?"),
    QStringLiteral("SELECT SUM(nPuntCant) AS Suma FROM Canje_Punto "
                   "WHERE cClieCode = ? AND IdLocal = ? AND dCanjDate >= ? AND dCanjDate < ? "
                   "AND dExtoDate IS NULL "),
    QStringLiteral("SELECT SUM(nTickCant) AS Suma FROM Canje_Ticket "
                   "WHERE cClieCode = ? AND IdLocal = ? AND dCanjDate >= ? AND dCanjDate < ? "
                   "AND dExtoDate IS NULL "),
};

const QString kSqlCumpleanos = QStringLiteral(
    "SELECT * FROM Cumpleaños WHERE cClieCode = ? AND IdLocal = ? ORDER BY nIdcump");

// The key a month is compared by: the year, then the month in two digits.
QString ClavePeriodo(int anio, int mes)
{
    // Year first and a two-digit month make text order equal date order: "202312" sorts before
    // "202401", whereas "12/2023" would sort after "01/2024".
    return QString::number(anio) + RellenarIzquierda(QString::number(mes), 2, QStringLiteral("0"));
}

QString Dia(const QDate& dia)
{
    return dia.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Runs at most 73 queries: one for the first card and six for each of up to twelve months.
// bCompleta starts false, so a plain early return reports a failure.
Estadistica EstadisticaCliente(const QString& sCodigo, int nIdLocal, const QDate& hoy)
{
    Estadistica estadistica;
    clsConexion& cnn = CnnServidor(Servidor::Cliente);
    const QVariant codigo = formato::Val(sCodigo);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, kSqlPrimeraTarjeta, {codigo, nIdLocal}, rs) || rs.Vacio())
        return estadistica;
    const QVariant primera = rs[QStringLiteral("dFecha")];
    if (primera.isNull()) {
        // A customer without cards has no months to show.
        estadistica.bCompleta = true;
        return estadistica;
    }
    const QDate primerDia = primera.toDateTime().date();
    const QString clavePrimera = ClavePeriodo(primerDia.year(), primerDia.month());

    // Starting from day 1 keeps the month steps exact, since addMonths shortens a day that the
    // target month lacks. With hoy 2024-03-15 the first range is 2024-03-01 to 2024-04-01, the
    // next 2024-02-01 to 2024-03-01.
    QDate mes(hoy.year(), hoy.month(), 1);
    for (int i = 0; i < kMesesEstadistica; ++i) {
        // The first card's month still gets its row. With a first card in 2024-01 and hoy in
        // 2024-03, the rows are 03, 02 and 01; then "202401" > "202312" ends the loop.
        if (clavePrimera > ClavePeriodo(mes.year(), mes.month()))
            break;
        FilaEstadistica fila;
        fila.mesAnio = RellenarIzquierda(QString::number(mes.month()), 2, QStringLiteral("0")) + QLatin1Char('/')
            + QString::number(mes.year());
        for (size_t k = 0; k < kSqlSumas.size(); ++k) {
            // The queries exclude the upper bound, so any hour of the month's last day counts and
            // no entry falls into two months.
            QVariantList valores{codigo, nIdLocal, Dia(mes), Dia(mes.addMonths(1))};
            // The first four queries have a fifth placeholder, cAjusFlag, and the two Canje
            // queries do not; reordering kSqlSumas means changing this limit too.
            if (k < 4)
                valores << 1;
            // fila is added only after its six sums, so a failure drops the month in progress and
            // keeps the finished ones.
            if (!DBAdmin().EjecutarConsulta(cnn, kSqlSumas[k], valores, rs))
                return estadistica;
            QString suma = rs.Vacio() ? QString() : NuloACadena(rs[QStringLiteral("Suma")]);
            if (suma.isEmpty())
                suma = QStringLiteral("0");
            fila.sumas << formato::Formato(formato::Val(suma), QStringLiteral("##,##0"));
        }
        estadistica.filas.push_back(fila);
        mes = mes.addMonths(-1);
    }
    estadistica.bCompleta = true;
    return estadistica;
}

QString MonedaCumpleanos(const QString& nMoneda)
{
    const QString texto = nMoneda.trimmed();
    if (texto.isEmpty())
        return QStringLiteral("S/.");
    const double moneda = formato::Val(texto);
    return moneda == 0 || moneda == 1 ? QStringLiteral("S/.") : QStringLiteral("$");
}

Cumpleanos CumpleanosCliente(const QString& sCodigo, int nIdLocal)
{
    Cumpleanos cumpleanos;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnServidor(Servidor::Cliente), kSqlCumpleanos, {formato::Val(sCodigo), nIdLocal},
                                    rs))
        return cumpleanos;
    // Set before the rows are read: a customer without celebrations still counts as a successful
    // read.
    cumpleanos.bLeida = true;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        FilaCumpleanos fila;
        const QVariant celebracion = rs[QStringLiteral("dCelebCump")];
        const QString importe = NuloACadena(rs[QStringLiteral("nImportCump")]);
        // A missing date leaves its column blank, while a missing amount shows as zero; each row
        // keeps its five columns.
        fila.columnas << NuloACadena(rs[QStringLiteral("nIdcump")])
                      << (celebracion.isNull()
                              ? QString()
                              : formato::FormatoFecha(celebracion.toDateTime(), QStringLiteral("dd/mm/yyyy hh:mm")))
                      << NuloACadena(rs[QStringLiteral("cDescCump")])
                      << formato::Formato(importe.isEmpty() ? 0 : formato::Val(importe),
                                          QStringLiteral("####,####,###,##0.00"))
                      << MonedaCumpleanos(NuloACadena(rs[QStringLiteral("nMoneda")]));
        cumpleanos.filas.push_back(fila);
    }
    return cumpleanos;
}

} // namespace teskpos
