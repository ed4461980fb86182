/*
 * Runs the shared flow of the document windows: find a document, fill the boxes, load its code,
 * show it. Opening, the check box and a search with a single result go through Llenar, and the
 * transaction box's own events go straight to CargarTransaccion, where both routes meet. That step
 * calls the derived window's Cargar, then reads the exchange rate, then draws the preview, in that
 * order because the later steps use what Cargar loaded. The check box is itself the record of the
 * mode, sale or parallel.
 */
#include "reprint_void/ventana_documento.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>

#include "core/dialogos.h"
#include "core/formato.h"
#include "reprint_void/transaccion.h"

namespace teskpos {

// Code 1234 is shown as "01234". The box is more than display: CargarTransaccion parses the code
// back from its text.
DocumentoHallado Hallado(const DocumentoEncontrado& d)
{
    return {d.cDocTipo, d.cDocSerie, QString::number(d.cDocCodigo), QStringLiteral("0") + QString::number(d.cOperCode)};
}

// Keeps a failed search (std::nullopt) apart from one that found nothing (an empty vector),
// because BuscarDocumento answers only the second with a message.
DocumentosHallados Hallados(const DocumentosEncontrados& encontrados)
{
    if (!encontrados)
        return std::nullopt;
    std::vector<DocumentoHallado> r;
    r.reserve(encontrados->size());
    for (const DocumentoEncontrado& d : *encontrados)
        r.push_back(Hallado(d));
    return r;
}

// Builds and connects the controls but loads nothing: the searches are pure virtual and cannot be
// called until the derived object exists, hence Iniciar at the end of each derived constructor.
VentanaDocumento::VentanaDocumento(QWidget* parent, const QString& nombre, const QString& titulo,
                                   const QString& textoAlterno, const QString& nombreAccion, const QString& textoAccion,
                                   const QFont& fuenteTexto)
    : QDialog(parent)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    f_ = ArmarFormularioDocumento(this, textoAlterno, nombreAccion, textoAccion, fuenteTexto);
    connect(f_.cmdBuscar, &QPushButton::clicked, this, &VentanaDocumento::BuscarDocumento);
    connect(f_.chkAlterno, &QCheckBox::clicked, this, &VentanaDocumento::chkAlterno_Click);
}

// Holds bCargando_ true for the length of the load, so that a derived Cargar can ask Cargando()
// and keep its refusals silent.
void VentanaDocumento::Iniciar()
{
    bCargando_ = true;
    Busca_operacion();
    bCargando_ = false;
}

QString VentanaDocumento::TextoVista() const
{
    return f_.txtTexto->toPlainText();
}

bool VentanaDocumento::Paralela() const
{
    return f_.chkAlterno->isChecked();
}

bool VentanaDocumento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == f_.chkAlterno && EsEnter(evento)) {
        // setChecked does not emit clicked, so the handler connected to that signal has to be
        // called by hand.
        f_.chkAlterno->setChecked(!f_.chkAlterno->isChecked());
        chkAlterno_Click();
        return true;
    }
    // Returning true consumes the Enter, which could otherwise go on to press the dialog's default
    // button as well.
    if ((objeto == f_.txtSerie || objeto == f_.txtNumero) && EsEnter(evento)) {
        BuscarDocumento();
        return true;
    }
    // Leaving a number box that holds a number searches it, unless the cashier left
    // it for "&Buscar" (whose click searches) or "&Salir".
    if (objeto == f_.txtNumero && SalioElUsuario(evento) && !f_.txtNumero->text().trimmed().isEmpty()
        && QApplication::focusWidget() != f_.cmdBuscar && QApplication::focusWidget() != f_.cmdSalir)
        BuscarDocumento();
    // The event is not consumed here: after the load it goes on to the base class, so focus
    // changes finish normally.
    if (objeto == f_.txtTransaccion && (EsEnter(evento) || SalioElUsuario(evento)))
        CargarTransaccion();
    return QDialog::eventFilter(objeto, evento);
}

void VentanaDocumento::MostrarVista(const QString& texto)
{
    QString vista = texto;
    vista.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    f_.txtTexto->setPlainText(vista);
}

// Leaves the kind, series and number boxes alone, so after a search without matches the cashier
// still sees what was typed.
void VentanaDocumento::Vaciar()
{
    Olvidar();
    MostrarVista(QString());
    f_.txtTransaccion->clear();
}

// The transaction box must be filled before the load, which takes the code from it.
void VentanaDocumento::Llenar(const DocumentoHallado& d)
{
    f_.txttipo->setText(d.sTipo);
    f_.txtSerie->setText(d.sSerie);
    f_.txtNumero->setText(d.sNumero);
    f_.txtTransaccion->setText(d.sCodigo);
    CargarTransaccion();
}

// A failed or empty search changes nothing and says nothing here.
void VentanaDocumento::LlenarPrimero(const DocumentosHallados& r)
{
    if (r && !r->empty())
        Llenar(r->front());
}

void VentanaDocumento::chkAlterno_Click()
{
    // A mode switch starts from nothing: what the other mode loaded is not acted on.
    Vaciar();
    if (Paralela()) {
        f_.txttipo->clear();
        f_.txtNumero->clear();
        f_.txtSerie->clear();
        Busca_operparalela();
    } else {
        Busca_operacion();
    }
}

void VentanaDocumento::Busca_operacion()
{
    LlenarPrimero(UltimaVenta());
}

void VentanaDocumento::Busca_operparalela()
{
    LlenarPrimero(UltimaParalela());
}

// A failed search leaves the window as it was. With several matches none is filled in, and
// TrasBusqueda(false) leaves the next step to the derived window. A true bUnico means that one
// document was found; a refusal inside Cargar is not reported here.
void VentanaDocumento::BuscarDocumento()
{
    const DocumentosHallados r = Buscar({f_.txtSerie->text(), f_.txtNumero->text()});
    if (!r)
        return;
    if (r->empty()) {
        Dialogos().Mensaje(kMensajeSinCoincidencias, IconoMensaje::Ninguno);
        Vaciar();
        f_.cmdAccion->setEnabled(false);
        return;
    }
    const bool bUnico = r->size() == 1;
    if (bUnico)
        Llenar(r->front());
    TrasBusqueda(bUnico);
}

// Text that the number reader does not accept as a whole number within the limit ends the load
// quietly, with what was loaded before still in place.
void VentanaDocumento::CargarTransaccion()
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.nMaximo = 2147483647.0;
    const std::optional<double> codigo = formato::LeerNumero(f_.txtTransaccion->text(), regla);
    if (!codigo)
        return;
    try {
        if (!Cargar(static_cast<qint64>(*codigo)))
            return;
        CapturaTipoCambio();
        MuestraTransaccion();
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
}

// Must follow a successful Cargar, since the day comes from the loaded transaction. The
// missing-rate message is left on, also during the silent opening load.
void VentanaDocumento::CapturaTipoCambio()
{
    const std::optional<QString> fecha = FechaCargada();
    if (!fecha)
        return;
    if (const std::optional<double> tasa = TipoCambioDelDia(*fecha))
        nTipoCambio_ = *tasa;
}

} // namespace teskpos
