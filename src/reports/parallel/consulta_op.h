#pragma once
// What the parallel-operation query ("Operaciones Paralelas") reads: the local
// parallel operations (O/C, N/C, PADE, PADV, LIQPAD) of a kind, a state and a
// range of days, and the product lines of one of them, each row already written
// as the window's list shows it. Read only; every value the user picks reaches
// the statements as a bound value.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace teskpos {

// The filters of a search.
struct FiltroConsultaOP {
    short iTipo = 0;    // 0 every kind; otherwise the cOperTipo wanted (20 to 24)
    short iEstado = 9;  // 9 every state; otherwise the cEstado wanted (1 live, 2 liquidated, 0 voided)
    QDate dDesde;       // first day, whole and inclusive
    QDate dHasta;       // last day, whole and inclusive
};

// The items of the two drop-down lists, by position, and the filter each gives.
const QStringList& ItemsTipoOperacion();   // "-->", "O/C", "N/C", "PADE", "PADV", "LIQPAD"
const QStringList& ItemsEstadoOperacion(); // "-->", "Vigente", "Liquidado", "Anulado"
// The filter of a position (-1: nothing chosen). Position 0, nothing chosen or a
// position out of the list give "every" (0 and 9).
short FiltroTipoDePosicion(int posicion);
short FiltroEstadoDePosicion(int posicion);

// A column of one of the lists: title, width (a fraction of the list's width)
// and alignment (0 left, 1 right, 2 centre).
struct ColumnaConsultaOP {
    QString sTitulo;
    float nAncho;
    short iAlineacion;
};
const std::vector<ColumnaConsultaOP>& ColumnasOperacion();  // 16 columns
const std::vector<ColumnaConsultaOP>& ColumnasProducto();   // 14 columns

// One operation as the list shows it: 16 texts, the first its code (cOperCode).
using FilaConsultaOP = QStringList;

// The operations of the filter, by code. std::nullopt when the query failed (the
// database layer has shown why).
std::optional<std::vector<FilaConsultaOP>> LeerOperacionesParalelas(const FiltroConsultaOP& filtro);

// The product lines of one operation (14 texts each, the first the line's
// warehouse), in the order they were recorded. Each line's product is the one of
// its warehouse; a line whose product or unit is missing is still listed. A code
// that is not a number has no lines. std::nullopt when the query failed (shown).
std::optional<std::vector<FilaConsultaOP>> LeerProductosOperacionParalela(const QString& cOperCode);

// The texts of the cells (also used by the tests).
QString TextoTipoOperacion(const QString& cOperTipo);   // 20 "O/C" ... 24 "LIQPAD", else ""
QString TextoEstadoOperacion(const QString& cEstado);   // '1' "VIGT", '2' "LIQU", '0' "ANUL", else ""
QString TextoDocumentoOperacion(const QString& cDocSerie, const QVariant& cDocCodigo);  // "B01-25"
QString TextoTipoCanje(const QVariant& cFlagCanje);     // 0 "NO", 1 "VNTA", anything else "PTOS"

} // namespace teskpos
