// The layers of the program's sources: the core includes nothing above it, the
// main window nothing but the core, and a window of one part is reached from
// another only through the registered entries (mainwin/ventanas.h and the like),
// never by including it - the shared lookup dialog and the two sales screens,
// which hand a sale over to each other, aside.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kFuentes = QStringLiteral(TESKPOS_SOURCE_DIR "/src");

// The part a path below src/ belongs to: its folder ("sales/quick", "core").
QString Parte(const QString& ruta)
{
    const QString carpeta = ruta.section(QLatin1Char('/'), 0, -2);
    return carpeta;
}

struct Inclusion {
    QString archivo;  // below src/
    QString incluido; // as written
};

std::vector<Inclusion> Inclusiones()
{
    std::vector<Inclusion> r;
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                     QRegularExpression::MultilineOption);
    QDirIterator it(kFuentes, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texto = QString::fromUtf8(f.readAll());
        const QString relativa = QDir(kFuentes).relativeFilePath(ruta);
        for (auto m = include.globalMatch(texto); m.hasNext();)
            r.push_back({relativa, m.next().captured(1)});
    }
    return r;
}

bool EsVentana(const QString& incluido)
{
    const QString nombre = incluido.section(QLatin1Char('/'), -1);
    return nombre.startsWith(QStringLiteral("frm")) || nombre.startsWith(QStringLiteral("Frm"));
}

TEST(Capas, NingunaInclusionCruzaLasCapas)
{
    const std::vector<Inclusion> inclusiones = Inclusiones();
    ASSERT_GT(inclusiones.size(), 100u) << kFuentes.toStdString();
    // Windows of one part that another part may include.
    const QStringList permitidas{
        QStringLiteral("sales/comun/frmBusquedaArticulos.h"), // the lookup dialog every part uses
    };
    QStringList cruces;
    for (const Inclusion& i : inclusiones) {
        if (!i.incluido.contains(QLatin1Char('/')))
            continue; // a header of the same folder or of a library
        const QString desde = Parte(i.archivo);
        const QString hacia = Parte(i.incluido);
        if (desde == hacia || hacia == QLatin1String("core"))
            continue;
        const QString linea = i.archivo + QStringLiteral(" -> ") + i.incluido;
        if (desde == QLatin1String("core") || desde == QLatin1String("mainwin")) {
            cruces << linea;
            continue;
        }
        const bool ventasEntreSi = desde.startsWith(QStringLiteral("sales/")) && hacia.startsWith(QStringLiteral("sales/"));
        // The advance-sale window's tabs (payments, notes, liquidation) are pieces
        // of that one window, which hands itself to the tabs registered in it; the
        // pending-document pickers serve its three tabs alike.
        const bool pestanaDeVentaFutura = desde.startsWith(QStringLiteral("advance_sales/"))
                                          && (i.incluido == QLatin1String("advance_sales/invoicing/frmCajaFacturacionPagos.h")
                                              || i.incluido == QLatin1String("advance_sales/payments/frmDocumentosPendientes.h"));
        if (EsVentana(i.incluido) && !permitidas.contains(i.incluido) && !ventasEntreSi && !pestanaDeVentaFutura)
            cruces << linea;
    }
    EXPECT_TRUE(cruces.isEmpty()) << cruces.join(QLatin1Char('\n')).toStdString();
}

// What the sales screens share (sales/comun) stands below both: it includes
// neither of them, so that either screen, and the advance-sale window, can use it
// without the other.
TEST(Capas, LoComunDeLasVentasNoIncluyeLasPantallas)
{
    QStringList cruces;
    for (const Inclusion& i : Inclusiones())
        if (Parte(i.archivo) == QLatin1String("sales/comun")
            && (i.incluido.startsWith(QStringLiteral("sales/full/")) || i.incluido.startsWith(QStringLiteral("sales/quick/"))))
            cruces << i.archivo + QStringLiteral(" -> ") + i.incluido;
    EXPECT_TRUE(cruces.isEmpty()) << cruces.join(QLatin1Char('\n')).toStdString();
}

// The synchronisation stands above the parts that record: none of them includes
// it. What they ask of the desk's state (reconciled, noted as a copy, what its
// start knew) and of its numbering lives in the core, below them all; the
// synchronisation registers its work there.
TEST(Capas, NingunaParteIncluyeLaSincronizacion)
{
    QStringList cruces;
    for (const Inclusion& i : Inclusiones())
        if (Parte(i.archivo) != QLatin1String("sync") && i.incluido.startsWith(QStringLiteral("sync/")))
            cruces << i.archivo + QStringLiteral(" -> ") + i.incluido;
    EXPECT_TRUE(cruces.isEmpty()) << cruces.join(QLatin1Char('\n')).toStdString();
}

// Two parts never include each other: the one above registers itself in the one
// below (the two sales screens aside).
TEST(Capas, DosPartesNoSeIncluyenMutuamente)
{
    QMap<QString, QSet<QString>> grafo;
    QMap<QString, QString> ejemplo;
    for (const Inclusion& i : Inclusiones()) {
        if (!i.incluido.contains(QLatin1Char('/')))
            continue;
        const QString desde = Parte(i.archivo);
        const QString hacia = Parte(i.incluido);
        if (desde == hacia)
            continue;
        grafo[desde].insert(hacia);
        ejemplo.insert(desde + QStringLiteral(" -> ") + hacia, i.archivo + QStringLiteral(" -> ") + i.incluido);
    }
    QStringList ciclos;
    for (auto it = grafo.cbegin(); it != grafo.cend(); ++it)
        for (const QString& hacia : it.value())
            if (it.key() < hacia && grafo.value(hacia).contains(it.key())
                && !(it.key().startsWith(QStringLiteral("sales/")) && hacia.startsWith(QStringLiteral("sales/"))))
                ciclos << ejemplo.value(it.key() + QStringLiteral(" -> ") + hacia) + QStringLiteral("  /  ")
                              + ejemplo.value(hacia + QStringLiteral(" -> ") + it.key());
    EXPECT_TRUE(ciclos.isEmpty()) << ciclos.join(QLatin1Char('\n')).toStdString();
}

} // namespace
