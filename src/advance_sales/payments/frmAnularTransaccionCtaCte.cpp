/*
 * Runs the void dialog from the load of a document to its void. The steps are linked by cargado_:
 * CargarDocumento fills it, ValidaAnulacion checks it, and cmdAceptar_Click voids that document
 * and keeps the outcome in resultado_. For a payment the load and the checks already run inside
 * the constructor, so a refusal can come before the window is shown, and bAbierta_ records it.
 * Whoever creates the dialog must therefore ask Abierta() before exec(), as Abrir does.
 */
#include "advance_sales/payments/frmAnularTransaccionCtaCte.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "advance_sales/payments/pagos_cuenta.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/reglas_ventanas.h"

namespace teskpos {

frmAnularTransaccionCtaCte::frmAnularTransaccionCtaCte(const QString& serie, const QString& numero, qint64 idPago,
                                                       QWidget* parent)
    : frmAnularTransaccionCtaCte(kAnulaPago, serie, numero, idPago, parent)
{
}

// The row id 0 passed on here says that no row of the payments grid was chosen.
frmAnularTransaccionCtaCte::frmAnularTransaccionCtaCte(int tipo, const QString& serie, const QString& numero,
                                                       QWidget* parent)
    : frmAnularTransaccionCtaCte(tipo, serie, numero, 0, parent)
{
}

frmAnularTransaccionCtaCte::frmAnularTransaccionCtaCte(int tipo, const QString& serie, const QString& numero,
                                                       qint64 idPago, QWidget* parent)
    : QDialog(parent)
    , iTipo(tipo)
    , sNroSerie(serie)
    , sNroDoc(numero)
    , nIdPago(idPago)
{
    setObjectName(QStringLiteral("frmAnularTransaccionCtaCte"));
    setWindowTitle(QStringLiteral("Anular Documento"));
    SinCierrePorEscape(this); // its own buttons or its close box close it

    auto* Label1 = new QLabel(QStringLiteral("Tipo Documento:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboTipoDocumento_ = new QComboBox(this);
    cboTipoDocumento_->setObjectName(QStringLiteral("cboTipoDocumento"));
    txtSerie_ = new QLineEdit(this);
    txtSerie_->setObjectName(QStringLiteral("txtSerie"));
    txtSerie_->setMaxLength(4);
    txtNumero_ = new QLineEdit(this);
    txtNumero_->setObjectName(QStringLiteral("txtNumero"));
    // The limit also cuts text set from code, and the load reads the boxes, so a payment's series
    // has to fit in 4 characters and its number in 6.
    txtNumero_->setMaxLength(6);
    cmdCargar_ = new QPushButton(QStringLiteral("Cargar Doc."), this);
    cmdCargar_->setObjectName(QStringLiteral("cmdCargar"));
    // With autoDefault left on, Enter in the number box could press a dialog button besides
    // starting the load through returnPressed.
    cmdCargar_->setAutoDefault(false);
    dgdDetalle_ = new QTableWidget(this);
    dgdDetalle_->setObjectName(QStringLiteral("dgdDetalle"));
    dgdDetalle_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgdDetalle_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgdDetalle_->verticalHeader()->setVisible(false);
    cmdAceptar_ = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setAutoDefault(false);
    cmdSalir_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdSalir_->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir_->setAutoDefault(false);
    txtsupervisor_ = new QLineEdit(this);
    txtsupervisor_->setObjectName(QStringLiteral("txtsupervisor"));
    txtsupervisor_->setVisible(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(cboTipoDocumento_, 0, 1);
    layout->addWidget(txtSerie_, 0, 2);
    layout->addWidget(txtNumero_, 0, 3);
    layout->addWidget(cmdCargar_, 0, 4);
    layout->addWidget(dgdDetalle_, 1, 0, 1, 5);
    layout->addWidget(cmdAceptar_, 2, 0);
    layout->addWidget(cmdSalir_, 2, 4);
    TamanoVentana(this, QSize(640, 220));

    connect(cmdCargar_, &QPushButton::clicked, this, &frmAnularTransaccionCtaCte::cmdCargar_Click);
    connect(cmdAceptar_, &QPushButton::clicked, this, &frmAnularTransaccionCtaCte::cmdAceptar_Click);
    connect(cmdSalir_, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtNumero_, &QLineEdit::returnPressed, this, &frmAnularTransaccionCtaCte::cmdCargar_Click);

    // Has to come last: for a payment it loads and checks at once, using the boxes, grid and
    // buttons built above.
    LlenarTiposDocumento();
}

void frmAnularTransaccionCtaCte::LlenarTiposDocumento()
{
    // The item index is the kind itself (0 FADE, 1 BADE, 2 PADE) and cmdCargar_Click passes it on
    // as such, so the order must not change. A kind outside 0 to 2 is shown and loaded as 2.
    cboTipoDocumento_->addItems({QStringLiteral("FADE"), QStringLiteral("BADE"), QStringLiteral("PADE")});
    cboTipoDocumento_->setCurrentIndex(iTipo >= 0 && iTipo <= 2 ? iTipo : 2);
    cboTipoDocumento_->setEnabled(false);
    if (iTipo != kAnulaFADE && iTipo != kAnulaBADE) {
        txtSerie_->setText(sNroSerie);
        txtNumero_->setText(sNroDoc);
        txtSerie_->setEnabled(false);
        txtNumero_->setEnabled(false);
        cmdCargar_->setEnabled(false);
        cmdCargar_Click();
        // A failed load or a number that is not valid leaves bAbierta_ true, so the window still
        // opens; with "Cargar Doc." locked too, only cancelling is left.
        if (bAbierta_ && !cargado_)
            cmdAceptar_->setEnabled(false); // nothing loaded: nothing to void
    }
}

void frmAnularTransaccionCtaCte::Desligar()
{
    // clear() removes cells and headers but keeps the grid's size, so both counts are set to 0 as
    // well.
    dgdDetalle_->clear();
    dgdDetalle_->setRowCount(0);
    dgdDetalle_->setColumnCount(0);
}

void frmAnularTransaccionCtaCte::cmdCargar_Click()
{
    if (cboTipoDocumento_->currentText().isEmpty() || txtNumero_->text().isEmpty() || txtSerie_->text().isEmpty()) {
        Desligar();
        return;
    }
    CargarDocumento(cboTipoDocumento_->currentIndex(), txtSerie_->text(), txtNumero_->text());
}

void frmAnularTransaccionCtaCte::CargarDocumento(int tipo, const QString& serie, const QString& numero)
{
    CargaCtaCte carga;
    {
        // The block ends the wait cursor's life before a message can open.
        CursorEspera espera;
        carga = CargarDocumentoCtaCte(tipo, serie, numero, nIdPago);
    }
    switch (carga.estado) {
    case EstadoCargaCtaCte::NumeroNoValido:
        MsgInfoMensaje(kMensajeNumeroNoValido);
        txtNumero_->setFocus();
        Desligar();
        return;
    // A failed load adds no message here and leaves the grid as it was.
    case EstadoCargaCtaCte::Fallo:
        return;
    case EstadoCargaCtaCte::PagoNoRecibido:
        Desligar();
        MsgInfoMensaje(kMensajePagoNoRecibido);
        bAbierta_ = false;
        reject();
        return;
    case EstadoCargaCtaCte::NoExiste:
        Desligar();
        MsgInfoMensaje(kMensajeDocumentoNoExiste);
        // A payment voided meanwhile: the checks say so and close the window.
        if (iTipo == kAnulaPago) {
            // ValidaAnulacion reads cargado_, so a document holding just the keys stands in it
            // during the call. It is emptied afterwards, so "Aceptar" cannot act on a document
            // that was never loaded.
            DocumentoCtaCte d;
            d.iTipo = kAnulaPago;
            d.sSerie = serie.trimmed();
            d.sNumero = numero.trimmed();
            d.nIdPago = nIdPago;
            d.bFilaElegida = nIdPago > 0;
            cargado_ = d;
            ValidaAnulacion();
            cargado_.reset();
        }
        return;
    case EstadoCargaCtaCte::Cargado: break;
    }
    const DocumentoCtaCte& d = *carga.documento;
    dgdDetalle_->clear();
    // The column count goes first, because labels beyond it are ignored.
    dgdDetalle_->setColumnCount(d.columnas.size());
    dgdDetalle_->setHorizontalHeaderLabels(d.columnas);
    dgdDetalle_->setRowCount(static_cast<int>(d.filas.size()));
    for (int r = 0; r < static_cast<int>(d.filas.size()); ++r)
        for (int c = 0; c < d.columnas.size(); ++c)
            dgdDetalle_->setItem(r, c, new QTableWidgetItem(d.filas[static_cast<size_t>(r)].value(c)));
    // Widths in twips (a fifteenth of a pixel): a payment's columns 1000 each; a
    // document's 3000, 700, 700, 750, 750, 1200 and its payments total hidden. A
    // column whose header or cell needs more is as wide as they need: nothing is
    // cut.
    const std::vector<int> anchos = d.iTipo == kAnulaPago ? std::vector<int>(6, 1000)
                                                          : std::vector<int>{3000, 700, 700, 750, 750, 1200, 0};
    for (int c = 0; c < d.columnas.size() && c < static_cast<int>(anchos.size()); ++c) {
        // Whole pixels: 1000 twips give 66 and 700 give 46. If the contents of a 46-pixel column
        // need 60, it gets 60.
        const int ancho = anchos[static_cast<size_t>(c)] / 15;
        dgdDetalle_->setColumnHidden(c, ancho == 0);
        if (ancho == 0)
            continue;
        dgdDetalle_->resizeColumnToContents(c);
        dgdDetalle_->setColumnWidth(c, std::max(ancho, dgdDetalle_->columnWidth(c)));
    }
    dgdDetalle_->setCurrentCell(0, 0);
    // Set before the checks because they read it, and emptied again if they refuse.
    cargado_ = d;
    if (!ValidaAnulacion()) {
        cargado_.reset();
        return;
    }
    // The document checked is the one the void acts on.
    txtSerie_->setEnabled(false);
    txtNumero_->setEnabled(false);
    cmdCargar_->setEnabled(false);
}

// Needs cargado_ filled. On a refusal reject() closes a window already on screen, but it would not
// stop a later exec() when this runs inside the constructor; clearing bAbierta_ covers that case.
bool frmAnularTransaccionCtaCte::ValidaAnulacion()
{
    RevisionCtaCte r;
    {
        CursorEspera espera;
        r = ValidaAnulacionCtaCte(*cargado_);
    }
    if (r == RevisionCtaCte::Correcta)
        return true;
    MsgInfoMensaje(MensajeRevisionCtaCte(r));
    bAbierta_ = false;
    reject();
    return false;
}

// The order matters: a document must be loaded, then the user confirms, then a supervisor
// authorises, and only then does the void run, under that supervisor.
void frmAnularTransaccionCtaCte::cmdAceptar_Click()
{
    if (!cargado_) {
        MsgInfoMensaje(kMensajeCargueDocumento);
        return;
    }
    if (!Dialogos().PreguntaSiNo(kPreguntaAnular, QStringLiteral("Confirme"), IconoMensaje::Pregunta, RespuestaDefecto::Si))
        return;
    if (!SolicitarAutorizacion(acceso, this))
        return;
    txtsupervisor_->setText(acceso.txtsupervisor);
    {
        CursorEspera espera;
        resultado_ = AnularDocumentoCtaCte(*cargado_, ContextoActual(acceso.txtsupervisor));
    }
    // Closes whether or not the void succeeded, so the dialog's own result code does not tell;
    // callers read bAnulado.
    accept();
}

namespace {

// False covers a refused opening, a cancelled window and a void that was not made.
bool Abrir(frmAnularTransaccionCtaCte& dlg)
{
    if (!dlg.Abierta())
        return false;
    dlg.exec();
    return dlg.Resultado().bAnulado;
}

} // namespace

bool AnularTransaccionCtaCte(int iTipo, const QString& sNroSerie, const QString& sNroDoc, QWidget* padre)
{
    frmAnularTransaccionCtaCte dlg(iTipo, sNroSerie, sNroDoc, padre);
    return Abrir(dlg);
}

// The payment is loaded and checked while `dlg` is being built, so its messages may appear before
// Abrir runs.
bool AnularPagoCtaCte(const QString& sNroSerie, const QString& sNroDoc, qint64 nIdPago, QWidget* padre)
{
    frmAnularTransaccionCtaCte dlg(sNroSerie, sNroDoc, nIdPago, padre);
    return Abrir(dlg);
}

} // namespace teskpos
