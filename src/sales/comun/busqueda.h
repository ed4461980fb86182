#pragma once
// The lookups of frmBusquedaArticulos as plain functions: the statement of each
// kind, the text of each row as the list shows it, one page of a listing, and
// the chosen row as the named values its callers take.
//
// Kinds ("pOpcion") and where they read:
//   Producto        local Producto: cProdEstd 1 and nActivo 1, every warehouse,
//                   by description.
//   Cliente         active, unexpired cards with their customer: the customer
//                   database while it is connected (pbClienteEnLinea), else, or
//                   when that query fails, the local copies Cliente / Tarjeta.
//   PagoAdelantado  live (cEstado '1') PADE and PADV operations (cOperTipo 22,
//                   23) of the local OperacionParalela with the holder's name.
//   Liquidacion0    the same operations, for liquidation list 0.
//   Liquidacion1    live N/C operations (cOperTipo 21), for liquidation list 1.
//
// The search text. The box's text is trimmed and upper-cased. It never becomes
// part of the SQL text: it is bound to the statement's "?" placeholders. It is
// searched as the characters typed: a "%" or "_" typed by the user stands for
// itself (so "10%" finds "DSCTO 10%", not every text with a 10), through the
// escape character "\" (LIKE ... ESCAPE '\'), on both databases.
// The customer database compares text with regard to case, the local database
// without; surnames are compared upper-cased there (UPPER(sClieApel)), so that a
// surname stored in lower case is found as it is on the desk's copies.
//
// Offline cards. The local copies are not the customer database: the download
// fills neither the card's site nor its expiry date, and the local Cliente is
// keyed by cClieCode alone. The local statement therefore
//   - joins card and customer on cClieCode, and requires the same site only when
//     both rows carry one;
//   - takes an empty expiry date (NULL or blank) as "not known to be expired", so
//     the card is listed; a date that is before today (by day) is expired;
//   - shows in "Id Local" the card's site, or the customer's when the card has
//     none (empty when neither has one).
//
// Order. Every page is read by running the statement again, so each statement
// ends in an order that gives every row one place: products by description and
// then code and warehouse, cards by number and site, operations by code.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace teskpos {

class clsRecordset;

enum class OpcionBusqueda { Producto, Cliente, PagoAdelantado, Liquidacion0, Liquidacion1 };

// The kind's name as callers write it: "Producto", "Cliente", "PagoAdelantado",
// "Liquidacion0", "Liquidacion1".
QString TextoOpcion(OpcionBusqueda opcion);
// The kind of a name (exact, case and all); std::nullopt for any other text.
std::optional<OpcionBusqueda> OpcionDesdeTexto(const QString& pOpcion);
// "Liquidacion" followed by the index of the full screen's cmdTXL button (0 or 1).
OpcionBusqueda OpcionLiquidacion(int Index);

// Rows per page.
inline constexpr int kFilasPorPagina = 17;

// Products only: 0 finds the text anywhere in a field, 1 fields that begin with it.
enum class ModoCoincidencia : short { Contiene = 0, Empieza = 1 };

// Column of the list: header, fraction of the list's width (0 hides the column,
// which still holds its value), alignment (kAlineacion... of clsListAdmin).
struct ColumnaBusqueda {
    QString titulo;
    float ancho = 0;
    short alineacion = 0;
};
const std::vector<ColumnaBusqueda>& ColumnasBusqueda(OpcionBusqueda opcion);
// The caption the listing gives the dialog.
QString TituloBusqueda(OpcionBusqueda opcion);

// A statement with the values of its "?" placeholders, in order.
struct SentenciaBusqueda {
    QString sql;
    QVariantList valores;
};

// The search text of the box: trimmed and upper-cased.
QString TextoBusqueda(const QString& txtBuscar);
// The LIKE pattern of a search text: "\", "%" and "_" escaped with "\"; "%" at
// both ends (Contiene) or at the end only (Empieza).
QString PatronBusqueda(const QString& texto, ModoCoincidencia modo);
// Whether the text reads as a number (then the products' catalogue codes and the
// operations' codes are searched as well).
bool EsTextoNumerico(const QString& texto);

// The statements. `texto` is the search text already trimmed and upper-cased;
// empty adds no condition.
SentenciaBusqueda SentenciaProductos(const QString& texto, ModoCoincidencia modo);
// bServidor: the customer database's statement (PostgreSQL); otherwise the
// statement of the local copies (SQLite).
SentenciaBusqueda SentenciaTarjetas(const QString& texto, bool bServidor);
// PagoAdelantado, Liquidacion0, Liquidacion1 (local).
SentenciaBusqueda SentenciaDocumentos(OpcionBusqueda opcion, const QString& texto);

// The row `fila` of a result as the list shows it: element 0 the row's text,
// then one element per column of the kind.
QStringList FilaBusqueda(OpcionBusqueda opcion, const clsRecordset& rs, int fila);

