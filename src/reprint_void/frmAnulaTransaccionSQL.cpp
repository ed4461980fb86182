/*
 * Runs the void window against documents held by the back office. Searches give keys, Cargar turns
 * a key into cargada_, the preview builds partes_ from it, and the button sends both to
 * RegistrarAnulacionServidor. Paralela() selects payments in place of invoices and receipts for
 * both searching and loading.
 */
#include "reprint_void/frmAnulaTransaccionSQL.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "core/dialogos.h"

namespace teskpos {

namespace {

// A document of the back office as the boxes show it.
DocumentosHallados HalladosServidor(const BusquedaServidor& encontrados)
{
    // A missing result stays missing and an empty list stays empty, so the caller can tell the two
    // apart.
    if (!encontrados)
        return std::nullopt;
    std::vector<DocumentoHallado> r;
    for (const DocumentoServidor& d : *encontrados)
        r.push_back({d.TipoDoc, d.cSerieDoc, d.NroDoc.trimmed(), QString::number(d.clave)});
    return r;
}

} // namespace

frmAnulaTransaccionSQL::frmAnulaTransaccionSQL(QWidget* parent)
    : VentanaDocumento(parent, QStringLiteral("frmAnulaTransaccionSQL"), QStringLiteral("Anula Transacción"),
                       QStringLiteral("PADE, PADV"), QStringLiteral("cmdAnular"), QStringLiteral("&Anular"),
                       QFont(QStringLiteral("Courier New"), 9))
{
    // The payment mode's box: hidden, and it takes no click and no focus.
    f_.chkAlterno->setVisible(false);
    f_.chkAlterno->setFocusPolicy(Qt::NoFocus);
    connect(f_.cmdAccion, &QPushButton::clicked, this, &frmAnulaTransaccionSQL::cmdAnular_Click);
    Iniciar();
}

DocumentosHallados frmAnulaTransaccionSQL::UltimaVenta()
{
    return HalladosServidor(UltimoDocumentoServidor());
}

DocumentosHallados frmAnulaTransaccionSQL::UltimaParalela()
{
    return HalladosServidor(UltimoPagoServidor());
}

DocumentosHallados frmAnulaTransaccionSQL::Buscar(const FiltroDocumento& filtro)
{
    return HalladosServidor(BuscarDocumentoServidor(Paralela(), filtro));
}

void frmAnulaTransaccionSQL::Olvidar()
{
    cargada_.reset();
}

std::optional<QString> frmAnulaTransaccionSQL::FechaCargada() const
{
    return cargada_ ? std::optional<QString>(cargada_->dFechaOperacion) : std::nullopt;
}

// The button goes on even when nothing was loaded or several documents matched; cmdAnular_Click
// turns it off again if cargada_ is empty.
void frmAnulaTransaccionSQL::TrasBusqueda(bool)
{
    f_.cmdAccion->setEnabled(true);
}

bool frmAnulaTransaccionSQL::Cargar(qint64 clave)
{
    // Having no transaction can mean two things: with fallo set the load ends without a message
    // here, otherwise the document is missing or closed and the window is emptied.
    bool fallo = false;
    std::optional<TransaccionServidor> t = CargarDocumentoServidor(clave, Paralela(), &fallo);
    if (fallo)
        return false;
    if (!t) {
        if (!Cargando())
            Dialogos().Mensaje(kMensajeNoExisteOCerrada, IconoMensaje::Ninguno);
        Vaciar();
        return false;
    }
    cargada_ = std::move(t);
    return true;
}

void frmAnulaTransaccionSQL::MuestraTransaccion()
{
    if (!cargada_)
        return;
    partes_ = ArmarVistaAnulacion(DatosVistaServidor(*cargada_));
    MostrarVista(partes_.Texto());
}

void frmAnulaTransaccionSQL::cmdAnular_Click()
{
    if (!cargada_) {
        f_.cmdAccion->setEnabled(false);
        return;
    }
    // Payments skip this check. For an invoice or receipt three answers are possible: none or true
    // stops the void, and only false goes on to the supervisor.
    if (!cargada_->bPago) {
        const std::optional<bool> pagos = VerificaPagosDocumento(cargada_->cSerieDoc, cargada_->NroDoc);
        if (!pagos)
            return; // the back office could not say: nothing is voided
        if (*pagos) {
            Dialogos().Mensaje(kMensajeRegistraPagos, IconoMensaje::Informacion, QStringLiteral("Mensaje"));
            return;
        }
    }
    if (!SolicitarAutorizacion(acceso, this))
        return;
    f_.txtsupervisor->setText(acceso.txtsupervisor);
    try {
        RegistrarAnulacionServidor(*cargada_, partes_, ContextoActual(acceso.txtsupervisor));
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
    // Turned off after an exception as well; a cancelled authorisation returns earlier and leaves
    // it on.
    f_.cmdAccion->setEnabled(false);
}

void MostrarAnulaTransaccionSQL(QWidget* padre)
{
    // exec() returns only once the window closes, so it can live on the stack.
    frmAnulaTransaccionSQL w(padre);
    w.exec();
}

} // namespace teskpos
