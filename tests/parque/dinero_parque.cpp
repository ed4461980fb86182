#include "parque/dinero_parque.h"

#include <bit>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace parque {

namespace {

// Printed amounts are in cents; the figures behind them are sums of the rows'
// REAL columns, rounded once as they are printed.
constexpr double kCentimo = 0.011;

// An amount as a ticket or report prints it ("*1,234.50", "(12.00)", "-3.81").
double Monto(QString texto)
{
    texto.remove(QLatin1Char('*')).remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    return texto.trimmed().toDouble();
}

QString Cifra(double x)
{
    return QString::number(x, 'f', 2);
}

bool Distinto(double impreso, double esperado, double tolerancia = kCentimo)
{
    return std::fabs(impreso - esperado) > tolerancia;
}

// The amount of the first line that matches `re` (its first capture), if any.
std::optional<double> Linea(const QStringList& lineas, const QRegularExpression& re)
{
    for (const QString& l : lineas) {
        const QRegularExpressionMatch m = re.match(l);
        if (m.hasMatch())
            return Monto(m.captured(1));
    }
    return std::nullopt;
}

const QString kImporte = QStringLiteral("\\*?(-?[\\d,]+\\.\\d\\d)");

// The amount of a report's " TOTAL    *x" line right under the header `titulo`
// (its rule between); nullopt when the report has no such block.
std::optional<double> TotalDeBloque(const QStringList& lineas, const QString& titulo)
{
    for (qsizetype i = 0; i + 2 < lineas.size(); ++i)
        if (lineas[i].trimmed() == titulo && lineas[i + 2].startsWith(QStringLiteral(" TOTAL ")))
            return Monto(lineas[i + 2].mid(6));
    return std::nullopt;
}

// Every job on a desk's printers (the previous version's paper aside), in the
// order they printed: the print command names each by the moment it took it.
QStringList Trabajos(const QString& spool)
{
    QStringList archivos;
    for (const char* cola : {"impresora1", "impresora2"}) {
        const QDir d(spool + QLatin1Char('/') + QLatin1String(cola));
        for (const QString& f : d.entryList({QStringLiteral("*.prn")}, QDir::Files))
            archivos << d.filePath(f);
    }
    std::sort(archivos.begin(), archivos.end(),
              [](const QString& a, const QString& b) { return a.section(QLatin1Char('/'), -1) < b.section(QLatin1Char('/'), -1); });
    return archivos;
}

QString Texto(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).remove(QLatin1Char('\r')) : QString();
}

// The figures of a Z, as the rows of its period give them (a desk's file or the
// back office's Operacion): "%1" the rows' condition, "%2" the IGV rate.
const QString kSqlCifrasLocales = QStringLiteral(
    "SELECT printf('%.6f', coalesce(sum(CASE WHEN cOperTipo IN (1, 2, 3) AND cProdCode <> 0 AND cOperFlagAnula = 0"
    "                              THEN nProdCant * nProdPrecUnit * (1 + nDscto / 100.0) END), 0)),"
    "       count(DISTINCT CASE WHEN cOperFlagAnula = 1 AND cProdCode <> 0 AND cOperCodeAnula <> 0 THEN cOperCode END),"
    "       printf('%.6f', coalesce(sum(CASE WHEN cOperFlagAnula = 1 AND cProdCode <> 0 AND cOperCodeAnula <> 0"
    "                              THEN nProdCant * nProdPrecUnit * (1 + nDscto / 100.0) END), 0)),"
    "       printf('%.6f', coalesce(sum(CASE WHEN cDocTipo = '01' AND cProdCode <> 0 AND cOperFlagAnula = 0"
    "                              THEN nProdCant * nProdPrecUnit * (1 + nDscto / 100.0) / (1 + %2 + nServicio / 100.0) * %2 END), 0)),"
    "       printf('%.6f', coalesce(sum(CASE WHEN cDocTipo = '02' AND cProdCode <> 0 AND cOperFlagAnula = 0"
    "                              THEN nProdCant * nProdPrecUnit * (1 + nDscto / 100.0) / (1 + %2 + nServicio / 100.0) * %2 END), 0)),"
    // The drawer: the money rows of the facturas and boletas, the dollars less
    // their change, the withdrawals.
    "       printf('%.6f', coalesce(sum(CASE WHEN cOperTipo IN (1, 3) AND cOperFlagAnula = 0 AND cDocTipo IN ('01', '02')"
    "                              AND cProdCode = 0 THEN nMontoSoles + nProdPrecUnit END), 0)),"
    "       printf('%.6f', coalesce(sum(CASE WHEN cOperTipo IN (1, 3) AND cOperFlagAnula = 0 AND cDocTipo IN ('01', '02')"
    "                              THEN nMontoDolares - nVueltoDolares END), 0)),"
    "       printf('%.6f', coalesce(sum(CASE WHEN cOperTipo = 5 AND cOperFlagAnula = 0 AND cOperCodeAnula = 0"
    "                              THEN nProdCant * nProdPrecUnit * (1 + nDscto / 100.0) END), 0))"
    "  FROM Operacion WHERE %1");
