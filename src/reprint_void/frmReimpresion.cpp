/*
 * Shows the ticket of a recorded operation and prints it again. The searches hand what they find
 * to the base class, Cargar puts the chosen transaction in cargada_, MuestraTransaccion builds its
 * ticket from there, and MostrarTexto keeps the same text in texto_ and on screen. Printing reads
 * texto_, so a new document prints only after a successful Cargar followed by MuestraTransaccion.
 */
#include "reprint_void/frmReimpresion.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>

#include "core/dialogos.h"
#include "core/reglas_ventanas.h"
#include "reprint_void/reimpresion.h"
#include "reprint_void/ticket_reimpresion.h"

namespace teskpos {

namespace {

QFont FuenteReimpresion()
{
    // A fixed-pitch face, so the ticket's columns, padded with blanks, line up on screen.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9.75);
    return courier;
}

} // namespace

frmReimpresion::frmReimpresion(const QString& sitio, QWidget* parent)
    : VentanaDocumento(parent, QStringLiteral("frmReimpresion"), QStringLiteral("Imprimir"),
                       QStringLiteral("&O/C, NC , PADE,  PADV"), QStringLiteral("cmdImprimir"), QStringLiteral("&Imprimir"),
                       FuenteReimpresion())
    , idLocal(sitio.trimmed())
{
    connect(f_.cmdAccion, &QPushButton::clicked, this, &frmReimpresion::cmdImprimir_Click);
    // "&Salir" is no cancel key here (the void windows' is): Escape does nothing.
    SinCierrePorEscape(this);
    // This window's own tab order: the number first (the window opens there), the
    // series, the search, "&Salir", "&Imprimir", the text and the check box.
    const QList<QWidget*> orden{f_.txtNumero, f_.txtSerie,  f_.cmdBuscar, f_.cmdSalir,
                                f_.cmdAccion, f_.txtTexto, f_.chkAlterno};
    for (qsizetype i = 0; i + 1 < orden.size(); ++i)
        QWidget::setTabOrder(orden[i], orden[i + 1]);
    f_.txtNumero->setFocus();
    // Left to this constructor because virtual calls made from the base constructor would not
    // reach this class's overrides.
    Iniciar();
}

DocumentosHallados frmReimpresion::UltimaVenta()
{
    const DocumentosEncontrados r = teskpos::Busca_operacion(VentanaBusqueda::Reimpresion);
    // Only a blank site is filled in, so the opener's wins, and a site taken once is not replaced
    // by a later call.
    if (r && !r->empty() && idLocal.trimmed().isEmpty() && !r->front().IdLocal.isEmpty())
        idLocal = r->front().IdLocal;
    return Hallados(r);
}

DocumentosHallados frmReimpresion::UltimaParalela()
{
    return Hallados(teskpos::Busca_operparalela());
}

DocumentosHallados frmReimpresion::Buscar(const FiltroDocumento& filtro)
{
    return Hallados(teskpos::BuscarDocumento(VentanaBusqueda::Reimpresion, Paralela(), filtro));
}

void frmReimpresion::MostrarTexto(const QString& texto)
{
    texto_ = texto;
    MostrarVista(texto);
}

void frmReimpresion::Olvidar()
{
    // Both go together: a text left without its transaction would print under code 0.
    cargada_.reset();
    texto_.clear();
}

std::optional<QString> frmReimpresion::FechaCargada() const
{
    return cargada_ ? std::optional<QString>(cargada_->dFechaOperacion) : std::nullopt;
}

void frmReimpresion::TrasBusqueda(bool)
{
    // The text on screen may be printed (a single document's, or the one shown before).
    f_.cmdAccion->setEnabled(true);
}

bool frmReimpresion::Cargar(qint64 codigo)
{
    const CargaReimpresion c = CargarParaReimprimir(codigo, Paralela());
    switch (c.estado) {
    case EstadoCargaReimpresion::Fallo: return false;
    case EstadoCargaReimpresion::NoExiste:
        // While Cargando() holds, the message is held back, but the window is emptied all the
        // same.
        if (!Cargando())
            Dialogos().Mensaje(MensajeCargaReimpresion(c.estado), IconoMensaje::Ninguno);
        Vaciar();
        return false;
    case EstadoCargaReimpresion::Liquidacion:
        Dialogos().Mensaje(MensajeCargaReimpresion(c.estado), IconoMensaje::Ninguno);
        f_.cmdAccion->setEnabled(false);
        return false;
    case EstadoCargaReimpresion::NoVenta:
        Dialogos().Mensaje(MensajeCargaReimpresion(c.estado), IconoMensaje::Ninguno);
        return false;
    case EstadoCargaReimpresion::Cargada: break;
    }
    // Reached only on success; the Liquidacion and NoVenta refusals leave the earlier transaction
    // in place.
    cargada_ = c.transaccion;
    return true;
}

void frmReimpresion::MuestraTransaccion()
{
    if (!cargada_)
        return;
    MostrarTexto(TextoReimpresion(DatosReimpresionDe(*cargada_, nTipoCambio_, idLocal)));
}

void frmReimpresion::cmdImprimir_Click()
{
    // The box's text is printed as it stands; the printer follows the box's mode.
    try {
        // With nothing loaded the code is 0, which ImprimirReimpresion takes as no owed ticket to
        // settle.
        if (!texto_.isEmpty())
            ImprimirReimpresion(texto_, Paralela(), cargada_ ? cargada_->cOperCode : 0);
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
    // Runs after a print, an empty text or a caught exception alike; TrasBusqueda enables the
    // button again.
    f_.cmdAccion->setEnabled(false);
}

} // namespace teskpos
