/*
 * Fills in the steps the shared document window leaves to each kind of void: finding documents,
 * loading one and showing its preview. Loading sets cargada_, the preview derives partes_ from it,
 * and the button passes both to RegistrarAnulacion. An empty cargada_ means nothing can be voided,
 * whatever the boxes or the preview show.
 */
#include "reprint_void/frmAnulaTransaccion.h"

#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "core/dialogos.h"
#include "reprint_void/anulacion.h"

namespace teskpos {

frmAnulaTransaccion::frmAnulaTransaccion(QWidget* parent)
    : VentanaDocumento(parent, QStringLiteral("frmAnulaTransaccion"), QStringLiteral("Anula Transacción"),
                       QStringLiteral("&O/C, NC , PADE,  PADV"), QStringLiteral("cmdAnular"), QStringLiteral("&Anular"),
                       QFont(QStringLiteral("Courier New"), 9))
{
    connect(f_.cmdAccion, &QPushButton::clicked, this, &frmAnulaTransaccion::cmdAnular_Click);
    // Called here and not by the base constructor, where virtual calls would not yet reach the
    // overrides of this class.
    Iniciar();
}

DocumentosHallados frmAnulaTransaccion::UltimaVenta()
{
    return Hallados(teskpos::Busca_operacion(VentanaBusqueda::Anulacion));
}

DocumentosHallados frmAnulaTransaccion::UltimaParalela()
{
    return Hallados(teskpos::Busca_operparalela());
}

DocumentosHallados frmAnulaTransaccion::Buscar(const FiltroDocumento& filtro)
{
    return Hallados(teskpos::BuscarDocumento(VentanaBusqueda::Anulacion, Paralela(), filtro));
}

void frmAnulaTransaccion::Olvidar()
{
    cargada_.reset();
}

std::optional<QString> frmAnulaTransaccion::FechaCargada() const
{
    // The explicit optional type is needed, since QString and std::nullopt have no common type for
    // the conditional operator.
    return cargada_ ? std::optional<QString>(cargada_->dFechaOperacion) : std::nullopt;
}

void frmAnulaTransaccion::TrasBusqueda(bool bUnico)
{
    // Several documents: the cashier narrows the search; "&Anular" stays as it was.
    if (bUnico)
        f_.cmdAccion->setEnabled(cargada_.has_value());
}

bool frmAnulaTransaccion::Cargar(qint64 codigo)
{
    const CargaAnulacion c = CargarParaAnular(codigo, Paralela());
    switch (c.estado) {
    case EstadoCarga::Fallo: return false;
    case EstadoCarga::NoExiste:
        // While Cargando() is true a missing document is passed over without a message; the window
        // is emptied either way.
        if (!Cargando())
            Dialogos().Mensaje(MensajeCarga(c.estado), IconoMensaje::Ninguno);
        Vaciar();
        return false;
    case EstadoCarga::Liquidacion:
    case EstadoCarga::Anulacion:
    case EstadoCarga::NoVenta:
        // Refused: nothing stays loaded for a void; the preview shown before stays.
        Dialogos().Mensaje(MensajeCarga(c.estado), IconoMensaje::Ninguno);
        cargada_.reset();
        f_.cmdAccion->setEnabled(false);
        return false;
    case EstadoCarga::Cargada: break;
    }
    cargada_ = c.transaccion;
    return true;
}

void frmAnulaTransaccion::MuestraTransaccion()
{
    if (!cargada_)
        return;
    const std::optional<DatosVistaAnulacion> datos = DatosVistaDeTransaccion(*cargada_);
    if (!datos) {
        cargada_.reset(); // a preview that could not be built is not voided
        return;
    }
    // The parts are kept because the void passes them on, so it works from the same preview the
    // cashier saw.
    partes_ = ArmarVistaAnulacion(*datos);
    MostrarVista(partes_.Texto());
}

void frmAnulaTransaccion::cmdAnular_Click()
{
    if (!cargada_) {
        f_.cmdAccion->setEnabled(false);
        return;
    }
    // What refuses the void refuses it before the supervisor is asked.
    if (AnulacionRechazadaDeAntemano(*cargada_))
        return;
    if (!SolicitarAutorizacion(acceso, this))
        return;
    f_.txtsupervisor->setText(acceso.txtsupervisor);
    AnulacionHecha h;
    try {
        h = RegistrarAnulacion(*cargada_, partes_, ContextoActual(acceso.txtsupervisor));
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
    // A refusal leaves the button on for another try. Any other result turns it off, so a second
    // click does not void the same transaction again.
    if (h.resultado != ResultadoAnulacion::Rechazada)
        f_.cmdAccion->setEnabled(false);
}

} // namespace teskpos
