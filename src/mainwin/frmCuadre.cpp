/*
 * Lets the cashier check the drawer at the end of the day: the computed figures are shown, the
 * counted cash is typed in, and the button hands everything to the printing. Set 0 lives in the
 * text boxes, read out by Conjunto0 and written back by MostrarConjunto0, while set 1 stays in
 * conjunto1_ and reaches no widget. The constructor does all the loading, so Inicio has to come
 * between it and exec. A typed count goes from the focus-out filter to CajaEditada, which refuses
 * it or reformats it and renews FALT/SOB; the button repeats that check on both boxes before
 * anything is printed.
 */
#include "mainwin/frmCuadre.h"

#include <QEvent>
#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/reglas_ventanas.h"
#include "core/utilidades.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"

namespace teskpos {

namespace {

// Positions inside tabCuadre_, equal to the order of the addTab calls in the constructor.
// Reordering those calls without changing these numbers would make Inicio disable the wrong tabs.
constexpr int kTabFichas = 0;
constexpr int kTabProductos = 1;
constexpr int kTabCaja = 2;

// A read-only box also gives up the keyboard focus, so Tab passes over the computed figures and
// stops at the counted-cash boxes.
QLineEdit* Caja(QWidget* padre, const QString& nombre, bool bSoloLectura)
{
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(nombre);
    caja->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caja->setReadOnly(bSoloLectura);
    if (bSoloLectura)
        caja->setFocusPolicy(Qt::NoFocus);
    return caja;
}

} // namespace

frmCuadre::frmCuadre(IVentanaPrincipal& principal, QWidget* parent)
    : QDialog(parent)
    , principal_(principal)
{
    setObjectName(QStringLiteral("frmCuadre"));
    setWindowTitle(QStringLiteral("Cuadre del Día"));

    tabCuadre_ = new QTabWidget(this);
    tabCuadre_->setObjectName(QStringLiteral("tabCuadre"));
    // The tokens and products tabs hold nothing the program fills or reads.
    tabCuadre_->addTab(new QWidget(tabCuadre_), QStringLiteral("Cuadre de Fichas"));
    tabCuadre_->addTab(new QWidget(tabCuadre_), QStringLiteral("Cuadre de Productos"));

    auto* pagina = new QWidget(tabCuadre_);
    auto* marco = new QGroupBox(QStringLiteral(" Cuadre de Caja "), pagina);
    marco->setObjectName(QStringLiteral("fraCuadreCaja"));
    auto* rejilla = new QGridLayout(marco);
    rejilla->addWidget(new QLabel(QStringLiteral("Soles"), marco), 0, 1, Qt::AlignCenter);
    rejilla->addWidget(new QLabel(QStringLiteral("Dólares"), marco), 0, 2, Qt::AlignCenter);

    txtVoucher_ = Caja(marco, QStringLiteral("txtVoucher"), true);
    txtVoucherDolares_ = Caja(marco, QStringLiteral("txtVoucherDolares"), true);
    txtPagos_ = Caja(marco, QStringLiteral("txtPagos"), true);
    txtapersoles_ = Caja(marco, QStringLiteral("txtapersoles"), true);
    txtaperdolares_ = Caja(marco, QStringLiteral("txtaperdolares"), true);
    txtCash_ = Caja(marco, QStringLiteral("txtCash"), true);
    txtCashDolares_ = Caja(marco, QStringLiteral("txtCashDolares"), true);
    txtCashDRW_ = Caja(marco, QStringLiteral("txtCashDRW"), true);
    txtCashDRWDolares_ = Caja(marco, QStringLiteral("txtCashDRWDolares"), true);
    txtCaja_ = Caja(marco, QStringLiteral("txtCaja"), false);
    txtCajaDolares_ = Caja(marco, QStringLiteral("txtCajaDolares"), false);
    txtFALTSOB_ = Caja(marco, QStringLiteral("txtFALTSOB"), true);
    txtFALTSOBDolares_ = Caja(marco, QStringLiteral("txtFALTSOBDolares"), true);
    QFont negrita = txtFALTSOB_->font();
    negrita.setBold(true);
    txtFALTSOB_->setFont(negrita);
    txtFALTSOBDolares_->setFont(negrita);

    int fila = 1;
    // Captures fila by reference, so each call fills the next grid row; row 0 holds the currency
    // heads. After the seven calls below fila is 8, the row the hidden box takes. A null dolares
    // leaves the third column empty, as for the withdrawals, which have no dollar figure.
    const auto agregar = [&](const QString& etiqueta, QLineEdit* soles, QLineEdit* dolares) {
        rejilla->addWidget(new QLabel(etiqueta, marco), fila, 0);
        rejilla->addWidget(soles, fila, 1);
        if (dolares)
            rejilla->addWidget(dolares, fila, 2);
        ++fila;
    };
    agregar(QStringLiteral("Voucher :"), txtVoucher_, txtVoucherDolares_);
    agregar(QStringLiteral("Pagos :"), txtPagos_, nullptr);
    agregar(QStringLiteral("Imp. Apertura :"), txtapersoles_, txtaperdolares_);
    agregar(QStringLiteral("Total Cash :"), txtCash_, txtCashDolares_);
    agregar(QStringLiteral("Cash-DRW :"), txtCashDRW_, txtCashDRWDolares_);
    agregar(QStringLiteral("Saldo CAJA :"), txtCaja_, txtCajaDolares_);
    agregar(QStringLiteral("FALT/SOB :"), txtFALTSOB_, txtFALTSOBDolares_);

    // "Total Entregado": hidden and never filled; the slips print it empty.
    auto* lblEntregado = new QLabel(QStringLiteral("Total Entregado :"), marco);
    // Must exist although it is hidden, because Imprimir reads its text for the ENTREG. cell.
    txtEntregado_ = Caja(marco, QStringLiteral("txtEntregado"), true);
    rejilla->addWidget(lblEntregado, fila, 0);
    rejilla->addWidget(txtEntregado_, fila, 1);
    lblEntregado->hide();
    txtEntregado_->hide();

    auto* capaPagina = new QVBoxLayout(pagina);
    capaPagina->addWidget(marco);
    capaPagina->addStretch();
    tabCuadre_->addTab(pagina, QStringLiteral("Cuadre de Caja"));

    Command1_ = new QPushButton(QStringLiteral("&Cerrar Caja"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    // Enter in a counted-cash box must not close the window.
    Command1_->setAutoDefault(false);
    Command1_->setDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Command1_);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(tabCuadre_);
    capa->addLayout(botones);

    // Counted cash: digits, the point, the blank and Backspace.
    FiltroTeclas::Instalar(txtCaja_, {1});
    FiltroTeclas::Instalar(txtCajaDolares_, {1});
    // Sends the focus events of both counted-cash boxes to eventFilter, the only place that
    // notices a count has been typed.
    txtCaja_->installEventFilter(this);
    txtCajaDolares_->installEventFilter(this);
    connect(Command1_, &QPushButton::clicked, this, &frmCuadre::Command1_Click);
    // The window closes with its button or its close box, never on Escape (the
    // count typed would be lost with the closing's balancing).
    SinCierrePorEscape(this);

    // Load: initial values, the main printer, set 1, set 0, FALT/SOB.
    InicializaControles();
    SeleccionarImpresora(Estado().kPAR_IMPRESORA);
    // The result is not tested: after a failure the window still opens, and the boxes not reached
    // stay empty, as InicializaControles left them.
    CuadreCaja(conjunto1_);
    // Set 0 is computed on a copy, which MostrarConjunto0 then puts on screen in one go.
    TextosCuadre conjunto0 = Conjunto0();
    CuadreCajaZ1(conjunto0);
    MostrarConjunto0(conjunto0);
    // Gives Rechazada a text to restore when the very first amount typed is refused.
    cajaAceptada_[0] = txtCaja_->text();
    cajaAceptada_[1] = txtCajaDolares_->text();
    CuadreCajaTotal();
    // The window opens where the cashier types: the counted cash in soles.
    txtCaja_->setFocus();
}

void frmCuadre::Inicio(short nModo)
{
    // Remembered for Imprimir, which passes on the closing's next step only in this mode.
    bCierre_ = nModo == 1;
    if (nModo == 1) {
        tabCuadre_->setTabEnabled(kTabFichas, false);
        tabCuadre_->setTabEnabled(kTabProductos, false);
        tabCuadre_->setCurrentIndex(kTabCaja);
    }
}

void frmCuadre::InicializaControles()
{
    tabCuadre_->setCurrentIndex(kTabCaja);
    MostrarConjunto0({});
    // Blanked as well because CuadreCaja writes into the set it is given and leaves whatever it
    // does not reach.
    conjunto1_ = {};
}

// Mirrors MostrarConjunto0 field by field. A field added to TextosCuadre has to be added to both,
// or its text is lost on the way through the screen.
TextosCuadre frmCuadre::Conjunto0() const
{
    TextosCuadre t;
    t.sPagos = txtPagos_->text();
    t.sVoucher = txtVoucher_->text();
    t.sVoucherDolares = txtVoucherDolares_->text();
    t.sAperSoles = txtapersoles_->text();
    t.sAperDolares = txtaperdolares_->text();
    t.sCash = txtCash_->text();
    t.sCashDolares = txtCashDolares_->text();
    t.sCashDRW = txtCashDRW_->text();
    t.sCashDRWDolares = txtCashDRWDolares_->text();
    t.sCaja = txtCaja_->text();
    t.sCajaDolares = txtCajaDolares_->text();
    t.sFaltSob = txtFALTSOB_->text();
    t.sFaltSobDolares = txtFALTSOBDolares_->text();
    return t;
}

// setText moves no focus, so writing the counted-cash boxes from here does not start CajaEditada.
void frmCuadre::MostrarConjunto0(const TextosCuadre& t)
{
    txtPagos_->setText(t.sPagos);
    txtVoucher_->setText(t.sVoucher);
    txtVoucherDolares_->setText(t.sVoucherDolares);
    txtapersoles_->setText(t.sAperSoles);
    txtaperdolares_->setText(t.sAperDolares);
    txtCash_->setText(t.sCash);
    txtCashDolares_->setText(t.sCashDolares);
    txtCashDRW_->setText(t.sCashDRW);
    txtCashDRWDolares_->setText(t.sCashDRWDolares);
    txtCaja_->setText(t.sCaja);
    txtCajaDolares_->setText(t.sCajaDolares);
    txtFALTSOB_->setText(t.sFaltSob);
    txtFALTSOBDolares_->setText(t.sFaltSobDolares);
}

// While either box holds text that is no amount, the FALT/SOB of both sets keep their previous
// values.
void frmCuadre::CuadreCajaTotal()
{
    // Only from amounts: a box still to be refused waits for its turn.
    if (!Legible(txtCaja_) || !Legible(txtCajaDolares_))
        return;
    TextosCuadre conjunto0 = Conjunto0();
    // Qualified because this member hides the free function of the same name. With a CASH-DRW of
    // 500.00 and a CAJA of 480.00, the difference is a shortage of 20.00.
    teskpos::CuadreCajaTotal(conjunto0);
    txtFALTSOB_->setText(conjunto0.sFaltSob);
    txtFALTSOBDolares_->setText(conjunto0.sFaltSobDolares);
    teskpos::CuadreCajaTotal(conjunto1_);
}

bool frmCuadre::Legible(const QLineEdit* caja) const
{
    return caja->text().trimmed().isEmpty() || formato::LeerNumero(caja->text()).has_value();
}

bool frmCuadre::Rechazada(bool bDolares)
{
    QLineEdit* caja = bDolares ? txtCajaDolares_ : txtCaja_;
    if (Legible(caja))
        return false;
    Dialogos().Mensaje(kMensajeMontoCuadreNoValido, IconoMensaje::Ninguno);
    caja->setText(cajaAceptada_[bDolares ? 1 : 0]);
    // Runs once the current event is over. This may be called from inside the FocusOut event,
    // while the focus is still moving to another widget, and a direct setFocus would compete with
    // that move. With the box as context, the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, caja, [caja] {
        caja->setFocus(Qt::OtherFocusReason);
        caja->selectAll();
    });
    return true;
}

