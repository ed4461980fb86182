#pragma once
// "Reporte Stock": the stock balances of the desk's warehouse over the last month,
// as the back office computes them (usp_Log_Saldos), printed as the plain listing
// "LISTADO DE SALDOS" through the current printer object, whatever the print mode
// of the desk's printers.
//
// Layout (lines end in CR LF, the last one has none):
//     header lines, each centred on 40 columns (blank ones left out)
//     ---------------------------------------          39 dashes
//               LISTADO DE SALDOS
//     ---------------------------------------
//     Fecha Inicio: <start, general date>
//     Fecha Fin   : <end, general date>
//     Almacen     : <warehouse name>
//     <empty line>
//     Codigo      Descripcion    UM  Cantidad
//     <code>  <description, 16 columns>  <unit, first 3 characters>  <balance>
//     ---------------------------------------
// The balance of a row is saldoanterior - saldos, written as a plain number. With
// no header line configured the listing starts with the first dashes.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace teskpos {

inline const QString kMensajeSinDatosStock = QStringLiteral("No existen datos para su consulta.");

// One row of usp_Log_Saldos as the listing uses it.
struct FilaSaldoStock {
    QString ccodidart;
    QString descarticulo;
    QString unidmed;
    double saldoanterior = 0;
    double saldos = 0;
};

struct DatosListadoStock {
    QStringList cabecera;     // the print header lines (without the last, empty element)
    QDateTime inicio;         // start of the period
    QDateTime fin;            // end of the period
    QString almacen;          // warehouse name ("" when the back office does not know it)
    std::vector<FilaSaldoStock> filas;
};

// A header line centred on 40 columns: (40 - length) / 2 blanks before it; a
// longer line keeps only its last (40 + length) / 2 characters.
QString CentrarCabeceraStock(const QString& linea);

// The start of the period: the same moment one calendar month before the end (31
// March -> the last day of February).
QDateTime InicioPeriodoStock(const QDateTime& fin);

// A moment in the desks' general date form: "dd/mm/yyyy hh:mm:ss a.m." (12-hour
// clock, "a.m."/"p.m."); just the date when the time is midnight exactly.
QString FechaGeneral(const QDateTime& momento);

// The listing text (see the layout above).
QString TextoListadoStock(const DatosListadoStock& datos);

// Reads the warehouse name and the balances of the period ending at `fin` from the
// back office (Estado().pcnnLogistica), for the warehouse Estado().psAlmacen. The
// header lines are left empty. std::nullopt when a query failed (the database
// layer has shown why) or a row holds a value that is not a number (its
// description is shown).
std::optional<DatosListadoStock> LeerListadoStock(const QDateTime& fin);

// The whole menu entry: read, build, print. With no rows it shows "No existen
// datos para su consulta." and prints nothing. The print job is the listing
// followed by two lines holding a single blank each. True when printed.
bool ReporteStock();
// The same with a chosen end of the period and printing function (the printer
// object's ImprimirEnImpresora in the form above).
bool ReporteStock(const QDateTime& fin, const std::function<bool(const QString&)>& imprimir);

} // namespace teskpos
