#pragma once
// Rows of the local database read and written straight through its own handle,
// for the many thousand rows of a period or a download.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/clsDBAdmin.h"

struct sqlite3_stmt;

namespace teskpos::sincro {

// A local Operacion row as the uploads read it: the columns of
// kColumnasLocalesLinea, in that order, each value as the local database keeps it
// (a whole number, a decimal, a text; an invalid value for Null).
struct ColumnaLocal {
    enum : int {
        cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, nServicio,
        dOperFech, cOperTipo, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cRuc, nMontoDolares, cOperFlagAnula, cOperCodeAnula,
        cOperFlagAbierto, kNumero
    };
};
inline constexpr const char* kColumnasLocalesLinea =
    "cOperID, cOperCode, cUserDesc, nTarjNumb, IdLocal, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto, nServicio,"
    " dOperFech, cOperTipo, cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cRuc, nMontoDolares, cOperFlagAnula, cOperCodeAnula,"
    " cOperFlagAbierto";
using FilaOperacion = std::array<QVariant, ColumnaLocal::kNumero>;

// The rows of a local query that selects kColumnasLocalesLinea (its values bound
// to its "?" in order), read in one pass straight from the local database's own
// handle: a period holds many thousand lines, and each value is taken as it is
// stored. std::nullopt when the query failed (its message shown, as every failed
// query's is). `previstas`: how many rows the caller expects at most.
std::optional<std::vector<FilaOperacion>> LeerFilasOperacion(clsConexion& local, const QString& sql, const QVariantList& valores,
                                                             size_t previstas = 0);

// Rows into the local database through one statement prepared once (`sql`, one
// "?" per value), each row a statement of its own so that a row the database
// refuses costs only itself; the values bound as the data-access layer binds
// them (Null, whole numbers, decimals, texts; other kinds as their text). Runs
// inside the caller's transaction.
class InsercionLocal {
public:
    InsercionLocal(clsConexion& local, const QString& sql);
    ~InsercionLocal();
    InsercionLocal(const InsercionLocal&) = delete;
    InsercionLocal& operator=(const InsercionLocal&) = delete;

    // False when the statement could not be prepared (nothing can be written).
    bool Preparada() const { return st_ != nullptr; }
    // Whether the row went in.
    bool Insertar(const QVariantList& valores);

private:
    sqlite3_stmt* st_ = nullptr;
};

// The same for `filas` rows, each one's values given by `valoresDe`: whether each
// went in, in order; std::nullopt when the statement could not be prepared
// (nothing was written).
std::optional<std::vector<bool>> InsertarFilasLocales(clsConexion& local, const QString& sql, size_t filas,
                                                      const std::function<void(size_t fila, QVariantList& valores)>& valoresDe);

} // namespace teskpos::sincro
