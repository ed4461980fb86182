#pragma once
// "Cuadre del Día": what the drawer should hold for the open cash period, the cash
// the cashier counted and the shortage or surplus. Opened modally by the day
// closing after the Z report:
//
//     frmCuadre dlg(principal, padre);
//     dlg.Inicio(1);
//     dlg.exec();
//
// The figures are computed once, when the window is built (the main printer becomes
// the current printer first); only FALT/SOB follows the counted cash. A counted
// amount that is no amount (formato::LeerNumero; an empty box counts 0) is refused
// with kMensajeMontoCuadreNoValido: the box shows again the last amount it held
// and the window stays open. The close button "&Cerrar Caja" prints the two
// balancing slips when the main window's bCerrar is true, and closes the window in
// every case; its close box closes it without printing. Escape does nothing (the
// count typed stays on screen).
#include <QDialog>
#include <optional>

#include "mainwin/cuadre_caja.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace teskpos {

class IVentanaPrincipal;

inline const QString kMensajeMontoCuadreNoValido = QStringLiteral("Ingrese un monto válido.");

class frmCuadre final : public QDialog {
    Q_OBJECT
public:
    explicit frmCuadre(IVentanaPrincipal& principal, QWidget* parent = nullptr);
    frmCuadre(const frmCuadre&) = delete;
    frmCuadre& operator=(const frmCuadre&) = delete;

    // Mode 1 (the day closing): only the cash tab can be chosen, and a count that
    // is stored and printed stores the closing's next step (the balancing is done).
    void Inicio(short nModo);

    // The window was closed with its button and did its work: nothing to print
    // (bCerrar false), or the count stored, both slips out and, in mode 1, the
    // closing's next step stored. Closed any other way, or a slip that failed: false.
    bool Concluido() const { return concluido_; }

    // Set 0 as its boxes show it, and set 1 (never on screen).
    TextosCuadre Conjunto0() const;
    const TextosCuadre& Conjunto1() const { return conjunto1_; }

    // What the last press of the close button printed (nothing while bCerrar was false).
    const std::optional<ResultadoCuadre>& UltimaImpresion() const { return impresion_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private slots:
    void Command1_Click();

private:
    void InicializaControles();
    void MostrarConjunto0(const TextosCuadre& t);
    void CuadreCajaTotal();
    void Imprimir();
    // The counted cash of a currency left its box: both sets rewritten, FALT/SOB
    // again. False when the box holds no amount (refused, see above).
    bool CajaEditada(bool bDolares);
    // A counted-cash box holds an amount (an empty box counts 0).
    bool Legible(const QLineEdit* caja) const;
    // Refuses a counted-cash box that holds no amount (see above); true when refused.
    bool Rechazada(bool bDolares);

    IVentanaPrincipal& principal_;
    bool bCierre_ = false;
    bool concluido_ = false;
    TextosCuadre conjunto1_;
    std::optional<ResultadoCuadre> impresion_;
    QString cajaAceptada_[2]; // the last counted amount of each box (soles, dollars)

    QTabWidget* tabCuadre_ = nullptr;
    QLineEdit* txtVoucher_ = nullptr;
    QLineEdit* txtVoucherDolares_ = nullptr;
    QLineEdit* txtPagos_ = nullptr;
    QLineEdit* txtapersoles_ = nullptr;
    QLineEdit* txtaperdolares_ = nullptr;
    QLineEdit* txtCash_ = nullptr;
    QLineEdit* txtCashDolares_ = nullptr;
    QLineEdit* txtCashDRW_ = nullptr;
    QLineEdit* txtCashDRWDolares_ = nullptr;
    QLineEdit* txtCaja_ = nullptr;
    QLineEdit* txtCajaDolares_ = nullptr;
    QLineEdit* txtFALTSOB_ = nullptr;
    QLineEdit* txtFALTSOBDolares_ = nullptr;
    QLineEdit* txtEntregado_ = nullptr;
    QPushButton* Command1_ = nullptr;
};

// The balancing step of the day closing: the window in mode 1, modal, until the
// cashier closes it. True when it did its work (Concluido): the count stored, the
// two slips printed and the closing's next step stored with them. False when the
// window was closed with its close box (nothing stored or printed) or a slip
// failed (the printing has said so); the closing moves on all the same, as after
// every step (mainwin/cierre_caja.h).
bool MostrarCuadreCaja(IVentanaPrincipal& principal, QWidget* padre);

} // namespace teskpos