const QString kSqlCifrasServidor = QStringLiteral(
    "SELECT to_char(coalesce(sum(CASE WHEN cOperTipo IN (1, 2, 3) AND cProdCode NOT IN ('', '0') AND cOperFlagAnula = 0"
    "                       THEN nProdCant * nProdPrecUnit * (1 + nDscto / 100.0) END), 0), 'FM9999999990.000000'),"
    "       count(DISTINCT CASE WHEN cOperFlagAnula = 1 AND cProdCode NOT IN ('', '0') AND cOperCodeAnula <> 0 THEN cOperCode END),"
    "       to_char(coalesce(sum(CASE WHEN cOperFlagAnula = 1 AND cProdCode NOT IN ('', '0') AND cOperCodeAnula <> 0"
    "                       THEN nProdCant * nProdPrecUnit * (1 + nDscto / 100.0) END), 0), 'FM9999999990.000000'),"
    "       to_char(coalesce(sum(CASE WHEN cDocTipo = '01' AND cProdCode NOT IN ('', '0') AND cOperFlagAnula = 0"
    "                       THEN nProdCant * nProdPrecUnit * (1 + nDscto / 100.0) / (1 + %2 + nServicio / 100.0) * %2 END), 0),"
    "               'FM9999999990.000000'),"
    "       to_char(coalesce(sum(CASE WHEN cDocTipo = '02' AND cProdCode NOT IN ('', '0') AND cOperFlagAnula = 0"
    "                       THEN nProdCant * nProdPrecUnit * (1 + nDscto / 100.0) / (1 + %2 + nServicio / 100.0) * %2 END), 0),"
    "               'FM9999999990.000000')"
    "  FROM Operacion WHERE %1");

QStringList Campos(const QString& fila)
{
    return fila.split(QLatin1Char('|'));
}

// A line of a parallel operation (O/C, N/C, PADE, PADV, LIQPAD): its cOperCode is
// the operation's, not a sale's.
const QString kEsParalela = QStringLiteral("(coalesce(cDocTipo, '') IN ('10', '11', '12', '13', '14'))");

} // namespace

Dinero::Dinero(Parque& parque)
    : parque_(parque)
    , libros_(parque.Cajas())
{
}

double Dinero::Tasa()
{
    if (!tasa_)
        tasa_ = parque_.ValorPg(QStringLiteral("SELECT nmonto1 FROM parametro WHERE cCodParam = 'IGV'")).toDouble() / 100.0;
    return *tasa_;
}

