#pragma once
// The sender of ticket lines: a local Operacion row made into the line the back
// office keeps, compared with the one it may hold already, and sent.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "core/clsDBAdmin.h"
#include "core/puntos.h"
#include "sync/fallo.h"
#include "sync/filas_locales.h"

namespace teskpos::sincro {

// One ticket line on its way to the back office.
struct LineaTicket {
    qint64 nOperID = 0;   // the local cOperID, the line's key on the back office with the desk
    QString sOperCode;    // the text of cOperCode
    qint64 nOperCode = 0; // its number (the back office numbers lines in its order)
    QVariantList valores; // the values after cOperID and cOperIdLocal, in kColumnasLinea order

    // A value of the line by its back-office column name (cOperCode, cProdCode,
    // cDocTipo...); invalid for the columns the line does not carry.
    QVariant Valor(const char* columna) const;
};

// The document of a voided sale, which its mirror rows carry to the back office.
struct DocumentoVenta {
    QString cDocTipo;
    QString cDocSerie;
    QVariant cDocCodigo;
};

// The voided sales of the void mirror rows among `filas` (rows voiding another
// sale that carry no document of their own), by the voided code, read from the
// live and the history tables.
QHash<qint64, DocumentoVenta> DocumentosAnulados(const std::vector<FilaOperacion>& filas);

// The line of a local Operacion row with its customer; a void mirror row takes
// the document of the sale it voids from `anulados`.
LineaTicket LineaDeFila(const FilaOperacion& fila, const ClienteTarjeta& cliente, const QHash<qint64, DocumentoVenta>& anulados = {});

// A line the back office already holds for the desk under the same local id,
// compared with the desk's own:
//  - Igual: the same line (operation, product, document, quantity, price and
//    moment) as it stands at home;
//  - Cambiada: the same line, voided or closed at home since it went up (a day
//    sent again while open): the back office's copy is brought up to date;
//  - Conflicto: another line under the same id (a desk database restored or made
//    anew): nothing is changed on either side and the line is not marked.
enum class Comparacion { Igual, Cambiada, Conflicto };
Comparacion CompararLinea(const LineaTicket& local, const QVariantMap& servidor);

// What became of a line sent.
struct EnvioLinea {
    enum class Estado {
        Enviada,     // inserted now
        YaEstaba,    // the back office held it already, unchanged
        Actualizada, // the back office held it and took its void or closing now
        Fallida,     // its insert failed (it costs only itself)
        Conflicto    // the back office holds another line under its id
    };
    Estado estado = Estado::Fallida;
    qint64 nServidor = 0; // its back-office cOperID (the one tried, when it failed)
    QString sSql;         // a failed line: its single-line statement with its values (for the log)
    QString sMotivo;      // a conflict: what the back office holds

    // On the back office now, as the desk has it.
    bool EnServidor() const { return estado == Estado::Enviada || estado == Estado::YaEstaba || estado == Estado::Actualizada; }
};

// Sends the lines to the back office inside the open transaction. Lines the back
// office holds already (by desk and local id) are compared (CompararLinea); the
// others go into Operacion in one COPY, numbered after the desk's highest cOperID
// in their order, with the sent flag `bandera` ('0' an upload, '1' a day sent
// again). When the COPY fails (a value the table refuses) it is undone and the
// lines go one by one, each in a savepoint of its own, so that a bad line costs
// only itself. The run holds the desk's lock (BloqueoCaja): nothing else numbers
// the desk's lines meanwhile. Fallo when the connection is lost.
//
// Without bPuntoGuardado the COPY goes without a savepoint (the cheapest way for
// many lines): when it fails the transaction is lost and CopiaFallida is thrown,
// and the caller sends the lines again in a new transaction with it.
//
// `idZ1` is the Z1 header of the run the new lines go up under (their nidZ1, which
// spr_agrupar_z1 counts them by); Null when the run has none of its own, and the
// grouping then takes them as lines that came without one.
//
// Without bPuntoGuardado, `mientras` (when given) is called with what becomes of
// every line should the COPY succeed, once the rows are on their way and while
// the back office stores them (at once when there is no line), with a question it
// may ask as it goes: whether the back office is still storing them. When the
// COPY then fails, CopiaFallida is thrown all the same, and the caller undoes
// what `mientras` did.
//
// `siguiente`, when given, is the number the next new line of the desk takes on
// the back office within the open transaction (0 when not known yet: it is then
// read there), and is left as the one after the last line numbered: the lines of
// a period sent in several calls ask for it once.
using MientrasGuarda = std::function<void(const std::vector<EnvioLinea>&, const std::function<bool()>& guardando)>;
std::vector<EnvioLinea> EnviarLineas(clsConexion& cnn, const QString& sCaja, const QString& bandera,
                                     const std::vector<LineaTicket>& lineas, bool bPuntoGuardado = true,
                                     const QVariant& idZ1 = {}, const MientrasGuarda& mientras = {},
                                     qint64* siguiente = nullptr);
class CopiaFallida : public Fallo {
public:
    using Fallo::Fallo;
};

// The lines of the desk the back office holds among the local ids `ids`, by id,
// with the columns CompararLinea reads.
QHash<qint64, QVariantMap> LineasEnServidor(clsConexion& cnn, const QString& sCaja, const QList<qint64>& ids);

} // namespace teskpos::sincro
