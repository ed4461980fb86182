#pragma once
// Raw jobs carried out by a worker thread, in the order they were queued, while
// the window's thread goes on: a sale's drawer pulse and its ticket go to the
// printer while the cashier already keys the next sale.
//
// The window's thread makes each job ready (PrepararTrabajo: its bytes, its job
// file, its destination, its trace line); the worker writes the job file whole,
// traces it and sends it. The outcome comes back to the window's thread: a failed
// ticket is reported there as ImprimirTexto reports it (the daily log and a
// message), then the caller's continuation runs with the outcome.
//
// The program turns the queue on at start (EstablecerImpresionDiferida); until
// then, and in the tests that do not turn it on, the callers print at once.
#include <QString>
#include <functional>

#include "core/impresion.h"

namespace teskpos {

// What a ticket's print notes, on the thread that hands it to the printer
// (tickets_pendientes.h: NotaTicketImpreso): `alEnviar` right before its bytes go
// to the printer (the job file is written by then), `alSalir` as soon as the
// printer took them (true) or refused them (false). Each is safe on any thread;
// either may be empty.
struct NotasImpresion {
    std::function<void()> alEnviar;
    std::function<void(bool impreso)> alSalir;
};

void EstablecerImpresionDiferida(bool bDiferida);
bool ImpresionDiferida();

// Queues ImprimirTexto's job for printer `nImpresora` and returns at once.
// `notas` run on the worker itself, around the moment the printer takes the job
// (so what a ticket's marks say does not wait for the window's thread: a stop in
// between does not make a printed ticket look owed). `alTerminar` runs later on
// the window's thread with true when the job was handed to the printer, false
// after its failure has been shown.
void ImprimirTextoEnCola(const QString& texto, short nImpresora, const QString& nombreTrabajo,
                         std::function<void(bool impreso)> alTerminar, NotasImpresion notas = {});

// The same for a text the worker builds (`armar` runs there, on data of its own:
// it must read no shared state); the job's destination is taken now.
void ImprimirEnCola(std::function<QString()> armar, short nImpresora, const QString& nombreTrabajo,
                    std::function<void(bool impreso)> alTerminar, NotasImpresion notas = {});

// Queues AbrirGaveta's pulse of `modelo` through printer `nImpresora` (a failure
// is only logged, as AbrirGaveta's). An unknown model queues nothing.
void AbrirGavetaEnCola(const QString& modelo, short nImpresora = 1);

// Waits (at most `msMaximo`) until every queued job has been carried out, then
// runs the continuations still waiting. False when the wait ran out.
bool EsperarImpresiones(int msMaximo = 30000);

// Waits (at most `msMaximo`) until the worker has carried out every queued job,
// without running their continuations: a job printed at once (a report) waits so
// that it never reaches the printer in the middle of a queued ticket. True when
// nothing is left.
bool EsperarColaVacia(int msMaximo = 30000);

// Runs the continuations of the jobs already carried out (the window's thread
// does it by itself when its event loop runs).
void EntregarResultadosImpresion();

// Waits for the queue (bounded) and stops its worker (the end of the program).
void DetenerColaImpresion();

} // namespace teskpos