Dinero::Periodo Dinero::LeerPeriodo(Caja& c)
{
    Periodo p;
    const QStringList marcas = Campos(c.Valor(QStringLiteral(
        "SELECT coalesce(cOperId, ''), coalesce(cOperIdP, ''), coalesce(nImporApertSol, 0), coalesce(nImporApertDol, 0)"
        " FROM Configuracion")));
    if (marcas.size() < 4)
        return p;
    const bool bMarcas = !marcas[0].trimmed().isEmpty() && !marcas[1].trimmed().isEmpty();
    const QString columnas = QStringLiteral("SELECT cOperID, cOperCode, ") + kEsParalela + QStringLiteral(" FROM Operacion");
    const QStringList filas = c.Filas(
        bMarcas ? columnas + QStringLiteral(" WHERE cOperID > %1").arg(marcas[0].toLongLong())
                : columnas + QStringLiteral(" WHERE cOperFlagAbierto = 1"));
    for (const QString& fila : filas) {
        p.ids << fila.section(QLatin1Char('|'), 0, 0);
        (fila.section(QLatin1Char('|'), 2, 2) == QLatin1String("1") ? p.paralelas : p.codigos)
            << fila.section(QLatin1Char('|'), 1, 1);
    }
    p.codigos.removeDuplicates();
    p.paralelas.removeDuplicates();
    p.aperturaSoles = marcas[2].toDouble();
    p.aperturaDolares = marcas[3].toDouble();
    p.bSinConciliar = c.Valor(QStringLiteral("SELECT nConciliaLinea IS NOT NULL FROM Configuracion")) == QLatin1String("1");
    if (p.bSinConciliar)
        p.finServidor = parque_.ValorPg(QStringLiteral("SELECT coalesce(max(cOperIdFin), 0) FROM CabeceraZ WHERE Caja = '%1'")
                                            .arg(c.Codigo()))
                            .toLongLong();
    return p;
}

QStringList Dinero::IdsTrasElPaso(Caja& c, const Periodo& p)
{
    // The desk reconciled within the step (its note of the start is gone): the
    // reconciliation closed the rows of a copy put back that the back office's
    // closings hold, and numbered again after them the lines made since. The
    // period's transactions keep their codes.
    if (!p.bSinConciliar || (p.codigos.isEmpty() && p.paralelas.isEmpty())
        || c.Valor(QStringLiteral("SELECT nConciliaLinea IS NULL FROM Configuracion")) != QLatin1String("1"))
        return p.ids;
    // A sale's code and a parallel operation's are counted apart: the same number
    // may be both (an O/C line beside an earlier period's sale).
    const auto lista = [](const QStringList& codigos) {
        return codigos.isEmpty() ? QStringLiteral("NULL") : codigos.join(QLatin1Char(','));
    };
    return c.Filas(QStringLiteral("SELECT cOperID FROM Operacion WHERE cOperID > %1 AND CASE WHEN %2 = 1 THEN cOperCode IN (%3)"
                                  " ELSE cOperCode IN (%4) END")
                       .arg(p.finServidor)
                       .arg(kEsParalela, lista(p.paralelas), lista(p.codigos)));
}

QStringList Dinero::Revisar()
{
    QStringList fallas;
    for (size_t i = 0; i < parque_.Cajas(); ++i) {
        Caja& c = parque_.CajaN(i);
        Libro& l = libros_[i];
        for (const QString& archivo : Trabajos(c.Spool())) {
            if (l.vistos.contains(archivo))
                continue;
            l.vistos.insert(archivo);
            const QString texto = Texto(archivo);
            fallas += texto.contains(QStringLiteral("  CHECK  ")) || texto.contains(QStringLiteral("  CHECK   "))
                          ? Reporte(c, l, archivo, texto)
                          : Ticket(c, l, archivo, texto);
        }
        l.periodo = LeerPeriodo(c);
    }
    return fallas;
}