bool frmCuadre::CajaEditada(bool bDolares)
{
    if (Rechazada(bDolares))
        return false;
    QLineEdit* caja = bDolares ? txtCajaDolares_ : txtCaja_;
    if (bDolares) {
        txtCajaDolares_->setText(ReformatearMontoCuadre(txtCajaDolares_->text()));
        // Set 1 only has its own text put into the pattern; the amount typed on screen goes to set
        // 0 alone.
        conjunto1_.sCajaDolares = ReformatearMontoCuadre(conjunto1_.sCajaDolares);
    } else {
        txtCaja_->setText(ReformatearMontoCuadre(txtCaja_->text()));
        conjunto1_.sCaja = ReformatearMontoCuadre(conjunto1_.sCaja);
    }
    // Taken after the reformatting, so a later refusal brings back the formatted amount: 1500
    // typed is remembered as 1,500.00.
    cajaAceptada_[bDolares ? 1 : 0] = caja->text();
    CuadreCajaTotal();
    return true;
}

bool frmCuadre::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut && (objeto == txtCaja_ || objeto == txtCajaDolares_)) {
        // A menu or a message over the window does not leave the box, and a click on
        // the close button leaves it to the button, which reads both boxes itself.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Qt has already switched focusWidget() to the new widget when it sends FocusOut, so this
        // tells where the click landed. Without the test, the refusal message could open between
        // the press and the release of the button.
        const bool clicCerrar = motivo == Qt::MouseFocusReason && QApplication::focusWidget() == Command1_;
        const bool salida = motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason && !clicCerrar;
        if (salida)
            CajaEditada(objeto == txtCajaDolares_);
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmCuadre::Command1_Click()
{
    // The counted cash as it would stand once its box lost the focus; an amount
    // refused keeps the window open.
    if (Rechazada(false) || Rechazada(true))
        return;
    // Needed because a click on the button skips the edit in eventFilter. Neither call can refuse
    // here, as both boxes have just been checked.
    CajaEditada(false);
    CajaEditada(true);
    concluido_ = true;
    if (principal_.bCerrar) {
        Imprimir();
        // Imprimir has just filled impresion_, so it can be dereferenced. A failed slip makes this
        // false, yet the window closes all the same.
        concluido_ = impresion_->bConcluido;
    }
    accept();
}

void frmCuadre::Imprimir()
{
    // Conjunto0 is read again here so that the slips carry the texts as CajaEditada has just
    // rewritten them.
    impresion_ = ImprimirCuadre(Conjunto0(), conjunto1_, txtEntregado_->text(),
                                bCierre_ ? std::optional<int>(kCierreCuadre) : std::nullopt);
}

bool MostrarCuadreCaja(IVentanaPrincipal& principal, QWidget* padre)
{
    frmCuadre dlg(principal, padre);
    dlg.Inicio(1);
    dlg.exec();
    // exec returns only when the window is closed, and the result is taken from Concluido rather
    // than from the dialog code. A close box leaves it at its initial false.
    return dlg.Concluido();
}

} // namespace teskpos
