#pragma once
// The sender of parallel operations: an operation of the desk and its product
// lines on their way to the back office.
#include <QString>
#include <QVariantList>
#include <vector>

#include "core/clsDBAdmin.h"
#include "core/puntos.h"

namespace teskpos::sincro {

// One parallel operation on its way to the back office, with its product lines.
struct OperacionParalelaServidor {
    QString sOperCode;
    QVariantList valores;                // after the desk, in kColumnasParalela order, without the sent flag
    std::vector<QVariantList> productos; // after the desk and the code, in kColumnasProductoParalelo order
};
// Where the document's number, series and kind lie among `valores`.
inline constexpr int kPosicionDocumentoParalela = 18;

// The operation of a local OperacionParalela row (row `fila` of `rs`).
OperacionParalelaServidor ParalelaDeFila(const clsRecordset& rs, int fila, const ClienteTarjeta& cliente);
// A product line of a local OperacionParalelaProducto row.
QVariantList ProductoParaleloDeFila(const clsRecordset& rs, int fila);

enum class ResultadoParalela {
    Enviada,   // inserted now with its product lines
    YaEstaba,  // the back office holds it already (desk and code), as the desk has it: nothing added
    Actualizada, // the back office held it and took its state at the desk now (nothing added)
    FalloOperacion, // its insert failed
    FalloProducto,  // a product line failed: nothing of it stays
    FalloBorrado,   // the old product lines could not be deleted: nothing of it stays
    Conflicto       // the back office holds another operation under its code: nothing added
};

// Sends one operation inside the open transaction, in a savepoint of its own:
// the operation, then (for an operation the back office did not hold) the
// deletion of the desk's old lines of that code and its product lines. An
// operation the back office holds already under the desk and code is compared
// (kind, document, amount and moment): another one is a Conflicto; the same one
// is brought up to date there with what can change at the desk after it is
// recorded (its state, the operation it relates to, its void), as the lines of a
// ticket are (Actualizada), or YaEstaba when nothing differs. Fallo when the
// connection is lost.
ResultadoParalela EnviarParalela(clsConexion& cnn, const QString& sCaja, const QString& bandera,
                                 const OperacionParalelaServidor& op);

// The site of a parallel operation: the idLocal of the ticket row with the same
// code on the same day ("0" when there is none or the query fails). With
// bHistorico the history table is searched too.
QString ObtenerLocalOperacion(const QString& cOperCode, const QVariant& fecha, bool bHistorico = false);

} // namespace teskpos::sincro