QStringList Dinero::Ticket(Caja& c, Libro& l, const QString& archivo, const QString& texto)
{
    static const QRegularExpression reValor(QStringLiteral("^ VALOR VTA\\.?\\s+") + kImporte + QStringLiteral("\\s*$"));
    static const QRegularExpression reIgv(QStringLiteral("^ IGV\\s+") + kImporte + QStringLiteral("\\s*$"));
    static const QRegularExpression reServicio(QStringLiteral("^ SERVICIO.*%\\)?\\s+") + kImporte + QStringLiteral("\\s*$"));
    static const QRegularExpression reAnticipo(QStringLiteral("^ (FADE|BADE)\\((S/|U\\$)\\)\\s"));
    static const QRegularExpression reNumero(QStringLiteral("(?:TK|TICKET) NRO: (\\S+-\\d+) "));
    QStringList fallas;
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    const std::optional<double> valor = Linea(lineas, reValor);
    if (!valor)
        return fallas;
    const QString numero = reNumero.match(texto).captured(1);
    const QString donde = QStringLiteral("desk %1's ticket %2 (%3)").arg(c.Codigo(), numero, archivo.section(QLatin1Char('/'), -2));
    const double tasa = Tasa();
    const std::optional<double> igv = Linea(lineas, reIgv);
    if (igv && Distinto(*igv, std::round(tasa * *valor * 100) / 100, 0.015))
        fallas << QStringLiteral("%1 prints IGV %2 on VALOR VTA %3: the park's rate of %4% gives %5")
                      .arg(donde, Cifra(*igv), Cifra(*valor), QString::number(tasa * 100), Cifra(tasa * *valor));
    // An advance document: its IGV goes into the desk's next Z.
    for (const QString& linea : lineas) {
        const QRegularExpressionMatch m = reAnticipo.match(linea);
        if (!m.hasMatch())
            continue;
        const QString clave = m.captured(1) + QLatin1Char(' ') + numero;
        if (!numero.isEmpty() && !l.anticiposVistos.contains(clave)) {
            l.anticiposVistos.insert(clave);
            Anticipo a;
            a.numero = clave;
            a.bFactura = m.captured(1) == QLatin1String("FADE");
            // A FADE's VALOR VTA is its base; a BADE's is its total, the service
            // (when any) apart.
            const double base = a.bFactura ? *valor : (*valor - Linea(lineas, reServicio).value_or(0)) / (1 + tasa);
            a.igv = std::round(base * tasa * 100) / 100;
            l.anticipos.push_back(a);
        }
        break;
    }
    return fallas;
}

