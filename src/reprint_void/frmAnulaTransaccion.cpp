#include "reprint_void/frmAnulaTransaccion.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>

#include "core/dialogos.h"
#include "core/formato.h"
#include "reprint_void/anulacion.h"
#include "reprint_void/busqueda_documento.h"
#include "reprint_void/formulario_documento.h"

namespace teskpos {

frmAnulaTransaccion::frmAnulaTransaccion(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAnulaTransaccion"));
    setWindowTitle(QStringLiteral("Anula Transacción"));
    const FormularioDocumento f =
        ArmarFormularioDocumento(this, QStringLiteral("&O/C, NC , PADE,  PADV"), QStringLiteral("cmdAnular"),
                                 QStringLiteral("&Anular"), QFont(QStringLiteral("Courier New"), 9));
    txtSerie_ = f.txtSerie;
    txtNumero_ = f.txtNumero;
    cmdBuscar_ = f.cmdBuscar;
    chkAlterno_ = f.chkAlterno;
    txtTransaccion_ = f.txtTransaccion;
    txtTexto_ = f.txtTexto;
    cmdAnular_ = f.cmdAccion;
    cmdSalir_ = f.cmdSalir;
    txttipo_ = f.txttipo;
    txtsupervisor_ = f.txtsupervisor;
    connect(cmdBuscar_, &QPushButton::clicked, this, &frmAnulaTransaccion::BuscarDocumento);
    connect(chkAlterno_, &QCheckBox::clicked, this, &frmAnulaTransaccion::chkAlterno_Click);
    connect(cmdAnular_, &QPushButton::clicked, this, &frmAnulaTransaccion::cmdAnular_Click);

    // Form_Load: the latest sale, without announcing one that is missing or closed.
    bCargando_ = true;
    Busca_operacion();
    bCargando_ = false;
}

QString frmAnulaTransaccion::TextoVista() const
{
    return txtTexto_->toPlainText();
}

bool frmAnulaTransaccion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == chkAlterno_ && EsEnter(evento)) {
        chkAlterno_->setChecked(!chkAlterno_->isChecked());
        chkAlterno_Click();
        return true;
    }
    if ((objeto == txtSerie_ || objeto == txtNumero_) && EsEnter(evento)) {
        BuscarDocumento();
        return true;
    }
    // Leaving a number box that holds a number searches it, unless the cashier left
    // it for "&Buscar" (whose click searches) or "&Salir".
    if (objeto == txtNumero_ && SalioElUsuario(evento) && !txtNumero_->text().trimmed().isEmpty()
        && QApplication::focusWidget() != cmdBuscar_ && QApplication::focusWidget() != cmdSalir_)
        BuscarDocumento();
    if (objeto == txtTransaccion_ && (EsEnter(evento) || SalioElUsuario(evento)))
        CargarTransaccion();
    return QDialog::eventFilter(objeto, evento);
}

void frmAnulaTransaccion::Vaciar()
{
    cargada_.reset();
    txtTexto_->clear();
    txtTransaccion_->clear();
}

void frmAnulaTransaccion::Llenar(const QString& tipo, const QString& serie, qint64 numero, qint64 codigo)
{
    txttipo_->setText(tipo);
    txtSerie_->setText(serie);
    txtNumero_->setText(QString::number(numero));
    txtTransaccion_->setText(QStringLiteral("0") + QString::number(codigo));
    CargarTransaccion();
}

void frmAnulaTransaccion::chkAlterno_Click()
{
    // A mode switch starts from nothing: what the other mode loaded is not voided here.
    Vaciar();
    if (chkAlterno_->isChecked()) {
        txttipo_->clear();
        txtNumero_->clear();
        txtSerie_->clear();
        Busca_operparalela();
    } else {
        Busca_operacion();
    }
}

void frmAnulaTransaccion::Busca_operacion()
{
    const DocumentosEncontrados r = teskpos::Busca_operacion(VentanaBusqueda::Anulacion);
    if (!r || r->empty())
        return;
    const DocumentoEncontrado& d = r->front();
    Llenar(d.cDocTipo, d.cDocSerie, d.cDocCodigo, d.cOperCode);
}

void frmAnulaTransaccion::Busca_operparalela()
{
    const DocumentosEncontrados r = teskpos::Busca_operparalela();
    if (!r || r->empty())
        return;
    const DocumentoEncontrado& d = r->front();
    Llenar(d.cDocTipo, d.cDocSerie, d.cDocCodigo, d.cOperCode);
}

void frmAnulaTransaccion::BuscarDocumento()
{
    const DocumentosEncontrados r = teskpos::BuscarDocumento(VentanaBusqueda::Anulacion, chkAlterno_->isChecked(),
                                                         {txtSerie_->text(), txtNumero_->text()});
    if (!r)
        return;
    if (r->empty()) {
        Dialogos().Mensaje(kMensajeSinCoincidencias, IconoMensaje::Ninguno);
        Vaciar();
        cmdAnular_->setEnabled(false);
        return;
    }
    if (r->size() > 1)
        return; // several documents: the cashier narrows the search
    const DocumentoEncontrado& d = r->front();
    Llenar(d.cDocTipo, d.cDocSerie, d.cDocCodigo, d.cOperCode);
    cmdAnular_->setEnabled(cargada_.has_value());
}

void frmAnulaTransaccion::CargarTransaccion()
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.nMaximo = 2147483647.0;
    const std::optional<double> codigo = formato::LeerNumero(txtTransaccion_->text(), regla);
    if (!codigo)
        return;
    try {
        const CargaAnulacion c = CargarParaAnular(static_cast<qint64>(*codigo), chkAlterno_->isChecked());
        switch (c.estado) {
        case EstadoCarga::Fallo: return;
        case EstadoCarga::NoExiste:
            if (!bCargando_)
                Dialogos().Mensaje(MensajeCarga(c.estado), IconoMensaje::Ninguno);
            Vaciar();
            return;
        case EstadoCarga::Liquidacion:
        case EstadoCarga::Anulacion:
        case EstadoCarga::NoVenta:
            // Refused: nothing stays loaded for a void; the preview shown before stays.
            Dialogos().Mensaje(MensajeCarga(c.estado), IconoMensaje::Ninguno);
            cargada_.reset();
            cmdAnular_->setEnabled(false);
            return;
        case EstadoCarga::Cargada: break;
        }
        cargada_ = c.transaccion;
        CapturaTipoCambio();
        MuestraTransaccion();
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
}

void frmAnulaTransaccion::CapturaTipoCambio()
{
    if (!cargada_)
        return;
    if (const std::optional<double> tasa = TipoCambioDelDia(cargada_->dFechaOperacion))
        nTipoCambio_ = *tasa;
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
    partes_ = ArmarVistaAnulacion(*datos);
    txtTexto_->setPlainText(partes_.Texto());
}

void frmAnulaTransaccion::cmdAnular_Click()
{
    if (!cargada_) {
        cmdAnular_->setEnabled(false);
        return;
    }
    if (!SolicitarAutorizacion(acceso, this))
        return;
    txtsupervisor_->setText(acceso.txtsupervisor);
    AnulacionHecha h;
    try {
        h = RegistrarAnulacion(*cargada_, partes_, ContextoActual(acceso.txtsupervisor));
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
    if (h.resultado != ResultadoAnulacion::Rechazada)
        cmdAnular_->setEnabled(false);
}

} // namespace teskpos
