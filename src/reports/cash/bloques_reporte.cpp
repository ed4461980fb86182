/*
 * Collects report lines into blocks, hands them to the printer, decides whether a failed attempt
 * runs again and supplies the reports' clock. Lines enter through AgregarLineaBloque, and
 * ImprimirBloquesReporte later reads the blocks up to UltimoBloque. Progress is kept in the
 * caller's EnvioReporte, so a repeated call can go on from it, while the number of attempts lives
 * in the main window's iIntentoReporte.
 */
#include "reports/cash/bloques_reporte.h"

#include <algorithm>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "mainwin/principal.h"

namespace teskpos {

namespace {

const QString kFinLinea = QStringLiteral("\r\n");

std::function<QDateTime()>& Reloj()
{
    // Returned by reference so that EstablecerRelojReportes can replace the very function
    // AhoraReporte calls.
    static std::function<QDateTime()> reloj;
    return reloj;
}

} // namespace

// ---------------------------------------------------------------- buffer

void BufferReporte::Reiniciar()
{
    aBloques_ = QStringList(kBloques, QString());
    iLineaBloque_ = 0;
    iBloque_ = 0;
}

void BufferReporte::Restaurar(const QStringList& bloques, short iBloque, short iLineaBloque)
{
    Reiniciar();
    for (int i = 0; i < kBloques && i < bloques.size(); ++i)
        aBloques_[i] = bloques[i];
    // The upper limit is 21, not 20: a buffer kept when full must come back full, so that its next
    // line is refused too.
    iBloque_ = std::clamp<short>(iBloque, 0, kBloques);
    iLineaBloque_ = std::clamp<short>(iLineaBloque, 0, kLineasConSalto);
}

void BufferReporte::AgregarLineaBloque(const QString& sTexto)
{
    if (iBloque_ >= kBloques)
        throw ErrorBufferLleno();
    if (iLineaBloque_ < kLineasConSalto) {
        aBloques_[iBloque_] += sTexto + kFinLinea;
        ++iLineaBloque_;
    } else {
        // With the counter at 100 this is the block's 101st line. TextoImpresora adds the missing
        // line end. Closing block 20 takes iBloque_ to 21, which the check above then refuses.
        aBloques_[iBloque_] += sTexto;
        iLineaBloque_ = 0;
        ++iBloque_;
    }
}

void BufferReporte::AgregarLineas(const QStringList& lineas)
{
    for (const QString& linea : lineas)
        AgregarLineaBloque(linea);
}

short BufferReporte::UltimoBloque() const
{
    // After exactly 101 lines the current block is 1 and still empty, and it counts as the last
    // one all the same.
    return std::min<short>(iBloque_, kBloques - 1);
}

QString BufferReporte::TextoImpresora() const
{
    QString texto;
    for (int i = 0; i <= UltimoBloque(); ++i)
        texto += aBloques_[i] + kFinLinea;
    return texto + QStringLiteral(" ") + kFinLinea + QStringLiteral(" ");
}

// ---------------------------------------------------------------- printing

ResultadoImpresion ImprimirBloquesReporte(const BufferReporte& buffer, short nImpresora, short nModo,
                                          const QString& trabajo)
{
    EnvioReporte envio;
    return ImprimirBloquesReporte(buffer, nImpresora, nModo, trabajo, envio, {});
}

ResultadoImpresion ImprimirBloquesReporte(const BufferReporte& buffer, short nImpresora, short nModo,
                                          const QString& trabajo, EnvioReporte& envio,
                                          const std::function<void()>& alEntregar)
{
    const EstadoPrograma& e = Estado();
    SeleccionarImpresora(nImpresora == 1 ? e.kPAR_IMPRESORA : e.kPAR_IMPRESORA_ALTERNA);
    switch (nModo) {
    case 0:
        // One document: handed over whole or not at all.
        if (envio.nEnviados <= buffer.UltimoBloque()) {
            if (!ImprimirEnImpresora(buffer.TextoImpresora()))
                return ResultadoImpresion::Fallido;
            // nEnviados is a count and UltimoBloque an index. With blocks 0 to 2 it becomes 3, and
            // a later call with the same envio finds 3 <= 2 false, so it neither prints nor runs
            // alEntregar again.
            envio.nEnviados = buffer.UltimoBloque() + 1;
            if (envio.alEnviar)
                envio.alEnviar(envio.nEnviados);
            if (alEntregar)
                alEntregar();
        }
        return ResultadoImpresion::Impreso;
    case 1:
        return ImprimirTextos(buffer.Bloques(), nImpresora, buffer.UltimoBloque(), trabajo, envio, alEntregar)
                   ? ResultadoImpresion::Impreso
                   : ResultadoImpresion::Fallido;
    default:
        // A report that printed nothing must not count as printed.
        MsgInfo(QStringLiteral("No se imprimió el reporte: el modo de impresión de la impresora ")
                + QString::number(nImpresora) + QStringLiteral(" no es válido."));
        return ResultadoImpresion::SinModo;
    }
}

// ---------------------------------------------------------------- retries

bool ReintentoReporte(IVentanaPrincipal& principal, const QString& sLetraReporte, const QString& descripcion,
                      bool bAviso)
{
    // Beyond 3 too, so that a marker left out of range can never loop.
    if (principal.iIntentoReporte >= 3) {
        Dialogos().Mensaje(QStringLiteral("No fue posible imprimir reporte") + sLetraReporte, IconoMensaje::Informacion,
                           QStringLiteral("Error"));
        // Counting from 0, three failures in a row are each granted another run and the fourth
        // ends here. Without the reset the next report would give up at its first failure.
        principal.iIntentoReporte = 0;
        return false;
    }
    // A failure whose step has already said why shows no box of its own.
    if (bAviso && !descripcion.isEmpty())
        Dialogos().Mensaje(descripcion, IconoMensaje::Ninguno);
    ++principal.iIntentoReporte;
    return true;
}

bool RutaReintentoReporte(IVentanaPrincipal& principal, const QString& sLetraReporte, const QString& descripcion,
                          const std::function<bool()>& repetir, bool bAviso)
{
    // The && keeps repetir from running once the attempts are used up.
    return ReintentoReporte(principal, sLetraReporte, descripcion, bAviso) && repetir();
}

// ---------------------------------------------------------------- clock, version

QDateTime AhoraReporte()
{
    return Reloj() ? Reloj()() : QDateTime::currentDateTime();
}

void EstablecerRelojReportes(std::function<QDateTime()> reloj)
{
    Reloj() = std::move(reloj);
}

} // namespace teskpos