QStringList Dinero::Reporte(Caja& c, Libro& l, const QString& archivo, const QString& texto)
{
    QStringList fallas;
    QStringList lineas = texto.split(QLatin1Char('\n'));
    const qsizetype inicio = lineas.indexOf(QStringLiteral("Z  CHECK                             01"));
    if (inicio < 0 || inicio + 3 >= lineas.size())
        return fallas; // an X, an X-1, a Z1: not read here
    const QString donde = QStringLiteral("desk %1's Z (%2)").arg(c.Codigo(), archivo.section(QLatin1Char('/'), -2));
    Zeta z;
    z.archivo = archivo;
    z.total = Monto(lineas[inicio + 3]); // under the rule and the items' line
    static const QRegularExpression reNulos(QStringLiteral("^NULOS  TK\\s+(\\d+)"));
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i) {
        const QRegularExpressionMatch m = reNulos.match(lineas[i]);
        if (m.hasMatch()) {
            z.nulos = m.captured(1).toLongLong();
            z.montoNulos = Monto(lineas[i + 1]);
        }
    }
    static const QRegularExpression reCajaSoles(QStringLiteral("^CASH-DRW S/\\.\\s*") + kImporte);
    static const QRegularExpression reCajaDolares(QStringLiteral("^CASH-DRW\\$\\(TC S/\\.[^)]*\\)\\s*") + kImporte);
    const double cajaSoles = Linea(lineas, reCajaSoles).value_or(0);
    const double cajaDolares = Linea(lineas, reCajaDolares).value_or(0);
    const std::optional<double> igvFactura = TotalDeBloque(lineas, QStringLiteral("IGV FACTURA"));
    const std::optional<double> igvBoleta = TotalDeBloque(lineas, QStringLiteral("IGV BOLETA"));
    z.igvFactura = igvFactura.value_or(0);
    z.igvBoleta = igvBoleta.value_or(0);

    // Its period: the desk's open period after the step before.
    const Periodo p = l.periodo.value_or(Periodo{});
    z.ids = IdsTrasElPaso(c, p);
    const double tasa = Tasa();
    const QStringList f = Campos(c.Valor(kSqlCifrasLocales.arg(
        z.ids.isEmpty() ? QStringLiteral("0") : QStringLiteral("cOperID IN (%1)").arg(z.ids.join(QLatin1Char(','))),
        QString::number(tasa, 'f', 6))));
    if (f.size() < 8) {
        fallas << QStringLiteral("%1: its period's rows could not be read: %2").arg(donde, f.join(QLatin1Char('|')));
        return fallas;
    }
    const double total = f[0].toDouble();
    const qint64 nulos = f[1].toLongLong();
    const double montoNulos = f[2].toDouble();
    const double a1 = f[3].toDouble();
    const double a2 = f[4].toDouble();
    const double soles = f[5].toDouble() + p.aperturaSoles;
    const double retiros = std::min(f[7].toDouble(), soles);
    const double dolares = f[6].toDouble() + p.aperturaDolares;
    if (Distinto(z.total, total))
        fallas << QStringLiteral("%1 prints the TOTAL %2; its period's rows give %3").arg(donde, Cifra(z.total), Cifra(total));
    if (z.nulos != nulos || Distinto(z.montoNulos, montoNulos))
        fallas << QStringLiteral("%1 prints NULOS %2 for %3; its period's rows give %4 for %5")
                      .arg(donde)
                      .arg(z.nulos)
                      .arg(Cifra(z.montoNulos))
                      .arg(nulos)
                      .arg(Cifra(montoNulos));
    if (Distinto(cajaSoles, soles - retiros) || Distinto(cajaDolares, dolares))
        fallas << QStringLiteral("%1 prints the drawer S/. %2 and $ %3; its period's rows give S/. %4 and $ %5")
                      .arg(donde, Cifra(cajaSoles), Cifra(cajaDolares), Cifra(soles - retiros), Cifra(dolares));

    // Its IGV: the period's lines at the park's rate, and advance documents the
    // desk printed that no Z of it counted yet: all of them when the back office
    // answered; those it still held owed when the Z closed without it (the others
    // wait for its next Z). Each one in exactly one Z: the ones counted are the
    // documents whose IGV makes up the rest, and leave the list.
    std::vector<size_t> contados;
    const size_t n = l.anticipos.size();
    bool bCuadra = false;
    if (n <= 16) {
        for (unsigned m = 0; m < (1u << n) && !bCuadra; ++m) {
            double v1 = 0, v2 = 0;
            for (size_t i = 0; i < n; ++i)
                if (m & (1u << i))
                    (l.anticipos[i].bFactura ? v1 : v2) += l.anticipos[i].igv;
            const double tolerancia = kCentimo + 0.01 * static_cast<double>(std::popcount(m));
            if (!Distinto(z.igvFactura, a1 + v1, tolerancia) && !Distinto(z.igvBoleta, a2 + v2, tolerancia)) {
                bCuadra = true;
                for (size_t i = 0; i < n; ++i)
                    if (m & (1u << i))
                        contados.push_back(i);
            }
        }
    }
    QStringList documentos;
    for (const Anticipo& a : l.anticipos)
        documentos << QStringLiteral("%1 (%2)").arg(a.numero, Cifra(a.igv));
    const QString lista = documentos.isEmpty() ? QStringLiteral("none") : documentos.join(QStringLiteral(", "));
    if (!igvFactura && !igvBoleta && (a1 + a2) > 0.005)
        fallas << QStringLiteral("%1 prints no IGV block; its lines' IGV is %2 and %3 at the rate of %4%, its advance"
                                 " documents in no Z yet: %5")
                      .arg(donde, Cifra(a1), Cifra(a2), QString::number(tasa * 100), lista);
    else if (!bCuadra)
        fallas << QStringLiteral("%1 prints IGV FACTURA %2 and IGV BOLETA %3; at the park's rate of %4% its period's lines"
                                 " give %5 and %6, and no choice of its advance documents in no Z yet (%7) adds the rest")
                      .arg(donde, Cifra(z.igvFactura), Cifra(z.igvBoleta), QString::number(tasa * 100), Cifra(a1), Cifra(a2),
                           lista);
    for (auto it = contados.rbegin(); it != contados.rend(); ++it)
        l.anticipos.erase(l.anticipos.begin() + static_cast<std::ptrdiff_t>(*it));
    l.ultimaZ = z;
    return fallas;
}

