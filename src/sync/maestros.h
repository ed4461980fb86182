#pragma once
// The master download of a synchronisation run: units of measure, articles (new
// products of the desk's warehouse, changed products in every warehouse), the
// activation of products by what the back office sells (releasing the hot keys of
// products switched off), then customers and cards. The back office is only read,
// the local database only written; every row handled leaves one progress line.
//
// The moment the last synchronisation's download started (the back office's
// clock) bounds what is downloaded: rows created after it are new, rows created up
// to it and changed after it are changed, so a row created and changed on the
// same day arrives with its change; without a moment everything is new and no
// changed pass runs. A margin of a few minutes before that moment takes in what a
// back-office transaction still open then committed later; a new row the desk
// has already (downloaded before) is updated instead of refused.
//
// Each step asks the back office a fixed number of queries, however many rows
// it brings: the comparisons with the local tables are made in memory. The local
// statements of a step run in one local transaction, new rows inserted many to a
// statement (a statement that fails is undone and its rows go one by one, so a
// refused row costs only its own line), and the step's progress lines go into the
// window together.
//
// A query that fails (its message shown) stops the run (sincro::Fallo); so does a
// failed release of the hot keys.

#include <QString>
#include <memory>

namespace teskpos::sincro {

struct Contexto;

void DescargarUnidades(Contexto& ctx);
void DescargarArticulos(Contexto& ctx);
void ActivarArticulos(Contexto& ctx);
void DescargarClientes(Contexto& ctx);
void DescargarTarjetas(Contexto& ctx);

// The five steps in order (bar +70 in all).
void DescargarMaestros(Contexto& ctx);

// The back office's articles for sale as the products they become, read whole.
struct ListaArticulos;
// nullptr when the back office cannot be reached or the query failed (its message
// shown).
std::shared_ptr<const ListaArticulos> LeerArticulosEnVenta();
// Inside the caller's local transaction, the articles as products of `cAlmaCode`:
// with bReemplazar every product of every warehouse is deleted first ("Reprocesar
// Artículos"); otherwise only the codes the warehouse lacks are added (the desk
// moves to it) and the other warehouses are not touched. False when a statement
// failed (its message shown): the caller rolls back.
bool GrabarProductos(const ListaArticulos& articulos, const QString& cAlmaCode, bool bReemplazar);

} // namespace teskpos::sincro
