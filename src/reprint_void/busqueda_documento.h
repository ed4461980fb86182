#pragma once
// Finding the document the reprint and void windows work on: by the series and
// number the cashier types, or as the latest sale or parallel operation.
//
// Every search names its table and its document kinds: sales are the Operacion
// rows of facturas and boletas ('01', '02'), parallel operations the
// OperacionParalela rows of their documents ('10' to '14'). The typed series goes
// in as a bound value (used as a LIKE pattern, as the windows always matched it);
// the number is read by the number reader and compared as a number.
#include <QString>
#include <optional>
#include <vector>

namespace teskpos {

// One document a search found.
struct DocumentoEncontrado {
    QString cDocTipo;
    QString cDocSerie;
    qint64 cDocCodigo = 0;
    qint64 cOperCode = 0;
    QString IdLocal; // the latest sale of the reprint window only
};
using DocumentosEncontrados = std::optional<std::vector<DocumentoEncontrado>>; // std::nullopt: the query failed

// Which window searches: they look at different documents.
enum class VentanaBusqueda {
    Anulacion,  // open, unvoided sales; parallel documents of the open period or live
    Reimpresion // unvoided sales of any period; live parallel documents
};

// What the cashier typed: the series (trimmed; "" matches every series) and the
// number box. A number box that holds no document number is refused with
// kMensajeNumeroDocumento (nothing is searched).
struct FiltroDocumento {
    QString sSerie;
    QString sNumero;
};
inline const QString kMensajeNumeroDocumento = QStringLiteral("Ingrese un número de documento válido.");

// The search by series and number. std::nullopt when the query failed (its message
// has been shown) or the number was refused (kMensajeNumeroDocumento shown).
DocumentosEncontrados BuscarDocumento(VentanaBusqueda ventana, bool bParalela, const FiltroDocumento& filtro);

// The latest sale document (the largest code among facturas and boletas). The void
// window finds nothing when that sale has been voided in the open period (an
// earlier one is not looked for). An empty list: nothing to load.
DocumentosEncontrados Busca_operacion(VentanaBusqueda ventana);

// The latest live parallel operation. An empty list: there is none.
DocumentosEncontrados Busca_operparalela();

} // namespace teskpos
