#include "reprint_void/frmAnulaTransaccionSQL.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>

#include "core/dialogos.h"
#include "core/formato.h"
#include "reprint_void/busqueda_documento.h"
#include "reprint_void/formulario_documento.h"

namespace teskpos {

frmAnulaTransaccionSQL::frmAnulaTransaccionSQL(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAnulaTransaccionSQL"));
    setWindowTitle(QStringLiteral("Anula Transacción"));
    const FormularioDocumento f =
        ArmarFormularioDocumento(this, QStringLiteral("PADE, PADV"), QStringLiteral("cmdAnular"), QStringLiteral("&Anular"),
                                 QFont(QStringLiteral("Courier New"), 9));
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
    // The payment mode's box: hidden, and it takes no click and no focus.
    chkAlterno_->setVisible(false);
    chkAlterno_->setFocusPolicy(Qt::NoFocus);
    connect(cmdBuscar_, &QPushButton::clicked, this, &frmAnulaTransaccionSQL::BuscarDocumento);
    connect(chkAlterno_, &QCheckBox::clicked, this, &frmAnulaTransaccionSQL::chkAlterno_Click);
    connect(cmdAnular_, &QPushButton::clicked, this, &frmAnulaTransaccionSQL::cmdAnular_Click);

    bCargando_ = true;
    Busca_operacion();
    bCargando_ = false;
}

QString frmAnulaTransaccionSQL::TextoVista() const
{
    return txtTexto_->toPlainText();
}

bool frmAnulaTransaccionSQL::ModoPago() const
{
    return chkAlterno_->isChecked();
}

bool frmAnulaTransaccionSQL::eventFilter(QObject* objeto, QEvent* evento)
{
    if ((objeto == txtSerie_ || objeto == txtNumero_) && EsEnter(evento)) {
        BuscarDocumento();
        return true;
    }
    if (objeto == txtNumero_ && SalioElUsuario(evento) && !txtNumero_->text().trimmed().isEmpty()
        && QApplication::focusWidget() != cmdBuscar_ && QApplication::focusWidget() != cmdSalir_)
        BuscarDocumento();
    if (objeto == txtTransaccion_ && (EsEnter(evento) || SalioElUsuario(evento)))
        CargarTransaccion();
    return QDialog::eventFilter(objeto, evento);
}

void frmAnulaTransaccionSQL::Vaciar()
{
    cargada_.reset();
    txtTexto_->clear();
    txtTransaccion_->clear();
}

void frmAnulaTransaccionSQL::Llenar(const DocumentoServidor& d)
{
    txttipo_->setText(d.TipoDoc);
    txtSerie_->setText(d.cSerieDoc);
    txtNumero_->setText(d.NroDoc.trimmed());
    txtTransaccion_->setText(QString::number(d.clave));
    CargarTransaccion();
}

void frmAnulaTransaccionSQL::chkAlterno_Click()
{
    Vaciar();
    if (ModoPago()) {
        txttipo_->clear();
        txtNumero_->clear();
        txtSerie_->clear();
        Busca_operparalela();
    } else {
        Busca_operacion();
    }
}

void frmAnulaTransaccionSQL::Busca_operacion()
{
    const BusquedaServidor r = UltimoDocumentoServidor();
    if (r && !r->empty())
        Llenar(r->front());
}

void frmAnulaTransaccionSQL::Busca_operparalela()
{
    const BusquedaServidor r = UltimoPagoServidor();
    if (r && !r->empty())
        Llenar(r->front());
}

void frmAnulaTransaccionSQL::BuscarDocumento()
{
    const BusquedaServidor r = BuscarDocumentoServidor(ModoPago(), {txtSerie_->text(), txtNumero_->text()});
    if (!r)
        return;
    if (r->empty()) {
        Dialogos().Mensaje(kMensajeSinCoincidencias, IconoMensaje::Ninguno);
        Vaciar();
        cmdAnular_->setEnabled(false);
        return;
    }
    if (r->size() == 1)
        Llenar(r->front());
    cmdAnular_->setEnabled(true);
}

void frmAnulaTransaccionSQL::CargarTransaccion()
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.nMaximo = 2147483647.0;
    const std::optional<double> clave = formato::LeerNumero(txtTransaccion_->text(), regla);
    if (!clave)
        return;
    try {
        bool fallo = false;
        std::optional<TransaccionServidor> t = CargarDocumentoServidor(static_cast<qint64>(*clave), ModoPago(), &fallo);
        if (fallo)
            return;
        if (!t) {
            if (!bCargando_)
                Dialogos().Mensaje(kMensajeNoExisteOCerrada, IconoMensaje::Ninguno);
            Vaciar();
            return;
        }
        cargada_ = std::move(t);
        CapturaTipoCambio();
        MuestraTransaccion();
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
}

void frmAnulaTransaccionSQL::CapturaTipoCambio()
{
    if (!cargada_)
        return;
    if (const std::optional<double> tasa = TipoCambioDelDia(cargada_->dFechaOperacion))
        nTipoCambio_ = *tasa;
}

void frmAnulaTransaccionSQL::MuestraTransaccion()
{
    if (!cargada_)
        return;
    partes_ = ArmarVistaAnulacion(DatosVistaServidor(*cargada_));
    QString vista = partes_.Texto();
    vista.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtTexto_->setPlainText(vista);
}

void frmAnulaTransaccionSQL::cmdAnular_Click()
{
    if (!cargada_) {
        cmdAnular_->setEnabled(false);
        return;
    }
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
    txtsupervisor_->setText(acceso.txtsupervisor);
    try {
        RegistrarAnulacionServidor(*cargada_, partes_, ContextoActual(acceso.txtsupervisor));
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
    cmdAnular_->setEnabled(false);
}

void MostrarAnulaTransaccionSQL(QWidget* padre)
{
    frmAnulaTransaccionSQL w(padre);
    w.exec();
}

} // namespace teskpos
