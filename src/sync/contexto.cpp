/*
 * Passes a run's progress lines, bar steps and repaints to its window; with a null `ventana`
 * nothing happens, so the steps need no check of their own.
 */
#include "sync/contexto.h"

#include "sync/frmUpdt.h"

namespace teskpos::sincro {

void Contexto::Linea(const QString& texto) const
{
    if (ventana)
        ventana->InsertaLinea(texto);
}

void Contexto::Lineas(const QStringList& textos) const
{
    if (ventana && !textos.isEmpty())
        ventana->InsertaLineas(textos);
}

void Contexto::Barra(int incremento) const
{
    if (ventana)
        ventana->AumentaBarra(incremento);
}

void Contexto::Refrescar() const
{
    if (ventana)
        ventana->Refresh();
}

} // namespace teskpos::sincro
