#pragma once
// The master download of a synchronisation run: units of measure, articles (new
// products of the desk's warehouse, changed products in every warehouse), the
// activation of products by what the back office sells (releasing the hot keys of
// products switched off), then customers and cards. The back office is only read,
// the local database only written; every row handled leaves one progress line.
//
// The last-synchronisation day bounds what is downloaded: rows created after it
// are new, rows created up to it and changed after it are changed; without a day
// everything is new and no changed pass runs.
//
// Each step asks the back office a fixed number of queries, however many rows
// it brings: the comparisons with the local tables are made in memory. The local
// statements of a step run in one local transaction; each stands on its own, so a
// refused row costs only its own line.
//
// A query that fails (its message shown) stops the run (sincro::Fallo); so does a
// failed release of the hot keys.

#include <QString>

namespace teskpos::sincro {

struct Contexto;

void DescargarUnidades(Contexto& ctx);
void DescargarArticulos(Contexto& ctx);
void ActivarArticulos(Contexto& ctx);
void DescargarClientes(Contexto& ctx);
void DescargarTarjetas(Contexto& ctx);

// The five steps in order (bar +70 in all).
void DescargarMaestros(Contexto& ctx);

// The desk moved to warehouse `cAlmaCode`: every article the back office sells
// that the warehouse does not hold yet becomes a product of it, in one local
// transaction; the products of the other warehouses are not touched. False when
// the back office cannot be reached or a statement failed (its message shown).
bool RecargarProductosDeAlmacen(const QString& cAlmaCode);

} // namespace teskpos::sincro