// One page of a listing.
struct ListadoBusqueda {
    std::vector<QStringList> filas; // at most kFilasPorPagina rows
    int nPagina = 0;                // page shown: the page asked, or the last page when
                                    // it asked for more; 0 when nothing was found
    int nPaginas = 0;               // page count, 0 when nothing was found
    bool bCopiaLocal = false;       // Cliente: read from the local copies
};

// Runs the kind's statement for `txtBuscar` (trimmed and upper-cased here) and
// returns page `pagina` (counted from 1). Cliente: on Estado().pcnnCliente while
// pbClienteEnLinea is true and the connection is open; when not, or when that run
// fails, the local statement on the local connection. std::nullopt when the last
// run failed (the data layer has shown the database's message and the statement).
std::optional<ListadoBusqueda> ListarBusqueda(OpcionBusqueda opcion, const QString& txtBuscar,
                                              ModoCoincidencia modo, int pagina);

// Right$("000000" & codigo, 6): a code of three digits gains three zeros, a code
// of more than six characters keeps its last six.
QString RellenarCodigo(const QString& codigo);

// ---------------------------------------------------------------- the choice

// A product. The two sale windows (full screen, advance-sale window) take
// lcProdCode, lsCodCatalogo, lsProdDescCrta, lnProdPrecUnit, lsCanje, lsPtos and
// lsServ into their variables of the same names (lsProdDesc is not written);
// the hot-key window takes cProdCode (as listed, not padded) into
// txtCodigoProducto and sProdDesc into txtNombreProducto.
struct ProductoElegido {
    QString cProdCode;      // column 0 as listed
    QString lcProdCode;     // column 0 padded to six (RellenarCodigo)
    QString lsCodCatalogo;  // 1 "Cod. Catálogo"
    QString sProdDesc;      // 2 "Descripción"
    QString lsProdDescCrta; // 3 "Descripción Corta"
    QString lnProdPrecUnit; // 4 "Precio Unitario", text "0.00"
    QString sDescLinea;     // 5 "Linea"
    QString sEstado;        // 6 "Estado"
    QString lsCanje;        // 7 "Canje": "NO", "VNTA" or "PTOS"
    QString lsPtos;         // 8 "Puntos"
    QString lsServ;         // 9 "(%)Serv": "SI" or "NO"
    QString vDescProv;      // 10 "Proveedor"
};

// A card with its customer. The sale windows write txtTarjeta = nTarjNumb, their
// name box (txtNombres; the quick screen's txtCliente) = sNombre, txtLocal =
// IdLocal and the bound value of dcbLocal = IdLocal.
struct TarjetaElegida {
    QString nTarjNumb;  // column 0 "Tarjeta"
    QString IdLocal;    // 1 "Id Local"
    QString sNombre;    // 2 "Cliente": surnames, a blank, names
    QString dNacmDate;  // 3 "Fecha Nacimiento", dd/mm/yyyy
    QString nPuntCant;  // 4 "Puntos", "0.00"
    QString nTickCant;  // 5 "Tickets", "0.00"
    QString dUltTDate;  // 6 "Ult.Transacción", dd/mm/yyyy
};

// An advance payment or a liquidation document. The full screen writes, for
// PagoAdelantado, txtTX = txtPADE = cOperCode, txtGlosa1 = sClienteGlosa,
// txtimportepago = sMontoVal and the caption of Label26 = sEtiquetaMoneda; for
// Liquidacion0 / Liquidacion1, txtTXL(Index) = lcOperCode, then CmdAdd_Click(Index).
struct DocumentoElegido {
    QString cOperCode;       // column 0 "Operacion"
    QString lcOperCode;      // column 0 padded to six (RellenarCodigo)
    QString sTipoVenta;      // 1 "Tipo Venta": "PADE", "PADV" or "N/C"
    QString nTarjNumb;       // 2 "Nº Tarjeta"
    QString sDocumento;      // 3 "Documento": series "-" number
    QString sClienteGlosa;   // 4 "Cliente - Glosa"
    QString sMonto;          // 5 "Monto" with "S/. " or "US$ "
    QString dOperFech;       // 6 "Fecha", dd/mm/yyyy
    QString sMontoVal;       // 7 "MontoVal": the amount without the prefix
    QString nMoneda;         // 8 "Moneda" as a whole number
    QString sEtiquetaMoneda; // "S/." when nMoneda reads as 1, else "US$"
};

// What the dialog hands back. bElegido is false when it closed without a choice
// ("C&ancelar", Escape, the close box): then nothing else is filled.
struct ResultadoBusqueda {
    bool bElegido = false;
    OpcionBusqueda opcion = OpcionBusqueda::Producto;
    QStringList fila; // the chosen row as listed: [0] its text, [1..] the columns
    // Only the member of the kind is filled.
    std::optional<ProductoElegido> producto;
    std::optional<TarjetaElegida> tarjeta;
    std::optional<DocumentoElegido> documento;
};

// The result of choosing `fila` (as FilaBusqueda returns it) in a list of `opcion`.
ResultadoBusqueda ResultadoDeFila(OpcionBusqueda opcion, const QStringList& fila);

} // namespace teskpos
