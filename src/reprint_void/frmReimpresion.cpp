#include "reprint_void/frmReimpresion.h"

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
#include "reprint_void/reimpresion.h"
#include "reprint_void/ticket_reimpresion.h"

namespace teskpos {

frmReimpresion::frmReimpresion(const QString& sitio, QWidget* parent)
    : QDialog(parent)
    , idLocal(sitio.trimmed())
{
    setObjectName(QStringLiteral("frmReimpresion"));
    setWindowTitle(QStringLiteral("Imprimir"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9.75);
    const FormularioDocumento f = ArmarFormularioDocumento(this, QStringLiteral("&O/C, NC , PADE,  PADV"),
                                                           QStringLiteral("cmdImprimir"), QStringLiteral("&Imprimir"), courier);
    txtSerie_ = f.txtSerie;
    txtNumero_ = f.txtNumero;
    cmdBuscar_ = f.cmdBuscar;
    chkAlterno_ = f.chkAlterno;
    txtTransaccion_ = f.txtTransaccion;
    txtTexto_ = f.txtTexto;
    cmdImprimir_ = f.cmdAccion;
    cmdSalir_ = f.cmdSalir;
    txttipo_ = f.txttipo;
    connect(cmdBuscar_, &QPushButton::clicked, this, &frmReimpresion::BuscarDocumento);
    connect(chkAlterno_, &QCheckBox::clicked, this, &frmReimpresion::chkAlterno_Click);
    connect(cmdImprimir_, &QPushButton::clicked, this, &frmReimpresion::cmdImprimir_Click);

    bCargando_ = true;
    Busca_operacion();
    bCargando_ = false;
}

bool frmReimpresion::eventFilter(QObject* objeto, QEvent* evento)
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

void frmReimpresion::MostrarTexto(const QString& texto)
{
    texto_ = texto;
    QString vista = texto;
    vista.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtTexto_->setPlainText(vista);
}

void frmReimpresion::Vaciar()
{
    cargada_.reset();
    MostrarTexto(QString());
    txtTransaccion_->clear();
}

void frmReimpresion::Llenar(const QString& tipo, const QString& serie, qint64 numero, qint64 codigo)
{
    txttipo_->setText(tipo);
    txtSerie_->setText(serie);
    txtNumero_->setText(QString::number(numero));
    txtTransaccion_->setText(QStringLiteral("0") + QString::number(codigo));
    CargarTransaccion();
}

void frmReimpresion::chkAlterno_Click()
{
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

void frmReimpresion::Busca_operacion()
{
    const DocumentosEncontrados r = teskpos::Busca_operacion(VentanaBusqueda::Reimpresion);
    if (!r || r->empty())
        return;
    const DocumentoEncontrado& d = r->front();
    txttipo_->setText(d.cDocTipo);
    txtSerie_->setText(d.cDocSerie);
    txtNumero_->setText(QString::number(d.cDocCodigo));
    txtTransaccion_->setText(QStringLiteral("0") + QString::number(d.cOperCode));
    if (idLocal.trimmed().isEmpty() && !d.IdLocal.isEmpty())
        idLocal = d.IdLocal;
    CargarTransaccion();
}

void frmReimpresion::Busca_operparalela()
{
    const DocumentosEncontrados r = teskpos::Busca_operparalela();
    if (!r || r->empty())
        return;
    const DocumentoEncontrado& d = r->front();
    Llenar(d.cDocTipo, d.cDocSerie, d.cDocCodigo, d.cOperCode);
}

void frmReimpresion::BuscarDocumento()
{
    const DocumentosEncontrados r = teskpos::BuscarDocumento(VentanaBusqueda::Reimpresion, chkAlterno_->isChecked(),
                                                         {txtSerie_->text(), txtNumero_->text()});
    if (!r)
        return;
    if (r->empty()) {
        Dialogos().Mensaje(kMensajeSinCoincidencias, IconoMensaje::Ninguno);
        Vaciar();
        cmdImprimir_->setEnabled(false);
        return;
    }
    if (r->size() == 1) {
        const DocumentoEncontrado& d = r->front();
        Llenar(d.cDocTipo, d.cDocSerie, d.cDocCodigo, d.cOperCode);
    }
    // The text on screen may be printed (a single document's, or the one shown before).
    cmdImprimir_->setEnabled(true);
}

void frmReimpresion::CargarTransaccion()
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.nMaximo = 2147483647.0;
    const std::optional<double> codigo = formato::LeerNumero(txtTransaccion_->text(), regla);
    if (!codigo)
        return;
    try {
        const CargaReimpresion c = CargarParaReimprimir(static_cast<qint64>(*codigo), chkAlterno_->isChecked());
        switch (c.estado) {
        case EstadoCargaReimpresion::Fallo: return;
        case EstadoCargaReimpresion::NoExiste:
            if (!bCargando_)
                Dialogos().Mensaje(MensajeCargaReimpresion(c.estado), IconoMensaje::Ninguno);
            Vaciar();
            return;
        case EstadoCargaReimpresion::Liquidacion:
            Dialogos().Mensaje(MensajeCargaReimpresion(c.estado), IconoMensaje::Ninguno);
            cmdImprimir_->setEnabled(false);
            return;
        case EstadoCargaReimpresion::NoVenta:
            Dialogos().Mensaje(MensajeCargaReimpresion(c.estado), IconoMensaje::Ninguno);
            return;
        case EstadoCargaReimpresion::Cargada: break;
        }
        cargada_ = c.transaccion;
        CapturaTipoCambio();
        MuestraTransaccion();
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
}

void frmReimpresion::CapturaTipoCambio()
{
    if (!cargada_)
        return;
    if (const std::optional<double> tasa = TipoCambioDelDia(cargada_->dFechaOperacion))
        nTipoCambio_ = *tasa;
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
        if (!texto_.isEmpty())
            ImprimirReimpresion(texto_, chkAlterno_->isChecked());
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    }
    cmdImprimir_->setEnabled(false);
}

} // namespace teskpos
