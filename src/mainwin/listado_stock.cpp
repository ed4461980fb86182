/*
 * Builds and prints a plain-text listing of one warehouse's stock movement over a month. The work
 * runs in three stages: LeerListadoStock fills a DatosListadoStock from two back-office queries,
 * TextoListadoStock turns that structure into text without touching the database, and ReporteStock
 * joins them and hands the result to a printing function. Both queries take the warehouse from
 * Estado(). The header lines are added between reading and building, so a DatosListadoStock fresh
 * from the reader has none.
 */
#include "mainwin/listado_stock.h"

#include "core/clsDBAdmin.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

using namespace formato;

const QString kFinLinea = QStringLiteral("\r\n");
const QString kRaya = RayaTicket();

// -- Back office: the warehouse's name and its balances over a period.
const QString kSqlNombreAlmacen = QStringLiteral("SELECT vDscAlmac FROM almacen WHERE cCodAlmac = ?");
// start, end, article ('*': all), line ('': all), only with movements (0), every
// article of the catalogue (0), warehouse.
const QString kSqlSaldos = QStringLiteral("SELECT * FROM usp_Log_Saldos(?, ?, ?, ?, ?, ?, ?)");

// The runtime's description of a value that is not a number where one is needed.
const QString kErrorTipos = QStringLiteral("No coinciden los tipos");

// A result value as a number: null or empty is 0; a text that is not a number
// is an error.
std::optional<double> Numero(const QVariant& valor)
{
    const QString texto = NuloACadena(valor);
    if (texto.isEmpty())
        return 0.0;
    return CDoble(texto);
}

} // namespace

QString CentrarCabeceraStock(const QString& linea)
{
    return Centrar(linea, kAnchoCentrado);
}

QDateTime InicioPeriodoStock(const QDateTime& fin)
{
    return fin.addMonths(-1);
}

QString FechaGeneral(const QDateTime& momento)
{
    const QString fecha = momento.date().toString(QStringLiteral("dd/MM/yyyy"));
    const QTime hora = momento.time();
    // The comparison includes milliseconds, so half a second past midnight still gets a time part,
    // 12:00:00 a.m.
    if (hora == QTime(0, 0))
        return fecha;
    // Hours 0 and 12 both become 12, and 13 becomes 1; the suffix below is chosen from the 24-hour
    // value, so noon is p.m.
    const int hora12 = hora.hour() % 12 == 0 ? 12 : hora.hour() % 12;
    return fecha + QStringLiteral(" %1:%2:%3 %4")
                       .arg(hora12, 2, 10, QLatin1Char('0'))
                       .arg(hora.minute(), 2, 10, QLatin1Char('0'))
                       .arg(hora.second(), 2, 10, QLatin1Char('0'))
                       .arg(hora.hour() < 12 ? QStringLiteral("a.m.") : QStringLiteral("p.m."));
}

QString TextoListadoStock(const DatosListadoStock& datos)
{
    QStringList lineas;
    // Trimming only decides whether a line is blank; a kept line is centred with its own spaces
    // counted.
    for (const QString& linea : datos.cabecera)
        if (!linea.trimmed().isEmpty())
            lineas << CentrarCabeceraStock(linea);
    lineas << kRaya;
    lineas << Espacios(10) + QStringLiteral("LISTADO DE SALDOS");
    lineas << kRaya;
    lineas << QStringLiteral("Fecha Inicio: ") + FechaGeneral(datos.inicio);
    lineas << QStringLiteral("Fecha Fin   : ") + FechaGeneral(datos.fin);
    lineas << QStringLiteral("Almacen     : ") + datos.almacen;
    lineas << QString();
    lineas << QStringLiteral("Codigo ") + Espacios(5) + QStringLiteral("Descripcion ") + Espacios(3)
                  + QStringLiteral("UM") + Espacios(2) + QStringLiteral("Cantidad");
    // The code is not padded: the description starts under its title, at column 12, when the code
    // has 10 characters. A row with saldoanterior 12 and saldos 5 shows 7.
    for (const FilaSaldoStock& f : datos.filas)
        lineas << f.ccodidart + Espacios(2) + RellenarDerecha(f.descarticulo, 16) + Espacios(2)
                      + Izquierda(f.unidmed, 3) + Espacios(2) + NumeroATexto(f.saldoanterior - f.saldos);
    lineas << kRaya;
    return lineas.join(kFinLinea);
}

std::optional<DatosListadoStock> LeerListadoStock(const QDateTime& fin)
{
    EstadoPrograma& e = Estado();
    DatosListadoStock datos;

    clsConexion& logistica = CnnServidor(Servidor::Logistica);
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(logistica, kSqlNombreAlmacen, {e.psAlmacen}, rs))
        return std::nullopt;
    // Copied out now because rs receives the balances next. No matching row is not a failure: the
    // name stays empty and the reading goes on.
    if (!rs.Vacio())
        datos.almacen = rs.Valor(0, 0).toString();

    datos.fin = fin;
    datos.inicio = InicioPeriodoStock(fin);
    // The query receives whole days while the listing shows the times too: an end of 31/03/2024
    // 15:30 asks for 20240229 to 20240331.
    const QString patron = QStringLiteral("YYYYMMDD");
    if (!DBAdmin().EjecutarConsulta(logistica, kSqlSaldos,
                                    {FormatoFecha(datos.inicio, patron), FormatoFecha(datos.fin, patron),
                                     QStringLiteral("*"), QStringLiteral(""), 0, 0, e.psAlmacen},
                                    rs))
        return std::nullopt;

    for (int i = 0; i < rs.RecordCount(); ++i) {
        const auto anterior = Numero(rs.Valor(i, QStringLiteral("saldoanterior")));
        const auto saldos = Numero(rs.Valor(i, QStringLiteral("saldos")));
        // One unreadable amount abandons the whole listing, including the rows already collected,
        // so no partial report is printed.
        if (!anterior || !saldos) {
            MsgInfo(kErrorTipos);
            return std::nullopt;
        }
        datos.filas.push_back({rs.Valor(i, QStringLiteral("ccodidart")).toString(),
                               rs.Valor(i, QStringLiteral("descarticulo")).toString(),
                               rs.Valor(i, QStringLiteral("unidmed")).toString(), *anterior, *saldos});
    }
    return datos;
}

bool ReporteStock()
{
    return ReporteStock(QDateTime::currentDateTime(), ImprimirEnImpresora);
}

bool ReporteStock(const QDateTime& fin, const std::function<bool(const QString&)>& imprimir)
{
    CursorEspera espera;
    auto datos = LeerListadoStock(fin);
    // No message here, since the reader's failure has already been shown.
    if (!datos)
        return false;
    if (datos->filas.empty()) {
        Dialogos().Mensaje(kMensajeSinDatosStock, IconoMensaje::Ninguno);
        return false;
    }
    // Must come before TextoListadoStock, which reads cabecera.
    CargarCabeceraImpresion();
    datos->cabecera = LineasCabecera();
    // The listing ends without a line break, so the first kFinLinea closes its last row of dashes.
    return imprimir(TextoListadoStock(*datos) + kFinLinea + QStringLiteral(" ") + kFinLinea + QStringLiteral(" "));
}

} // namespace teskpos