QStringList Dinero::CierreLimpio(size_t caja)
{
    const QString zAntes = libros_.size() > caja && libros_[caja].ultimaZ ? libros_[caja].ultimaZ->archivo : QString();
    QStringList fallas = Revisar();
    Caja& c = parque_.CajaN(caja);
    Libro& l = libros_[caja];
    // Its Z printed in this closing (not one a closing stopped earlier printed).
    const bool bZDeEsteCierre = l.ultimaZ && l.ultimaZ->archivo != zAntes;
    const double tasa = Tasa();
    if (l.ultimaZ && !l.ultimaZ->bRevisadaEnServidor) {
        Zeta& z = *l.ultimaZ;
        z.bRevisadaEnServidor = true;
        const QString donde = QStringLiteral("desk %1's Z (%2)").arg(c.Codigo(), z.archivo.section(QLatin1Char('/'), -2));
        // The back office's rows of its period.
        const QStringList f = Campos(parque_.ValorPg(kSqlCifrasServidor.arg(
            QStringLiteral("cCajaCodi = '%1' AND cOperIdLocal IN (%2)").arg(c.Codigo(), z.ids.isEmpty() ? QStringLiteral("-1") : z.ids.join(QLatin1Char(','))),
            QString::number(tasa, 'f', 6))));
        if (f.size() < 5)
            fallas << QStringLiteral("%1: the back office's rows could not be read: %2").arg(donde, f.join(QLatin1Char('|')));
        else if (Distinto(z.total, f[0].toDouble()) || z.nulos != f[1].toLongLong() || Distinto(z.montoNulos, f[2].toDouble())) {
            fallas << QStringLiteral("%1 prints the TOTAL %2 and NULOS %3 for %4; the back office's rows of its period give %5"
                                     " and %6 for %7")
                          .arg(donde, Cifra(z.total))
                          .arg(z.nulos)
                          .arg(Cifra(z.montoNulos), Cifra(f[0].toDouble()))
                          .arg(f[1].toLongLong())
                          .arg(Cifra(f[2].toDouble()));
        }
        if (f.size() >= 5) {
            // Its lines' IGV, as the back office holds them, is within what it
            // printed (the advance documents apart, checked with the desk's rows).
            const QStringList l1 = Campos(c.Valor(kSqlCifrasLocales.arg(
                z.ids.isEmpty() ? QStringLiteral("0") : QStringLiteral("cOperID IN (%1)").arg(z.ids.join(QLatin1Char(','))),
                QString::number(tasa, 'f', 6))));
            if (l1.size() >= 5 && (Distinto(l1[3].toDouble(), f[3].toDouble()) || Distinto(l1[4].toDouble(), f[4].toDouble())))
                fallas << QStringLiteral("%1: the IGV of its period's factura and boleta lines is %2 and %3 at the desk and %4 and"
                                         " %5 on the back office")
                              .arg(donde, Cifra(l1[3].toDouble()), Cifra(l1[4].toDouble()), Cifra(f[3].toDouble()), Cifra(f[4].toDouble()));
        }
        // The back office's Z: the closing's summary of its sales lines, under the
        // header the closing keyed by its desk and its period's first row. A closing
        // that opened the desk first (within the step) starts its period after the
        // last closed row: the numbering's placeholders at the head of the rows the
        // step began with (kind 0, written closed) may be in it or before it.
        QList<qint64> ids;
        for (const QString& id : std::as_const(z.ids))
            ids << id.toLongLong();
        std::sort(ids.begin(), ids.end());
        const QStringList marcadores =
            ids.isEmpty() ? QStringList()
                          : c.Filas(QStringLiteral("SELECT cOperID FROM Operacion WHERE cOperID IN (%1)"
                                                   " AND coalesce(cOperTipo, 0) = 0 AND cOperFlagAbierto = 0")
                                        .arg(z.ids.join(QLatin1Char(','))));
        QStringList claves;
        for (qint64 id : std::as_const(ids)) {
            claves << QStringLiteral("cClave LIKE '%1-%2-%'").arg(c.Codigo()).arg(id);
            if (!marcadores.contains(QString::number(id)))
                break;
        }
        if (claves.isEmpty())
            claves << QStringLiteral("cClave LIKE '%1-0-%'").arg(c.Codigo());
        const QString resumen = parque_.ValorPg(
            QStringLiteral("SELECT to_char(coalesce(sum(d.nMonto), 0), 'FM9999999990.0000') FROM TDETALLEZ1 d"
                           " WHERE d.cDocTipo IN ('01', '02') AND d.nidZ1 = (SELECT max(nidZ1) FROM TCABECERAZ1"
                           " WHERE cCajaCodi = '%1' AND (%2))")
                .arg(c.Codigo(), claves.join(QStringLiteral(" OR "))));
        if (Distinto(z.total, resumen.toDouble()))
            fallas << QStringLiteral("%1 prints the TOTAL %2; the back office's Z of its closing holds %3 of factura and boleta lines")
                          .arg(donde, Cifra(z.total), resumen);
    }
    // A closing with the back office answering counted every advance document the
    // desk printed before it.
    if (bZDeEsteCierre && c.RedActual() == Red::Reenviar && !l.anticipos.empty()) {
        QStringList documentos;
        for (const Anticipo& a : l.anticipos)
            documentos << QStringLiteral("%1 (%2)").arg(a.numero, Cifra(a.igv));
        fallas << QStringLiteral("desk %1's clean closing with the back office answering left advance documents in no Z: %2")
                      .arg(c.Codigo(), documentos.join(QStringLiteral(", ")));
    }
    // Each sale line of its closed periods is voided on both sides or on neither.
    std::map<QString, QString> servidor;
    for (const QString& fila : parque_.FilasPg(
             QStringLiteral("SELECT cOperIdLocal, cOperFlagAnula FROM Operacion WHERE cCajaCodi = '%1'").arg(c.Codigo())))
        servidor[fila.section(QLatin1Char('|'), 0, 0)] = fila.section(QLatin1Char('|'), 1, 1);
    QStringList distintas;
    for (const QString& fila : c.Filas(QStringLiteral("SELECT cOperID, cOperFlagAnula, cDocSerie || '-' || cDocCodigo FROM Operacion"
                                                      " WHERE cOperFlagAbierto = 0 AND cOperTipo <> 0 AND cProdCode <> 0"))) {
        const QStringList x = Campos(fila);
        const auto it = servidor.find(x.value(0));
        if (it != servidor.end() && it->second != x.value(1))
            distintas << QStringLiteral("line %1 of %2 (%3 at the desk, %4 on the back office)")
                             .arg(x.value(0), x.value(2), x.value(1) == QLatin1String("1") ? QStringLiteral("voided") : QStringLiteral("live"),
                                  it->second == QLatin1String("1") ? QStringLiteral("voided") : QStringLiteral("live"));
    }
    if (!distintas.isEmpty())
        fallas << QStringLiteral("desk %1's sales are voided on one side only after a clean closing: %2")
                      .arg(c.Codigo(), distintas.join(QStringLiteral("; ")));
    return fallas;
}

} // namespace parque
